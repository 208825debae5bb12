// Drives a program's windows from outside, for scripts and end-to-end tests.
//   automate wait  "<caption>" [seconds]   waits for a visible top-level window
//   automate list  "<caption>"             prints its controls: class, tab, caption
//   automate click "<window>" "<button>"   clicks a button of that window
//   automate close "<caption>"             asks the window to close
//   automate answer "<caption>" "<button>" <program> [arguments...]
//                                          runs the program; prints the text of each
//                                          of its windows of that caption and clicks
//                                          the button there
//   automate drive "<button>"... -- <program> [arguments...]
//                                          runs the program; until it ends, clicks
//                                          each of those buttons once wherever one
//                                          is on show and enabled in a window of the
//                                          program or of a program it started;
//                                          prints "<page caption>: <button>" for
//                                          each click
// Exit status: 0 done, 1 the window or button was not found, 2 wrong use; answer
// ends with the program's own exit status.

#include "Automation.h"

#include "Exception.h"
#include "TChildProcess.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: automate wait \"<caption>\" [seconds] | list \"<caption>\" |"
                 " click \"<window>\" \"<button>\" | close \"<caption>\" |"
                 " answer \"<caption>\" \"<button>\" <program> [arguments...] |"
                 " drive \"<button>\"... -- <program> [arguments...]\n";
    return 2;
}

HWND FindOrReport(const String& caption) {
    HWND window = Automation::FindTopWindow(caption);
    if (!window) std::cerr << "automate: no window \"" << caption << "\"\n";
    return window;
}

int Wait(const String& caption, double seconds) {
    if (Automation::WaitForWindow(caption, seconds)) return 0;
    std::cerr << "automate: no window \"" << caption << "\" within " << seconds << " s\n";
    return 1;
}

int List(const String& caption) {
    HWND window = FindOrReport(caption);
    if (!window) return 1;
    for (const Automation::TControlInfo& c : Automation::ListControls(window))
        std::cout << c.ClassName << '\t' << c.Caption << '\n';
    return 0;
}

int Click(const String& caption, const String& button) {
    HWND window = FindOrReport(caption);
    if (!window) return 1;
    if (Automation::ClickButton(window, button)) return 0;
    std::cerr << "automate: no button \"" << button << "\" in \"" << caption << "\"\n";
    return 1;
}

int Close(const String& caption) {
    HWND window = FindOrReport(caption);
    return window && Automation::CloseWindow(window) ? 0 : 1;
}

// The texts of a message box's static controls, one a line.
String MessageText(HWND box) {
    String text;
    for (const Automation::TControlInfo& c : Automation::ListControls(box))
        if (SameText(c.ClassName, "Static") && !c.Caption.empty()) text += (text.empty() ? "" : "\n") + c.Caption;
    return text;
}

// Starts the program; false, said on the error output, when it cannot be started.
bool StartProgram(TChildProcess& child, const String& program, const std::vector<String>& args) {
    try {
        child.Start(program, args);
        return true;
    } catch (const Exception& e) {
        std::cerr << "automate: " << e.Message() << "\n";
        return false;
    }
}

int Answer(const String& caption, const String& button, const String& program, const std::vector<String>& args) {
    TChildProcess child;
    if (!StartProgram(child, program, args)) return 1;
    std::set<HWND> answered;
    while (!child.Wait(0.2)) {
        HWND window = Automation::FindTopWindow(caption, child.ProcessId());
        if (!window || answered.count(window)) continue;
        answered.insert(window);
        std::cout << MessageText(window) << std::endl;
        if (!Automation::ClickButton(window, button))
            std::cerr << "automate: no button \"" << button << "\" in \"" << caption << "\"\n";
    }
    return static_cast<int>(child.ExitCode());
}

// The caption of the page that Control is on: the outermost window inside the
// top-level Window that has a caption (a wizard's page form), else Window's own. The
// wizard's window takes its page's caption only after the page is on show.
String PageCaption(HWND window, HWND control) {
    String caption = Automation::WindowText(window);
    for (HWND w = GetParent(control); w && w != window; w = GetParent(w))
        if (String text = Automation::WindowText(w); !text.empty()) caption = text;
    return caption;
}

// Clicks the first of the buttons that is on show and enabled in one of the windows
// and was not clicked before; false when there is none.
bool ClickOne(const std::vector<HWND>& windows, const std::vector<String>& buttons, std::set<HWND>& clicked) {
    for (HWND window : windows)
        for (const Automation::TControlInfo& c : Automation::ListControls(window)) {
            if (!c.Visible || !c.Enabled || clicked.count(c.Handle)) continue;
            for (const String& button : buttons) {
                if (!Automation::IsButtonCaption(c, button)) continue;
                if (!IsWindowVisible(c.Handle) || !IsWindowEnabled(c.Handle)) break;
                String page = PageCaption(window, c.Handle);
                if (!PostMessageA(c.Handle, BM_CLICK, 0, 0)) break;
                clicked.insert(c.Handle);
                std::cout << page << ": " << button << std::endl;
                return true;
            }
        }
    return false;
}

// A wizard keeps its window while its pages change, and each page has buttons of its
// own: a button is clicked once, as a user clicks it once, and a page that comes
// next brings new ones.
int Drive(const std::vector<String>& buttons, const String& program, const std::vector<String>& args) {
    TChildProcess child;
    if (!StartProgram(child, program, args)) return 1;
    std::set<HWND> clicked;
    while (!child.Wait(0.2)) {
        std::vector<DWORD> processes;
        try {
            processes = Automation::ProcessTree(child.ProcessId());
        } catch (const Exception& e) {
            std::cerr << "automate: " << e.Message() << "\n";
            continue;
        }
        // One click a round: the next round looks again at what the click brought.
        ClickOne(Automation::TopWindowsOf(processes), buttons, clicked);
    }
    return static_cast<int>(child.ExitCode());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    String command = argv[1];
    String caption = argv[2];
    if (command == "wait" && argc <= 4) {
        double seconds = argc == 4 ? StrToIntDef(argv[3], -1) : 30;
        return seconds < 0 ? Usage() : Wait(caption, seconds);
    }
    if (command == "list" && argc == 3) return List(caption);
    if (command == "click" && argc == 4) return Click(caption, argv[3]);
    if (command == "close" && argc == 3) return Close(caption);
    if (command == "drive") {
        std::vector<String> buttons(argv + 2, argv + argc);
        auto end = std::find(buttons.begin(), buttons.end(), String("--"));
        if (end == buttons.begin() || end == buttons.end() || end + 1 == buttons.end()) return Usage();
        return Drive(std::vector<String>(buttons.begin(), end), *(end + 1), std::vector<String>(end + 2, buttons.end()));
    }
    if (command == "answer" && argc >= 5)
        return Answer(argv[2], argv[3], argv[4], std::vector<String>(argv + 5, argv + argc));
    return Usage();
}
