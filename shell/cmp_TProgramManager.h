// The client of the Program Manager DDE service: program groups and items on the
// Windows platforms without the Explorer shell, the list of existing groups for the
// program-folder page, and the items of a group so that one can be replaced.
//
// The program-folder page and the shortcuts use the one GlobalProgramManager:
//   GetGroups(list)        the names of every existing group
//   CreateGroup(name)      makes (or opens) a group and makes it the current one
//   FindItem / ItemCount / GetItemName ...   the current group's items
//   ReplaceItem / AddItem  change the current group
#pragma once

#include "Exception.h"
#include "TComponent.h"
#include "TStrings.h"

class TDdeClientConv;

// The Program Manager client's own error base, apart from the EKR of the component
// set's exception hierarchy.
namespace ProgramManagerErrors {
DECLARE_EXCEPTION(EKR, Exception);
}

class EKRPMError : public ProgramManagerErrors::EKR {
public:
    EKRPMError();
    String ClassName() const override { return "EKRPMError"; }

protected:
    explicit EKRPMError(const String& message) : ProgramManagerErrors::EKR(message) {}
};

class EKRPMCannotOpen : public EKRPMError {
public:
    EKRPMCannotOpen();
    String ClassName() const override { return "EKRPMCannotOpen"; }
};

class EKRPMCannotOpenGroup : public EKRPMError {
public:
    explicit EKRPMCannotOpenGroup(const String& group);
    String ClassName() const override { return "EKRPMCannotOpenGroup"; }
    String Group;
};

class EKRPMCannotCreateGroup : public EKRPMError {
public:
    explicit EKRPMCannotCreateGroup(const String& group);
    String ClassName() const override { return "EKRPMCannotCreateGroup"; }
    String Group;
};

class EKRPMCannotAddItem : public EKRPMError {
public:
    EKRPMCannotAddItem(const String& group, const String& itemName, const String& arguments);
    String ClassName() const override { return "EKRPMCannotAddItem"; }
    String Group;
    String ItemName;
    String Arguments;
};

class EKRPMCannotReplaceItem : public EKRPMError {
public:
    EKRPMCannotReplaceItem(const String& group, const String& itemName);
    String ClassName() const override { return "EKRPMCannotReplaceItem"; }
    String Group;
    String ItemName;
};

// Every value goes into a command between double quotes, so that commas, brackets and
// parentheses in names stay part of the name. A value holding a double quote or a
// control character cannot be carried: the command is refused before anything is
// sent, as is a command longer than Program Manager takes.
class TProgramManager : public TComponent {
    DECLARE_CLASS(TProgramManager, TComponent)
public:
    // The longest command text that Program Manager takes.
    static constexpr size_t MaxCommandLength = 255;

    void Create(TComponent* owner) override;

    // The DDE service and topic of the link ("PROGMAN" both); a test points them to a
    // server of its own before the first operation.
    String ServiceName = "PROGMAN";
    String TopicName = "PROGMAN";

    // Opens the link once; EKRPMCannotOpen when nobody answers (the next call tries again).
    virtual void Connect();
    bool Connected() const { return FConnected; }

    // Makes the group current and reads its lines; a group that Program Manager gives
    // no data for stays current with no lines (items are still sent to it, and its
    // acknowledgements tell whether they were made).
    void ReadGroup(const String& group);
    void CreateGroup(const String& group);
    void AddItem(const String& commandLine, const String& name, const String& iconPath, int iconIndex,
                 const String& defaultDir, const String& hotKey);
    void ReplaceItem(const String& itemName);
    // Replaces the list's contents with the names of every group.
    void GetGroups(TStrings* list);

    const String& CurrentGroup() const { return FCurrentGroup; }
    const TStrings& GroupLines() const { return *FGroupLines; }
    // The 1-based index of the current group's item of exactly this name; -1 when none.
    int FindItem(const String& itemName) const;
    int ItemCount() const;
    // Field Field (1-based) of item Index (1-based), quotes stripped; empty out of range.
    // A comma inside a quoted field belongs to the field.
    String GetItemField(int index, int field) const;
    String GetItemName(int index) const;
    String GetItemCommandLine(int index) const;
    String GetItemDefaultDir(int index) const;
    String GetItemIconPath(int index) const;
    String GetItemX(int index) const;
    String GetItemY(int index) const;
    String GetItemIconIndex(int index) const;
    String GetItemHotKey(int index) const;

    static String StripQuotes(const String& text);

protected:
    void Destroy() override;

private:
    bool FConnected = false;
    TDdeClientConv* FConversation = nullptr;
    String FCurrentGroup;
    TStringList* FGroupLines = nullptr;

    // False when the command is rejected.
    bool Execute(const String& command);
    // The commands, built from values in the quoted form of Program Manager's syntax;
    // false when a value cannot be carried safely or the command is too long.
    static bool CreateGroupCommand(const String& group, String& command);
    static bool ShowGroupCommand(const String& group, String& command);
    static bool AddItemCommand(const String& commandLine, const String& name, const String& iconPath, int iconIndex,
                               const String& defaultDir, const String& hotKey, String& command);
    static bool ReplaceItemCommand(const String& itemName, String& command);
};

// The one client; nil outside the unit's start-up and shut-down.
extern TProgramManager* GlobalProgramManager;

void cmp_TProgramManager_Initialize();
void cmp_TProgramManager_Finalize();
