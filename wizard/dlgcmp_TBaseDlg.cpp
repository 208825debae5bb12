#include "dlgcmp_TBaseDlg.h"

#include "TApplication.h"
#include "TButton.h"
#include "TImage.h"
#include "TPicture.h"
#include "cmp_TInstall.h"
#include "cmp_TInstallFile.h"
#include "cmp_TNetInstallLocation.h"
#include "cmp_TTranslator.h"
#include "dlgcmp_TBaseContainer.h"
#include "routines_Finally.h"

IMPLEMENT_CLASS(TBIFEntry, TObject, nullptr)
IMPLEMENT_CLASS(TDCFEntry, TObject, nullptr)
IMPLEMENT_CLASS(TChangeDiskFormEntry, TDCFEntry, nullptr)
IMPLEMENT_CLASS(TCustomBaseInstallDlg, TInstallObject, nullptr)
IMPLEMENT_CLASS(TBaseInstallDlg, TCustomBaseInstallDlg, &TBaseInstallDlg::Publish)
IMPLEMENT_CLASS(TBasePageDlg, TBaseInstallDlg, nullptr)
IMPLEMENT_COMPONENT(TDialogManager, TInstallObject, &TDialogManager::Publish)
IMPLEMENT_CLASS(TBaseInstallForm, TBaseNorvaneForm, &TBaseInstallForm::Publish)
IMPLEMENT_CLASS(TBaseDuringCopyForm, TBaseNorvaneForm, &TBaseDuringCopyForm::Publish)
IMPLEMENT_CLASS(TBaseChangeDiskForm, TBaseNorvaneForm, &TBaseChangeDiskForm::Publish)

const TEnumInfo ManagerTypeInfo{
    {"dmBeforeInstall", "dmAfterGoodInstall", "dmAfterBadInstall", "dmDuringCopyFiles", "dmChangeDisk", "dmReboot"}};
// Rows of three: DialogPlacement takes the column from the remainder by 3 and the row from the
// range, so the order must not change.
const TEnumInfo NorvaneDialogPositionInfo{{"ndpCenterLeft", "ndpCenter", "ndpCenterRight", "ndpBottomLeft",
                                           "ndpBottomCenter", "ndpBottomRight", "ndpTopLeft", "ndpTopCenter",
                                           "ndpTopRight"}};

const char* const DefaultThemeBitmapName = "INSTALLTHEME1";

// The lists own their entries. They may be made by the first registration, before the unit's
// start-up, and are nil again after its shut-down.
TList* BIFList = nullptr;
TList* GlobalDCFList = nullptr;
TList* GlobalChangeDiskFormList = nullptr;
TDialogManager* GlobalCurrentDialogManager = nullptr;

namespace {

// The class library's general exception with a translated, formatted text.
[[noreturn]] void RaiseGeneral(const String& format, std::initializer_list<TVarRec> args = {}) {
    throw Exception(TranslateAndFormat(format, args));
}

// Frees the entries of a registry list and the list itself.
void FreeRegistry(TList*& list) {
    if (!list) return;
    for (TObject* entry : list->Data()) FreeObject(entry);
    FreeAndNil(list);
}

// The entry is freed only when it was still in the list. After FreeRegistry the list is nil, so a
// late call leaves the already freed entry alone.
void RemoveEntry(TList* list, TObject* entry) {
    if (!list || !entry) return;
    if (list->Remove(entry) >= 0) entry->Free();
}

// A form of a registered class, owned by the application; nil when the class
// makes no form of the expected kind.
template <class T>
T* CreateRegisteredForm(TClass formClass) {
    // The class is tested before anything is made, so an unsuitable one costs no form and the cast
    // below holds.
    if (!formClass || !formClass->InheritsFrom(T::StaticClass())) return nullptr;
    return static_cast<T*>(ConstructByClass(formClass, Application));
}

}  // namespace

// ---- placement ----------------------------------------------------------------------

