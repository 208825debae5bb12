/*
 * Keeps a picture as the bytes of a bitmap file and makes a GDI bitmap from them when Handle is
 * first called. Resources, streamed data and other bitmaps come in through SetFileData, which has
 * Layout check the bytes before they are stored; Width, Height and Handle rely on that check. Draw
 * passes the whole picture to DrawPart, which stretches it and can leave out the colour of the
 * bottom left pixel.
 */
#include "TBitmap.h"

#include "TCanvas.h"
#include "TPropertyTable.h"

#include <cstring>

IMPLEMENT_CLASS(TGraphic, TPersistent, nullptr)
IMPLEMENT_CLASS(TBitmap, TGraphic, &TBitmap::Publish)

namespace {

constexpr char InvalidBitmap[] = "Bitmap image is not valid";

// Both pointers lead into the string given to Layout and hold only while that string is unchanged.
struct TBitmapLayout {
    const BITMAPINFO* Info;
    const void* Bits;
};

size_t ColorTableSize(const BITMAPINFOHEADER& h) {
    size_t colors = h.biClrUsed;
    // Zero colours used means a full table up to 8 bits: 256 entries of 4 bytes, 1024 in all, at 8
    // bits, and none at 24.
    if (colors == 0 && h.biBitCount <= 8) colors = size_t(1) << h.biBitCount;
    size_t size = colors * sizeof(RGBQUAD);
    // With the basic header the three colour masks follow it as separate values; longer headers
    // contain them.
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) size += 3 * sizeof(DWORD);
    return size;
}

BITMAPINFOHEADER InfoHeader(const String& file) {
    BITMAPINFOHEADER h;
    // Copied out, since the header lies 14 bytes into the file and may not be aligned. The caller
    // must make sure that the string is long enough.
    std::memcpy(&h, file.data() + sizeof(BITMAPFILEHEADER), sizeof h);
    return h;
}

bool ValidDepth(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Checks that every part the GDI reads lies inside the file, and finds the parts.
TBitmapLayout Layout(const String& file) {
    if (file.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || file[0] != 'B' || file[1] != 'M')
        throw EInvalidGraphic(InvalidBitmap);
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, file.data(), sizeof fh);
    BITMAPINFOHEADER h = InfoHeader(file);
    // A negative height is valid and means rows stored from the top down. The lower limit also
    // keeps its negation below in range.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
        !ValidDepth(h.biBitCount) || h.biWidth > 0x8000 || h.biHeight > 0x8000 || h.biHeight < -0x8000)
        throw EInvalidGraphic(InvalidBitmap);
    size_t header = sizeof(BITMAPFILEHEADER) + h.biSize + ColorTableSize(h);
    // The pixels may start later than the end of the headers, but not inside them or beyond the
    // file.
    if (header > file.size() || fh.bfOffBits < header || fh.bfOffBits > file.size())
        throw EInvalidGraphic(InvalidBitmap);
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which gives 32 bytes.
    size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    size_t pixels = file.size() - fh.bfOffBits;
    bool compressed = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
    // Run-length rows have no fixed size, so there the header's own image size is compared;
    // otherwise the computed one is.
    if (compressed ? h.biSizeImage > pixels : (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) ||
                                                  stride * rows > pixels)
        throw EInvalidGraphic(InvalidBitmap);
    return {reinterpret_cast<const BITMAPINFO*>(file.data() + sizeof(BITMAPFILEHEADER)), file.data() + fh.bfOffBits};
}

uint32_t ReadSize(const String& data) {
    uint32_t size = 0;
    // The lowest byte comes first, so the loop starts at the last. Bytes 36 04 00 00 in hex give
    // 1078. The cast keeps bytes above 127 from turning negative.
    for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(data[i]);
    return size;
}

String SizePrefix(size_t size) {
    String prefix(4, '\0');
    for (int i = 0; i < 4; ++i) prefix[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return prefix;
}

}  // namespace

void TBitmap::Publish(TPropertyTable& table) {
    TPublisher<TBitmap> p(table);
    p.Binary("Data", &TBitmap::Data, &TBitmap::SetData);
}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return Empty() ? 0 : InfoHeader(FFile).biWidth; }

int TBitmap::Height() const {
    if (Empty()) return 0;
    LONG h = InfoHeader(FFile).biHeight;
    return h < 0 ? -h : h;
}

void TBitmap::SetFileData(const String& file) {
    // Called for its check alone: it throws before any field changes, so bad data leaves the old
    // picture in place.
    if (!file.empty()) Layout(file);
    FFile = file;
    // The cached bitmap shows the old bytes; it goes before Changed, so that a handler drawing at
    // once gets the new picture.
    FHandle.reset();
    Changed();
}

