// The dialog components and the dialog manager of the wizard, the registries of the
// form classes that the wizard and the copy-time windows are made of, and the base
// forms of the wizard pages and of the copy-time forms.
//
// A dialog component holds the settings of one installer window. Without a manager
// it shows its form by itself, modally, on its own component call; bound to a manager
// it leaves that call alone, and the manager shows the pages of all its dialogs in one
// wizard window on the call of its moment.
#pragma once

#include "cmp_TInstallObject.h"
#include "cmp_TTranslator.h"
#include "routines_FormFields.h"

class TPicture;
class TDialogManager;
class TCustomBaseInstallDlg;

// ---- the manager's moments and the window placements ----------------------------------

enum TManagerType : uint8_t {
    dmBeforeInstall,
    dmAfterGoodInstall,
    dmAfterBadInstall,
    dmDuringCopyFiles,
    dmChangeDisk,
    dmReboot
};
extern const TEnumInfo ManagerTypeInfo;

// The value modulo 3 is the column (left, centre, right); 0-2 are centred vertically,
// 3-5 at the bottom, 6-8 at the top.
enum TNorvaneDialogPosition : uint8_t {
    ndpCenterLeft,
    ndpCenter,
    ndpCenterRight,
    ndpBottomLeft,
    ndpBottomCenter,
    ndpBottomRight,
    ndpTopLeft,
    ndpTopCenter,
    ndpTopRight
};
extern const TEnumInfo NorvaneDialogPositionInfo;

// Where a window of Width x Height goes on a screen of ScreenWidth x ScreenHeight
// whose captions are CaptionHeight high: offsets move a centred window and measure
// the distance from an edge otherwise; the bottom row keeps one caption height free.
POINT DialogPlacement(TNorvaneDialogPosition position, int width, int height, int leftOffset, int topOffset,
                      int screenWidth, int screenHeight, int captionHeight);
// Moves the window (its size already set) by DialogPlacement on the real screen.
void PlaceDialog(TControl& window, TNorvaneDialogPosition position, int leftOffset, int topOffset);

// The installer's side picture, the bitmap resource "INSTALLTHEME1" of the program,
// into Picture; a program without that resource leaves the picture as it is.
void LoadDefaultThemeBitmap(TPicture& picture);
extern const char* const DefaultThemeBitmapName;

// ---- the form registries ------------------------------------------------------------

// A wizard page class; Dialog is the page dialog that registered it, or nil for the
// entry a page form unit makes.
class TBIFEntry : public TObject {
    DECLARE_CLASS(TBIFEntry, TObject)
public:
    TClass FormClass = nullptr;
    TCustomBaseInstallDlg* Dialog = nullptr;
    int Value = 0;
};

// A copy-time form class (a TBaseDuringCopyForm).
class TDCFEntry : public TObject {
    DECLARE_CLASS(TDCFEntry, TObject)
public:
    TClass FormClass = nullptr;
    int Value1 = 0;
    int Value2 = 0;
};

// A change-disk form class (a TBaseChangeDiskForm).
class TChangeDiskFormEntry : public TDCFEntry {
    DECLARE_CLASS(TChangeDiskFormEntry, TDCFEntry)
};

// The registries own their entries.
extern TList* BIFList;
extern TList* GlobalDCFList;
extern TList* GlobalChangeDiskFormList;
// The manager whose wizard or change-disk form is on show; nil otherwise.
extern TDialogManager* GlobalCurrentDialogManager;

TBIFEntry* RegisterInstallForm(TClass formClass, TCustomBaseInstallDlg* dialog, int value);
// An entry that is not in the list is ignored.
void UnregisterInstallForm(TBIFEntry* entry);
// Unregisters a page form unit's own entry and forgets it; nothing when it is gone.
void WithdrawInstallForm(TBIFEntry*& entry);
int InstallFormCount();
// Raises for a missing list, an index out of range and an empty slot.
TBIFEntry* GetInstallFormEntry(int index);
TDCFEntry* RegisterDuringCopyForm(TClass formClass, int value1, int value2);
void UnregisterDuringCopyForm(TDCFEntry* entry);
TChangeDiskFormEntry* RegisterChangeDiskForm(TClass formClass, int value1, int value2);
void UnregisterChangeDiskForm(TChangeDiskFormEntry* entry);

// The first TDialogManager in creation order of that type whose Container is
// GlobalInstall; nil when none.
TDialogManager* FindDialogManager(TManagerType type);

