#include "TImageList.h"

#include "Exception.h"
#include "TBitmap.h"
#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TImageList, TComponent, &TImageList::Publish)

void TImageList::Publish(TPropertyTable& table) {
    TPublisher<TImageList> p(table);
    p.Binary("Bitmap", &TImageList::Bitmap, &TImageList::SetBitmap);
    p.Integer("Height", &TImageList::Height, &TImageList::SetHeight, 16);
    p.Boolean("Masked", &TImageList::Masked, &TImageList::SetMasked, true);
    p.Integer("Width", &TImageList::Width, &TImageList::SetWidth, 16);
}

void TImageList::Destroy() {
    ReleaseHandle();
    inherited::Destroy();
}

void TImageList::ReleaseHandle() {
    if (FHandle) ImageList_Destroy(FHandle);
    FHandle = nullptr;
}

void TImageList::SetWidth(int value) {
    if (value <= 0) throw EInvalidOperation("Invalid image size");
    FWidth = value;
    Refill();
}

void TImageList::SetHeight(int value) {
    if (value <= 0) throw EInvalidOperation("Invalid image size");
    FHeight = value;
    Refill();
}

void TImageList::SetMasked(bool value) {
    FMasked = value;
    Refill();
}

TImageList::TImageList() : FBitmap(new TBitmap()) {}

TImageList::~TImageList() = default;

const String& TImageList::Bitmap() const { return FBitmap->FileData(); }

void TImageList::SetBitmap(const String& value) {
    FBitmap->SetFileData(value);
    Refill();
}

HIMAGELIST TImageList::Handle() {
    if (FHandle) return FHandle;
    // Always with a mask, so that Masked can change without a new list: the controls
    // that show the list keep its handle.
    FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR24 | ILC_MASK, 4, 4);
    if (!FHandle) RaiseLastWin32Error("ImageList_Create");
    try {
        AddImages();
    } catch (...) {
        ReleaseHandle();
        throw;
    }
    return FHandle;
}

void TImageList::Refill() {
    if (!FHandle) return;
    if (!ImageList_Remove(FHandle, -1)) RaiseLastWin32Error("ImageList_Remove");
    if (!ImageList_SetIconSize(FHandle, FWidth, FHeight)) RaiseLastWin32Error("ImageList_SetIconSize");
    AddImages();
}

void TImageList::AddImages() {
    if (FBitmap->Empty()) return;
    HBITMAP handle = FBitmap->Handle();
    int added = FMasked ? ImageList_AddMasked(FHandle, handle, FBitmap->TransparentColor())
                        : ImageList_Add(FHandle, handle, nullptr);
    // The list keeps copies, but a masked add blackens the masked pixels of the source:
    // the bitmap is made again from its file for the next list.
    String file = FBitmap->FileData();
    FBitmap->SetFileData(file);
    if (added < 0) RaiseLastWin32Error("ImageList_Add");
}

int TImageList::Count() { return ImageList_GetImageCount(Handle()); }
