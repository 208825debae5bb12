/*
 * Keeps the bytes of an icon file and makes a GDI icon from one of its images when first needed.
 * LoadData drops the old handle, checks the directory and notes place and size of the chosen
 * image; Handle builds the icon from these and keeps it until the next load or the destructor.
 * Assign goes through LoadData, so each TIcon owns its own handle.
 */
#include "TIcon.h"

#include "Exception.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_CLASS(TIcon, TGraphic, nullptr)

namespace {

constexpr char InvalidIcon[] = "Icon image is not valid";

#pragma pack(push, 1)
struct TIconDirEntry {
    BYTE Width;
    BYTE Height;
    BYTE ColorCount;
    BYTE Reserved;
    WORD Planes;
    WORD BitCount;
    DWORD BytesInRes;
    DWORD ImageOffset;
};
#pragma pack(pop)

// A byte cannot hold 256, so the icon format writes it as 0.
int EntrySize(BYTE size) { return size == 0 ? 256 : size; }

}  // namespace

TIcon::~TIcon() { ReleaseHandle(); }

void TIcon::ReleaseHandle() {
    if (FHandle) DestroyIcon(FHandle);  // an icon of our own, in no one else's hands
    FHandle = nullptr;
}

// Takes the image nearest to the system's icon size, the deepest of equal ones.
void TIcon::LoadData(const String& data) {
    ReleaseHandle();
    if (data.empty()) {
        FFile.clear();
        FWidth = FHeight = 0;
        Changed();
        return;
    }
    WORD header[3];
    if (data.size() < sizeof header) throw EInvalidGraphic(InvalidIcon);
    std::memcpy(header, data.data(), sizeof header);
    size_t count = header[2];
    if (header[0] != 0 || header[1] != 1 || count == 0 || data.size() < sizeof header + count * sizeof(TIconDirEntry))
        throw EInvalidGraphic(InvalidIcon);
    int wanted = GetSystemMetrics(SM_CXICON);
    TIconDirEntry entry;
    TIconDirEntry chosen{};
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&entry, data.data() + sizeof header + i * sizeof entry, sizeof entry);
        // Comparing with the remaining bytes avoids the overflow that adding offset and length
        // could cause: of 100 bytes, offset 90 leaves 10.
        if (entry.ImageOffset > data.size() || entry.BytesInRes > data.size() - entry.ImageOffset ||
            entry.BytesInRes == 0)
            throw EInvalidGraphic(InvalidIcon);
        int distance = std::abs(EntrySize(entry.Width) - wanted);
        int bestDistance = std::abs(EntrySize(chosen.Width) - wanted);
        // With 32 wanted, widths 16, 32 and 48 are 16, 0 and 16 away, so 32 wins. The first entry
        // is taken unseen, because the zeroed chosen would count as 256 wide.
        if (i == 0 || distance < bestDistance || (distance == bestDistance && entry.BitCount > chosen.BitCount))
            chosen = entry;
    }
    // Fields change only after all entries have passed, so bad data leaves the former picture
    // usable.
    FFile = data;
    FWidth = EntrySize(chosen.Width);
    FHeight = EntrySize(chosen.Height);
    FImageOffset = chosen.ImageOffset;
    FImageSize = chosen.BytesInRes;
    Changed();
}

HICON TIcon::Handle() {
    if (Empty()) return nullptr;
    if (!FHandle) {
        auto* bits = reinterpret_cast<PBYTE>(const_cast<char*>(FFile.data() + FImageOffset));
        FHandle = CreateIconFromResourceEx(bits, static_cast<DWORD>(FImageSize), TRUE, 0x00030000, FWidth, FHeight,
                                           LR_DEFAULTCOLOR);
        if (!FHandle) RaiseLastWin32Error("CreateIconFromResourceEx");
    }
    return FHandle;
}

void TIcon::Draw(HDC dc, const RECT& rect, bool) {
    if (Empty()) return;
    // An icon brings its own mask: it is always drawn transparently.
    Win32Check(DrawIconEx(dc, rect.left, rect.top, Handle(), rect.right - rect.left, rect.bottom - rect.top, 0,
                          nullptr, DI_NORMAL),
               "DrawIconEx");
}

void TIcon::Assign(TPersistent* source) {
    if (auto* icon = dynamic_cast<TIcon*>(source)) {
        LoadData(icon->FFile);
        return;
    }
    inherited::Assign(source);
}