// The parameter object of a status call: present and of the expected class, else the
// component's error, raised before anything changes.
template <class T>
T* StatusParameter(const TComponent& component, TObject* po, const char* wrongClassMessage) {
    if (!po) throw IException("%s got a nil PO parameter", {component.Name()});
    auto* parameter = dynamic_cast<T*>(po);
    if (!parameter) throw IException(wrongClassMessage, {component.Name()});
    return parameter;
}

// ---- dialog components --------------------------------------------------------------

class TCustomBaseInstallDlg : public TInstallObject {
    DECLARE_CLASS(TCustomBaseInstallDlg, TInstallObject)
public:
    void Create(TComponent* owner) override;

    bool AutoSetFont = true;
    bool AutoTranslate = true;
    // The language the texts of the current form are in.
    TNrvnLanguage FormLanguage = nlEnglish;
    bool OverrideMainTranslator = false;
    TNrvnLanguage TranslateIntoLanguage = nlUser;
    TNotifyEvent OnAfterExecute;
    TNotifyEvent OnBeforeExecute;

    // The dialog's form while one exists: during ShowDialog, as a wizard page from
    // LoadPages until the host is freed, or the copy-time window.
    TForm* Form() const { return FForm; }
    void SetForm(TForm* form);
    TDialogManager* DialogManager() const { return FDialogManager; }
    // The page's place within its wizard (ascending). It is not the helper-list Order.
    int Order() const { return FPageOrder; }
    void SetOrder(int value) { FPageOrder = value; }
    TPicture* ThemeBitmap() const { return FThemeBitmap; }

    void ContainerDestroying(TInstallContainer* destroyed) override;
    int RegisteredType() const override { return rtDialog; }
    void LanguageChanged(int language) override;

    // Binds to a manager, or with nil makes the dialog stand-alone.
    virtual void SetDialogManager(TDialogManager* manager);
    // Copies the picture into the owned one.
    virtual void SetThemeBitmap(TPicture* picture);
    // Translates Form by the dialog's settings; nothing without a form.
    virtual void Translate();
    // Passes the settings into Form and translates it; raises without a form.
    virtual void AssignDialogProperties();
    // The stand-alone entry: events around ShowDialog; a silent abort gives False.
    virtual bool Execute();
    // Creates, fills, shows modally and frees the form; anything but mrOk raises
    // EKRUserAbort.
    virtual bool ShowDialog();
    virtual TClass FormClass() const = 0;
    virtual bool CanExecute() { return true; }

protected:
    void Destroy() override;
    void Notification(TComponent* component, TOperation operation) override;

    // Sets the manager without telling it (the page dialogs' default binding).
    void SetDialogManagerField(TDialogManager* manager) { FDialogManager = manager; }

private:
    TForm* FForm = nullptr;
    TDialogManager* FDialogManager = nullptr;
    int FPageOrder = 0;
    TPicture* FThemeBitmap = nullptr;  // owned
};

// Publishes the settings; the base of the page dialogs.
class TBaseInstallDlg : public TCustomBaseInstallDlg {
    DECLARE_CLASS(TBaseInstallDlg, TCustomBaseInstallDlg)
public:
    static void Publish(TPropertyTable& table);
};

// What the page dialogs share: each registers its page in BIFList while it lives,
// starts bound to the first manager of its moment, shows its page alone on its own
// call while it has no manager, and sets up the page's buttons and side picture.
class TBasePageDlg : public TBaseInstallDlg {
    DECLARE_CLASS(TBasePageDlg, TBaseInstallDlg)
public:
    void Create(TComponent* owner) override;

    TBIFEntry* FormEntry() const { return FFormEntry; }

    void Call(TInstallContainer* sender, int componentCall, TObject* po) override;
    // The settings and the translation, then: no Previous button, Next (and Finish)
    // end a stand-alone page with mrOk, the side picture.
    void AssignDialogProperties() override;

protected:
    void Destroy() override;

    virtual int DefaultOrder() const = 0;
    virtual TManagerType DefaultManagerType() const = 0;
    // The component call that shows the page while the dialog has no manager.
    virtual int StandAloneCall() const = 0;

private:
    TBIFEntry* FFormEntry = nullptr;

    void AssignThemeBitmap(TForm& page);
};

// ---- the dialog manager ---------------------------------------------------------------

class TDialogManager : public TInstallObject {
    DECLARE_CLASS(TDialogManager, TInstallObject)
public:
    void Create(TComponent* owner) override;

    int Height = 395;
    TManagerType ManagerType = dmBeforeInstall;
    TNorvaneDialogPosition Position = ndpCenter;
    int RelativeLeftOffset = 0;
    int RelativeTopOffset = 0;
    int Width = 478;

