// The base of every installation component: an ordered list of helper components
// (sorted by registered type, then by Order), a destination directory anchored by
// a path specifier, inclusion by install type, the process pass over itself and its
// helpers, and the component calls to its dialog helpers. The unit also holds the
// path specifiers, install and distribute types, the component call and information
// event codes with their parameter objects, the global objects of the install
// engine and their start-up.
#pragma once

#include "TComponent.h"
#include "TEvent.h"
#include "TForm.h"
#include "TList.h"
#include "TPropertyTable.h"
#include "TSet.h"
#include "cmp_TLanguage.h"
#include "cmp_TNrvnCompress.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class TInstallContainer;
class TInstallObject;
class TFileContainer;
class TCustomInstallFile;
class TCustomInstall;
class TNetInstallLocation;

// ---- path specifiers, install types, distribute types ------------------------------

// How a destination directory or an archive path is anchored.
enum TPathSpecifiers {
    ddAbsolute,
    ddSystem,
    ddWindows,
    ddProgramFilesDir,
    ddCommonFilesDir,
    ddInstallSourceDir,
    ddContainerDestDir,
    ddContainerArchiveFile,
    ddObjectLink,
    ddBDEDLLDir,
    ddMainInstallDir,
    ddDesktopMenuDir,
    ddProgramMenuDir,
    ddStartMenuDir,
    ddFontDir,
    ddStartupMenuDir
};
using TPathSpecifierSet = TSet<TPathSpecifiers>;
constexpr int PathSpecifierCount = 16;

enum TInstallType { itFull, itDefault, itCompact, itAlways, itCustom };
using TInstallTypeSet = TSet<TInstallType>;

enum TDistributeType { dtTraditional, dtWeb, dtTraditionalNet };

extern const TEnumInfo PathSpecifiersInfo;
extern const TEnumInfo InstallTypeInfo;
extern const TEnumInfo DistributeTypeInfo;

// The base directory that a path specifier stands for (no trailing backslash), for
// the specifiers that name a fixed folder of the system; false for the others.
bool GetFixedBaseDir(TPathSpecifiers specifier, String& dir);
// Base (one trailing backslash removed), Relative appended as it is, then one
// trailing backslash removed from the result: the rule of every path expansion.
String JoinExpandedPath(const String& base, const String& relative);

// ---- registered types ---------------------------------------------------------------

constexpr int rtFileContainer = 1000;
constexpr int rtInstallFile = 2000;
constexpr int rtLinkGroup = 7000;
constexpr int rtShellLink = 8000;
constexpr int rtDialog = 9000;

// ---- component calls (container to its dialog helpers) ------------------------------

constexpr int ccProcessStart = -999;
constexpr int ccFileStatus = -998;
constexpr int ccReplacing = -997;
constexpr int ccStepDone = -996;
constexpr int ccGoodInstall = -995;
constexpr int ccBadInstall = -994;
constexpr int ccNewDisk = -993;
constexpr int ccContainerInstallStart = -992;
constexpr int ccLinkGroupStart = -991;
constexpr int ccBeforeProcess = -990;
constexpr int ccAfterProcess = -989;
constexpr int ccDownloadStatus = -988;
constexpr int ccReboot = -987;
constexpr int ccStartInstall = -986;
constexpr int ccBeforeReadArchiveInfo = -984;
constexpr int ccAfterReadArchiveInfo = -983;
constexpr int ccWelcome = -982;
constexpr int ccLicense = -981;
constexpr int ccBeforeInstallDialogs = -980;
constexpr int ccAfterGoodInstallDialogs = -979;
constexpr int ccAfterBadInstallDialogs = -978;
constexpr int ccReadme = -977;
constexpr int ccStartInstallReserved1 = -976;
constexpr int ccStartInstallReserved2 = -975;
constexpr int ccPushStatusMessage = -974;
constexpr int ccPopStatusMessage = -973;

// ---- information events (a file or group to its container) --------------------------