POINT DialogPlacement(TNorvaneDialogPosition position, int width, int height, int leftOffset, int topOffset,
                      int screenWidth, int screenHeight, int captionHeight) {
    // A window of 478 by 395 on a screen of 1024 by 768 gives 512 - 239 = 273 and 384 - 197.5 =
    // 186.5, which rounds to the even 186. With ndpCenter and no offsets it stands at (273, 186).
    const int cx = static_cast<int>(RoundHalfEven(screenWidth * 0.5 - width * 0.5));
    const int cy = static_cast<int>(RoundHalfEven(screenHeight * 0.5 - height * 0.5));
    const int p = static_cast<int>(position);
    POINT result{0, 0};
    // At the right edge the offset counts inwards: 1024 - 478 - 10 = 536 for an offset of 10. In
    // the other two columns it moves the window to the right.
    switch (p % 3) {
        case 0: result.x = leftOffset; break;
        case 1: result.x = cx + leftOffset; break;
        default: result.x = screenWidth - width - leftOffset; break;
    }
    // The bottom row leaves the height of a caption free below the window, and its offset moves
    // the window up; in the other rows the offset moves it down.
    if (p <= 2) result.y = cy + topOffset;
    else if (p <= 5) result.y = screenHeight - captionHeight - height - topOffset;
    else result.y = topOffset;
    return result;
}

void PlaceDialog(TControl& window, TNorvaneDialogPosition position, int leftOffset, int topOffset) {
    POINT p = DialogPlacement(position, window.Width(), window.Height(), leftOffset, topOffset,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                              GetSystemMetrics(SM_CYCAPTION));
    window.SetBounds(p.x, p.y, window.Width(), window.Height());
}

void LoadDefaultThemeBitmap(TPicture& picture) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    // A program without the bitmap is no error: the picture keeps what it has.
    if (!FindResourceA(module, DefaultThemeBitmapName, MAKEINTRESOURCEA(2) /* RT_BITMAP */)) return;
    TBitmap bitmap;
    bitmap.LoadFromResourceName(module, DefaultThemeBitmapName);
    picture.SetBitmap(&bitmap);
}

// ---- registries -----------------------------------------------------------------------

TBIFEntry* RegisterInstallForm(TClass formClass, TCustomBaseInstallDlg* dialog, int value) {
    // The returned entry stays the property of the list and serves its caller as the key for the
    // later removal.
    if (!BIFList) BIFList = new TList();
    auto* entry = new TBIFEntry();
    entry->FormClass = formClass;
    entry->Dialog = dialog;
    entry->Value = value;
    BIFList->Add(entry);
    return entry;
}

void UnregisterInstallForm(TBIFEntry* entry) { RemoveEntry(BIFList, entry); }

void WithdrawInstallForm(TBIFEntry*& entry) {
    UnregisterInstallForm(entry);
    // With the caller's variable at nil, a second withdrawal does nothing.
    entry = nullptr;
}

int InstallFormCount() { return BIFList ? BIFList->Count() : 0; }

TBIFEntry* GetInstallFormEntry(int index) {
    // Raises an error for a bad index instead of returning nil, so LoadPages can use the result
    // without a test.
    if (!BIFList) RaiseGeneral("The BIFList is NIL");
    if (index < 0 || index >= BIFList->Count()) RaiseGeneral("%d is an invalid index in the BIFList", {index});
    auto* entry = dynamic_cast<TBIFEntry*>(BIFList->Items(index));
    if (!entry) RaiseGeneral("The %d 'th entry in the BIFList is NIL", {index});
    return entry;
}

namespace {

// Appends an entry of a form class to a registry, made when it does not exist yet.
template <class E>
E* AddFormEntry(TList*& list, TClass formClass, int value1, int value2) {
    if (!list) list = new TList();
    auto* entry = new E();
    entry->FormClass = formClass;
    entry->Value1 = value1;
    entry->Value2 = value2;
    list->Add(entry);
    return entry;
}

}  // namespace

TDCFEntry* RegisterDuringCopyForm(TClass formClass, int value1, int value2) {
    return AddFormEntry<TDCFEntry>(GlobalDCFList, formClass, value1, value2);
}

void UnregisterDuringCopyForm(TDCFEntry* entry) { RemoveEntry(GlobalDCFList, entry); }

TChangeDiskFormEntry* RegisterChangeDiskForm(TClass formClass, int value1, int value2) {
    return AddFormEntry<TChangeDiskFormEntry>(GlobalChangeDiskFormList, formClass, value1, value2);
}

