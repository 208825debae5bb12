// Memos: the native multi-line EDIT control with its lines, read-only state, scroll
// bars, word wrap and alignment. Lines are kept by the memo and shown by the window;
// what the user types comes back into them.
#pragma once

#include "TStrings.h"
#include "TWinControl.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

const TEnumInfo& ScrollStyleNames();

class TCustomMemo : public TWinControl {
    DECLARE_CLASS(TCustomMemo, TWinControl)
public:
    TCustomMemo();

    TStrings* Lines() const;
    void SetLines(TStrings* value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    TNotifyEvent OnChange;

    void WndProc(TMessage& message) override;

protected:
    void Destroy() override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    String GetText() const override;
    void SetText(const String& value) override;
    // After a change of the lines: shows them in the window and fires OnChange.
    void ShowLines();
    void ShowInWindow();
    // Takes the window's text back into the lines after the user changed it.
    void TakeWindowText();

    class TMemoStrings;
    TMemoStrings* FLines = nullptr;
    bool FShowingLines = false;

private:
    bool FReadOnly = false;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    TAlignment FAlignment = taLeftJustify;
};

class TMemo : public TCustomMemo {
    DECLARE_CLASS(TMemo, TCustomMemo)
public:
    static void Publish(TPropertyTable& table);
};

// The properties of the memo classes.
template <class C>
void PublishMemo(TPublisher<C>& p) {
    TControl::PublishLook<C, clWindow, false>(p);
    p.template Enum<TAlignment>("Alignment", AlignmentNames(), &TCustomMemo::Alignment, &TCustomMemo::SetAlignment,
                                taLeftJustify);
    p.Object("Lines", &TCustomMemo::Lines);
    p.Boolean("ReadOnly", &TCustomMemo::ReadOnly, &TCustomMemo::SetReadOnly, false);
    p.template Enum<TScrollStyle>("ScrollBars", ScrollStyleNames(), &TCustomMemo::ScrollBars,
                                  &TCustomMemo::SetScrollBars, ssNone);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    p.Boolean("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap, true);
    p.Event("OnChange", &TCustomMemo::OnChange);
}