constexpr int ieInstalled = 1001;
constexpr int ieBeforeInstall = 1002;
constexpr int ieReplacing = 1003;
constexpr int ieBeforeCompress = 1004;
constexpr int ieAfterCompress = 1005;
constexpr int ieBeforeCopy = 1006;
constexpr int ieAfterCopy = 1007;
constexpr int ieInstallStatus = 1008;
constexpr int ieCompressStatus = 1009;
constexpr int ieCopyStatus = 1010;
constexpr int ieNewDisk = 1011;
constexpr int ieContainerStart = 1012;
constexpr int ieContainerEnd = 1013;
constexpr int ieDownloadStatus = 1014;
constexpr int ieFileComplete = 1015;
constexpr int ieSkipped = 1016;

// ---- parameter objects of the calls -------------------------------------------------
// The sender creates one, sends it and frees it when the call returns; receivers
// must not keep it.

class TMessageParameter : public TObject {
    DECLARE_CLASS(TMessageParameter, TObject)
public:
    String Text;
};

// The new-disk request. A receiver that answers it (a file container's OnNewDisk
// handler, a change-disk dialog) sets Answered and may change Path.
class TDiskParameter : public TObject {
    DECLARE_CLASS(TDiskParameter, TObject)
public:
    int NewDisk = 0;
    String Path;
    bool Answered = false;
};

class TDownloadStatusParameter : public TObject {
    DECLARE_CLASS(TDownloadStatusParameter, TObject)
public:
    int32_t Bytes = 0;
    String FileName;
    int32_t FileSize = 0;
    int32_t TotalBytes = 0;
    int Percent = 0;
};

class TFileStatusParameter : public TObject {
    DECLARE_CLASS(TFileStatusParameter, TObject)
public:
    int64_t FileBytesDone = 0;
    int FilePercentDone = 0;
    String FileName;
    TlzhFileStats Stats;
    int64_t TotalBytesDone = 0;
    int TotalPercentDone = 0;
};

// Part / whole as a rounded percentage (halves to even), 0 when whole is not
// positive, held within 0..100.
int PercentDone(int64_t part, int64_t whole);

// ---- event types ----------------------------------------------------------------------

using TInstallContainerNotifyEvent = TEvent<TInstallContainer*>;
using TAfterProcessFilesEvent = TEvent<TInstallContainer*, bool>;
using TExternalComponentCall = TEvent<TInstallContainer*, int, TObject*>;
using TInstallFileNotifyEvent = TEvent<TCustomInstallFile*>;
using TInstallFileStatusEvent = TEvent<TCustomInstallFile*, int, int>;
using TInstallFileNewDiskEvent = TEvent<TCustomInstallFile*, int, String&>;

// ---- the container ---------------------------------------------------------------------

class TInstallContainer : public TComponent {
    DECLARE_CLASS(TInstallContainer, TComponent)
public:
    void Create(TComponent* owner) override;

    // Specifiers that SetDestDirType accepts.
    TPathSpecifierSet AllowedDestDirTypes{ddAbsolute,       ddSystem,          ddWindows,       ddProgramFilesDir,
                                          ddCommonFilesDir, ddDesktopMenuDir,  ddProgramMenuDir, ddStartMenuDir,
                                          ddFontDir,        ddStartupMenuDir};
    // The container's process pass calls Install on this component.
    bool Processable = false;
    // The install type of the current run (SetCurrentInstallType).
    TInstallType CurrentInstallType = itAlways;

    TInstallContainerNotifyEvent OnAfterProcess;
    TInstallContainerNotifyEvent OnBeforeProcess;

    // ---- properties --------------------------------------------------------------
    bool Include() const { return FInclude; }
    void SetInclude(bool value) { FInclude = value; }
    TInstallTypeSet InstallTypes() const { return FInstallTypes; }
    void SetInstallTypes(TInstallTypeSet value);
    const String& DestDir() const { return FDestDir; }
    virtual void SetDestDir(const String& value);
    TPathSpecifiers DestDirType() const { return FDestDirType; }
    virtual void SetDestDirType(TPathSpecifiers value);
    // Puts back a destination that an earlier run of this installation chose, as it
    // was then, without the setters' rules.
    void RestoreDestination(TPathSpecifiers type, const String& dir) {
        FDestDirType = type;
        FDestDir = dir;
    }
    int Order() const { return FOrder; }
    void SetOrder(int value);

