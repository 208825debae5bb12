/*
 * Checks how SetUniqueName picks a component name: the base itself if it is free, otherwise the
 * base with 1, 2 and so on. Owners are built with children that already hold names, or with a list
 * of names to refuse, and the name the component ends up with is compared. The owner frees its
 * children, so only owners are held in TOwned.
 */
#include "Exception.h"
#include "TComponent.h"
#include "routines_Components.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An owner that refuses some names that none of its components holds.
class TPickyOwner : public TComponent {
    DECLARE_CLASS(TPickyOwner, TComponent)
public:
    std::vector<String> Refused;

protected:
    // A refusal raises the same exception class as a real name clash, but before the inherited
    // check, so looking through the owner's components would not foresee it.
    void ValidateRename(TComponent* component, const String& curName, const String& newName) override {
        for (const String& r : Refused)
            if (SameText(r, newName)) throw EComponentError("refused");
        inherited::ValidateRename(component, curName, newName);
    }
};

}  // namespace

IMPLEMENT_COMPONENT(TPickyOwner, TComponent, nullptr)

TEST(Components, SetUniqueNameTakesTheFirstFreeOfTheSeries) {
    struct Case {
        std::vector<String> held;
        String expected;
    };
    const Case cases[] = {
        {{}, "BDEFile"},
        {{"BDEFile"}, "BDEFile1"},
        {{"BDEFile", "BDEFile1"}, "BDEFile2"},
        {{"BDEFile", "BDEFile2"}, "BDEFile1"},
        {{"bdefile", "BDEFILE1"}, "BDEFile2"},  // names compare without regard to case
        {{"BDEFile1"}, "BDEFile"},
    };
    for (const Case& c : cases) {
        TOwned<TComponent> owner(Construct<TComponent>(nullptr));
        for (const String& name : c.held) Construct<TComponent>(owner.get())->SetName(name);
        TComponent* component = Construct<TComponent>(owner.get());
        SetUniqueName(component, "BDEFile");
        EXPECT_EQ(component->Name(), c.expected) << c.held.size();
    }
}

TEST(Components, SetUniqueNameKeepsANameTheComponentHoldsItself) {
    TOwned<TComponent> owner(Construct<TComponent>(nullptr));
    TComponent* component = Construct<TComponent>(owner.get());
    // The component's own name must not count as taken; otherwise a second call would turn it into
    // MainTranslator1.
    component->SetName("MainTranslator");
    SetUniqueName(component, "MainTranslator");
    EXPECT_EQ(component->Name(), "MainTranslator");

    TOwned<TComponent> alone(Construct<TComponent>(nullptr));
    SetUniqueName(alone.get(), "MainTranslator");
    EXPECT_EQ(alone->Name(), "MainTranslator");
}

TEST(Components, SetUniqueNameGoesOnWhenTheOwnerRefusesAName) {
    TOwned<TPickyOwner> owner(Construct<TPickyOwner>(nullptr));
    // With both names refused the series goes BDEConfigFile, BDEConfigFile1, BDEConfigFile2, and
    // only the third is accepted.
    owner->Refused = {"BDEConfigFile", "BDEConfigFile1"};
    TComponent* component = Construct<TComponent>(owner.get());
    SetUniqueName(component, "BDEConfigFile");
    EXPECT_EQ(component->Name(), "BDEConfigFile2");
}

TEST(Components, SetUniqueNameWithAnInvalidBaseRaisesOnce) {
    // A leading digit, a blank, a hyphen and a non-ASCII letter each spoil the base itself. No
    // number appended can mend that, so trying further names after every EComponentError would
    // never end.
    for (const char* base : {"1File", "BDE File", "BDE-File", "Datei\xe4"}) {
        TOwned<TComponent> owner(Construct<TComponent>(nullptr));
        TComponent* component = Construct<TComponent>(owner.get());
        component->SetName("Before");
        EXPECT_THROW(SetUniqueName(component, base), EComponentError) << base;
        EXPECT_EQ(component->Name(), "Before");
    }
}
