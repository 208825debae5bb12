/*
 * Exercises the component base classes on small trees: construction through a virtual Create,
 * ownership, naming, notification and destruction, then assignment and the class registry. Two
 * helper classes act from inside those steps: one appends to a log vector that the test lends it,
 * the other frees a neighbour while it is being destroyed. Roots are held by TOwned, while their
 * children are raw pointers that belong to the root and go with it. Where a log is used it is
 * declared before the components, because they still write to it while they are being destroyed.
 */
#include "Exception.h"
#include "TComponent.h"
#include "TPropertyTable.h"

#include <gtest/gtest.h>

namespace {

// Records every notification it receives.
class TWatcher : public TComponent {
    DECLARE_CLASS(TWatcher, TComponent)
public:
    // Borrowed from the test. While it is null nothing is recorded, so what happens before a test
    // sets it, such as the watcher's own insertion, leaves no entry.
    std::vector<std::pair<String, TOperation>>* Log = nullptr;
    String Created;

    void Create(TComponent* owner) override {
        inherited::Create(owner);
        Created = ClassName();  // virtual dispatch reaches the final class here
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        inherited::Notification(component, operation);
        // An entry reads receiver<-subject. Both names are taken at the moment of the call, so a
        // component that is inserted first and named later shows up as "A<-".
        if (Log) Log->push_back({Name() + "<-" + component->Name(), operation});
    }
};
IMPLEMENT_COMPONENT(TWatcher, TComponent, nullptr)

class TSpecialWatcher : public TWatcher {
    DECLARE_CLASS(TSpecialWatcher, TWatcher)
};
IMPLEMENT_COMPONENT(TSpecialWatcher, TWatcher, nullptr)

// Frees another component from inside its destroying step.
class TChainFree : public TComponent {
    DECLARE_CLASS(TChainFree, TComponent)
public:
    TComponent* Other = nullptr;

protected:
    void Destroy() override {
        // Comes before the inherited step, so an owner that is just destroying this component
        // loses a second one from its list in the midst of it.
        if (Other) FreeAndNil(Other);
        inherited::Destroy();
    }
};
IMPLEMENT_COMPONENT(TChainFree, TComponent, nullptr)

}  // namespace

TEST(Component, CreateChainDispatchesToFinalClass) {
    TOwned<TSpecialWatcher> w(Construct<TSpecialWatcher>(nullptr));
    // A virtual call made in a C++ constructor stops at the class being built. Had Create run from
    // TWatcher's constructor, Created would read "TWatcher".
    EXPECT_EQ(w->Created, "TSpecialWatcher");
    EXPECT_TRUE(w->InheritsFrom(TWatcher::StaticClass()));
    EXPECT_FALSE(TWatcher::StaticClass()->InheritsFrom(TSpecialWatcher::StaticClass()));
}

TEST(Component, OwnerFreesItsComponentsInReverseOrder) {
    std::vector<std::pair<String, TOperation>> log;
    TOwned<TComponent> owner(Construct<TComponent>(nullptr));
    owner->SetName("Owner");
    for (const char* n : {"A", "B", "C"}) {
        TWatcher* w = Construct<TWatcher>(owner.get());
        w->SetName(n);
        w->Log = &log;
    }
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->FindComponent("b"), owner->Components(1));  // without regard to case
    // By now A has logged the arrival of B and C, and B that of C. Only the removals are to be
    // compared.
    log.clear();
    owner.reset();
    // C goes first and every component still owned hears of it (C itself too), then B, then A.
    std::vector<std::pair<String, TOperation>> expected = {{"C<-C", opRemove}, {"B<-C", opRemove},
                                                           {"A<-C", opRemove}, {"B<-B", opRemove},
                                                           {"A<-B", opRemove}, {"A<-A", opRemove}};
    EXPECT_EQ(log, expected);
}

// The owner finds its components by name through an index: it must follow every
// rename, move and free, and never answer with a component it no longer holds.
TEST(Component, FindComponentFollowsRenamesMovesAndFrees) {
    TOwned<TComponent> owner(Construct<TComponent>(nullptr)), other(Construct<TComponent>(nullptr));
    TComponent* b = Construct<TComponent>(owner.get());
    b->SetName("B");
    b->SetName("Beta");
    EXPECT_EQ(owner->FindComponent("b"), nullptr);
    EXPECT_EQ(owner->FindComponent("BETA"), b);
    TComponent* second = Construct<TComponent>(owner.get());
    second->SetName("b");  // the name given up is free again
    EXPECT_EQ(owner->FindComponent("B"), second);
    EXPECT_THROW(second->SetName("beta"), EComponentError);
    // Fails if the old name leaves the index before the new one has been checked.
    EXPECT_EQ(owner->FindComponent("B"), second) << "a refused name changes nothing";

    // Moves b without removing it from its first owner beforehand. From here on it belongs to
    // other.
    other->InsertComponent(b);
    EXPECT_EQ(owner->FindComponent("Beta"), nullptr);
    EXPECT_EQ(other->FindComponent("Beta"), b);
    second->SetName("Beta");  // taken elsewhere only
    b->Free();
    EXPECT_EQ(other->FindComponent("Beta"), nullptr);
    second->SetName("");
    EXPECT_EQ(owner->FindComponent("Beta"), nullptr);
    // second has no name at this point, yet an empty name must not find it.
    EXPECT_EQ(owner->FindComponent(""), nullptr);
}

