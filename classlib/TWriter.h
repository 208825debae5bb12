// Writing components as form descriptions: the root, its properties that differ
// from their stored defaults, and the components written inside it.
#pragma once

#include "TComponent.h"

String WriteComponentText(TComponent* root);

// A string as a form-description literal: printable runs in quotes, other
// characters as #nn.
String FormStringLiteral(const String& value);
