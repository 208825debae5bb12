// Settings of the distribution build that the installer keeps in its form
// description for the developer; the installation itself reads none of them.
#pragma once

#include "TPersistent.h"
#include "TPropertyTable.h"

class TBuildInfo : public TPersistent {
    DECLARE_CLASS(TBuildInfo, TPersistent)
public:
    String AppName;
    String AppURL;
    String BuildDirectory = "c:\\build";
    String CredentialsFile;
    String OCXName = "MySetup";
    String PrivateKeyFile;
    bool SignCode = false;
    String URLPath = "http://www.example.com/setup/";

    void Assign(TPersistent* source) override;
    static void Publish(TPropertyTable& table);
};
