// Types shared by the install files and the archive component.
#pragma once

#include "TPropertyTable.h"

// How an existing file at the destination is treated; the ordinal is the compare
// mode of the version and date comparison (cmp_TVersion.h).
enum TOverwriteType { owAlways, owNever, owVersion, owDate, owVersionDate };

inline const TEnumInfo OverwriteTypeInfo{{"owAlways", "owNever", "owVersion", "owDate", "owVersionDate"}};
