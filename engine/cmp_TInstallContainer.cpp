#include "cmp_TInstallContainer.h"

#include "TApplication.h"
#include "cmp_TFileContainer.h"
#include "cmp_TInstall.h"
#include "cmp_TInstallFile.h"
#include "cmp_TInstallInformation.h"
#include "cmp_TInstallObject.h"
#include "cmp_TNetInstallLocation.h"
#include "cmp_TTranslator.h"
#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_Registry.h"
#include "routines_ShellFolders.h"
#include "routines_Strings.h"

#include <algorithm>

IMPLEMENT_CLASS(TInstallContainer, TComponent, nullptr)
IMPLEMENT_CLASS(TCustomInstallFileList, TList, nullptr)
IMPLEMENT_CLASS(TMessageParameter, TObject, nullptr)
IMPLEMENT_CLASS(TDiskParameter, TObject, nullptr)
IMPLEMENT_CLASS(TDownloadStatusParameter, TObject, nullptr)
IMPLEMENT_CLASS(TFileStatusParameter, TObject, nullptr)
IMPLEMENT_CLASS(TBaseNorvaneForm, TForm, nullptr)

const TEnumInfo PathSpecifiersInfo{{"ddAbsolute", "ddSystem", "ddWindows", "ddProgramFilesDir", "ddCommonFilesDir",
                                    "ddInstallSourceDir", "ddContainerDestDir", "ddContainerArchiveFile",
                                    "ddObjectLink", "ddBDEDLLDir", "ddMainInstallDir", "ddDesktopMenuDir",
                                    "ddProgramMenuDir", "ddStartMenuDir", "ddFontDir", "ddStartupMenuDir"}};
const TEnumInfo InstallTypeInfo{{"itFull", "itDefault", "itCompact", "itAlways", "itCustom"}};
const TEnumInfo DistributeTypeInfo{{"dtTraditional", "dtWeb", "dtTraditionalNet"}};

// The trailing backslash lets a product name be appended directly to form its key.
const char* const UninstallKeyRoot = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

TNetInstallLocation* GlobalNetLocation = nullptr;
TDateTime GlobalRunStart = 0;
bool GlobalRebootNeeded = false;
TList* GlobalFormList = nullptr;
String GlobalInstallKey;
// Lets a container that is being destroyed reach the others, which may still hold a reference to
// it.
TList* GlobalContainerList = nullptr;
TCustomInstallFileList* GlobalInstallFileList = nullptr;
TNrvnCompress* GlobalCompressor = nullptr;
// Null when no TInstall exists; the routines below then fall back to a default or leave out the
// product's uninstall entry.
TCustomInstall* GlobalInstall = nullptr;

namespace {

const char* const NotAllowedSpecifier = "That path specifier is not allowed for %s";

// Removes Item from a list of references, searching from the back: lists are
// emptied mostly in reverse order of filling.
template <class T>
bool RemoveFromBack(std::vector<T*>& items, const T* item) {
    // The decrement happens inside the test, so the unsigned index ends at 0 without wrapping
    // round, and an empty list is not entered at all.
    for (size_t i = items.size(); i-- > 0;)
        if (items[i] == item) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

void RemoveFromBack(TList& list, const TObject* item) {
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Data()[i] == item) {
            list.Delete(i);
            return;
        }
}

}  // namespace

// ---- free routines ------------------------------------------------------------------

bool GetFixedBaseDir(TPathSpecifiers specifier, String& dir) {
    // Only the directories that depend on nothing but the machine or user are answered here. For
    // the other specifiers, ddAbsolute included, the result is false and dir keeps its old value,
    // so the caller must test the result first.
    switch (specifier) {
        case ddSystem: dir = GlobalSystemDir; return true;
        case ddWindows: dir = GlobalWindowsDir; return true;
        case ddProgramFilesDir: dir = GetProgramFilesDir(); return true;
        case ddCommonFilesDir: dir = GetCommonFilesDir(); return true;
        case ddDesktopMenuDir: dir = GetDesktopDir(); return true;
        case ddProgramMenuDir: dir = GetProgramsDir(); return true;
        case ddStartMenuDir: dir = GetStartMenuDir(); return true;
        case ddFontDir: dir = GetFontsDir(); return true;
        case ddStartupMenuDir: dir = GetStartupDir(); return true;
        default: return false;
    }
}