void UnregisterChangeDiskForm(TChangeDiskFormEntry* entry) { RemoveEntry(GlobalChangeDiskFormList, entry); }

// The first manager in list order that has the type and belongs to the current install; nil when
// there is none, which leaves a page dialog to run alone.
TDialogManager* FindDialogManager(TManagerType type) {
    if (!GlobalContainerList) return nullptr;
    TInstallContainer* install = GlobalInstall;
    for (TObject* item : GlobalContainerList->Data()) {
        auto* manager = dynamic_cast<TDialogManager*>(item);
        if (manager && manager->ManagerType == type && manager->Container() == install) return manager;
    }
    return nullptr;
}

// ---- TCustomBaseInstallDlg ----------------------------------------------------------------

void TCustomBaseInstallDlg::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = false;
    FThemeBitmap = new TPicture();
    // At design time the picture stays empty.
    if (!IsDesigning()) LoadDefaultThemeBitmap(*FThemeBitmap);
}

void TCustomBaseInstallDlg::Destroy() {
    // The form must stop watching before the dialog is gone, or its own end would notify a freed
    // object. The form itself is not freed here.
    if (FForm) FForm->RemoveFreeNotification(this);
    FForm = nullptr;
    FreeAndNil(FThemeBitmap);
    inherited::Destroy();
}

void TCustomBaseInstallDlg::SetForm(TForm* form) {
    // Moves the watch from the old form to the new one. Setting the same form again changes
    // nothing, so the watch is not doubled.
    if (form == FForm) return;
    if (FForm) FForm->RemoveFreeNotification(this);
    FForm = form;
    if (FForm) FForm->FreeNotification(this);
}

void TCustomBaseInstallDlg::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // The form was freed elsewhere; Translate then does nothing, as for a dialog that is not
    // shown.
    if (operation == opRemove && component == FForm) FForm = nullptr;
}

void TCustomBaseInstallDlg::ContainerDestroying(TInstallContainer* destroyed) {
    inherited::ContainerDestroying(destroyed);
    if (destroyed && destroyed == FDialogManager) FDialogManager = nullptr;
}

void TCustomBaseInstallDlg::LanguageChanged(int) { Translate(); }

void TCustomBaseInstallDlg::SetDialogManager(TDialogManager* manager) {
    if (manager == FDialogManager) return;
    // Keeps the lists of both managers in step with the field. Nil is allowed and takes the dialog
    // out of its manager.
    if (manager) manager->AddDialog(this);
    if (FDialogManager) FDialogManager->RemoveDialog(this);
    FDialogManager = manager;
}

void TCustomBaseInstallDlg::SetThemeBitmap(TPicture* picture) { FThemeBitmap->Assign(picture); }

void TCustomBaseInstallDlg::Translate() {
    if (!FForm) return;
    TranslateFormBy(*FForm, AutoSetFont, AutoTranslate, OverrideMainTranslator, TranslateIntoLanguage, FormLanguage);
}

void TCustomBaseInstallDlg::AssignDialogProperties() {
    if (!FForm) RaiseGeneral("Cannot AssignDialogProperties for %s because the Dialog is Nil", {Name()});
    if (auto* form = dynamic_cast<TBaseNorvaneForm*>(FForm)) {
        // The settings are copied first because the Translate at the end works on the same form. A
        // form of another kind gets no settings but is still translated.
        form->AutoSetFont = AutoSetFont;
        form->AutoTranslate = AutoTranslate;
        form->Container = Container();
        form->OverrideMainTranslator = OverrideMainTranslator;
        form->TranslateIntoLanguage = TranslateIntoLanguage;
    }
    if (auto* page = dynamic_cast<TBaseInstallForm*>(FForm)) page->SetDC(this);
    Translate();
}

bool TCustomBaseInstallDlg::Execute() {
    // An EAbort from the events or from the dialog becomes False, and OnAfterExecute is then not
    // called if it had not been reached. Other exceptions go on to the caller.
    try {
        OnBeforeExecute(this);
        bool result = ShowDialog();
        if (Application) Application->ProcessMessages();
        OnAfterExecute(this);
        return result;
    } catch (const EAbort&) {
        return false;
    }
}

