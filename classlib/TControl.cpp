/*
 * Holds a control's state and passes its changes on. Setters store a new value, then run a hook,
 * mark the control's rectangle in the parent's window for repainting or ask the parent to place
 * its aligned controls again. Font and colour may follow the parent's: TakeParentFont and
 * TakeParentColor raise a flag while they copy, so that the change code can tell a taken value
 * from one set on the control itself.
 */
#include "TControl.h"

#include "Exception.h"
#include "TPropertyTable.h"
#include "TWinControl.h"

IMPLEMENT_CLASS(TControl, TComponent, &TControl::Publish)

const TEnumInfo& AlignNames() {
    static const TEnumInfo names{{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
    return names;
}

bool IsAccel(char key, const String& caption) {
    // The first single '&' decides: in "R&&D &View" the pair is skipped and only 'V' or 'v'
    // matches.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return SameText(String(1, key), String(1, caption[i + 1]));
        ++i;  // "&&" stands for an ampersand itself
    }
    return false;
}

const TEnumInfo& AlignmentNames() {
    static const TEnumInfo names{{"taLeftJustify", "taRightJustify", "taCenter"}};
    return names;
}

void TControl::Publish(TPropertyTable& table) {
    TPublisher<TControl> p(table);
    p.Integer("Left", &TControl::Left, &TControl::SetLeft);
    p.Integer("Top", &TControl::Top, &TControl::SetTop);
    p.Integer("Width", &TControl::Width, &TControl::SetWidth);
    p.Integer("Height", &TControl::Height, &TControl::SetHeight);
    p.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
    p.Str("Hint", &TControl::Hint, &TControl::SetHint);
    p.Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true);
}

bool TControl::FontStored(TObject& control) { return !static_cast<TControl&>(control).ParentFont(); }

TControl::TControl() : FFont(new TFont) {
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

void TControl::Destroy() {
    SetParent(nullptr);
    inherited::Destroy();
}

void TControl::SetParent(TWinControl* parent) {
    if (FParent == parent) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    // FParent is not set here: RemoveControl and InsertControl do that, so the lines below already
    // see the new parent, or null when the control was only taken out.
    if (FParent) FParent->RemoveControl(this);
    if (parent) parent->InsertControl(this);
    if (FParentFont && FParent) TakeParentFont();
    if (FParentColor && FParent) TakeParentColor();
    ParentChanged();
    RequestAlign();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* value) {
    if (auto* parent = dynamic_cast<TWinControl*>(value)) SetParent(parent);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    // Both the old and the new place need painting: moving a control of Width 20 from Left 10 to
    // 50 marks 10 to 30 here and 50 to 70 once the fields are set.
    InvalidateInParent();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    InvalidateInParent();
    RequestAlign();
}

void TControl::SetAlign(TAlign value) {
    if (FAlign == value) return;
    FAlign = value;
    // Also when the control stops being aligned: the others take its place.
    if (FParent) FParent->Realign();
}

void TControl::RequestAlign() {
    if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::Click() { OnClick(this); }

void TControl::SetVisible(bool value) {
    if (FVisible == value) return;
    FVisible = value;
    VisibleChanged();
}

void TControl::VisibleChanged() {
    // Not Invalidate: when the control is being hidden FVisible is already false, and Invalidate
    // would leave its picture standing in the parent.
    InvalidateInParent();
    RequestAlign();
}

void TControl::SetEnabled(bool value) {
    if (FEnabled == value) return;
    FEnabled = value;
    EnabledChanged();
    Invalidate();
}

void TControl::SetText(const String& value) {
    if (FText == value) return;
    FText = value;
    TextChanged();
    Invalidate();
}

void TControl::SetColor(TColor value) {
    // A colour set on the control itself ends its following of the parent's colour.
    if (!FTakingParentColor) FParentColor = false;
    // Comes after the flag is cleared, so setting the colour the control already has still ends
    // the following.
    if (FColor == value) return;
    FColor = value;
    ColorChanged();
}

void TControl::SetParentColor(bool value) {
    if (FParentColor == value) return;
    FParentColor = value;
    if (value && FParent) TakeParentColor();
}

void TControl::TakeParentColor() {
    // Callers make sure that FParent is set. The flag must fall again even when SetColor throws,
    // or a colour set later on the control itself would pass for the parent's.
    FTakingParentColor = true;
    try {
        SetColor(FParent->Color());
    } catch (...) {
        FTakingParentColor = false;
        throw;
    }
    FTakingParentColor = false;
}

void TControl::ParentColorChanged() {
    if (FParentColor && FParent) TakeParentColor();
}

void TControl::SetParentFont(bool value) {
    if (FParentFont == value) return;
    FParentFont = value;
    if (value && FParent) TakeParentFont();
}

void TControl::TakeParentFont() {
    FTakingParentFont = true;
    try {
        // Assign reports through OnChange before it returns, so FontChanged runs while the flag is
        // up and FParentFont stays set.
        FFont->Assign(FParent->Font());
    } catch (...) {
        FTakingParentFont = false;
        throw;
    }
    FTakingParentFont = false;
}

void TControl::ParentFontChanged() {
    if (FParentFont && FParent) TakeParentFont();
}

void TControl::FontChanged() {
    // A font set on the control itself ends its following of the parent's font.
    if (!FTakingParentFont) FParentFont = false;
    Invalidate();
}

void TControl::InvalidateInParent() {
    if (!FParent || !FParent->HandleAllocated()) return;
    RECT r = BoundsRect();
    Win32Check(InvalidateRect(FParent->Handle(), &r, TRUE), "InvalidateRect");
}

void TControl::Invalidate() {
    if (FVisible) InvalidateInParent();
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    // No queue is involved: WndProc is called directly, and Result stays 0 unless a handler fills
    // it in.
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage&) {}
