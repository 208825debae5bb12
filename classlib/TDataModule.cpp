/*
 * Implements the data module's class, which publishes no properties of its own.
 */
#include "TDataModule.h"

IMPLEMENT_COMPONENT(TDataModule, TComponent, nullptr)
