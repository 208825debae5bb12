#include "cmp_TNetInstallLocation.h"

#include "routines_API.h"
#include "routines_ComponentErrors.h"
#include "routines_DownloadChecksums.h"
#include "routines_Exceptions.h"

IMPLEMENT_CLASS(TCustomLoginInformation, TPersistent, nullptr)
IMPLEMENT_CLASS(TLoginInformation, TCustomLoginInformation, &TLoginInformation::Publish)
IMPLEMENT_CLASS(TCustomNetInstallLocation, TComponent, nullptr)
IMPLEMENT_COMPONENT(TNetInstallLocation, TCustomNetInstallLocation, &TNetInstallLocation::Publish)

// ---- login information ---------------------------------------------------------------

void TCustomLoginInformation::Assign(TPersistent* source) {
    // The cast also yields null for a null source, so a null and a foreign type are both left to
    // the inherited Assign.
    auto* other = dynamic_cast<TCustomLoginInformation*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    Directory = other->Directory;
    Hostname = other->Hostname;
    Password = other->Password;
    Port = other->Port;
    Username = other->Username;
}

// Directory and Port do not count: Port holds 21 from the start and says nothing about whether a
// login was entered.
bool TCustomLoginInformation::IsFilledIn() const {
    return !Trim(Hostname).empty() || !Trim(Password).empty() || !Trim(Username).empty();
}

void TLoginInformation::Publish(TPropertyTable& table) {
    TPublisher<TLoginInformation> p(table);
    p.Str("Directory", &TLoginInformation::Directory, &TLoginInformation::Directory);
    p.Str("Hostname", &TLoginInformation::Hostname, &TLoginInformation::Hostname);
    p.Str("Password", &TLoginInformation::Password, &TLoginInformation::Password);
    p.Str("Username", &TLoginInformation::Username, &TLoginInformation::Username);
}

// ---- the location --------------------------------------------------------------------

void TCustomNetInstallLocation::Create(TComponent* owner) {
    inherited::Create(owner);
    FLoginInformation.reset(new TLoginInformation());
    FFTP = Construct<TNrvnFTP>(this);
}

void TCustomNetInstallLocation::Destroy() {
    // Runs while the client still exists, because the stream must be taken away from the client
    // before it is freed.
    DiscardPartial();
    // The client logs out as it goes.
    FreeAndNil(FFTP);
    FLoginInformation.reset();
    inherited::Destroy();
}

void TCustomNetInstallLocation::SetLoginInformation(TCustomLoginInformation* value) {
    // Copies the fields, so the caller keeps its object and pointers handed out by
    // LoginInformation stay valid.
    FLoginInformation->Assign(value);
}

// Another server, port or user is another login. A host name is a host name in any
// letters; a user name is the server's to compare, and many servers tell letters apart.
void TCustomNetInstallLocation::LogoutOnChangedSite() {
    const TLoginInformation& login = *FLoginInformation;
    if (!SameText(FFTP->Hostname, login.Hostname) || FFTP->Port != login.Port || FFTP->Username != login.Username)
        FFTP->Close();
}

void TCustomNetInstallLocation::Login() {
    if (FFTP->Connected()) return;
    OnBeforeLogin(this);
    // A login that fails leaves the client not connected: the next file logs in anew.
    FFTP->Open();
    OnAfterLogin(this);
}

void TCustomNetInstallLocation::Fetch(const String& remoteName) {
    DiscardPartial();
    Login();
    FFTP->URI = FLoginInformation->Directory + "/" + remoteName;
    FFTP->OnDataReceived = [this](TObject*, TFTPMode mode, int32_t count) { TransferProgress(mode, count); };
    FTotal = 0;
    String dir = ExtractFileDir(FLocalFile);
    FPartialFile = CreateUniqueFile(dir.empty() ? "." : dir, "dl", ".tmp", GetTickCount() & 0xFFFF);
    FPartial.reset(new TFileStream(FPartialFile, fmOpenReadWrite | fmShareExclusive));
    FFTP->SetDataStream(FPartial.get());
    FFTP->Download();
    FFTP->SetDataStream(nullptr);
    FTotal = 0;
    FFTP->OnDataReceived.Clear();
}

