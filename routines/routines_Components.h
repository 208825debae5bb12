// Unique component names.
#pragma once

#include "SysUtils.h"

class TComponent;

// Names the component with the first name of the series Base, Base1, Base2, ... that
// its owner does not hold yet. A base that is no valid component name raises the name
// setter's EComponentError (no name of the series could ever be valid).
void SetUniqueName(TComponent* component, const String& base);

void routines_Components_Initialize();
void routines_Components_Finalize();
