/*
 * Measures and paints a caption, and passes its accelerator on to another control. Setters that
 * affect the text's size go through AdjustBounds, the others only ask for a repaint. Measuring and
 * painting share TextFlags, so the size computed for AutoSize fits what Paint draws.
 */
#include "TLabel.h"

#include "Exception.h"
#include "TPropertyTable.h"

IMPLEMENT_CLASS(TCustomLabel, TGraphicControl, nullptr)
IMPLEMENT_COMPONENT(TLabel, TCustomLabel, &TLabel::Publish)

const TEnumInfo& TextLayoutNames() {
    static const TEnumInfo names{{"tlTop", "tlCenter", "tlBottom"}};
    return names;
}

void TLabel::Publish(TPropertyTable& table) {
    TPublisher<TLabel> p(table);
    // The colour and flag repeat what the constructor puts into FColor and FParentColor; change
    // them together.
    PublishLook<TLabel, clBtnFace, true>(p);
    PublishLabel(p);
}

TCustomLabel::TCustomLabel() {
    FWidth = 65;
    FHeight = 17;
    FColor = clBtnFace;
    FParentColor = true;
}

void TCustomLabel::Loaded() {
    inherited::Loaded();
    // AdjustBounds does nothing while loading, so the size is worked out here, from the loaded
    // properties.
    AdjustBounds();
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // Drops the pointer when the focus control goes away, so DialogChar does not use a dead
    // object.
    if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (FAlignment == value) return;
    FAlignment = value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
    if (FAutoSize == value) return;
    FAutoSize = value;
    AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (FLayout == value) return;
    FLayout = value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
    if (FWordWrap == value) return;
    FWordWrap = value;
    AdjustBounds();
    // Needed besides AdjustBounds, which returns early without AutoSize although the text must
    // still be redrawn.
    Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
    if (FTransparent == value) return;
    FTransparent = value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (FShowAccelChar == value) return;
    FShowAccelChar = value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
    if (FFocusControl == value) return;
    // Must come before the assignment, while the old control is still known.
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = value;
    if (value) value->FreeNotification(this);
}

void TCustomLabel::FontChanged() {
    inherited::FontChanged();
    AdjustBounds();
}

UINT TCustomLabel::TextFlags() const {
    // No vertical flag is set: DrawText honours those only for single lines, so TextBounds places
    // the text itself.
    UINT flags = DT_EXPANDTABS;
    if (FWordWrap) flags |= DT_WORDBREAK;
    if (!FShowAccelChar) flags |= DT_NOPREFIX;
    switch (FAlignment) {
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
    case taLeftJustify: break;
    }
    return flags;
}

// The rectangle the caption takes inside Area: measured, then placed by Layout.
RECT TCustomLabel::TextBounds(TCanvas& canvas, const RECT& area, UINT flags) {
    RECT r = area;
    String text = Caption();
    // An empty caption still has the height of a line.
    canvas.DrawText(text.empty() ? String(" ") : text, r, flags | DT_CALCRECT);
    int height = r.bottom - r.top;
    // Measuring may have narrowed r; the full width is restored because right and centred text
    // align to it.
    r = area;
    // In an area from 0 to 40, text 16 high starts at (0 + 40 - 16) / 2 = 12 when centred and at
    // 24 when at the bottom.
    if (FLayout == tlCenter) r.top = (area.top + area.bottom - height) / 2;
    else if (FLayout == tlBottom) r.top = area.bottom - height;
    r.bottom = r.top + height;
    return r;
}

void TCustomLabel::Paint() {
    TCanvas& canvas = Canvas();
    RECT area{0, 0, FWidth, FHeight};
    if (!FTransparent) canvas.FillRect(area);
    canvas.Brush().Style = bsClear;
    UINT flags = TextFlags();
    RECT r = TextBounds(canvas, area, flags);
    String text = Caption();
    if (Enabled()) {
        canvas.DrawText(text, r, flags);
        return;
    }
    // Disabled: the engraved look, a light copy below right of the shadowed text.
    TColor color = canvas.Font().Color();
    // The light copy goes first so that the shadowed text, drawn back at the original place, lies
    // over it.
    OffsetRect(&r, 1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    canvas.DrawText(text, r, flags);
    OffsetRect(&r, -1, -1);
    canvas.Font().SetColor(clBtnShadow);
    canvas.DrawText(text, r, flags);
    // Puts the caption's own colour back for later use of the canvas font.
    canvas.Font().SetColor(color);
}

void TCustomLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading()) return;
    TWindowDC screen;
    TCanvas canvas(screen.Handle());
    canvas.Font().Assign(Font());
    // The width matters for wrapping, where it decides the line breaks; the height is filled in by
    // the measurement.
    RECT r{0, 0, FWidth, 0};
    String text = Caption();
    canvas.DrawText(text.empty() ? String(" ") : text, r, TextFlags() | DT_CALCRECT);
    int width = FWordWrap ? FWidth : static_cast<int>(r.right);
    // Right-aligned text keeps its right edge: left 10 and width 65 shrinking to 40 give left 35,
    // so the edge stays at 75.
    int left = FAlignment == taRightJustify ? FLeft + FWidth - width : FLeft;
    SetBounds(left, FTop, width, r.bottom);
}

bool TCustomLabel::DialogChar(char key) {
    if (!FShowAccelChar || !FFocusControl || !Visible() || !Enabled()) return false;
    if (!IsAccel(key, Caption())) return false;
    // The handle is tested first, and a target that is hidden or disabled leaves the character
    // unhandled.
    if (!FFocusControl->HandleAllocated() || !IsWindowVisible(FFocusControl->Handle()) ||
        !IsWindowEnabled(FFocusControl->Handle()))
        return false;
    FFocusControl->SetFocus();
    return true;
}