bool TCustomBaseInstallDlg::ShowDialog() {
    // A dialog that cannot run counts as passed, so the caller goes on as if it had been
    // confirmed.
    if (!CanExecute()) return true;
    TComponent* made = ConstructByClass(FormClass(), Application);
    auto* form = dynamic_cast<TForm*>(made);
    // What was made is not a form, and nobody else would free it before the error is raised.
    if (!form) {
        made->Free();
        RaiseGeneral("The form class of %s makes no form", {Name()});
    }
    SetForm(form);
    TModalResult result = mrNone;
    TryFinally(
        [&] {
            AssignDialogProperties();
            result = form->ShowModal();
        },
        [&] {
            // The dialog lets go of the form before it is freed, whether the modal run ended or an
            // exception cut it short.
            SetForm(nullptr);
            form->Free();
        });
    // Here the form is already gone. Anything but mrOk, such as closing the window by its corner
    // button, counts as the user's abort.
    if (result != mrOk) throw EKRUserAbort();
    return true;
}

void TBaseInstallDlg::Publish(TPropertyTable& table) {
    TPublisher<TBaseInstallDlg> p(table);
    p.Boolean("AutoSetFont", &TBaseInstallDlg::AutoSetFont, &TBaseInstallDlg::AutoSetFont, true);
    p.Boolean("AutoTranslate", &TBaseInstallDlg::AutoTranslate, &TBaseInstallDlg::AutoTranslate, true);
    p.Reference<TInstallContainer>("Container", &TBaseInstallDlg::Container, &TBaseInstallDlg::SetContainer);
    // Goes through the setter so that the managers' lists follow; AutoSetFont and its like are
    // plain fields, read and written directly.
    p.Reference<TDialogManager>("DialogManager", &TBaseInstallDlg::DialogManager, &TBaseInstallDlg::SetDialogManager);
    p.Integer("Order", &TBaseInstallDlg::Order, &TBaseInstallDlg::SetOrder);
    p.Boolean("OverrideMainTranslator", &TBaseInstallDlg::OverrideMainTranslator,
              &TBaseInstallDlg::OverrideMainTranslator);
    p.Object("ThemeBitmap", &TBaseInstallDlg::ThemeBitmap);
    p.Enum<TNrvnLanguage>("TranslateIntoLanguage", NrvnLanguageInfo, &TBaseInstallDlg::TranslateIntoLanguage,
                          &TBaseInstallDlg::TranslateIntoLanguage, nlUser);
    p.Event("OnAfterExecute", &TBaseInstallDlg::OnAfterExecute);
    p.Event("OnBeforeExecute", &TBaseInstallDlg::OnBeforeExecute);
}

// ---- TBasePageDlg --------------------------------------------------------------------------

void TBasePageDlg::Create(TComponent* owner) {
    inherited::Create(owner);
    // Create is an ordinary virtual method, so the derived class's DefaultOrder, FormClass and
    // DefaultManagerType answer here, as they would not in a C++ constructor of this class.
    SetOrder(DefaultOrder());
    FFormEntry = RegisterInstallForm(FormClass(), this, 0);
    // Directly: the default binding is not announced to the manager.
    SetDialogManagerField(FindDialogManager(DefaultManagerType()));
}

void TBasePageDlg::Destroy() {
    // The entry points at this dialog; left in the list, it would lead LoadPages to a destroyed
    // object.
    UnregisterInstallForm(FFormEntry);
    FFormEntry = nullptr;
    inherited::Destroy();
}

void TBasePageDlg::Call(TInstallContainer* sender, int componentCall, TObject* po) {
    inherited::Call(sender, componentCall, po);
    // With a manager the dialog is shown as a page of the manager's host, so running it here too
    // would show it twice.
    if (!DialogManager() && componentCall == StandAloneCall()) Execute();
}

void TBasePageDlg::AssignDialogProperties() {
    inherited::AssignDialogProperties();
    TForm& page = *Form();
    // A form may lack any of these buttons. Shown alone, it has no page to go back to, and Proceed
    // and Finish must end it with the mrOk that ShowDialog asks for.
    if (auto* back = FormPart<TControl>(page, "BackBtn")) back->SetVisible(false);
    if (auto* proceed = FormPart<TButton>(page, "ProceedBtn")) proceed->SetModalResult(mrOk);
    if (auto* finish = FormPart<TButton>(page, "FinishBtn")) finish->SetModalResult(mrOk);
    AssignThemeBitmap(page);
}

