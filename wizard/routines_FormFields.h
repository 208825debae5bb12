// The controls of a form description that a form's code works with, found by their
// names once the description has been read.
#pragma once

#include "Exception.h"
#include "TComponent.h"

// The component Name of Form as a T; nil when it has none of that kind.
template <class T>
T* FormPart(const TComponent& form, const String& name) {
    return dynamic_cast<T*>(form.FindComponent(name));
}

// The component Name of Owner, of class T; raises EComponentError when the
// description holds no such component, so that a faulty description fails at once.
template <class T>
T* FormField(TComponent& owner, const String& name) {
    T* field = FormPart<T>(owner, name);
    if (!field)
        throw EComponentError(Format("The form %s has no %s of class %s", {owner.ClassName(), name, T::StaticClass()->Name}));
    return field;
}

class TWinControl;

// Gives Control the focus when its window is shown and enabled; in any case its form
// passes the focus on to it when the form's window gets it (a page that the wizard
// shows before its own window is on screen).
void FocusIfShown(TWinControl& control);
