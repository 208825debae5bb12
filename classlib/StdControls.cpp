/*
 * Registration and its reversal walk the same class list, so both cover the same set and a new
 * control needs one entry there.
 */
#include "StdControls.h"

#include "TBevel.h"
#include "TBitBtn.h"
#include "TButton.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TRichEdit.h"
#include "TTabControl.h"

#include <vector>

namespace {

// Built on each call, so StaticClass() is not run from here during static initialization.
std::vector<TClass> StdControlClasses() {
    return {TLabel::StaticClass(), TButton::StaticClass(),     TBitBtn::StaticClass(),
            TPanel::StaticClass(), TBevel::StaticClass(),      TImage::StaticClass(),
            TMemo::StaticClass(),  TTabControl::StaticClass(), TRichEdit::StaticClass()};
}

}  // namespace

void RegisterStdControls() {
    for (TClass c : StdControlClasses()) RegisterClass(c);
}

void UnregisterStdControls() {
    for (TClass c : StdControlClasses()) UnRegisterClass(c);
}
