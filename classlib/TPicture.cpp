/*
 * Holds one owned graphic, which Take replaces, wiring the graphic's change event to the picture's
 * own. SetGraphic gives Take a copy, while Bitmap and SetData give it objects they have just made.
 * Data and SetData turn the graphic into bytes and back, with the class name in front telling
 * NewGraphic what to build.
 */
#include "TPicture.h"

#include "TIcon.h"
#include "TPropertyTable.h"

IMPLEMENT_CLASS(TPicture, TPersistent, &TPicture::Publish)

namespace {

TGraphic* NewGraphic(const String& className) {
    if (className == "TBitmap") return new TBitmap;
    if (className == "TIcon") return new TIcon;
    throw EInvalidGraphic(Format("Unknown picture class %s", {className}));
}

TGraphic* CopyOf(TGraphic* graphic) {
    TGraphic* copy = NewGraphic(graphic->ClassName());
    try {
        copy->Assign(graphic);
    } catch (...) {
        copy->Free();
        throw;
    }
    return copy;
}

}  // namespace

void TPicture::Publish(TPropertyTable& table) {
    TPublisher<TPicture> p(table);
    p.Binary("Data", &TPicture::Data, &TPicture::SetData);
}

TPicture::~TPicture() = default;

void TPicture::Take(TGraphic* graphic) {
    FGraphic.reset(graphic);
    if (graphic) graphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

// The copy is complete before Take drops the old graphic, so a picture can be assigned to itself.
void TPicture::SetGraphic(TGraphic* value) { Take(value ? CopyOf(value) : nullptr); }

TBitmap* TPicture::Bitmap() {
    if (!dynamic_cast<TBitmap*>(FGraphic.get())) Take(new TBitmap);
    return static_cast<TBitmap*>(FGraphic.get());
}

String TPicture::Data() const {
    if (!FGraphic) return String();
    String name = FGraphic->ClassName();
    // A TIcon gives the byte 5, the letters "TIcon", then the icon's data.
    return String(1, static_cast<char>(name.size())) + name + FGraphic->SaveData();
}

void TPicture::SetData(const String& data) {
    if (data.empty()) return Take(nullptr);
    size_t length = static_cast<unsigned char>(data[0]);
    if (data.size() < 1 + length) throw EInvalidGraphic("Picture data is not valid");
    // Take comes last, so data that fails to load leaves the present graphic in place.
    TOwned<TGraphic> graphic(NewGraphic(data.substr(1, length)));
    graphic->LoadData(data.substr(1 + length));
    Take(graphic.release());
}

void TPicture::Assign(TPersistent* source) {
    if (!source) return Take(nullptr);
    if (auto* picture = dynamic_cast<TPicture*>(source)) return SetGraphic(picture->Graphic());
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) return SetGraphic(graphic);
    inherited::Assign(source);
}
