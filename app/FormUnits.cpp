/*
 * Defines both hooks as empty functions, so calling either changes nothing.
 */
#include "FormUnits.h"

void StartFormUnits() {}

void StopFormUnits() {}
