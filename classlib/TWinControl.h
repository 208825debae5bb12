// Controls with a window of their own. The window is made on first need with
// CreateWindowExA from the parameters that CreateParams gives, in a window class
// registered for the control's class; a control that wraps a native Win32 control
// makes its class from the system's one (CreateSubClass). Every message of the
// window goes to WndProc of the control; an exception raised there is handed to
// the application's exception handling and never crosses back into Windows.
#pragma once

#include "TCanvas.h"
#include "TControl.h"

#include <vector>

struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    String WinClassName;   // the class registered for the control
    String SysClassName;   // the native class it is made from ("BUTTON"); empty for our own
    UINT ClassStyle = CS_DBLCLKS;
};

class TWinControl : public TControl {
    DECLARE_CLASS(TWinControl, TControl)
public:
    // The window; made on first use together with the windows of the child controls.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    RECT ClientRect() const;

    // Places the aligned child controls again (alTop first, then alBottom, alLeft,
    // alRight, alClient); put off while the control is loading or alignment is disabled.
    void Realign();
    void DisableAlign() { ++FAlignDisabled; }
    void EnableAlign();

    // The place among the parent's windowed controls in the order of the Tab key.
    int TabOrder() const;
    void SetTabOrder(int value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    // The windowed child controls in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }
    void SetText(const String& value) override;

    void Invalidate() override;
    void Update() override;
    // Puts the window above its siblings (or above the other top-level windows).
    void BringToFront();
    bool Focused() const;
    void SetFocus();

    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
    void WndProc(TMessage& message) override;
    // The window class's own handling of the message.
    void DefaultHandler(TMessage& message);

    // The control that a window of this process belongs to; nil for any other window.
    static TWinControl* FindControl(HWND window);

protected:
    void Destroy() override;
    void Loaded() override;

    virtual void CreateParams(TCreateParams& params);
    // Makes the control's window class from the native class SysClassName.
    static void CreateSubClass(TCreateParams& params, const char* sysClassName);
    // Makes the window (CreateWnd), then the windows of the child controls.
    virtual void CreateHandle();
    virtual void CreateWnd();
    // Destroys the window and those of the children; they are made again on need.
    void DestroyHandle();
    // Makes the window again, for settings that only take effect at creation.
    void RecreateWnd();
    // The ShowWindow command with which the control appears.
    virtual int ShowCommand() const { return SW_SHOW; }

    // Painting of windows of our own classes: the background in Color, then
    // PaintWindow, then the child controls that have no window.
    virtual void PaintWindow(HDC) {}
    void PaintControls(HDC dc);
    // The part of the client area that aligned children share; panels keep their border.
    virtual void AdjustClientRect(RECT&) {}
    virtual void AlignControls(RECT& rect);
    // Called after the window changed its size.
    virtual void Resize() {}

    void VisibleChanged() override;
    void EnabledChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void ParentChanged() override;
    String GetText() const override;

    // Reads the window's real place and size into Left, Top, Width and Height.
    void UpdateBounds();
    // The answer to a WM_CTLCOLOR... message of a native control: the device context
    // takes the font's colour on Color, whose brush (owned by the control) is returned.
    LRESULT ColorBrush(HDC dc);

    HWND FHandle = nullptr;
    bool FTabStop = false;

private:
    WNDPROC FDefWndProc = nullptr;
    bool FOwnClass = true;  // the window class is ours, not made from a native one
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    TGdiObject FBrush;
    int FLoadedTabOrder = -1;
    int FAlignDisabled = 0;
    bool FAligning = false;
    bool FAlignPending = false;

    static LRESULT CALLBACK StdWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    static WNDPROC RegisterWindowClass(const TCreateParams& params);

    void Bind(HWND window);
    void Unbind();
    void EraseBackground(TMessage& message);
    void PaintHandler(TMessage& message);
    bool ReflectToChild(TMessage& message, HWND child);
    void FixupTabList();
    void ClickGraphicControl(TMessage& message);
};
