// The base of every visual component: its parent, its place and size in the
// parent's client area, visibility, enabling, text, font and colour. Controls
// without a window of their own are painted by their parent (Paint); windowed
// controls are TWinControl.
#pragma once

#include "TColor.h"
#include "TComponent.h"
#include "TFont.h"
#include "Win.h"

class TWinControl;

// A window message as the controls handle it.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Private messages of the class library.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_RELEASE = CM_BASE + 33;  // a form frees itself when it receives this
// Notifications that a parent window passes on to the child control they concern.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;

// The result of a modal form or message box; the values are those of IDOK, IDCANCEL, ...
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;

// Where a control goes in its parent's client area: alTop, alBottom, alLeft and
// alRight take the full width or height along that edge, alClient what is left.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// The horizontal placement of a text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

const TEnumInfo& AlignNames();
const TEnumInfo& AlignmentNames();
// True when Key is the accelerator character of Caption (the character after a
// single '&'), without regard to case.
bool IsAccel(char key, const String& caption);

class TControl : public TComponent {
    DECLARE_CLASS(TControl, TComponent)
public:
    TControl();

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const { return RECT{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    // Caption and Text are the same text; controls show whichever name fits them.
    String Caption() const { return GetText(); }
    void SetCaption(const String& value) { SetText(value); }
    String Text() const { return GetText(); }
    virtual void SetText(const String& value);
    const String& Hint() const { return FHint; }
    void SetHint(const String& value) { FHint = value; }

    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    // When set, the control uses its parent's font and follows its changes.
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // When set, the control uses its parent's colour and follows its changes.
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);

    // A click: the user's, or one made by code or by a key. Fires OnClick.
    virtual void Click();
    TNotifyEvent OnClick;
    // Enter or Escape pressed in the control's form; Target is set for the control whose
    // window had the key. True when the control took the key.
    virtual bool DialogKey(WPARAM, bool /*target*/) { return false; }
    // Alt with a character pressed in the control's form; true when the control took it.
    virtual bool DialogChar(char) { return false; }

    // Marks the control for repainting; Update paints what is marked now.
    virtual void Invalidate();
    virtual void Update();
    void Repaint() {
        Invalidate();
        Update();
    }

    // Handles a message at once, as if the control's window had received it.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);
    // Paints a control without a window of its own; the parent's device context
    // has its origin at the control's top left corner and is clipped to it.
    virtual void Paint(HDC) {}

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* value) override;

    static void Publish(TPropertyTable& table);
    // For publishing Font: written only when the control does not follow its parent's.
    static bool FontStored(TObject& control);
    // For publishing Color: written when the control does not follow its parent's
    // colour and has another than the class's own.
    template <TColor ClassColor>
    static bool ColorStored(TObject& control) {
        auto& c = static_cast<TControl&>(control);
        return !c.ParentColor() && c.Color() != ClassColor;
    }
    // Align, Color, Font, ParentColor and ParentFont for a class whose own colour is
    // ClassColor and that follows its parent's colour from the start when ClassParentColor.
    template <class C, TColor ClassColor, bool ClassParentColor>
    static void PublishLook(TPublisher<C>& p) {
        p.template Enum<TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign, alNone);
        p.Integer("Color", &TControl::Color, &TControl::SetColor, std::nullopt, &ColorIdents()).Stored =
            &TControl::ColorStored<ClassColor>;
        p.Object("Font", &TControl::Font).Stored = &TControl::FontStored;
        p.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, ClassParentColor);
        p.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
    }

protected:
    void Destroy() override;

    virtual String GetText() const { return FText; }
    // Hooks that run after a setting changed.
    virtual void VisibleChanged();
    virtual void EnabledChanged() {}
    virtual void TextChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged() { Invalidate(); }
    virtual void ParentChanged() {}
    // The parent's font changed while ParentFont is set.
    void ParentFontChanged();
    // The parent's colour changed while ParentColor is set.
    void ParentColorChanged();
    // Asks the parent to place its aligned controls again after this one changed.
    void RequestAlign();

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentFont = true;
    bool FParentColor = false;
    TAlign FAlign = alNone;
    TColor FColor = clWindow;
    String FText;
    String FHint;

private:
    TWinControl* FParent = nullptr;
    TOwned<TFont> FFont;
    bool FTakingParentFont = false;
    bool FTakingParentColor = false;

    void InvalidateInParent();
    void TakeParentFont();
    void TakeParentColor();

    friend class TWinControl;
};
