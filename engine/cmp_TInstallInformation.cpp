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

// Always written: the fields start with texts of their own, so an emptied one must be
// stored as '' to read back empty.
void TInstallInformation::Publish(TPropertyTable& table) {
    TPublisher<TInstallInformation> p(table);
    const auto always = [](TObject&) { return true; };
    p.Str("CompanyName", &TInstallInformation::CompanyName, &TInstallInformation::CompanyName).Stored = always;
    p.Str("ProductName", &TInstallInformation::ProductName, &TInstallInformation::ProductName).Stored = always;
    p.Str("Version", &TInstallInformation::Version, &TInstallInformation::Version).Stored = always;
}

// The unit keeps no globals; its start-up has nothing of its own to do.
void cmp_TInstallInformation_Initialize() {}
void cmp_TInstallInformation_Finalize() {}
