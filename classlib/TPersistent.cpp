/*
 * The target's Assign hands the work to the source's AssignTo, whose default raises the conversion
 * error; a null source raises it at once, named "nil".
 */
#include "TPersistent.h"

#include "Exception.h"

IMPLEMENT_CLASS(TPersistent, TObject, nullptr)

void TPersistent::Assign(TPersistent* source) {
    if (source) source->AssignTo(this);
    else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* source) {
    String sourceName = source ? source->ClassName() : String("nil");
    throw EConvertError(Format("Cannot assign a %s to a %s", {sourceName, ClassName()}));
}
