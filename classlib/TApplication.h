// The application object: the hidden application window, the title, the main
// form, the message loop with its termination, and the handling of exceptions that
// reach a window procedure or the loop. One instance, Application, lives from the
// class library's start-up to its shut-down (Classlib.h).
#pragma once

#include "Exception.h"
#include "TComponent.h"
#include "TEvent.h"
#include "Win.h"

class TForm;

// The application's exception handler: sender and the exception.
using TExceptionEvent = TEvent<TObject*, Exception&>;

class TApplication : public TComponent {
    DECLARE_CLASS(TApplication, TComponent)
public:
    void Create(TComponent* owner) override;

    // Prepares the application to run: makes its window.
    void Initialize();
    // The hidden top-level application window; made on first use. Forms are owned by it.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }

    const String& Title() const { return FTitle; }
    void SetTitle(const String& value);
    String ExeName() const;

    // Creates a form owned by the application; the first form created becomes the main
    // form. Reference holds the new form already while its constructor runs.
    template <class T>
    void CreateForm(T*& reference) {
        T* instance = new T();
        reference = instance;
        try {
            instance->Create(this);
        } catch (...) {
            reference = nullptr;
            instance->Free();
            throw;
        }
        FormCreated(instance);
    }
    TForm* MainForm() const { return FMainForm; }
    bool ShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool value) { FShowMainForm = value; }

    // Shows the main form and handles messages until the application terminates;
    // returns at once when there is no main form. No exception leaves it.
    void Run();
    // Asks for the end of the message loop: the loop ends when it reaches the request.
    void Terminate();
    // Set once the message loop has taken the termination request.
    bool Terminated() const { return FTerminated; }
    // Handles every pending message, then returns.
    void ProcessMessages();
    // Handles one message, waiting for one when none is pending.
    void HandleMessage();

    // To be called inside a catch block: while a modal form is shown the exception
    // ends its modal loop and is raised again from its ShowModal; otherwise it goes to
    // OnException when assigned, else it is shown. The silent EAbort goes nowhere.
    void HandleException(TObject* sender) noexcept;
    // A message box with the exception's message and the application's title.
    void ShowException(const Exception& e);
    // A message box owned by the application; the application's other windows take
    // no input while it is shown. An empty caption shows the title.
    int MessageBox(const String& text, const String& caption = String(), UINT flags = MB_OK);

    // Replaces the standard display of exceptions; a new handler replaces the former one.
    TExceptionEvent OnException;

protected:
    void Destroy() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    HWND FHandle = nullptr;
    String FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FRunning = false;
    bool FShowMainForm = true;

    void FormCreated(TComponent* instance);
    bool ProcessMessage(MSG& msg);
    void Idle();
    void DispatchException(TObject* sender, Exception& e) noexcept;
    void WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    static LRESULT CALLBACK AppWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
};

extern TApplication* Application;

// For window procedures and event dispatch: hands the exception being handled to the
// application (when there is one) and never raises.
void ApplicationHandleException(TObject* sender) noexcept;

// A termination request kept back while a loop of the program's own runs (a message
// box, a wait): posted again when the holder goes, so that the loop that runs the
// program still ends on it.
class THeldQuit {
public:
    THeldQuit() = default;
    ~THeldQuit();
    THeldQuit(const THeldQuit&) = delete;
    THeldQuit& operator=(const THeldQuit&) = delete;

    void TakeWaiting();  // takes a request that is already in the queue
    void Hold(const MSG& quit);

private:
    bool FHeld = false;
    int FExitCode = 0;
};

// Handles the messages waiting in this thread's queue: through the application object
// when there is one; without it they are dispatched here and a termination request is
// kept in `quit`.
void HandleWaitingMessages(THeldQuit& quit);

// Registers a window class of the program's module with the window procedure, unless
// the module has one of that name already; a nil icon or cursor leaves the class
// without one. Raises EOSError when Windows refuses the class.
void RegisterModuleWindowClass(const char* className, WNDPROC proc, HICON icon = nullptr, HCURSOR cursor = nullptr);
