/*
 * Draws a push button with a bitmap and a caption side by side or one above the other.
 * CreateParams makes the window owner-drawn, so painting arrives in WndProc as CN_DRAWITEM;
 * DrawItem then draws frame and face, and DrawGlyphAndCaption the content. Setters for the layout
 * store a changed value and invalidate, while SetKind passes caption, modal result and button
 * roles to the inherited setters.
 */
#include "TBitBtn.h"

#include "TCanvas.h"
#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TBitBtn, TButton, &TBitBtn::Publish)

namespace {

const TEnumInfo& KindNames() {
    static const TEnumInfo names{{"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
                                  "bkRetry", "bkIgnore", "bkAll"}};
    return names;
}

const TEnumInfo& LayoutNames() {
    static const TEnumInfo names{{"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}};
    return names;
}

struct TKindInfo {
    const char* Caption;
    TModalResult Result;
};

// The kind is the index, so the rows must keep the order of TBitBtnKind. Kinds with mrNone, such
// as bkClose, set no modal result of their own.
const TKindInfo& KindInfo(TBitBtnKind kind) {
    static const TKindInfo infos[] = {
        {"", mrNone},          {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},       {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry},   {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
    return infos[kind];
}

// Where glyph and caption go along one axis: Size is the room, First the part that
// comes first, Second the other.
void Arrange(int size, int first, int second, int spacing, int margin, bool fromEnd, LONG& firstPos, LONG& secondPos) {
    // With size 100, parts of 16 and 40 and spacing 4 the total is 60. Margin -1 centres them:
    // positions 20 and 40. With margin 8 and fromEnd, parts of 40 and 16 start at 32 and 76, so
    // the second ends at 92, 8 short of the edge.
    int total = first + spacing + second;
    int start = margin < 0 ? (size - total) / 2 : (fromEnd ? size - margin - total : margin);
    firstPos = start;
    secondPos = start + first + spacing;
}

}  // namespace

void TBitBtn::Publish(TPropertyTable& table) {
    TPublisher<TBitBtn> p(table);
    p.Object("Glyph", &TBitBtn::Glyph);
    p.Enum<TBitBtnKind>("Kind", KindNames(), &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom);
    p.Enum<TButtonLayout>("Layout", LayoutNames(), &TBitBtn::Layout, &TBitBtn::SetLayout, blGlyphLeft);
    p.Integer("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin, -1);
    p.Integer("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1);
    p.Integer("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing, 4);
}

TBitBtn::TBitBtn() : FGlyph(new TBitmap) {
    // SetGlyph assigns into this same bitmap, so the handler stays attached for the button's life.
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

void TBitBtn::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    // Drawn by the button itself; the default button's frame too.
    params.Style = (params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

void TBitBtn::SetNumGlyphs(int value) {
    // Held between 1 and 4; the lower bound also keeps the division by FNumGlyphs in
    // DrawGlyphAndCaption valid.
    value = value < 1 ? 1 : value > 4 ? 4 : value;
    if (FNumGlyphs == value) return;
    FNumGlyphs = value;
    Invalidate();
}

void TBitBtn::SetKind(TBitBtnKind value) {
    if (FKind == value) return;
    FKind = value;
    // A description brings the settings it stored itself.
    if (value == bkCustom || IsLoading()) return;
    // Both roles are set either way, so those of the former kind are cleared: going from bkOK to
    // bkCancel turns default off and cancel on.
    SetDefault(value == bkOK || value == bkYes);
    SetCancel(value == bkCancel || value == bkNo);
    SetModalResult(KindInfo(value).Result);
    SetCaption(KindInfo(value).Caption);
}

void TBitBtn::SetLayout(TButtonLayout value) {
    if (FLayout == value) return;
    FLayout = value;
    Invalidate();
}

void TBitBtn::SetSpacing(int value) {
    if (FSpacing == value) return;
    FSpacing = value;
    Invalidate();
}

void TBitBtn::SetMargin(int value) {
    // Values below -1 are ignored; -1 itself means centred.
    if (FMargin == value || value < -1) return;
    FMargin = value;
    Invalidate();
}

void TBitBtn::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CN_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam));
        message.Result = TRUE;
        return;
    case WM_LBUTTONDBLCLK:
        // A quick second click is a click of its own, not a double click.
        message.Msg = WM_LBUTTONDOWN;
        break;
    default: break;
    }
    inherited::WndProc(message);
}

// Disabled comes before down. With two images a pressed button still shows image 0, as the down
// image is the third.
int TBitBtn::GlyphIndex(bool down, bool enabled) const {
    if (!enabled && FNumGlyphs > 1) return 1;
    if (down && FNumGlyphs > 2) return 2;
    return 0;
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
    TCanvas canvas(item.hDC);
    RECT r = item.rcItem;
    bool down = item.itemState & ODS_SELECTED;
    bool focused = item.itemState & ODS_FOCUS;
    bool enabled = !(item.itemState & ODS_DISABLED);
    if (Default() || focused) {
        TGdiObject frame = MakeSolidBrush(clWindowFrame);
        Win32Check(FrameRect(item.hDC, &r, static_cast<HBRUSH>(frame.Handle())), "FrameRect");
        // The frame takes one pixel on each side, and the face is drawn inside it.
        InflateRect(&r, -1, -1);
    }
    Win32Check(DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0)),
               "DrawFrameControl");
    RECT content = r;
    InflateRect(&content, -2, -2);
    // The content moves one pixel right and down with the pressed face.
    if (down) OffsetRect(&content, 1, 1);
    DrawGlyphAndCaption(canvas, content, down, enabled);
    if (focused) {
        // Measured from the whole item, so the focus rectangle stays in place when the content
        // shifts or the frame narrows the face.
        RECT f = item.rcItem;
        InflateRect(&f, -4, -4);
        Win32Check(DrawFocusRect(item.hDC, &f), "DrawFocusRect");
    }
}

void TBitBtn::DrawGlyphAndCaption(TCanvas& canvas, RECT client, bool down, bool enabled) {
    canvas.Font().Assign(Font());
    canvas.Brush().Style = bsClear;
    String caption = Caption();
    // The width of one image: a bitmap 32 wide with two images gives 16.
    SIZE glyph{FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT draws nothing; it sets the rectangle's right and bottom to the text's size. An
    // empty caption leaves both 0.
    if (!caption.empty()) canvas.DrawText(caption, measured, DT_SINGLELINE | DT_CALCRECT);
    SIZE text{measured.right, measured.bottom};
    int spacing = glyph.cx > 0 && text.cx > 0 ? FSpacing : 0;
    int w = client.right - client.left, h = client.bottom - client.top;
    // Both parts are first centred on both axes; the switch then replaces the positions along the
    // axis on which they follow each other.
    POINT g{(w - glyph.cx) / 2, (h - glyph.cy) / 2}, t{(w - text.cx) / 2, (h - text.cy) / 2};
    switch (FLayout) {
    case blGlyphLeft: Arrange(w, glyph.cx, text.cx, spacing, FMargin, false, g.x, t.x); break;
    case blGlyphRight: Arrange(w, text.cx, glyph.cx, spacing, FMargin, true, t.x, g.x); break;
    case blGlyphTop: Arrange(h, glyph.cy, text.cy, spacing, FMargin, false, g.y, t.y); break;
    case blGlyphBottom: Arrange(h, text.cy, glyph.cy, spacing, FMargin, true, t.y, g.y); break;
    }
    if (glyph.cx > 0) {
        int index = GlyphIndex(down, enabled);
        // With images 16 wide, index 1 takes columns 16 to 32.
        RECT source{index * glyph.cx, 0, (index + 1) * glyph.cx, glyph.cy};
        RECT dest{client.left + g.x, client.top + g.y, client.left + g.x + glyph.cx, client.top + g.y + glyph.cy};
        FGlyph->DrawPart(canvas.Handle(), dest, source, true);
    }
    if (caption.empty()) return;
    RECT tr{client.left + t.x, client.top + t.y, client.left + t.x + text.cx, client.top + t.y + text.cy};
    if (enabled) {
        canvas.DrawText(caption, tr, DT_SINGLELINE);
        return;
    }
    // Disabled text looks engraved: a light copy one pixel right and down, then the shadow copy
    // over it. The reverse order would cover the dark text.
    OffsetRect(&tr, 1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    canvas.DrawText(caption, tr, DT_SINGLELINE);
    OffsetRect(&tr, -1, -1);
    canvas.Font().SetColor(clBtnShadow);
    canvas.DrawText(caption, tr, DT_SINGLELINE);
}
