// Drives a program's windows from outside, for scripts and end-to-end tests.
//   automate wait  "<caption>" [seconds]   waits for a visible top-level window
//   automate list  "<caption>"             prints its controls: class, tab, caption
//   automate click "<window>" "<button>"   clicks a button of that window
//   automate close "<caption>"             asks the window to close
// Exit status: 0 done, 1 the window or button was not found, 2 wrong use.

#include "Automation.h"

#include <iostream>

namespace {

int Usage() {
    std::cerr << "usage: automate wait \"<caption>\" [seconds] | list \"<caption>\" |"
                 " click \"<window>\" \"<button>\" | close \"<caption>\"\n";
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
    return Usage();
}
