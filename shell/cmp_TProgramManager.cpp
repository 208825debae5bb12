/*
 * Drives Program Manager over a DDE conversation, sending bracketed command strings and reading
 * back group descriptions. The link is opened on first use. CreateGroup makes a group and caches
 * its description as the current group; adding, replacing and finding items then work on that
 * group, so it must be called first. Each change is followed by a fresh read, which keeps the
 * cached lines in step. Rejected commands become exceptions that carry the group and item
 * concerned.
 */
#include "cmp_TProgramManager.h"

#include "TDdeClientConv.h"
#include "cmp_TTranslator.h"
#include "routines_Strings.h"

IMPLEMENT_CLASS(TProgramManager, TComponent, nullptr)

TProgramManager* GlobalProgramManager = nullptr;

namespace {

// A text put into a format as literal text: its percent signs stand for themselves.
String LiteralInFormat(const String& text) { return StringReplaceAll(text, "%", "%%"); }

}  // namespace

// ---- exceptions -------------------------------------------------------------------------

EKRPMError::EKRPMError()
    : ProgramManagerErrors::EKR(TranslateText("The TProgramManager object was unable to communicate with Program Manager")) {}

EKRPMCannotOpen::EKRPMCannotOpen()
    : EKRPMError(TranslateText("The TProgramManager object was unable to establish a link with Program Manager")) {}

// The group name is appended after translation, so the sentence looked up is the same for every
// group.
EKRPMCannotOpenGroup::EKRPMCannotOpenGroup(const String& group)
    : EKRPMError(TranslateText("The TProgramManager object was unable to open the following program group: ") + group),
      Group(group) {}

EKRPMCannotCreateGroup::EKRPMCannotCreateGroup(const String& group)
    : EKRPMError(TranslateText("The TProgramManager object was unable to create the following program group: ") +
                 group),
      Group(group) {}

// The item name becomes part of the format itself, so its percent signs are doubled: "50% Grey"
// goes in as "50%% Grey" and comes out as typed. The group and arguments are passed as values and
// need no such care.
EKRPMCannotAddItem::EKRPMCannotAddItem(const String& group, const String& itemName, const String& arguments)
    : EKRPMError(TranslateAndFormat("The TProgramManager object was unable to add the following program item: " +
                                        LiteralInFormat(itemName) +
                                        " to the following group: %s. The arguments passed to " +
                                        " Program Manager were: %s",
                                    {group, arguments})),
      Group(group),
      ItemName(itemName),
      Arguments(arguments) {}

EKRPMCannotReplaceItem::EKRPMCannotReplaceItem(const String& group, const String& itemName)
    : EKRPMError(TranslateAndFormat(String("The TProgramManager object was unable to replace the following program "
                                           "item: %s") +
                                        " to the following group: %s",
                                    {itemName, group})),
      Group(group),
      ItemName(itemName) {}

// ---- the client -----------------------------------------------------------------------------

void TProgramManager::Create(TComponent* owner) {
    inherited::Create(owner);
    FConversation = Construct<TDdeClientConv>(this);
    FGroupLines = new TStringList();
}

void TProgramManager::Destroy() {
    // The link is closed while the conversation still exists; the inherited Destroy frees it.
    if (FConversation) FConversation->CloseLink();
    delete FGroupLines;
    FGroupLines = nullptr;
    // The conversation is owned, and goes with the client's components.
    inherited::Destroy();
}

// Opens the link once and returns at once afterwards. A failed attempt leaves FConnected false, so
// the next call tries again.
void TProgramManager::Connect() {
    if (FConnected) return;
    FConversation->SetConnectMode(ddeManual);
    FConversation->SetLink(ServiceName, TopicName);
    FConnected = FConversation->OpenLink();
    if (!FConnected) throw EKRPMCannotOpen();
}

// Expects an open link, so callers connect first. False covers both an overlong and a refused
// command, and the callers turn it into their own exception.
bool TProgramManager::Execute(const String& command) {
    // A longer command would reach Program Manager cut short: it counts as rejected.
    if (command.size() > MaxCommandLength) return false;
    return FConversation->ExecuteMacro(command, false);
}

void TProgramManager::ReadGroup(const String& groupName) {
    // A copy: the name given may be the current group itself, cleared below.
    const String group = groupName;
    Connect();
    // The cache is emptied before asking. If the request fails there is no current group, and
    // AddItem and ReplaceItem then return without doing anything.
    FCurrentGroup.clear();
    FGroupLines->Clear();
    String data;
    if (!FConversation->RequestData(group, data)) return;
    FGroupLines->SetText(data);
    FCurrentGroup = group;
}

