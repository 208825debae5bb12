// The product information of an installation: maker, product name (which names
// the product's uninstall entry) and version.
#pragma once

#include "TPersistent.h"
#include "TPropertyTable.h"

class TInstallInformation : public TPersistent {
    DECLARE_CLASS(TInstallInformation, TPersistent)
public:
    String CompanyName = "Default Company Name";
    String ProductName = "Default Product Name";
    String Version = "1.0";

    void Assign(TPersistent* source) override;
    static void Publish(TPropertyTable& table);
};

void cmp_TInstallInformation_Initialize();
void cmp_TInstallInformation_Finalize();
