// Objects that can be assigned to one another and that publish properties for the
// form descriptions.
#pragma once

#include "TObject.h"

class TPersistent : public TObject {
    DECLARE_CLASS(TPersistent, TObject)
public:
    // Copies Source into this object; unrelated classes raise the assignment error.
    virtual void Assign(TPersistent* source);

protected:
    // Lets the source class copy itself into Dest when Dest does not know it.
    virtual void AssignTo(TPersistent* dest);
    [[noreturn]] void AssignError(TPersistent* source);
};