void TProgramManager::CreateGroup(const String& group) {
    Connect();
    if (group.empty()) return;
    if (!Execute("[CreateGroup(\"" + group + "\")]")) throw EKRPMCannotCreateGroup(group);
    ReadGroup(group);
}

// The AddItem and ReplaceItem commands name no group and act on the active one, so the current
// group is brought forward before each.
void TProgramManager::ShowCurrentGroup() {
    if (!Execute("[ShowGroup(" + FCurrentGroup + ",8)]")) throw EKRPMCannotOpenGroup(FCurrentGroup);
}

void TProgramManager::AddItem(const String& commandLine, const String& name, const String& iconPath, int iconIndex,
                              const String& defaultDir, const String& hotKey) {
    Connect();
    if (FCurrentGroup.empty()) return;
    ShowCurrentGroup();
    // The two empty fields after the icon index are the item's position, left to Program Manager.
    // Texts go in as given, so the caller supplies any quotes: [AddItem("C:\App\Tool.exe"
    // ,Tool,,0,,,"C:\App",)].
    String command = "[AddItem(" + commandLine + "," + name + "," + iconPath + "," + IntToStr(iconIndex) + "," +
                     ",," + defaultDir + "," + hotKey + ")]";
    if (!Execute(command)) throw EKRPMCannotAddItem(FCurrentGroup, name, command);
    ReadGroup(FCurrentGroup);
}

// Program Manager deletes the item and keeps its position for the next one added, so an AddItem
// should follow to put the new item in its place.
void TProgramManager::ReplaceItem(const String& itemName) {
    Connect();
    if (FCurrentGroup.empty()) return;
    ShowCurrentGroup();
    if (!Execute("[ReplaceItem(\"" + itemName + "\")]")) throw EKRPMCannotReplaceItem(FCurrentGroup, itemName);
    ReadGroup(FCurrentGroup);
}

void TProgramManager::GetGroups(TStrings* list) {
    Connect();
    String data;
    FConversation->RequestData("Groups", data);
    // A null list is accepted; the answer is then dropped.
    if (list) list->SetText(data);
}

// The first line describes the group itself and the items follow, so four lines mean three items,
// and none or one line means no items.
int TProgramManager::ItemCount() const { return FGroupLines->Count() < 2 ? 0 : FGroupLines->Count() - 1; }

// Indexes run from 1 to ItemCount and the first match wins; -1 means the current group has no such
// item.
int TProgramManager::FindItem(const String& itemName) const {
    for (int i = 1; i <= ItemCount(); ++i)
        if (GetItemName(i) == itemName) return i;
    return -1;
}

String TProgramManager::GetItemField(int index, int field) const {
    // An index outside the group gives an empty text rather than reading past the lines.
    if (index < 1 || index > ItemCount()) return String();
    return StripQuotes(GetItem(FGroupLines->Strings(index), field, ','));
}

// Name and command line are stripped a second time, since a value sent with its own quotes can
// come back wrapped in another pair.
String TProgramManager::GetItemName(int index) const { return StripQuotes(GetItemField(index, 1)); }
String TProgramManager::GetItemCommandLine(int index) const { return StripQuotes(GetItemField(index, 2)); }
String TProgramManager::GetItemDefaultDir(int index) const { return GetItemField(index, 3); }
String TProgramManager::GetItemIconPath(int index) const { return GetItemField(index, 4); }
String TProgramManager::GetItemX(int index) const { return GetItemField(index, 5); }
String TProgramManager::GetItemY(int index) const { return GetItemField(index, 6); }
String TProgramManager::GetItemIconIndex(int index) const { return GetItemField(index, 7); }
String TProgramManager::GetItemHotKey(int index) const { return GetItemField(index, 8); }

// Takes at most one quote from each end, each independently: "abc with only an opening quote gives
// abc. The size test leaves a lone quote to the second step, which turns it into an empty text.
String TProgramManager::StripQuotes(const String& text) {
    String result = text;
    if (result.size() >= 2 && result.front() == '"') result.erase(0, 1);
    if (!result.empty() && result.back() == '"') result.pop_back();
    return result;
}

// ---- unit start-up ------------------------------------------------------------------------

namespace {
int InitCount = 0;
}

// Counted like the other units' start-up. The first call creates the shared client without an
// owner and opens no link yet.
void cmp_TProgramManager_Initialize() {
    if (InitCount > 0) {
        ++InitCount;
        return;
    }
    GlobalProgramManager = Construct<TProgramManager>(nullptr);
    ++InitCount;
}

void cmp_TProgramManager_Finalize() {
    // Only the call matching the first Initialize frees the client, which has no owner to do it;
    // surplus calls are ignored.
    if (InitCount == 0 || --InitCount > 0) return;
    if (GlobalProgramManager) GlobalProgramManager->Free();
    GlobalProgramManager = nullptr;
}