// An empty picture of the dialog stands for the installer's own.
void TBasePageDlg::AssignThemeBitmap(TForm& page) {
    auto* image = FormPart<TImage>(page, "ThemeBitmap");
    if (!image) return;
    // The dialog's own picture wins when it has one; otherwise the program's bitmap is loaded
    // straight into the image.
    if (ThemeBitmap()->Bitmap()->Empty()) LoadDefaultThemeBitmap(*image->Picture());
    else image->Picture()->SetBitmap(ThemeBitmap()->Bitmap());
}

// ---- TDialogManager -----------------------------------------------------------------------

void TDialogManager::Create(TComponent* owner) {
    inherited::Create(owner);
    Processable = false;
}

void TDialogManager::Destroy() {
    // The forms may outlive the manager, so they must not notify it afterwards. Neither they nor
    // the dialogs are freed here.
    for (TObject* item : FDuringCopyForms.Data()) static_cast<TComponent*>(item)->RemoveFreeNotification(this);
    FDuringCopyForms.Clear();
    FDialogs.Clear();
    inherited::Destroy();
}

void TDialogManager::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // A copy-time form freed by someone else leaves the list.
    if (operation == opRemove) FDuringCopyForms.Remove(component);
}

void TDialogManager::ContainerDestroying(TInstallContainer* destroyed) {
    inherited::ContainerDestroying(destroyed);
    // A page dialog destroyed before its manager leaves the list, which would otherwise keep a
    // dead pointer.
    if (auto* dialog = dynamic_cast<TCustomBaseInstallDlg*>(destroyed)) RemoveDialog(dialog);
}

void TDialogManager::Call(TInstallContainer* sender, int componentCall, TObject* po) {
    inherited::Call(sender, componentCall, po);
    // A call is acted on only when it fits the manager's type, so several managers can hear the
    // same call and the right one answers.
    if ((componentCall == ccBeforeInstallDialogs && ManagerType == dmBeforeInstall) ||
        (componentCall == ccAfterGoodInstallDialogs && ManagerType == dmAfterGoodInstall) ||
        (componentCall == ccAfterBadInstallDialogs && ManagerType == dmAfterBadInstall) ||
        (componentCall == ccReboot && ManagerType == dmReboot)) {
        Execute();
    } else if (componentCall == ccFileStatus && ManagerType == dmDuringCopyFiles) {
        // The forms get one of the two status objects and nil for the other, and tell the kind of
        // news by that.
        UpdateDuringCopyForms(StatusParameter<TFileStatusParameter>(
                                  *this, po, "The PO object passed to %s is not a TFileStatusParameter object"),
                              nullptr);
    } else if (componentCall == ccDownloadStatus && ManagerType == dmDuringCopyFiles) {
        UpdateDuringCopyForms(nullptr,
                              StatusParameter<TDownloadStatusParameter>(
                                  *this, po, "The PO object passed to %s is not a TDownloadStatusParameter object"));
    } else if (componentCall == ccStepDone && ManagerType == dmDuringCopyFiles) {
        CloseDuringCopyForms();
    } else if (componentCall == ccNewDisk && ManagerType == dmChangeDisk) {
        ExecuteChangeDisk(po);
    }
}

void TDialogManager::Execute() {
    TDialogManager* previous = GlobalCurrentDialogManager;
    GlobalCurrentDialogManager = this;
    TBaseFormContainer* host = nullptr;
    TryFinally(
        [&] {
            host = Construct<TBaseFormContainer>(Application);
            host->SetPosition(poDesigned);
            host->SetBounds(host->Left(), host->Top(), Width, Height);
            PlaceDialog(*host, Position, RelativeLeftOffset, RelativeTopOffset);
            // Pages that all skip themselves make no window at all.
            if (host->LoadPages() == 0 || !host->HasPageToShow()) return;
            // Only the end of the pages completes the wizard; a close is a cancel.
            if (host->ShowModal() != mrOk) throw EKRUserAbort();
            if (Application && Application->MainForm()) Application->MainForm()->Repaint();
            if (Application) Application->ProcessMessages();
        },
        [&] {
            GlobalCurrentDialogManager = previous;
            FreeAndNil(host);
        });
}