namespace {

// The server has ended a session that was kept between files (an idle session is
// closed after a while, often with 421): a new login can still serve the request.
bool IsSessionLost(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ENrvnFTPCode& e) {
        return e.Code() == 421;
    } catch (const ENrvnSocketClosed&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void TCustomNetInstallLocation::FetchOverKeptSession(const String& remoteName) {
    const bool kept = FFTP->Connected();
    try {
        Fetch(remoteName);
        return;
    } catch (...) {
        if (!kept || !IsSessionLost(std::current_exception())) throw;
    }
    FFTP->Close();
    Fetch(remoteName);
}

void TCustomNetInstallLocation::GetFile(const String& remoteName, const String& localName) {
    FLocalFile = localName;
    LogoutOnChangedSite();
    const TLoginInformation& login = *FLoginInformation;
    FFTP->Hostname = login.Hostname;
    FFTP->Password = login.Password;
    FFTP->Port = login.Port;
    FFTP->Username = login.Username;
    FFTP->OnActionComplete = [this](TObject*, TFTPMode mode) { TransferComplete(mode); };
    struct TPartialGuard {
        TCustomNetInstallLocation* Location;
        ~TPartialGuard() { Location->DiscardPartial(); }
    } guard{this};
    try {
        FetchOverKeptSession(remoteName);
    } catch (const ENrvnFTPCode& e) {
        throw IENetInstallLocation(
            "%s could not perform the operation on the file %s. The server reported the error %d-%s",
            {Name(), login.Directory + "/" + remoteName, static_cast<int>(e.Code()), e.Message()});
    } catch (const ENrvnSocketLogin&) {
        throw IENetInstallLocation(
            "Could not logon onto the following FTP site: HostName - %s, UserName - %s. Please re-check your "
            "internet connection",
            {FFTP->Hostname, FFTP->Username});
    } catch (const ENrvnSocketTimeout&) {
        throw IENetInstallLocation(
            "The FTP site %s did not answer for %d seconds while %s was fetched. Please re-check your internet "
            "connection",
            {FFTP->Hostname, static_cast<int>((FFTP->Timeout + 999) / 1000), login.Directory + "/" + remoteName});
    } catch (const ENrvnSocketClosed&) {
        throw IENetInstallLocation(
            "The FTP site %s closed the connection while %s was fetched. Please re-check your internet connection",
            {FFTP->Hostname, login.Directory + "/" + remoteName});
    } catch (const ENrvnFTPLogin_UserName&) {
        throw IENetInstallLocation("Could not logon onto %s. The username -%s- is incorrect",
                                   {FFTP->Hostname, FFTP->Username});
    } catch (const ENrvnFTPLogin_Password&) {
        throw IENetInstallLocation("Could not logon onto %s. The password for username -%s- is incorrect",
                                   {FFTP->Hostname, FFTP->Username});
    } catch (const ENrvnFTPLogin_Account&) {
        throw IENetInstallLocation(
            "Could not logon onto %s. The server asks for an account for username -%s-, which this installation "
            "cannot give",
            {FFTP->Hostname, FFTP->Username});
    }
}

void TCustomNetInstallLocation::Progress(const String& uri, int32_t count, int32_t fileSize) {
    // A running sum: chunks of 4096 and 1000 bytes report totals of 4096 and 5096.
    FTotal += count;
    OnDataReceived(this, uri, count, FTotal, fileSize);
    DownloadProgress(this, uri, count, FTotal, fileSize);
}

void TCustomNetInstallLocation::TransferProgress(TFTPMode, int32_t count) {
    Progress(FFTP->URI, count, FFTP->Size());
}

void TCustomNetInstallLocation::TransferComplete(TFTPMode mode) {
    if (mode != fmDownload || !FPartial) return;
    // The file was opened exclusively, so it must be closed before it can be moved. FPartialFile
    // is cleared last: when the move fails, the name is still there for DiscardPartial to delete.
    FPartial.reset();
    unsigned error = 0;
    if (!ReplaceFileByMove(FPartialFile, FLocalFile, error)) RaiseWin32Error(error, "move the download to " + FLocalFile);
    FPartialFile.clear();
}

void TCustomNetInstallLocation::DiscardPartial() {
    // The client lets go of the stream, the stream closes the file, and then the file can be
    // deleted; the exclusive opening would block an earlier deletion. Both fields end up empty, so
    // a second call does nothing.
    if (FFTP) FFTP->SetDataStream(nullptr);
    FPartial.reset();
    if (!FPartialFile.empty()) DeleteFile(FPartialFile);  // a leftover is only a temporary file
    FPartialFile.clear();
}

void TNetInstallLocation::Publish(TPropertyTable& table) {
    TPublisher<TNetInstallLocation> p(table);
    p.Object("LoginInformation", [](TNetInstallLocation& l) { return l.LoginInformation(); });
    p.Event("OnAfterLogin", &TNetInstallLocation::OnAfterLogin);
    p.Event("OnBeforeLogin", &TNetInstallLocation::OnBeforeLogin);
    p.Event("OnDataReceived", &TNetInstallLocation::OnDataReceived);
}

// ---- unit start-up ------------------------------------------------------------------

namespace {
int InitCount = 0;
}

void cmp_TNetInstallLocation_Initialize() {
    if (InitCount++ > 0) return;
    cmp_TNrvnFTP_Initialize();
    routines_DownloadChecksums_Initialize();
    RegisterClass(TNetInstallLocation::StaticClass());
}

void cmp_TNetInstallLocation_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TNetInstallLocation::StaticClass());
    routines_DownloadChecksums_Finalize();
    cmp_TNrvnFTP_Finalize();
}
