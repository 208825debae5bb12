#include "CommonControls.h"

#include "Exception.h"
#include "TEdit.h"
#include "TGroupBox.h"
#include "TImageList.h"
#include "TListBox.h"
#include "TOpenDialog.h"
#include "TProgressBar.h"
#include "TTreeView.h"

#include <iterator>

void InitCommonControlClasses(DWORD classes) {
    static DWORD registered = 0;
    if ((registered & classes) == classes) return;
    // The first common controls library (Windows 95, NT 3.51) lacks InitCommonControlsEx;
    // its InitCommonControls registers every class it has.
    using TInitCommonControlsEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    static const auto initEx = SystemProc<TInitCommonControlsEx>("comctl32.dll", "InitCommonControlsEx");
    if (!initEx) {
        InitCommonControls();
        registered = ~DWORD(0);
        return;
    }
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), classes};
    if (!initEx(&icc)) throw EWin32Error("InitCommonControlsEx failed");
    registered |= classes;
}

namespace {

const TClass* ComponentClasses(size_t& count) {
    static const TClass classes[] = {TEdit::StaticClass(),     TGroupBox::StaticClass(),  TListBox::StaticClass(),
                                     TProgressBar::StaticClass(), TTreeView::StaticClass(), TImageList::StaticClass(),
                                     TOpenDialog::StaticClass()};
    count = std::size(classes);
    return classes;
}

}  // namespace

void RegisterCommonControlComponents() {
    size_t count;
    const TClass* classes = ComponentClasses(count);
    for (size_t i = 0; i < count; ++i) RegisterClass(classes[i]);
}

void UnregisterCommonControlComponents() {
    size_t count;
    const TClass* classes = ComponentClasses(count);
    for (size_t i = 0; i < count; ++i) UnRegisterClass(classes[i]);
}