namespace {

// The parameter list of a new-disk call: the requesting file, then its disk parameter.
TDiskParameter* CheckedDiskRequest(TObject* po, TCustomInstallFile*& file) {
    // The checks go from the outside in: the list, its length, then the kinds of its first two
    // items, so that Items is not asked for a place the list lacks.
    if (!po) RaiseGeneral("The ParameterObject is Nil in the TDialogManager. Cannot show the change disk form");
    auto* list = dynamic_cast<TList*>(po);
    if (!list) RaiseGeneral("TChangeDiskDlg--PO is not a TList object");
    if (list->Count() < 2) RaiseGeneral("TChangeDiskDlg--Not engouh parameters for status event");
    file = dynamic_cast<TCustomInstallFile*>(list->Items(0));
    if (!file) throw Exception("TChangeDiskDlg says bad first parameter");
    auto* parameter = dynamic_cast<TDiskParameter*>(list->Items(1));
    if (!parameter) throw Exception("TChangeDiskDlg says bad second parameter");
    return parameter;
}

}  // namespace

void TDialogManager::ExecuteChangeDisk(TObject* po) {
    if (!GlobalChangeDiskFormList || GlobalChangeDiskFormList->Count() == 0) return;
    auto* entry = dynamic_cast<TChangeDiskFormEntry*>(GlobalChangeDiskFormList->Items(0));
    if (!entry) return;
    auto* form = CreateRegisteredForm<TBaseChangeDiskForm>(entry->FormClass);
    if (!form) return;
    TDialogManager* previous = GlobalCurrentDialogManager;
    GlobalCurrentDialogManager = this;
    TryFinally(
        [&] {
            if (form->DM() != this) return;
            TCustomInstallFile* file = nullptr;
            TDiskParameter* parameter = CheckedDiskRequest(po, file);
            // Tells the file that the request was answered: it shows no prompt of its own.
            parameter->Answered = true;
            form->DiskParameter = parameter;
            form->Refresh();
            form->Translate();
            if (form->ShowModal() == mrAbort) throw EKRUserAbort();
        },
        [&] {
            GlobalCurrentDialogManager = previous;
            FreeAndNil(form);
        });
}

void TDialogManager::AddDialog(TCustomBaseInstallDlg* dialog) {
    if (!dialog) RaiseGeneral("Cannot add a NIL Dialog to the Dialog Manager %s", {Name()});
    // The list just refers to the dialog; whoever made the dialog still has to free it.
    FDialogs.Add(dialog);
}

void TDialogManager::RemoveDialog(TCustomBaseInstallDlg* dialog) {
    if (dialog) FDialogs.Remove(dialog);
}

void TDialogManager::UpdateDuringCopyForms(TFileStatusParameter* fileStatus, TDownloadStatusParameter* downloadStatus) {
    // The forms are made at the first status call, not at the start, and again at the first one
    // after CloseDuringCopyForms.
    if (FDuringCopyForms.Count() == 0) CreateDuringCopyForms();
    // A form's Update may close forms of the list: walk a copy.
    std::vector<TObject*> forms = FDuringCopyForms.Data();
    // A form freed during an earlier Update has left the list through Notification. IndexOf
    // compares the pointers alone, so the dead one in the copy is passed over and not touched.
    for (TObject* item : forms)
        if (FDuringCopyForms.IndexOf(item) >= 0)
            if (auto* form = dynamic_cast<TBaseDuringCopyForm*>(item)) form->Update(fileStatus, downloadStatus);
}

void TDialogManager::CreateDuringCopyForms() {
    if (!GlobalDCFList) return;
    for (TObject* item : GlobalDCFList->Data()) {
        auto* entry = dynamic_cast<TDCFEntry*>(item);
        if (!entry) continue;
        auto* form = CreateRegisteredForm<TBaseDuringCopyForm>(entry->FormClass);
        if (!form) continue;
        // The manager is known only once the form is made; one that belongs to another manager is
        // dropped again.
        if (form->DM() != this) {
            form->Free();
            continue;
        }
        // Watched from the moment it is listed, so that a form freed by others does not stay
        // behind in the list.
        form->FreeNotification(this);
        FDuringCopyForms.Add(form);
        // Contents and language are set before Show, so the user does not see them change.
        form->Refresh();
        form->Translate();
        form->Show();
    }
}