TEST(Component, InsertAndRemoveAreNotifiedToSiblingsAndWatchers) {
    std::vector<std::pair<String, TOperation>> log;
    TOwned<TComponent> owner(Construct<TComponent>(nullptr));
    TWatcher* a = Construct<TWatcher>(owner.get());
    a->SetName("A");
    // Only A gets the log. B's stays null, so B adds no entry of its own in what follows.
    a->Log = &log;
    TWatcher* b = Construct<TWatcher>(owner.get());
    b->SetName("B");
    EXPECT_EQ(log, (std::vector<std::pair<String, TOperation>>{{"A<-", opInsert}}));  // named after insertion

    // A component of another owner asks to be told.
    TOwned<TWatcher> outside(Construct<TWatcher>(nullptr));
    outside->SetName("Outside");
    outside->Log = &log;
    b->FreeNotification(outside.get());
    log.clear();
    b->Free();  // freed directly: leaves its owner's list
    EXPECT_EQ(owner->ComponentCount(), 1);
    // The order counts too: the component that asked to be told hears of it before the siblings
    // do.
    EXPECT_EQ(log, (std::vector<std::pair<String, TOperation>>{{"Outside<-B", opRemove}, {"A<-B", opRemove}}));
}

TEST(Component, NamesAreIdentifiersUniqueWithoutRegardToCase) {
    TOwned<TComponent> owner(Construct<TComponent>(nullptr));
    TComponent* a = Construct<TComponent>(owner.get());
    TComponent* b = Construct<TComponent>(owner.get());
    a->SetName("Install1");
    EXPECT_THROW(b->SetName("INSTALL1"), EComponentError);
    EXPECT_THROW(b->SetName("1Install"), EComponentError);
    EXPECT_THROW(b->SetName("Has Blank"), EComponentError);
    // The three refusals, for a duplicate, a leading digit and a blank, must leave the name as it
    // was.
    EXPECT_EQ(b->Name(), "");
    b->SetName("Install2");
    a->SetName("install1");  // renaming itself in another case is allowed
    EXPECT_EQ(a->Name(), "install1");
    try {
        b->SetName("Install1");
        FAIL();
    } catch (const EComponentError& e) {
        // The message quotes the name asked for, "Install1", not the "install1" that a holds.
        EXPECT_EQ(e.Message(), "A component named Install1 already exists");
    }
}

TEST(Component, DestroyingStateAndFreeingFromInsideDestroy) {
    TOwned<TComponent> owner(Construct<TComponent>(nullptr));
    TComponent* other = Construct<TComponent>(owner.get());
    TChainFree* chain = Construct<TChainFree>(owner.get());
    chain->Other = other;
    // Freeing the owner frees chain first (reverse order), which frees other itself.
    owner.reset();
    // There is no value left to compare. The test passes if the owner does not free other a second
    // time after chain has done so.
    SUCCEED();
}

TEST(Component, FailingCreateFreesTheHalfMadeComponent) {
    struct TFails : TComponent {
        void Create(TComponent* owner) override {
            // The base step comes first, so the component already stands in the owner's list when
            // the exception leaves. Construct has to undo that.
            TComponent::Create(owner);
            throw EComponentError("no");
        }
    };
    TOwned<TComponent> owner(Construct<TComponent>(nullptr));
    EXPECT_THROW(Construct<TFails>(owner.get()), EComponentError);
    EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST(Persistent, AssignOfUnrelatedClassesRaises) {
    TOwned<TComponent> a(Construct<TComponent>(nullptr));
    TOwned<TWatcher> b(Construct<TWatcher>(nullptr));
    try {
        a->Assign(b.get());
        FAIL();
    } catch (const EConvertError& e) {
        // The source is named first, then the target on which Assign was called.
        EXPECT_EQ(e.Message(), "Cannot assign a TWatcher to a TComponent");
    }
    EXPECT_THROW(a->Assign(nullptr), EConvertError);
}

TEST(ClassRegistry, FindsClassesByNameWithoutRegardToCase) {
    RegisterClass(TWatcher::StaticClass());
    EXPECT_EQ(GetClass("twatcher"), TWatcher::StaticClass());
    EXPECT_EQ(GetClass("TNobody"), nullptr);
    EXPECT_THROW(FindClass("TNobody"), EClassNotFound);
    // The class is known only at run time here, so the result is a plain TComponent pointer and
    // ClassName tells what was really made.
    TOwned<TComponent> made(ConstructByClass(FindClass("TWatcher"), nullptr));
    EXPECT_EQ(made->ClassName(), "TWatcher");
}
