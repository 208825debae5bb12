/*
 * Describes a font and makes its GDI handle on demand. A setter that gets a new value calls
 * Changed, which frees the cached handle and fires OnChange; the next call of Handle builds
 * another from the fields. The font owns the handle, so callers must not delete it and must fetch
 * it again after a change. Height is the stored measure, and Size is worked out from it by the
 * font's pixels per inch.
 */
#include "TFont.h"

#include "Exception.h"

#include <cstring>

IMPLEMENT_CLASS(TFont, TPersistent, &TFont::Publish)

namespace {

const TEnumInfo& PitchNames() {
    static const TEnumInfo names{{"fpDefault", "fpVariable", "fpFixed"}};
    return names;
}

const TEnumInfo& StyleNames() {
    static const TEnumInfo names{{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
    return names;
}

BYTE PitchFlags(TFontPitch pitch) {
    switch (pitch) {
    case fpVariable: return VARIABLE_PITCH;
    case fpFixed: return FIXED_PITCH;
    case fpDefault: break;
    }
    return DEFAULT_PITCH;
}

}  // namespace

void TFont::Publish(TPropertyTable& table) {
    TPublisher<TFont> p(table);
    p.Integer("Charset", &TFont::Charset, &TFont::SetCharset, std::nullopt, &CharsetIdents());
    p.Integer("Color", &TFont::Color, &TFont::SetColor, std::nullopt, &ColorIdents());
    p.Integer("Height", &TFont::Height, &TFont::SetHeight);
    p.Str("Name", &TFont::Name, &TFont::SetName);
    p.Enum<TFontPitch>("Pitch", PitchNames(), &TFont::Pitch, &TFont::SetPitch, fpDefault);
    // The size is read from descriptions but never written: the height says it exactly.
    p.Integer("Size", &TFont::Size, &TFont::SetSize).Stored = [](TObject&) { return false; };
    p.Set<TFontStyle>("Style", StyleNames(), &TFont::Style, &TFont::SetStyle);
}

TFont::TFont() : FPixelsPerInch(ScreenPixelsPerInch()) {}

TFont::~TFont() { ReleaseHandle(); }

void TFont::ReleaseHandle() {
    if (FHandle) {
        DeleteObject(FHandle);  // a font not selected into any DC; nothing to report on failure
        FHandle = nullptr;
    }
}

void TFont::Changed() {
    // The old handle goes first, so that a listener asking for Handle inside OnChange gets the new
    // font. Colour changes come this way too: the handle holds no colour, but listeners still have
    // to hear of them.
    ReleaseHandle();
    OnChange(this);
}

void TFont::SetName(const String& value) {
    if (FName == value) return;
    FName = value;
    Changed();
}

void TFont::SetHeight(int value) {
    if (FHeight == value) return;
    FHeight = value;
    Changed();
}

// A size in points stands for a negative height, and MulDiv rounds to the nearest whole number. At
// 96 pixels per inch SetSize(10) gives Height -13, which reads back as 10; but Height -14 reads as
// 11, and SetSize(11) gives -15.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles value) {
    if (FStyle == value) return;
    FStyle = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    if (FColor == value) return;
    FColor = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    if (FCharset == value) return;
    FCharset = value;
    Changed();
}

void TFont::SetPitch(TFontPitch value) {
    if (FPitch == value) return;
    FPitch = value;
    Changed();
}

void TFont::Assign(TPersistent* source) {
    auto* font = dynamic_cast<TFont*>(source);
    if (!font) {
        inherited::Assign(source);
        return;
    }
    // Fields are copied directly instead of through the setters, so listeners hear of one change,
    // after the whole font is in place, and hear of it even when nothing differs. OnChange and the
    // handle are not copied: this font keeps its own listener and makes its own handle.
    FName = font->FName;
    FHeight = font->FHeight;
    FStyle = font->FStyle;
    FColor = font->FColor;
    FCharset = font->FCharset;
    FPitch = font->FPitch;
    FPixelsPerInch = font->FPixelsPerInch;
    Changed();
}

HFONT TFont::Handle() {
    if (FHandle) return FHandle;
    LOGFONTA lf{};
    lf.lfHeight = FHeight;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(FCharset);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = PitchFlags(FPitch);
    // The structure was zeroed, so a name cut at LF_FACESIZE - 1 characters still ends in a zero.
    std::strncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
    FHandle = CreateFontIndirectA(&lf);
    if (!FHandle) RaiseLastWin32Error("CreateFontIndirect " + FName);
    return FHandle;
}

int ScreenPixelsPerInch() {
    // Asked once, at the first call, and kept for the life of the program. The result is always
    // above zero because TFont::Size divides by it.
    static const int pixels = [] {
        HDC dc = GetDC(nullptr);
        if (!dc) return 96;  // no screen to ask: the standard resolution
        int n = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return n > 0 ? n : 96;
    }();
    return pixels;
}

const TIntIdents& CharsetIdents() {
    static const TIntIdents idents{{
        {"ANSI_CHARSET", ANSI_CHARSET},
        {"DEFAULT_CHARSET", DEFAULT_CHARSET},
        {"SYMBOL_CHARSET", SYMBOL_CHARSET},
        {"MAC_CHARSET", MAC_CHARSET},
        {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
        {"HANGEUL_CHARSET", HANGEUL_CHARSET},
        {"JOHAB_CHARSET", JOHAB_CHARSET},
        {"GB2312_CHARSET", GB2312_CHARSET},
        {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
        {"GREEK_CHARSET", GREEK_CHARSET},
        {"TURKISH_CHARSET", TURKISH_CHARSET},
        {"VIETNAMESE_CHARSET", VIETNAMESE_CHARSET},
        {"HEBREW_CHARSET", HEBREW_CHARSET},
        {"ARABIC_CHARSET", ARABIC_CHARSET},
        {"BALTIC_CHARSET", BALTIC_CHARSET},
        {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
        {"THAI_CHARSET", THAI_CHARSET},
        {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
        {"OEM_CHARSET", OEM_CHARSET},
    }};
    return idents;
}