    // ---- helpers -------------------------------------------------------------------
    int HelperCount() const { return static_cast<int>(FHelpers.size()); }
    TInstallContainer* GetHelper(int index) const;
    // The Index-th (from 0) helper of the class or a descendant, in list order.
    TInstallContainer* Comp(int index, TClass componentType) const;
    int CompCount(TClass componentType) const;
    // Destroys every helper of the class, from the last to the first.
    void FreeComps(TClass componentType);
    virtual int ContainerCount();
    virtual TFileContainer* GetContainer(int index);
    virtual void AddHelper(TInstallContainer* helper);
    virtual void RemoveHelper(TInstallContainer* helper);

    // Another container is being destroyed: drop every reference to it.
    virtual void ContainerDestroying(TInstallContainer* destroyed);

    // ---- calls and events ---------------------------------------------------------
    // Calls Call of every helper of the dialog type, in list order.
    void SendComponentCall(TInstallContainer* sender, int code, TObject* po);
    virtual void PushStatusMessage(const String& text);
    void PopStatusMessage();
    virtual void DoInformationEventControl(TInstallContainer* sender, int code, TObject* po);
    virtual void Call(TInstallContainer* sender, int componentCall, TObject* po);

    // ---- directories and types -------------------------------------------------------
    // The destination directory expanded by DestDirType, without a trailing backslash.
    virtual String ExpandDestDir();
    // The sort key of the helper lists.
    virtual int RegisteredType() const;
    // Sets CurrentInstallType of every helper (depth first) and then of itself.
    void SetCurrentInstallType(TInstallType installType);
    bool IsIncluded() const;

    // ---- processing --------------------------------------------------------------------
    // The process pass: events, calls, Process and the uninstall records.
    virtual void Install();
    // This component's own work; here Install of every processable helper.
    virtual void Process();
    virtual void FinishInstall() {}
    virtual void LanguageChanged(int) {}
    virtual void WriteUninstallInfo(const String&) {}

    // Expires when the container is freed: a step that runs handlers, which may free
    // it, tells by it whether the container is still there to go on with.
    using TLifeWatch = std::weak_ptr<char>;
    TLifeWatch LifeWatch() const { return FLife; }

protected:
    void Destroy() override;

    // The install-type test of the process pass.
    bool InstallTypeMatches() const;
    // Calls Proc for every helper in the list as it stands now (or in its part
    // [First, Last)); a helper destroyed during the walk is passed over, one added is
    // not visited, and the walk ends when the container itself is destroyed.
    template <class F>
    void ForEachHelper(F proc, size_t first = 0, size_t last = SIZE_MAX);

    int FOrder = -1;
    // Written directly where a rule sets them without the setters' checks.
    String FDestDir;
    TPathSpecifiers FDestDirType = ddAbsolute;

private:
    bool FInclude = true;
    TInstallTypeSet FInstallTypes{itAlways};
    std::vector<TInstallContainer*> FHelpers;
    // Every run of equal registered types is numbered 0, 1, 2 ... in list order.
    bool FNumbered = true;
    // Within every run of equal registered types the Order values ascend.
    bool FAscending = true;
    // Snapshots of the helper list held by walks that are running now.
    std::vector<std::vector<TInstallContainer*>*> FWalks;
    std::shared_ptr<char> FLife = std::make_shared<char>();

    void CheckCircular(TInstallContainer* helper) const;
    int InsertionIndex(TInstallContainer* helper) const;
    bool KeepsAscending(int index, TInstallContainer* helper) const;
    // The first index of the run of registered type Type and the index after it.
    int RunStart(int type) const;
    int RunEnd(int type) const;
    void Renumber(int fromIndex);
    void ForgetInWalks(TInstallContainer* destroyed);
};

