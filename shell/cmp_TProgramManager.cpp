#include "cmp_TProgramManager.h"

#include "TDdeClientConv.h"
#include "cmp_TTranslator.h"
#include "routines_Strings.h"

IMPLEMENT_CLASS(TProgramManager, TComponent, nullptr)

TProgramManager* GlobalProgramManager = nullptr;

namespace {

// A double quote would end the quoted value early, and a control character has no
// place in a command.
bool CanQuote(const String& value) {
    for (char c : value)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// Value in the quoted form of Program Manager's command syntax, an empty value left
// empty. Safe is cleared when no quoting can carry it.
String Quote(const String& value, bool& safe) {
    safe = safe && CanQuote(value);
    return value.empty() ? value : "\"" + value + "\"";
}

bool Fits(const String& command) { return command.size() <= TProgramManager::MaxCommandLength; }

// Field N (1-based) of a group data line: fields are separated by commas outside
// double quotes, so a quoted name may hold commas of its own.
String GroupLineField(const String& line, int n) {
    int field = 1;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '"') quoted = !quoted;
        if (i < line.size() && (line[i] != ',' || quoted)) continue;
        if (field == n) return line.substr(start, i - start);
        ++field;
        start = i + 1;
    }
    return String();
}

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

EKRPMCannotAddItem::EKRPMCannotAddItem(const String& group, const String& itemName, const String& arguments)
    : EKRPMError(TranslateAndFormat("The TProgramManager object was unable to add the following program item: %s "
                                    "to the following group: %s. The arguments passed to  Program Manager were: %s",
                                    {itemName, group, arguments})),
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

bool TProgramManager::Execute(const String& command) { return FConversation->ExecuteMacro(command, false); }

bool TProgramManager::CreateGroupCommand(const String& group, String& command) {
    bool safe = true;
    command = "[CreateGroup(" + Quote(group, safe) + ")]";
    return safe && Fits(command);
}

bool TProgramManager::ShowGroupCommand(const String& group, String& command) {
    bool safe = true;
    command = "[ShowGroup(" + Quote(group, safe) + ",8)]";
    return safe && Fits(command);
}

bool TProgramManager::AddItemCommand(const String& commandLine, const String& name, const String& iconPath,
                                     int iconIndex, const String& defaultDir, const String& hotKey, String& command) {
    bool safe = true;
    // The x and y positions stay empty: Program Manager places the item.
    command = "[AddItem(" + Quote(commandLine, safe) + "," + Quote(name, safe) + "," + Quote(iconPath, safe) + "," +
              IntToStr(iconIndex) + ",,," + Quote(defaultDir, safe) + "," + Quote(hotKey, safe) + ")]";
    return safe && Fits(command);
}

bool TProgramManager::ReplaceItemCommand(const String& itemName, String& command) {
    bool safe = true;
    command = "[ReplaceItem(" + Quote(itemName, safe) + ")]";
    return safe && Fits(command);
}

void TProgramManager::ReadGroup(const String& group) {
    Connect();
    FCurrentGroup = group;
    FGroupLines->Clear();
    String data;
    if (group.empty() || !FConversation->RequestData(group, data)) return;
    FGroupLines->SetText(data);
}

void TProgramManager::CreateGroup(const String& group) {
    Connect();
    if (group.empty()) return;
    String command;
    if (!CreateGroupCommand(group, command) || !Execute(command)) throw EKRPMCannotCreateGroup(group);
    ReadGroup(group);
}

void TProgramManager::AddItem(const String& commandLine, const String& name, const String& iconPath, int iconIndex,
                              const String& defaultDir, const String& hotKey) {
    Connect();
    if (FCurrentGroup.empty()) return;
    String show, command;
    if (!ShowGroupCommand(FCurrentGroup, show)) throw EKRPMCannotOpenGroup(FCurrentGroup);
    if (!AddItemCommand(commandLine, name, iconPath, iconIndex, defaultDir, hotKey, command))
        throw EKRPMCannotAddItem(FCurrentGroup, name, command);
    if (!Execute(show)) throw EKRPMCannotOpenGroup(FCurrentGroup);
    if (!Execute(command)) throw EKRPMCannotAddItem(FCurrentGroup, name, command);
    ReadGroup(FCurrentGroup);
}

void TProgramManager::ReplaceItem(const String& itemName) {
    Connect();
    if (FCurrentGroup.empty()) return;
    String show, command;
    if (!ShowGroupCommand(FCurrentGroup, show)) throw EKRPMCannotOpenGroup(FCurrentGroup);
    if (!ReplaceItemCommand(itemName, command)) throw EKRPMCannotReplaceItem(FCurrentGroup, itemName);
    if (!Execute(show)) throw EKRPMCannotOpenGroup(FCurrentGroup);
    if (!Execute(command)) throw EKRPMCannotReplaceItem(FCurrentGroup, itemName);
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
    if (index < 1 || index > ItemCount()) return String();
    return StripQuotes(GroupLineField(FGroupLines->Strings(index), field));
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
