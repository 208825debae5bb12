// Forms: top-level windows made from a form description. Creating a form of a
// descendant class reads the description resource named after the class (in
// capitals, RCDATA), which creates the components it holds; the methods that its
// events name must be published (PublishMethod) in the C++ constructor, before
// Create reads the description. A form is shown modeless (Show) or modal
// (ShowModal, which returns the ModalResult that ended it).
#pragma once

#include "TWinControl.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

class TForm : public TWinControl {
    DECLARE_CLASS(TForm, TWinControl)
public:
    TForm();

    // Reads the class's description (for classes other than TForm), then fires OnCreate.
    void Create(TComponent* owner) override;
    // The form without its description: the constructor body without reading.
    virtual void CreateNew(TComponent* owner);

    // Makes the form visible and puts it in front.
    void Show();
    // Asks OnCloseQuery, then OnClose says what happens: hidden, freed, minimized or
    // kept. Closing the main form ends the application; closing a modal form ends its
    // modal loop with mrCancel.
    void Close();
    bool CloseQuery();
    // Shows the form with the other windows of the application disabled and handles
    // messages until ModalResult is set (or the application terminates: mrCancel).
    TModalResult ShowModal();
    // Frees the form once the messages pending for it have been handled.
    void Release();

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    bool Modal() const { return FModal; }
    bool Active() const { return FActive; }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int value);
    void SetClientHeight(int value);

    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
    void WndProc(TMessage& message) override;

    // The keys of dialog navigation pressed in one of the form's windows: Enter goes
    // to the button it was pressed on, else to the default button; Escape to the cancel
    // button; Tab and Shift+Tab move the focus along the tab order. True when taken.
    bool DialogKey(WPARAM key, TWinControl* target);
    // Moves the focus to the next (or previous) control after Current that takes it.
    void SelectNext(TWinControl* current, bool forward);

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnResize;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;
    void Loaded() override;
    void CreateParams(TCreateParams& params) override;
    int ShowCommand() const override;
    void VisibleChanged() override;
    void Resize() override;

    virtual void Activate();
    virtual void Deactivate();
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);

private:
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    int FPixelsPerInch;
    bool FScaled = true;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FActive = false;
    bool FCreating = false;
    // A client size read from a description takes effect after the whole form is read,
    // when the border that it depends on is known.
    int FLoadedClientWidth = -1;
    int FLoadedClientHeight = -1;

    void FrameStyle(DWORD& style, DWORD& exStyle) const;
    SIZE FrameSize() const;
    void PlaceOnScreen();
    void SetActive(bool value);
    void CloseModal();
    void RunModalLoop();
};

// The form that a control lies on (the outermost form of its parents); nil when none.
TForm* GetParentForm(TControl* control);

// For the message loop: hands a key message for a window of a form to that form's
// dialog keys; true when one took it and the message is done.
bool IsDialogKeyMessage(const MSG& msg);

// Creates a form without reading a description (CreateNew): for forms that code
// builds itself.
template <class T>
T* ConstructNew(TComponent* owner) {
    T* form = new T();
    try {
        form->CreateNew(owner);
    } catch (...) {
        form->Free();
        throw;
    }
    return form;
}
