#include "cmp_TNetInstallLocation.h"

#include "routines_ComponentErrors.h"

IMPLEMENT_CLASS(TCustomLoginInformation, TPersistent, nullptr)
IMPLEMENT_CLASS(TLoginInformation, TCustomLoginInformation, &TLoginInformation::Publish)
IMPLEMENT_CLASS(TCustomNetInstallLocation, TComponent, nullptr)
IMPLEMENT_COMPONENT(TNetInstallLocation, TCustomNetInstallLocation, &TNetInstallLocation::Publish)

bool GlobalFTPCancel = false;

// ---- login information ---------------------------------------------------------------

void TCustomLoginInformation::Assign(TPersistent* source) {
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
}

void TCustomNetInstallLocation::SetLoginInformation(TCustomLoginInformation* value) {
    FLoginInformation->Assign(value);
}

void TCustomNetInstallLocation::GetFile(const String& remoteName, const String& localName) {
    FLocalFile = localName;
    // The transfer belongs to the FTP client, which this build does not have yet.
    throw IENetInstallLocation("%s cannot download the file %s: this installer has no FTP client",
                               {Name(), FLoginInformation->Directory + "/" + remoteName});
}

void TCustomNetInstallLocation::Progress(const String& uri, int32_t count, int32_t fileSize) {
    FTotal += count;
    OnDataReceived(this, uri, count, FTotal, fileSize);
    DownloadProgress(this, uri, count, FTotal, fileSize);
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
    GlobalFTPCancel = false;
    RegisterClass(TNetInstallLocation::StaticClass());
}

void cmp_TNetInstallLocation_Finalize() {
    if (InitCount == 0 || --InitCount > 0) return;
    UnRegisterClass(TNetInstallLocation::StaticClass());
}