template <class F>
void TInstallContainer::ForEachHelper(F proc, size_t first, size_t last) {
    struct TWalk {
        TInstallContainer& Owner;
        TLifeWatch Life;
        std::vector<TInstallContainer*> Items;
        TWalk(TInstallContainer& owner, size_t first, size_t last)
            : Owner(owner),
              Life(owner.FLife),
              Items(owner.FHelpers.begin() + std::min(first, owner.FHelpers.size()),
                    owner.FHelpers.begin() + std::max(std::min(first, owner.FHelpers.size()),
                                                      std::min(last, owner.FHelpers.size()))) {
            Owner.FWalks.push_back(&Items);
        }
        ~TWalk() {
            if (Life.expired()) return;  // the container is gone, and its list of walks with it
            for (auto it = Owner.FWalks.begin(); it != Owner.FWalks.end(); ++it)
                if (*it == &Items) {
                    Owner.FWalks.erase(it);
                    break;
                }
        }
    } walk(*this, first, last);
    for (size_t i = 0; i < walk.Items.size() && !walk.Life.expired(); ++i)
        if (TInstallContainer* helper = walk.Items[i]) proc(helper);
}

// ---- the base form of the installer's windows ------------------------------------------

// Every wizard page and copy-time form derives from it: it keeps the form's translation
// settings (copied in by the dialog component that shows it) and translates the form.
// While it lives it is in GlobalFormList.
class TBaseNorvaneForm : public TForm {
    DECLARE_CLASS(TBaseNorvaneForm, TForm)
public:
    void Create(TComponent* owner) override;

    // Set font and character set for the target language when translating.
    bool AutoSetFont = true;
    bool AutoTranslate = true;
    // The installation component the form works on.
    TInstallContainer* Container = nullptr;
    // The language the form's texts are in now.
    TNrvnLanguage FormLanguage = nlEnglish;
    // Translate into TranslateIntoLanguage instead of the translator's language.
    bool OverrideMainTranslator = false;
    TNrvnLanguage TranslateIntoLanguage = nlUser;

    virtual void LanguageChanged(TNrvnLanguage language);
    // Fills the form's controls from the installation; empty here.
    virtual void Refresh() {}
    // Fonts first (AutoSetFont), then the texts (AutoTranslate), then pending messages.
    virtual void Translate();

protected:
    void Destroy() override;
    void Loaded() override;
};

// Translates a form by a set of translation settings (a form's own or those of the
// dialog that shows it): the fonts when AutoSetFont, then the texts when
// AutoTranslate; FormLanguage is the language the texts are in, before and after.
void TranslateFormBy(TForm& form, bool autoSetFont, bool autoTranslate, bool overrideMainTranslator,
                     TNrvnLanguage translateIntoLanguage, TNrvnLanguage& formLanguage);

// ---- the list of every living install file ------------------------------------------

class TCustomInstallFileList : public TList {
    DECLARE_CLASS(TCustomInstallFileList, TList)
public:
    int Add(TCustomInstallFile* file);
    void Remove(TCustomInstallFile* file);
    TCustomInstallFile* Items(int index) const;
};

// ---- global objects -------------------------------------------------------------------

extern TNetInstallLocation* GlobalNetLocation;
extern TDateTime GlobalRunStart;
extern bool GlobalRebootNeeded;
extern TList* GlobalFormList;
// The installer's state key under HKEY_LOCAL_MACHINE, or empty.
extern String GlobalInstallKey;
extern TList* GlobalContainerList;
extern TCustomInstallFileList* GlobalInstallFileList;
extern TNrvnCompress* GlobalCompressor;
// The one TInstall, nil when there is none.
extern TCustomInstall* GlobalInstall;

// The user cancelled the run: a Cancel sets the global compressor's abort flag, and the
// FTP client's own flag stops a transfer; either one ends the run.
bool RunCancelled();

// DistributeType of the TInstall; dtTraditionalNet when there is none.
TDistributeType GetDistributeType();
// The directory of the installation component set on the development system.
bool FindComponentSetDirectory(bool raiseOnFailure, String& dir);

// The key of the product's uninstall entry: the Uninstall key followed by the
// ProductName of the TInstall. A blank name, or one holding a backslash, would name
// the Uninstall key itself or another key below it, and raises IEInstallContainer.
String ProductUninstallKey(const String& productName);

extern const char* const UninstallKeyRoot;

void cmp_TInstallContainer_Initialize();
void cmp_TInstallContainer_Finalize();
