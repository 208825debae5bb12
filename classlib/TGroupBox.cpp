/*
 * Turns the native button window into a frame that can hold controls, with CreateParams adding the
 * group box style to the inherited parameters.
 */
#include "TGroupBox.h"

#include "TPropertyTable.h"

IMPLEMENT_COMPONENT(TGroupBox, TWinControl, &TGroupBox::Publish)

void TGroupBox::Publish(TPropertyTable& table) {
    TPublisher<TGroupBox> p(table);
    p.Str("Caption", &TControl::Caption, &TControl::SetCaption);
    TControl::PublishLook<TGroupBox, clBtnFace, true>(p);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
}

TGroupBox::TGroupBox() {
    FWidth = 185;
    FHeight = 105;
    FColor = clBtnFace;
    FParentColor = true;
}

void TGroupBox::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "BUTTON");
    // WS_CLIPCHILDREN keeps the frame from painting over the controls inside it.
    params.Style |= BS_GROUPBOX | WS_CLIPCHILDREN;
}