// No separator is added, so a relative part that is not empty has to bring its own leading
// backslash: "C:\Windows\" and "\Fonts" give "C:\Windows\Fonts". An empty relative part gives the
// base without its trailing backslash.
String JoinExpandedPath(const String& base, const String& relative) {
    return RemoveBackslash(RemoveBackslash(base) + relative);
}

int PercentDone(int64_t part, int64_t whole) { return PercentOf(part, whole); }

// Combines two separate cancel flags, one in the shared compressor and one for FTP. The compressor
// is tested for null because it exists only between the unit's start-up and shut-down.
bool RunCancelled() { return (GlobalCompressor && GlobalCompressor->Abort) || GlobalFTPCancel; }

TDistributeType GetDistributeType() {
    return GlobalInstall ? GlobalInstall->DistributeType() : dtTraditionalNet;
}

bool FindComponentSetDirectory(bool raiseOnFailure, String& dir) {
    const char* const message = "Cannot find the the Norvane directory on the VCL library search path";
    // Cleared first, so that a false result always comes with an empty directory. Otherwise the
    // first entry of the search path that contains the marker file wins.
    dir.clear();
    String searchPath = ReadRegString(rkCurrentUser, "\\Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", "");
    if (!Trim(searchPath).empty()) {
        TStringList entries;
        SplitToStrings(searchPath, ';', &entries);
        for (int i = 0; i < entries.Count(); ++i) {
            String entry = entries[i];
            // A blank entry names no directory: it would look in the current one.
            if (Trim(entry).empty()) continue;
            if (FileExists(AddBackslash(entry) + "N32V30.TXT")) {
                dir = RemoveBackslash(entry);
                return true;
            }
        }
    }
    if (raiseOnFailure) throw IEbdeCannotFindNorvanePath(message);
    return false;
}

String ProductUninstallKey(const String& productName) {
    if (Trim(productName).empty() || LastDelimiter("\\", productName) != 0)
        throw IEInstallContainer(
            "The uninstall information cannot be written because the ProductName \"%s\" of the TInstall is blank or "
            "holds a backslash",
            {productName});
    return UninstallKeyRoot + productName;
}

// ---- TInstallContainer --------------------------------------------------------------

void TInstallContainer::Create(TComponent* owner) {
    inherited::Create(owner);
    // Without the global list the component is still created, but it gets no notice when another
    // container is destroyed.
    if (GlobalContainerList) GlobalContainerList->Add(this);
}

void TInstallContainer::Destroy() {
    if (GlobalContainerList) {
        for (int i = GlobalContainerList->Count() - 1; i >= 0; --i) {
            auto* other = static_cast<TInstallContainer*>(GlobalContainerList->Items(i));
            if (other != this) {
                other->ForgetInWalks(this);
                other->ContainerDestroying(this);
            }
            i = std::min(i, GlobalContainerList->Count());
        }
    }
    FHelpers.clear();
    if (GlobalContainerList) RemoveFromBack(*GlobalContainerList, this);
    FLife.reset();
    inherited::Destroy();
}

void TInstallContainer::ForgetInWalks(TInstallContainer* destroyed) {
    // Entries are blanked, not erased, so a list that is being walked keeps its length and the
    // position of the walk stays valid.
    for (auto* items : FWalks) std::replace(items->begin(), items->end(), destroyed, static_cast<TInstallContainer*>(nullptr));
}

// Every container hears of every other one destroyed: the cast is asked only of the
// few that have helpers.
void TInstallContainer::ContainerDestroying(TInstallContainer* destroyed) {
    if (!FHelpers.empty() && dynamic_cast<TInstallObject*>(destroyed)) RemoveHelper(destroyed);
}

// ---- properties --------------------------------------------------------------------

void TInstallContainer::SetInstallTypes(TInstallTypeSet value) {
    // Keeps itAlways and the other types mutually exclusive, and never leaves the set empty. The
    // newly added side wins: {itFull} set to {itFull, itAlways} becomes {itAlways}, while
    // {itAlways} set to {itAlways, itFull} becomes {itFull}.
    const TInstallTypeSet always{itAlways};
    if (value.Empty()) value = always;
    else if (value.Contains(itAlways) && !FInstallTypes.Contains(itAlways)) value = always;
    else if (!(value - always).Empty()) value.Exclude(itAlways);
    FInstallTypes = value;
}

void TInstallContainer::SetDestDir(const String& value) { FDestDir = value; }

