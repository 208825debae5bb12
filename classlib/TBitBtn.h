// Buttons with a picture: an owner-drawn BUTTON that draws its glyph (a bitmap of
// NumGlyphs images side by side: up, disabled, down) beside its caption. The
// glyph's bottom left pixel is its transparent colour. Kind gives the standard
// buttons their modal result, default or cancel role and caption.
#pragma once

#include "TBitmap.h"
#include "TButton.h"

class TCanvas;

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TBitBtn : public TButton {
    DECLARE_CLASS(TBitBtn, TButton)
public:
    TBitBtn();

    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* value) { FGlyph->Assign(value); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    // Pixels between glyph and caption.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    // Pixels from the edge to the glyph; -1 centres glyph and caption together.
    int Margin() const { return FMargin; }
    void SetMargin(int value);

    void WndProc(TMessage& message) override;

    static void Publish(TPropertyTable& table);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TOwned<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;

    void DrawItem(const DRAWITEMSTRUCT& item);
    void DrawGlyphAndCaption(TCanvas& canvas, RECT client, bool down, bool enabled);
    int GlyphIndex(bool down, bool enabled) const;
};
