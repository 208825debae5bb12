// A test fixture whose components belong to one root: the fixture that derives from
// it makes the root in its SetUp and frees it in its TearDown. For the test programs
// that link the installation components.
#pragma once

#include "TComponent.h"
#include "cmp_TInstallObject.h"

#include <gtest/gtest.h>

#include <type_traits>

class TComponentTest : public ::testing::Test {
protected:
    // A component of the root named Name; an installation object goes into Container
    // when one is given.
    template <class T>
    T* Make(const String& name, TInstallContainer* container = nullptr) {
        T* component = Construct<T>(Root);
        component->SetName(name);
        if (container) {
            if constexpr (std::is_base_of_v<TInstallObject, T>) component->SetContainer(container);
        }
        return component;
    }

    TComponent* Root = nullptr;
};
