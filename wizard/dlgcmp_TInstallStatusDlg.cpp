#include "dlgcmp_TInstallStatusDlg.h"

#include "TApplication.h"
#include "TPicture.h"
#include "TCanvas.h"
#include "TLabel.h"
#include "cmp_TLanguage.h"
#include "ordlg_TInstallStatusForm.h"

IMPLEMENT_COMPONENT(TInstallStatusDlg, TCustomBaseInstallDlg, &TInstallStatusDlg::Publish)

namespace {

// The margin of the window beyond the text and the left edges of its panels and label.
constexpr int StatusMargin = 25;

// The width of the label's caption in the label's font, on the window's screen.
int CaptionWidth(TForm& form, TControl& label) {
    TWindowDC dc(form.Handle());
    TCanvas canvas(dc.Handle());
    canvas.Font().Assign(label.Font());
    return canvas.TextWidth(label.Caption());
}

}  // namespace

void TInstallStatusDlg::Publish(TPropertyTable& table) {
    TPublisher<TInstallStatusDlg> p(table);
    p.Boolean("AutoSetFont", &TInstallStatusDlg::AutoSetFont, &TInstallStatusDlg::AutoSetFont, true);
    p.Boolean("AutoTranslate", &TInstallStatusDlg::AutoTranslate, &TInstallStatusDlg::AutoTranslate, true);
    p.Reference<TInstallContainer>("Container", &TInstallStatusDlg::Container, &TInstallStatusDlg::SetContainer);
    p.Boolean("OverrideMainTranslator", &TInstallStatusDlg::OverrideMainTranslator,
              &TInstallStatusDlg::OverrideMainTranslator);
    p.Object("ThemeBitmap", &TInstallStatusDlg::ThemeBitmap);
    p.Enum<TNrvnLanguage>("TranslateIntoLanguage", NrvnLanguageInfo, &TInstallStatusDlg::TranslateIntoLanguage,
                          &TInstallStatusDlg::TranslateIntoLanguage, nlUser);
}

void TInstallStatusDlg::Create(TComponent* owner) {
    inherited::Create(owner);
    FMessageStack.reset(new TStringList());
}

TClass TInstallStatusDlg::FormClass() const { return TInstallStatusForm::StaticClass(); }

TInstallStatusForm* TInstallStatusDlg::StatusForm() const { return dynamic_cast<TInstallStatusForm*>(Form()); }

void TInstallStatusDlg::Call(TInstallContainer* sender, int componentCall, TObject* po) {
    inherited::Call(sender, componentCall, po);
    // With a dialog manager present, neither the stack nor the window is touched.
    if (DialogManager()) return;
    if (componentCall == ccPushStatusMessage) Push(po);
    else if (componentCall == ccPopStatusMessage) Pop();
}

void TInstallStatusDlg::Push(TObject* po) {
    auto* message = StatusParameter<TMessageParameter>(
        *this, po, "The PO object passed to %s is not a TMessageParameter object");
    CurrentMessage = message->Text;
    FMessageStack->Add(message->Text);
    ShowStatus();
}

void TInstallStatusDlg::Pop() {
    // A pop on an empty stack removes nothing and just hides the window. After pushing A and then
    // B, the first pop shows A again and the second hides the window.
    if (FMessageStack->Count() > 0) FMessageStack->Delete(FMessageStack->Count() - 1);
    if (FMessageStack->Count() > 0) {
        CurrentMessage = FMessageStack->Get(FMessageStack->Count() - 1);
        ShowStatus();
    } else {
        HideStatus();
    }
}

void TInstallStatusDlg::Translate() {
    inherited::Translate();
    // FitMessage writes the caption afresh from CurrentMessage before each translation, so the
    // form must not stay marked as already being in the target language.
    FormLanguage = nlEnglish;
}

void TInstallStatusDlg::PutMessage(TInstallStatusForm& form) {
    TCustomLabel& label = *form.lblMessage;
    label.SetAlign(alNone);
    label.SetWordWrap(false);
    label.SetCaption(CurrentMessage);
}

// Measured on the text as it shows, after the translation: a translation longer
// than the English text still fits.
void TInstallStatusDlg::FitMessage(TInstallStatusForm& form) {
    TCustomLabel& label = *form.lblMessage;
    // Switched off and on again, the label takes exactly the size of the text.
    label.SetAutoSize(false);
    label.SetAutoSize(true);
    label.SetTop(static_cast<int>(RoundHalfEven(form.ClientHeight() * 0.5 - label.Height() * 0.5)));
    int width = CaptionWidth(form, label) + form.pnlBack->Left() + form.pnlMessage->Left() + label.Left() +
                StatusMargin;
    int left = static_cast<int>(RoundHalfEven(GetSystemMetrics(SM_CXSCREEN) * 0.5 - width * 0.5));
    form.SetBounds(left, form.Top(), width, form.Height());
}

void TInstallStatusDlg::ShowStatus() {
    if (!StatusForm()) {
        SetForm(Construct<TInstallStatusForm>(Application));
        AssignDialogProperties();
    }
    TInstallStatusForm& form = *StatusForm();
    PutMessage(form);
    Translate();
    FitMessage(form);
    form.Show();
    form.Repaint();
    if (Application) Application->ProcessMessages();
}

void TInstallStatusDlg::HideStatus() {
    TForm* form = Form();
    // There is no window yet if a pop arrives before the first push.
    if (!form) return;
    form->Hide();
    if (Application) Application->ProcessMessages();
}

// ---- unit start-up -------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void dlgcmp_TInstallStatusDlg_Initialize() {
    if (InitCount++ > 0) return;
    dlgcmp_TBaseDlg_Initialize();
    ordlg_TInstallStatusForm_Initialize();
    RegisterClass(TInstallStatusDlg::StaticClass());
}

void dlgcmp_TInstallStatusDlg_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TInstallStatusDlg::StaticClass());
    ordlg_TInstallStatusForm_Finalize();
    dlgcmp_TBaseDlg_Finalize();
}
