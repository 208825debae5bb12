// The data module: a container of non-visual components without a window, the
// other kind of root (besides a form) that a program's components may belong to.
#pragma once

#include "TComponent.h"

class TDataModule : public TComponent {
    DECLARE_CLASS(TDataModule, TComponent)
};