void TInstallContainer::SetDestDirType(TPathSpecifiers value) {
    // While loading, the value is stored unchecked. Otherwise the range test must come before
    // Contains, which is then asked only about values below PathSpecifierCount.
    if (!IsLoading() && (static_cast<int>(value) >= PathSpecifierCount || !AllowedDestDirTypes.Contains(value)))
        throw IEInstallContainer(NotAllowedSpecifier, {Name()});
    FDestDirType = value;
}

void TInstallContainer::SetOrder(int value) {
    auto* object = dynamic_cast<TInstallObject*>(this);
    TInstallContainer* container = object ? object->Container() : nullptr;
    if (IsLoading()) {
        FOrder = value;
        // A stored value may break the numbering of a list that already holds it.
        if (container) container->FNumbered = container->FAscending = false;
        return;
    }
    if (value == FOrder || !container) return;
    // The helper is taken out before its Order changes, because the list must stay sorted for the
    // searches. Adding it again finds the new place and renumbers the run. In a run A0 B1 C2,
    // giving C the Order 0 yields C0 A1 B2, and giving A the Order 1 yields B0 A1 C2. Without a
    // container the new value is ignored.
    container->RemoveHelper(this);
    FOrder = value;
    container->AddHelper(this);
}

// ---- the helper list ------------------------------------------------------------------

TInstallContainer* TInstallContainer::GetHelper(int index) const {
    if (index < 0 || index >= HelperCount())
        throw IEInstallContainer(
            "Tried to reference a helper component in the following component: %s. The following index was used: %d",
            {Name(), index});
    return FHelpers[index];
}

namespace {

// The class is named in the message by its name rather than by a number: its
// placeholder, the last, takes a text.
String ClassNamePlaceholder(const String& text) {
    String adapted = text;
    size_t last = adapted.rfind("%d");
    if (last != String::npos) adapted.replace(last, 2, "%s");
    return adapted;
}

}  // namespace

TInstallContainer* TInstallContainer::Comp(int index, TClass componentType) const {
    int n = 0;
    for (TInstallContainer* helper : FHelpers)
        if (helper->InheritsFrom(componentType) && n++ == index) return helper;
    String message = TranslateAndFormat(
        "Bad call to the Comp procedure which returns a TInstallObject for a TInstallContainer component. The "
        "parameters are probably reversed. Index: %d, ComponentType: %d",
        {index, String(componentType ? componentType->Name : "nil")}, ClassNamePlaceholder);
    throw IEInstallContainer(IException::TTranslated{message});
}

int TInstallContainer::CompCount(TClass componentType) const {
    return static_cast<int>(std::count_if(FHelpers.begin(), FHelpers.end(),
                                          [&](TInstallContainer* h) { return h->InheritsFrom(componentType); }));
}

void TInstallContainer::FreeComps(TClass componentType) {
    // Goes backwards because a freed helper leaves the list during its own destruction, which
    // moves only the entries behind it.
    for (int i = HelperCount() - 1; i >= 0; --i) {
        if (i >= HelperCount()) continue;  // freeing one may have taken others along
        TInstallContainer* helper = FHelpers[i];
        if (helper->InheritsFrom(componentType)) helper->Free();
    }
}

int TInstallContainer::ContainerCount() { return CompCount(TFileContainer::StaticClass()); }

TFileContainer* TInstallContainer::GetContainer(int index) {
    return static_cast<TFileContainer*>(Comp(index, TFileContainer::StaticClass()));
}

void TInstallContainer::CheckCircular(TInstallContainer* helper) const {
    // Walks up from this container through the Container of each TInstallObject. Finding the
    // helper on that way means it already contains this container, and adding it would make the
    // recursive passes over the tree endless.
    if (helper == this) throw IEInstallContainer("Circular reference");
    const TInstallContainer* current = this;
    while (auto* object = dynamic_cast<const TInstallObject*>(current)) {
        current = object->Container();
        if (!current) break;
        if (current == helper) throw IEInstallContainer("Circular reference");
        if (current == this) break;  // a loop made by hand; the walk must still end
    }
}

// The list is always sorted by registered type (a TInstallBDE, put first, has the
// lowest type), so a run of one type is found by binary search.
int TInstallContainer::RunStart(int type) const {
    // Together with RunEnd this gives a half-open range. With types 1, 1, 3 the run of type 3 is 2
    // to 3, while the absent type 2 gives 2 for both ends: an empty run, and also the place where
    // its first helper belongs.
    auto it = std::lower_bound(FHelpers.begin(), FHelpers.end(), type,
                               [](TInstallContainer* h, int t) { return h->RegisteredType() < t; });
    return static_cast<int>(it - FHelpers.begin());
}