// The next status call makes new forms: a closed form is freed once its pending
// messages are handled, so that no hidden window stays behind for every step. A form
// that refused to close stays in the list; one that frees itself on closing is left
// to do so.
void TDialogManager::CloseDuringCopyForms() {
    std::vector<TObject*> forms = FDuringCopyForms.Data();
    for (TObject* item : forms) {
        if (FDuringCopyForms.IndexOf(item) < 0) continue;  // freed meanwhile
        auto* form = static_cast<TForm*>(item);
        TCloseAction action = form->Close();
        if (action == caNone) continue;
        FDuringCopyForms.Remove(form);
        form->RemoveFreeNotification(this);
        if (action != caFree && !form->Visible()) form->Release();
    }
}

void TDialogManager::Publish(TPropertyTable& table) {
    TPublisher<TDialogManager> p(table);
    p.Reference<TInstallContainer>("Container", &TDialogManager::Container, &TDialogManager::SetContainer);
    // The default height and width, 395 and 478, are the ones that the host's FormCreate sets;
    // Execute then puts the manager's values in their place.
    p.Integer("Height", &TDialogManager::Height, &TDialogManager::Height, 395);
    p.Enum<TManagerType>("ManagerType", ManagerTypeInfo, &TDialogManager::ManagerType, &TDialogManager::ManagerType,
                         dmBeforeInstall);
    p.Enum<TNorvaneDialogPosition>("Position", NorvaneDialogPositionInfo, &TDialogManager::Position,
                                   &TDialogManager::Position, ndpCenter);
    p.Integer("RelativeLeftOffset", &TDialogManager::RelativeLeftOffset, &TDialogManager::RelativeLeftOffset);
    p.Integer("RelativeTopOffset", &TDialogManager::RelativeTopOffset, &TDialogManager::RelativeTopOffset);
    p.Integer("Width", &TDialogManager::Width, &TDialogManager::Width, 478);
}

// ---- TBaseInstallForm -----------------------------------------------------------------------

TForm* TBaseInstallForm::OwnerForm() const { return dynamic_cast<TForm*>(Owner()); }

namespace {

// Nil for a form shown alone, which is owned by the application. The paging calls below then do
// nothing, and both page tests answer False.
TBaseFormContainer* HostOf(const TComponent& page) { return dynamic_cast<TBaseFormContainer*>(page.Owner()); }

}  // namespace

void TBaseInstallForm::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    if (TForm* owner = OwnerForm()) {
        params.WndParent = owner->Handle();
        // The style is replaced, not extended, so no caption or frame is left. The pages lie over
        // each other in one rectangle, and clipping siblings keeps a lower page from drawing over
        // the one on top.
        params.Style = WS_CHILD | WS_CLIPSIBLINGS;
        params.X = 0;
        params.Y = 0;
    }
}

void TBaseInstallForm::Loaded() {
    inherited::Loaded();
    TForm* owner = OwnerForm();
    // Without an owning form the page stays an ordinary window with its own frame and position.
    if (!owner) return;
    // These settings come before HandleNeeded so that the window is created with them. The bounds
    // are provisional: the host sets them to its display panel after loading.
    SetVisible(false);
    SetPosition(poDefault);
    SetBorderIcons(TBorderIcons{});
    SetBorderStyle(bsNone);
    HandleNeeded();
    SetBounds(0, 0, owner->ClientWidth(), owner->Height());
}

bool TBaseInstallForm::IsFirstPage() {
    TBaseFormContainer* host = HostOf(*this);
    return host && host->IsFirstPage();
}

bool TBaseInstallForm::IsLastPage() {
    TBaseFormContainer* host = HostOf(*this);
    return host && host->IsLastPage();
}

void TBaseInstallForm::NextPage() {
    if (TBaseFormContainer* host = HostOf(*this)) host->NextPage();
}

