// Forms: top-level windows made from a form description. Creating a form of a
// descendant class reads the description resource named after the class (in
// capitals, RCDATA), which creates the components it holds; the methods that its
// events name must be published (PublishMethod) in the C++ constructor, before
// Create reads the description. A form is shown modeless (Show) or modal
// (ShowModal, which returns the ModalResult that ended it).
#pragma once

#include "TWinControl.h"

#include <exception>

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
    // kept; the action taken is returned (caNone when the form stays). Closing the main
    // form ends the application; closing a modal form ends its modal loop with mrCancel
    // unless a modal result was set already.
    TCloseAction Close();
    bool CloseQuery();
    // Shows the form with the other windows of the application disabled and handles
    // messages until ModalResult is set (or the application terminates: mrCancel). An
    // exception that escapes a message handler meanwhile ends the loop and is raised
    // again from here, once the form is hidden and the other windows enabled again.
    TModalResult ShowModal();
    // Hands an exception that escaped a message handler to the innermost modal loop
    // that is running; false when none runs. The first exception of a loop is kept.
    static bool EndModalLoopWith(std::exception_ptr failure);
    // Frees the form once the messages pending for it have been handled.
    void Release();

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    bool Modal() const { return FModal; }
    bool Active() const { return FActive; }

    // The control that takes the focus when the form's own window gets it: the last one
    // of the form that had it, or one that the form was asked to focus before it was
    // on show. Nil: the form's window keeps the focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);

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
    void Notification(TComponent* component, TOperation operation) override;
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
    TWinControl* FActiveControl = nullptr;
    std::exception_ptr FModalFailure;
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