    // The dialogs bound through AddDialog (not owned).
    const TList& Dialogs() const { return FDialogs; }
    // The copy-time forms on show (not owned: the application owns them).
    const TList& DuringCopyForms() const { return FDuringCopyForms; }

    void ContainerDestroying(TInstallContainer* destroyed) override;
    void Call(TInstallContainer* sender, int componentCall, TObject* po) override;
    int RegisteredType() const override { return rtDialog; }

    // The wizard: the pages of the bound dialogs in one host window. Anything but its
    // completion raises EKRUserAbort; GlobalCurrentDialogManager is what it was after.
    virtual void Execute();
    // The first registered change-disk form for a new-disk call.
    virtual void ExecuteChangeDisk(TObject* po);
    virtual void AddDialog(TCustomBaseInstallDlg* dialog);
    virtual void RemoveDialog(TCustomBaseInstallDlg* dialog);

    void CloseDuringCopyForms();
    void CreateDuringCopyForms();
    // Exactly one of the two is given.
    void UpdateDuringCopyForms(TFileStatusParameter* fileStatus, TDownloadStatusParameter* downloadStatus);

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TList FDuringCopyForms;
    TList FDialogs;

};

// ---- base forms of the wizard pages and of the copy-time forms -------------------------

// A wizard page. Made by the wizard host (its owner) it is a child window laid over
// the host's display panel; made with the application as owner it is an ordinary
// top-level window shown by its dialog alone.
class TBaseInstallForm : public TBaseNorvaneForm {
    DECLARE_CLASS(TBaseInstallForm, TBaseNorvaneForm)
public:
    // The page's dialog component and manager.
    TCustomBaseInstallDlg* DC() const { return FDC; }
    void SetDC(TCustomBaseInstallDlg* value) { FDC = value; }
    TDialogManager* DM() const { return FDM; }
    void SetDM(TDialogManager* value) { FDM = value; }
    int Order() const { return FOrder; }
    void SetOrder(int value) { FOrder = value; }

    // The host's answers; False outside a host.
    virtual bool IsFirstPage();
    virtual bool IsLastPage();
    // Before the user switches away through the host's tabs; empty here.
    virtual void Leaving() {}
    // Ends the wizard as cancelled without asking.
    virtual void AbortWizard();
    virtual void NextPage();
    virtual void PreviousPage();
    // Refresh, then to the front (inside a host).
    virtual void ActivatePage();
    // True passes the page over.
    virtual bool SkipPage() { return false; }
    // Asks the installation whether to abort; on yes ends the wizard (or the
    // stand-alone page) with mrAbort.
    virtual void CancelWizard();

    // A page shown alone takes its close box as its Cancel.
    void WndProc(TMessage& message) override;

    static void Publish(TPropertyTable& table);

protected:
    void Loaded() override;
    void CreateParams(TCreateParams& params) override;

    // The owner when it is a form: the page lives inside it.
    TForm* OwnerForm() const;

private:
    TCustomBaseInstallDlg* FDC = nullptr;
    TDialogManager* FDM = nullptr;
    int FOrder = 0;

    void EndWizard();
};

// A form shown while files are copied; its Cancel stops the copy.
class TBaseDuringCopyForm : public TBaseNorvaneForm {
    DECLARE_CLASS(TBaseDuringCopyForm, TBaseNorvaneForm)
public:
    TDialogManager* DM() const { return FDM; }
    void SetDM(TDialogManager* value) { FDM = value; }

    // Asks the installation; on yes sets the compressor's and the network's cancel
    // flags. The modal result becomes mrCancel either way.
    virtual void Cancel();
    // Progress of a copy or of a download (the other is nil); empty here.
    virtual void Update(TFileStatusParameter* fileStatus, TDownloadStatusParameter* downloadStatus);
    using TBaseNorvaneForm::Update;

    static void Publish(TPropertyTable& table);

private:
    TDialogManager* FDM = nullptr;
};

// A form that answers a new-disk request; it may change the parameter's Path.
class TBaseChangeDiskForm : public TBaseNorvaneForm {
    DECLARE_CLASS(TBaseChangeDiskForm, TBaseNorvaneForm)
public:
    TDiskParameter* DiskParameter = nullptr;
    TDialogManager* DM() const { return FDM; }
    void SetDM(TDialogManager* value) { FDM = value; }

    static void Publish(TPropertyTable& table);

private:
    TDialogManager* FDM = nullptr;
};

void dlgcmp_TBaseDlg_Initialize();
void dlgcmp_TBaseDlg_Finalize();
