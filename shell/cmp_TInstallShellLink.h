// The installation's program folder under the Start Menu's Programs folder and the
// shortcuts in it. A shortcut is made as a shell link file (IShellLinkA through COM)
// or as a Program Manager item, chosen by its Method and, in automatic mode, by the
// kind of Windows; each records its link file in the product's uninstall entry.
//
// The program-folder page edits GlobalMainLinkGroup's DestDir (a backslash and the
// folder's name below the Programs folder) before the folder is processed.
#pragma once

#include "TList.h"
#include "cmp_TInstallObject.h"
#include "routines_API.h"

#include <cstdint>

struct IShellLinkA;

enum TMethodType : uint8_t { mtAutoDetect, mtShellLinkInterface, mtProgramManager };
extern const TEnumInfo MethodTypeInfo;

// ---- program folders -----------------------------------------------------------------

class TCustomShellLinkGroup : public TInstallObject {
    DECLARE_CLASS(TCustomShellLinkGroup, TInstallObject)
public:
    void Create(TComponent* owner) override;
    void ContainerDestroying(TInstallContainer* destroyed) override;
    int RegisteredType() const override { return rtLinkGroup; }
    // Tells the dialog helpers, makes the folder, then processes its shortcuts.
    void Process() override;
};

class TMainLinkGroup : public TCustomShellLinkGroup {
    DECLARE_CLASS(TMainLinkGroup, TCustomShellLinkGroup)
public:
    void Create(TComponent* owner) override;
    // Always ddProgramMenuDir.
    void SetDestDirType(TPathSpecifiers value) override;
    // A new container leaves the folder in the Programs menu, under its own name.
    void SetContainer(TInstallContainer* newContainer) override;

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;
};

// ---- shortcuts ---------------------------------------------------------------------------

class TCustomInstallShellLink : public TInstallObject {
    DECLARE_CLASS(TCustomInstallShellLink, TInstallObject)
public:
    void Create(TComponent* owner) override;
    void ContainerDestroying(TInstallContainer* destroyed) override;
    int RegisteredType() const override { return rtShellLink; }
    void Process() override;
    // Records the link file in a "Files" list of the uninstall entry.
    void WriteUninstallInfo(const String& uninstallKey) override;

    TMethodType Method = mtAutoDetect;
    // Virtual-key code in the low byte, modifier flags in the high byte.
    uint16_t HotKey = 0;
    // The command-line arguments; %-letters are expanded when the link is made.
    String Parameters;

    bool ComInitialized() const { return FComInitialized; }
    const String& LinkName() const { return FLinkName; }
    virtual void SetLinkName(const String& value);
    TInstallContainer* ObjectLink() const { return FObjectLink; }
    virtual void SetObjectLink(TInstallContainer* value);
    const String& ObjectLocation() const { return FObjectLocation; }
    virtual void SetObjectLocation(const String& value);
    TPathSpecifiers ObjectLocationType() const { return FObjectLocationType; }
    virtual void SetObjectLocationType(TPathSpecifiers value);

    virtual void InitializeCOM();
    // The full path the shortcut points to.
    virtual String GetTargetPath();
    virtual void CreateProgramManagerItem();
    virtual void CreateShellLink();
    // The kind of Windows that chooses the method in automatic mode.
    virtual TWindowsVersionKind WindowsVersionKind();
    // A new shell link object (the shell's own, through COM).
    virtual HRESULT CreateLinkObject(IShellLinkA** link);

protected:
    void Destroy() override;

    bool FComInitialized = false;
    String FLinkName;
    TInstallContainer* FObjectLink = nullptr;
    String FObjectLocation;
    TPathSpecifiers FObjectLocationType = ddAbsolute;

private:
    // The folder of the shortcut lies in the Programs menu.
    bool InProgramsMenu() const;
    [[noreturn]] void RaiseLocationError();
    // HRESULT of making the link file; 0 when it was written.
    long WriteLinkFile();
};

class TInstallMainLink : public TCustomInstallShellLink {
    DECLARE_CLASS(TInstallMainLink, TCustomInstallShellLink)
public:
    void Create(TComponent* owner) override;
    // Always ddContainerDestDir.
    void SetDestDirType(TPathSpecifiers value) override;
    // Only GlobalMainLinkGroup.
    void SetContainer(TInstallContainer* newContainer) override;

    static void Publish(TPropertyTable& table);

protected:
    void Destroy() override;
};

// ---- lists ---------------------------------------------------------------------------------

// Raises IEInstallShellLinkList: a shell list holds no blank entry.
[[noreturn]] void RaiseBlankShellListEntry();

// A list of shortcuts or of program folders, T and its descendants only; a blank
// entry is refused.
template <class T>
class TShellObjectList : public TList {
public:
    int Add(T* item) {
        if (!item) RaiseBlankShellListEntry();
        return TList::Add(item);
    }
    void Remove(T* item) { TList::Remove(item); }
    T* Items(int index) const { return static_cast<T*>(TList::Items(index)); }
};

class TInstallShellLinkList : public TShellObjectList<TCustomInstallShellLink> {
    DECLARE_CLASS(TInstallShellLinkList, TShellObjectList<TCustomInstallShellLink>)
};

class TShellLinkGroupList : public TShellObjectList<TCustomShellLinkGroup> {
    DECLARE_CLASS(TShellLinkGroupList, TShellObjectList<TCustomShellLinkGroup>)
};

// The one TMainLinkGroup, nil when there is none.
extern TMainLinkGroup* GlobalMainLinkGroup;
extern TShellLinkGroupList* GlobalShellLinkGroups;
// Every TInstallMainLink, and every shortcut of any kind, from construction to destruction.
extern TInstallShellLinkList* GlobalMainLinks;
extern TInstallShellLinkList* GlobalShellLinks;

void cmp_TInstallShellLink_Initialize();
void cmp_TInstallShellLink_Finalize();