int TInstallContainer::RunEnd(int type) const {
    auto it = std::upper_bound(FHelpers.begin(), FHelpers.end(), type,
                               [](int t, TInstallContainer* h) { return t < h->RegisteredType(); });
    return static_cast<int>(it - FHelpers.begin());
}

// The first helper of a higher type, or of the same type whose Order is equal or
// greater, marks the place; a helper with Order -1 goes after all of its type.
// While every run's Order values ascend, that place is found by binary search.
int TInstallContainer::InsertionIndex(TInstallContainer* helper) const {
    if (SameText(helper->ClassName(), "TInstallBDE")) return 0;
    int type = helper->RegisteredType();
    int order = helper->Order();
    int start = RunStart(type), end = RunEnd(type);
    // Must come before the search by Order, since -1 is lower than any position and would
    // otherwise put the helper first in its run.
    if (order == -1) return end;
    auto first = FHelpers.begin() + start, last = FHelpers.begin() + end;
    // Among equal values both searches return the first, so a new helper goes before the one that
    // already has its Order. With Orders 0, 1, 2 a new 1 lands at offset 1. The linear search
    // serves lists whose stored values may be out of order, where a binary search could miss the
    // place.
    if (FAscending)
        return static_cast<int>(
            std::lower_bound(first, last, order, [](TInstallContainer* h, int o) { return h->FOrder < o; }) -
            FHelpers.begin());
    auto it = std::find_if(first, last, [order](TInstallContainer* h) { return h->FOrder >= order; });
    return static_cast<int>(it - FHelpers.begin());
}

// Whether the runs still ascend once Helper stands at Index.
bool TInstallContainer::KeepsAscending(int index, TInstallContainer* helper) const {
    // Once order is lost, one insertion cannot restore it; only Renumber does. As long as it
    // holds, comparing the two neighbours of the same type is enough. A helper with Order -1
    // placed after one with Order 4 fails the test, since 4 is not at most -1.
    if (!FAscending) return false;
    int type = helper->RegisteredType();
    int order = helper->Order();
    bool sameBefore = index > 0 && FHelpers[index - 1]->RegisteredType() == type;
    bool sameAfter = index < HelperCount() && FHelpers[index]->RegisteredType() == type;
    return (!sameBefore || FHelpers[index - 1]->FOrder <= order) && (!sameAfter || order <= FHelpers[index]->FOrder);
}

void TInstallContainer::AddHelper(TInstallContainer* helper) {
    if (!helper) throw IEInstallContainer("Cannot add a blank base helper component to %s", {Name()});
    CheckCircular(helper);
    int index = InsertionIndex(helper);
    // Has to be worked out before the insertion, because the index is compared with the neighbours
    // as they stand now.
    FAscending = KeepsAscending(index, helper);
    FHelpers.insert(FHelpers.begin() + index, helper);
    // While loading, the stored Order values must survive, as they decide where the helpers still
    // to come are placed. Clearing FNumbered makes the next change after loading renumber the
    // whole list.
    if (IsLoading()) FNumbered = false;
    else Renumber(index);
}

void TInstallContainer::RemoveHelper(TInstallContainer* helper) {
    if (!helper) return;
    auto it = std::find(FHelpers.rbegin(), FHelpers.rend(), helper);
    if (it == FHelpers.rend()) return;
    // Turns the reverse iterator into a forward index: in a list of three, a match on the last
    // entry gives 3 - 1 = 2.
    int index = static_cast<int>(FHelpers.rend() - it) - 1;
    FHelpers.erase(FHelpers.begin() + index);
    if (IsLoading()) FNumbered = false;
    else Renumber(index);
}