void TBaseInstallForm::PreviousPage() {
    if (TBaseFormContainer* host = HostOf(*this)) host->PreviousPage();
}

void TBaseInstallForm::ActivatePage() {
    if (!OwnerForm()) return;
    // Visible before its Refresh, which may give one of its controls the focus.
    Show();
    Refresh();
    BringToFront();
}

void TBaseInstallForm::WndProc(TMessage& message) {
    if (message.Msg == WM_CLOSE && !OwnerForm()) {
        // The close box of a page shown alone is its Cancel: the installation is asked.
        if (ModalResult() == mrNone) CancelWizard();
        message.Result = 0;
        return;
    }
    inherited::WndProc(message);
}

void TBaseInstallForm::EndWizard() {
    // In a host, mrAbort makes the manager's Execute raise the user's abort. A form shown alone
    // gets it itself, and ShowDialog raises the same for any result but mrOk.
    if (TBaseFormContainer* host = HostOf(*this)) host->SetModalResult(mrAbort);
    else SetModalResult(mrAbort);
}

void TBaseInstallForm::CancelWizard() {
    // The user can take the cancelling back here; without a current install there is nobody to
    // ask, and the wizard ends at once. AbortWizard ends it without the question.
    if (GlobalInstall && !GlobalInstall->QueryUserAbort()) return;
    EndWizard();
}

void TBaseInstallForm::AbortWizard() { EndWizard(); }

void TBaseInstallForm::Publish(TPropertyTable& table) {
    TPublisher<TBaseInstallForm> p(table);
    p.Reference<TCustomBaseInstallDlg>("DC", &TBaseInstallForm::DC, &TBaseInstallForm::SetDC);
    p.Reference<TDialogManager>("DM", &TBaseInstallForm::DM, &TBaseInstallForm::SetDM);
    p.Integer("Order", &TBaseInstallForm::Order, &TBaseInstallForm::SetOrder, 0);
}

// ---- TBaseDuringCopyForm ---------------------------------------------------------------------

void TBaseDuringCopyForm::Cancel() {
    if (!GlobalInstall || GlobalInstall->QueryUserAbort()) {
        // Copying runs outside this form, so it is stopped by flags: one for the compressor, when
        // there is one, and one for a transfer.
        if (GlobalCompressor) GlobalCompressor->Abort = true;
        GlobalFTPCancel = true;
    }
    SetModalResult(mrCancel);
}

// Does nothing, so a form that shows no progress need not override it.
void TBaseDuringCopyForm::Update(TFileStatusParameter*, TDownloadStatusParameter*) {}

void TBaseDuringCopyForm::Publish(TPropertyTable& table) {
    TPublisher<TBaseDuringCopyForm> p(table);
    p.Reference<TDialogManager>("DM", &TBaseDuringCopyForm::DM, &TBaseDuringCopyForm::SetDM);
}

void TBaseChangeDiskForm::Publish(TPropertyTable& table) {
    TPublisher<TBaseChangeDiskForm> p(table);
    p.Reference<TDialogManager>("DM", &TBaseChangeDiskForm::DM, &TBaseChangeDiskForm::SetDM);
}

// ---- unit start-up and shut-down -----------------------------------------------------------

namespace {
int InitCount = 0;
}

void dlgcmp_TBaseDlg_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TInstall_Initialize();
    GlobalCurrentDialogManager = nullptr;
    // A list may exist already, with entries from units that registered earlier; making a new one
    // would lose them.
    if (!BIFList) BIFList = new TList();
    if (!GlobalDCFList) GlobalDCFList = new TList();
    if (!GlobalChangeDiskFormList) GlobalChangeDiskFormList = new TList();
    RegisterClass(TDialogManager::StaticClass());
}

void dlgcmp_TBaseDlg_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    // The class leaves first, then the entries are freed, and the unit underneath stops last, as
    // it was started first.
    UnRegisterClass(TDialogManager::StaticClass());
    FreeRegistry(BIFList);
    FreeRegistry(GlobalDCFList);
    FreeRegistry(GlobalChangeDiskFormList);
    GlobalCurrentDialogManager = nullptr;
    cmp_TInstall_Finalize();
}
