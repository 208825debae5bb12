// Labels: a caption painted on the parent, aligned and laid out in the control,
// optionally wrapped, transparent, and sized to its text (AutoSize). An accelerator
// character (&x) moves the focus to FocusControl.
#pragma once

#include "TGraphicControl.h"
#include "TWinControl.h"


enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
    DECLARE_CLASS(TCustomLabel, TGraphicControl)
public:
    TCustomLabel();

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);

    // Alt with the caption's accelerator character: the focus goes to FocusControl.
    bool DialogChar(char key) override;

    // Published by the label classes that have them.
    template <class C>
    static void PublishLabel(TPublisher<C>& p);

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Paint() override;
    void TextChanged() override { AdjustBounds(); }
    void FontChanged() override;
    // Sets the size to that of the text when AutoSize (the width stays when wrapping).
    virtual void AdjustBounds();
    // The DrawText flags of the caption.
    UINT TextFlags() const;

private:
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;

    RECT TextBounds(TCanvas& canvas, const RECT& area, UINT flags);
};

class TLabel : public TCustomLabel {
    DECLARE_CLASS(TLabel, TCustomLabel)
public:
    static void Publish(TPropertyTable& table);
};

const TEnumInfo& TextLayoutNames();

template <class C>
void TCustomLabel::PublishLabel(TPublisher<C>& p) {
    p.template Enum<TAlignment>("Alignment", AlignmentNames(), &TCustomLabel::Alignment, &TCustomLabel::SetAlignment,
                                taLeftJustify);
    p.Boolean("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, true);
    p.Str("Caption", &TControl::Caption, &TControl::SetCaption);
    p.template Reference<TWinControl>("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    p.template Enum<TTextLayout>("Layout", TextLayoutNames(), &TCustomLabel::Layout, &TCustomLabel::SetLayout, tlTop);
    p.Boolean("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, true);
    p.Boolean("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false);
    p.Boolean("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false);
    p.Event("OnClick", &TControl::OnClick);
}