// Gives each helper its running position within its run of equal registered types.
// Once the list is numbered, a change at FromIndex can only move the positions of
// its own run from there on.
void TInstallContainer::Renumber(int fromIndex) {
    int count = HelperCount();
    // Positions from before the change can be relied on only if the list was numbered; otherwise
    // everything is counted anew from the front.
    if (!FNumbered) fromIndex = 0;
    if (fromIndex >= count) {
        FNumbered = FAscending = true;
        return;
    }
    int type = FHelpers[fromIndex]->RegisteredType();
    // With types 1, 1, 3, 3 and a change at index 3, the run starts at 2, so counting resumes at
    // position 1. If the change removed the last helper of a run, the index now points at the
    // start of the next run, which merely receives its old numbers again.
    int position = fromIndex - RunStart(type);
    int stop = FNumbered ? RunEnd(type) : count;
    for (int i = fromIndex; i < stop; ++i) {
        int t = FHelpers[i]->RegisteredType();
        if (t != type) {
            type = t;
            position = 0;
        }
        FHelpers[i]->FOrder = position++;
    }
    FNumbered = FAscending = true;
}

// ---- calls and events ---------------------------------------------------------------------

void TInstallContainer::SendComponentCall(TInstallContainer* sender, int code, TObject* po) {
    // Only dialogs take calls, and they are one run of the sorted list: a container of
    // many files is not walked whole for every progress report of each of them.
    int start = RunStart(rtDialog), end = RunEnd(rtDialog);
    if (start == end) return;
    ForEachHelper(
        [&](TInstallContainer* helper) {
            // The range was found before the walk and a call may change the list, so the type is
            // tested again before each call.
            if (helper->RegisteredType() == rtDialog) helper->Call(sender, code, po);
        },
        static_cast<size_t>(start), static_cast<size_t>(end));
}

void TInstallContainer::PushStatusMessage(const String& text) {
    // The parameter is freed when this method returns, so a dialog that needs the text later has
    // to copy it.
    TOwned<TMessageParameter> parameter(new TMessageParameter());
    parameter->Text = text;
    SendComponentCall(this, ccPushStatusMessage, parameter.get());
}

void TInstallContainer::PopStatusMessage() { SendComponentCall(this, ccPopStatusMessage, nullptr); }

void TInstallContainer::DoInformationEventControl(TInstallContainer*, int, TObject*) {}

void TInstallContainer::Call(TInstallContainer*, int, TObject*) {}

// ---- directories and types ----------------------------------------------------------------

String TInstallContainer::ExpandDestDir() {
    if (FDestDirType == ddAbsolute) return RemoveBackslash(FDestDir);
    String base;
    // Specifiers that depend on a container, an object or the installation's own directories
    // cannot be resolved at this level and raise; a class that allows them has to override this
    // method.
    if (!GetFixedBaseDir(FDestDirType, base)) throw IEInstallContainer(NotAllowedSpecifier, {Name()});
    return JoinExpandedPath(base, FDestDir);
}

int TInstallContainer::RegisteredType() const {
    throw IEInstallContainer("Class must declare a registered type");
}

void TInstallContainer::SetCurrentInstallType(TInstallType installType) {
    // Passes the type down the whole tree, so that each helper's own InstallTypeMatches judges by
    // the same choice.
    for (TInstallContainer* helper : FHelpers) helper->SetCurrentInstallType(installType);
    CurrentInstallType = installType;
}

bool TInstallContainer::InstallTypeMatches() const {
    // A current type of itAlways or itCustom lets everything through, which leaves the choice to
    // FInclude. Otherwise the component must list the type or itAlways: {itFull} is skipped in an
    // itCompact run.
    return CurrentInstallType == itAlways || CurrentInstallType == itCustom || FInstallTypes.Contains(itAlways) ||
           FInstallTypes.Contains(CurrentInstallType);
}

bool TInstallContainer::IsIncluded() const { return FInclude && InstallTypeMatches(); }

// ---- processing -------------------------------------------------------------------------

// A handler that frees the component ends its pass at once.
void TInstallContainer::Install() {
    const TLifeWatch life = FLife;
    try {
        OnBeforeProcess(this);
        if (life.expired()) return;
        SendComponentCall(this, ccBeforeProcess, nullptr);
        if (life.expired() || !FInclude) return;
        SendComponentCall(this, ccProcessStart, nullptr);
        if (life.expired() || !InstallTypeMatches()) return;
        // The product's key is checked before anything is installed under it.
        String uninstallKey;
        if (GlobalInstall) uninstallKey = ProductUninstallKey(GlobalInstall->Information()->ProductName);
        Process();
        if (life.expired()) return;
        if (GlobalInstall) WriteUninstallInfo(uninstallKey);
        OnAfterProcess(this);
        if (life.expired()) return;
        SendComponentCall(this, ccAfterProcess, nullptr);
    } catch (const EAbort&) {
        // The silent abort ends this component's pass; the container goes on.
    }
}

