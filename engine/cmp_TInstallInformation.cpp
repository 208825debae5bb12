#include "cmp_TInstallInformation.h"

IMPLEMENT_CLASS(TInstallInformation, TPersistent, &TInstallInformation::Publish)

void TInstallInformation::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TInstallInformation*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    CompanyName = other->CompanyName;
    ProductName = other->ProductName;
    Version = other->Version;
}

void TInstallInformation::Publish(TPropertyTable& table) {
    TPublisher<TInstallInformation> p(table);
    p.Str("CompanyName", &TInstallInformation::CompanyName, &TInstallInformation::CompanyName);
    p.Str("ProductName", &TInstallInformation::ProductName, &TInstallInformation::ProductName);
    p.Str("Version", &TInstallInformation::Version, &TInstallInformation::Version);
}

// The unit keeps no globals; its start-up has nothing of its own to do.
void cmp_TInstallInformation_Initialize() {}
void cmp_TInstallInformation_Finalize() {}