HBITMAP TBitmap::Handle() {
    if (Empty()) return nullptr;
    if (!FHandle) {
        TBitmapLayout layout = Layout(FFile);
        TWindowDC screen;
        // Created in the screen's colour format and kept, so the conversion is done once for each
        // picture. The handle stays owned by this object.
        HBITMAP bitmap = CreateDIBitmap(screen.Handle(), &layout.Info->bmiHeader, CBM_INIT, layout.Bits, layout.Info,
                                        DIB_RGB_COLORS);
        FHandle = std::make_unique<TGdiObject>(bitmap, "CreateDIBitmap");
    }
    return static_cast<HBITMAP>(FHandle->Handle());
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const String& name) {
    HRSRC resource = FindResourceA(instance, name.c_str(), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
    if (!resource) throw EResNotFound(Format("Resource %s not found", {name}));
    HGLOBAL loaded = LoadResource(instance, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(instance, resource);
    if (!bytes || size < sizeof(BITMAPINFOHEADER)) RaiseLastWin32Error("LoadResource " + name);
    // A bitmap resource is a bitmap file without its file header.
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(sizeof fh + size);
    // With a 40-byte header and 256 colours the pixels start at 14 + 40 + 1024 = 1078. SetFileData
    // then checks the assembled file.
    fh.bfOffBits = static_cast<DWORD>(sizeof fh + h.biSize + ColorTableSize(h));
    String file(reinterpret_cast<const char*>(&fh), sizeof fh);
    file.append(static_cast<const char*>(bytes), size);
    SetFileData(file);
}

String TBitmap::SaveData() const { return Empty() ? String() : SizePrefix(FFile.size()) + FFile; }

void TBitmap::LoadData(const String& data) {
    if (data.empty()) return Clear();
    // The stored size must match the rest exactly, so cut-off data and extra bytes are both
    // refused. The length test comes first because ReadSize reads four bytes.
    if (data.size() < 4 || ReadSize(data) != data.size() - 4) throw EInvalidGraphic(InvalidBitmap);
    SetFileData(data.substr(4));
}

void TBitmap::Assign(TPersistent* source) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        // Only the file bytes are copied; this bitmap makes its own handle when it needs one.
        SetFileData(bitmap->FFile);
        return;
    }
    if (!source) return Clear();
    inherited::Assign(source);
}

COLORREF TBitmap::TransparentColor() {
    TMemoryDC dc;
    TSelectObject bitmap(dc.Handle(), Handle());
    // GDI counts rows from the top, so the bottom left pixel is in row Height() - 1, whichever way
    // the file stores them.
    return PixelColor(dc.Handle(), 0, Height() - 1);
}

void TBitmap::Draw(HDC dc, const RECT& rect, bool transparent) {
    DrawPart(dc, rect, RECT{0, 0, Width(), Height()}, transparent);
}

void TBitmap::DrawPart(HDC dc, const RECT& dest, const RECT& source, bool transparent) {
    if (Empty()) return;
    int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    int sw = source.right - source.left, sh = source.bottom - source.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // Read before the picture is selected below, since a bitmap can be selected into only one
    // device context at a time.
    COLORREF clear = transparent ? TransparentColor() : 0;
    TMemoryDC image(dc);
    TSelectObject selected(image.Handle(), Handle());
    if (!transparent) {
        Win32Check(StretchBlt(dc, dest.left, dest.top, dw, dh, image.Handle(), source.left, source.top, sw, sh,
                              SRCCOPY),
                   "StretchBlt");
        return;
    }
    // A mask white where the picture has its transparent colour; the picture XORed in,
    // the mask ANDed, the picture XORed again leaves the background there.
    TMemoryDC maskDC(dc);
    TGdiObject mask(CreateBitmap(sw, sh, 1, 1, nullptr), "CreateBitmap");
    TSelectObject maskSelected(maskDC.Handle(), mask.Handle());
    // Copying to a one-bit bitmap turns pixels of the background colour white and the others
    // black, which makes the mask.
    SetBkColor(image.Handle(), clear);
    Win32Check(BitBlt(maskDC.Handle(), 0, 0, sw, sh, image.Handle(), source.left, source.top, SRCCOPY), "BitBlt");
    // Drawing a one-bit bitmap in colour uses the text colour for black and the background colour
    // for white. Pure black and white are needed for the AND step to clear or keep pixels.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    // Background F0 and picture 3C, in hex, XOR to CC. Where the mask is black, AND gives 0 and
    // the last XOR 3C, the picture; where it is white, CC stays and becomes F0 again.
    bool ok = StretchBlt(dc, dest.left, dest.top, dw, dh, image.Handle(), source.left, source.top, sw, sh, SRCINVERT) &&
              StretchBlt(dc, dest.left, dest.top, dw, dh, maskDC.Handle(), 0, 0, sw, sh, SRCAND) &&
              StretchBlt(dc, dest.left, dest.top, dw, dh, image.Handle(), source.left, source.top, sw, sh, SRCINVERT);
    // The caller's colours are put back before Win32Check can throw.
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    Win32Check(ok, "StretchBlt");
}