void TInstallContainer::Process() {
    ForEachHelper([](TInstallContainer* helper) {
        // Each helper catches its own silent abort inside Install, so the walk goes on to the next
        // one.
        if (helper->Processable) helper->Install();
    });
}

// ---- TCustomInstallFileList --------------------------------------------------------------

int TCustomInstallFileList::Add(TCustomInstallFile* file) {
    if (!file) throw IECustomInstallFileList("Cannot add a blank entry to the TCustomInstallFileList object");
    return TList::Add(static_cast<TObject*>(file));
}

void TCustomInstallFileList::Remove(TCustomInstallFile* file) {
    if (file) RemoveFromBack(*this, static_cast<TObject*>(file));
}

TCustomInstallFile* TCustomInstallFileList::Items(int index) const {
    // The cast is valid because Add accepts nothing but a TCustomInstallFile.
    return static_cast<TCustomInstallFile*>(TList::Items(index));
}

// ---- TBaseNorvaneForm ----------------------------------------------------------------------

void TBaseNorvaneForm::Create(TComponent* owner) {
    inherited::Create(owner);
    Font()->SetCharset(ANSI_CHARSET);
    if (GlobalFormList) GlobalFormList->Add(this);
}

void TBaseNorvaneForm::Destroy() {
    if (GlobalFormList) RemoveFromBack(*GlobalFormList, this);
    inherited::Destroy();
}

void TBaseNorvaneForm::Loaded() { inherited::Loaded(); }

void TBaseNorvaneForm::LanguageChanged(TNrvnLanguage) { Translate(); }

void TBaseNorvaneForm::Translate() {
    TranslateFormBy(*this, AutoSetFont, AutoTranslate, OverrideMainTranslator, TranslateIntoLanguage, FormLanguage);
    // Pending messages are handled here so that the new texts can appear at once. Event handlers
    // may therefore run before this method returns.
    if (Application) Application->ProcessMessages();
}

void TranslateFormBy(TForm& form, bool autoSetFont, bool autoTranslate, bool overrideMainTranslator,
                     TNrvnLanguage translateIntoLanguage, TNrvnLanguage& formLanguage) {
    if (autoSetFont) {
        if (overrideMainTranslator) SetFormLanguageFontInto(translateIntoLanguage, &form, false);
        else SetFormLanguageFont(&form, false);
    }
    // The form's language is handed in as the language to translate from and replaced by the
    // result, so the next translation starts from what the form now shows. When automatic
    // translation is off it stays unchanged.
    if (autoTranslate)
        formLanguage = overrideMainTranslator ? TranslateFormInto(formLanguage, translateIntoLanguage, &form)
                                              : TranslateForm(formLanguage, &form);
}

// ---- unit start-up and shut-down -------------------------------------------------------

namespace {
int InitCount = 0;
}

void cmp_TInstallContainer_Initialize() {
    // Calls are counted, so only the first one sets up the globals and only the matching last
    // Finalize frees them.
    if (InitCount++ > 0) return;
    routines_API_Initialize();
    routines_ShellFolders_Initialize();
    cmp_TNrvnCompress_Initialize();
    cmp_TNetInstallLocation_Initialize();
    GlobalInstallKey.clear();
    GlobalRunStart = 0;
    GlobalRebootNeeded = false;
    GlobalInstall = nullptr;
    GlobalNetLocation = Construct<TNetInstallLocation>(nullptr);
    GlobalFormList = new TList();
    GlobalInstallFileList = new TCustomInstallFileList();
    GlobalCompressor = Construct<TNrvnCompress>(nullptr);
    GlobalContainerList = new TList();
}

void cmp_TInstallContainer_Finalize() {
    // A Finalize without a matching Initialize does nothing and leaves the count at 0.
    if (InitCount == 0 || --InitCount > 0) return;
    // The objects go before the units they were built on are shut down, in the reverse of the
    // start-up. The pointers are set to null, so a component destroyed later skips the lists.
    FreeAndNil(GlobalNetLocation);
    FreeAndNil(GlobalFormList);
    FreeAndNil(GlobalInstallFileList);
    FreeAndNil(GlobalCompressor);
    FreeAndNil(GlobalContainerList);
    cmp_TNetInstallLocation_Finalize();
    cmp_TNrvnCompress_Finalize();
    routines_ShellFolders_Finalize();
    routines_API_Finalize();
}
