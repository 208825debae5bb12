// The component errors: each class tells its handler which component failed. Their
// messages pass through the global translation function before they are formatted
// (IException, cmp_TTranslator.h).
#pragma once

#include "cmp_TTranslator.h"

DECLARE_EXCEPTION(IEInstall, IException);
DECLARE_EXCEPTION(IEInstallContainer, IException);
DECLARE_EXCEPTION(IEBaseHelperComponent, IException);
DECLARE_EXCEPTION(IEFileRelated, IException);
DECLARE_EXCEPTION(IEFileContainer, IException);
DECLARE_EXCEPTION(IEfcDuplicateFile, IEFileContainer);
DECLARE_EXCEPTION(IEObjectRepositoryEntry, IException);
DECLARE_EXCEPTION(IEInstallBDE, IException);
DECLARE_EXCEPTION(IEbdeCannotFindNorvanePath, IEInstallBDE);
DECLARE_EXCEPTION(IEbdeFileDoesNotExist, IEInstallBDE);
DECLARE_EXCEPTION(IEInstallShellLink, IException);
DECLARE_EXCEPTION(IEShellLinkGroup, IException);
DECLARE_EXCEPTION(IEInstallShellLinkList, IException);
DECLARE_EXCEPTION(IECustomInstallFile, IException);
DECLARE_EXCEPTION(IENetInstallLocation, IException);
DECLARE_EXCEPTION(IEUninstallEXE, IException);
DECLARE_EXCEPTION(IECustomInstallFileList, IException);
