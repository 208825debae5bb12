// A group of install files sharing one archive: it installs them, compresses them
// into their archives at build time, copies them straight to their destinations,
// reads their archive and source information, adds up their sizes and turns the
// information events of its files into its own events, component calls and
// progress totals before passing them on to its own container.
#pragma once

#include "TStrings.h"
#include "cmp_TFileRelated.h"

enum TFileContainerState { fcsNone, fcsCompress, fcsInstall, fcsCopy };
extern const TEnumInfo FileContainerStateInfo;

enum TCompressOption { coUseContainerArchive, coAppendToArchive, coForceNetFilesLocal, coForceFilesNet, coCompressExcluded };
using TCompressOptions = TSet<TCompressOption>;

class TFileContainer : public TFileRelated {
    DECLARE_CLASS(TFileContainer, TFileRelated)
public:
    void Create(TComponent* owner) override;

    // Bytes the current operation covers, and bytes of its finished files.
    int64_t InstallSize = 0;
    int64_t BytesDone = 0;
    bool AllowChangeDir = true;
    bool AllowChoice = true;
    String GroupName;

    TInstallFileStatusEvent OnStatus;
    TInstallFileNewDiskEvent OnNewDisk;
    TInstallFileNotifyEvent OnReplacing;
    TAfterProcessFilesEvent OnCloseCopyFileDlg;
    TInstallContainerNotifyEvent OnShowCopyFileDlg;

    TStrings* Description() const { return FDescription.get(); }
    // Takes a copy of the lines.
    void SetDescription(TStrings* value);
    TFileContainerState State() const { return FState; }
    // Runs the state's action, then returns to fcsNone, also on failure.
    virtual void SetState(TFileContainerState value);

    virtual void DoNewDisk(TCustomInstallFile* installFile, TDiskParameter* diskParameter);
    virtual void DoReplacing(TCustomInstallFile* installFile);
    virtual void DoStatus(TCustomInstallFile* installFile, TFileStatusParameter* statusParameter);
    // Copies the source files straight to their destinations.
    virtual void Copy();
    // Destroys every install-file helper.
    virtual void ClearFiles();
    // The build step: every file-related helper into its archive.
    virtual void Compress(TCompressOptions options);
    virtual TCustomInstallFile* FindFileBySource(const String& source);
    virtual int64_t GetCompressedSize(bool all);
    // The recorded download of this container's archive.
    virtual String GetLocalArchive();
    virtual int64_t GetInstallSize(bool all);
    virtual void ReadArchiveInfo();
    virtual void ReadSourceInfo();
    // The container's own network archive is needed.
    virtual bool NeedsDownload();

    int RegisteredType() const override { return rtFileContainer; }
    void DoInformationEventControl(TInstallContainer* sender, int code, TObject* po) override;
    void Process() override;

    int InstallFileCount() const;
    TCustomInstallFile* GetInstallFile(int index) const;
    bool HasNetFiles() const;

protected:
    void Destroy() override;

    TFileContainerState FState = fcsNone;

private:
    TOwned<TStringList> FDescription;

    void HandleInformationEvent(int code, TObject* po);
    void HandleStatus(TList& list);
    void HandleNewDisk(TList& list);
    void HandleCompleted(TObject* po);
    // Steps 1 to 3 of every status report: the container's totals, then DoStatus.
    void ReportStatus(TCustomInstallFile* installFile, TFileStatusParameter* parameter);
    void SendToContainer(int code, TObject* po);
    void CompressHelper(TFileRelated* helper, TCompressOptions options, const String& archiveDir);
};

// The file group that the user may choose on the file-group page.
class TInstallFileGroup : public TFileContainer {
    DECLARE_CLASS(TInstallFileGroup, TFileContainer)
public:
    void Create(TComponent* owner) override;

    // Destroys every install file whose source does not exist.
    virtual void RemoveMissingFiles();

    static void Publish(TPropertyTable& table);
};

void cmp_TFileContainer_Initialize();
void cmp_TFileContainer_Finalize();
