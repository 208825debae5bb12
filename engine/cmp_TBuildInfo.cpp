/*
 * Copies and publishes a plain set of build settings; Assign and Publish both list each field by
 * hand, so a new field has to be added to both.
 */
#include "cmp_TBuildInfo.h"

IMPLEMENT_CLASS(TBuildInfo, TPersistent, &TBuildInfo::Publish)

void TBuildInfo::Assign(TPersistent* source) {
    // The cast also fails for a null source or one of another class; the base class then decides,
    // before any field here has changed.
    auto* other = dynamic_cast<TBuildInfo*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    AppName = other->AppName;
    AppURL = other->AppURL;
    BuildDirectory = other->BuildDirectory;
    CredentialsFile = other->CredentialsFile;
    OCXName = other->OCXName;
    PrivateKeyFile = other->PrivateKeyFile;
    SignCode = other->SignCode;
    URLPath = other->URLPath;
}

void TBuildInfo::Publish(TPropertyTable& table) {
    TPublisher<TBuildInfo> p(table);
    p.Str("AppName", &TBuildInfo::AppName, &TBuildInfo::AppName);
    p.Str("AppURL", &TBuildInfo::AppURL, &TBuildInfo::AppURL);
    p.Str("BuildDirectory", &TBuildInfo::BuildDirectory, &TBuildInfo::BuildDirectory);
    p.Str("CredentialsFile", &TBuildInfo::CredentialsFile, &TBuildInfo::CredentialsFile);
    p.Str("OCXName", &TBuildInfo::OCXName, &TBuildInfo::OCXName);
    p.Str("PrivateKeyFile", &TBuildInfo::PrivateKeyFile, &TBuildInfo::PrivateKeyFile);
    p.Boolean("SignCode", &TBuildInfo::SignCode, &TBuildInfo::SignCode, false);
    p.Str("URLPath", &TBuildInfo::URLPath, &TBuildInfo::URLPath);
}
