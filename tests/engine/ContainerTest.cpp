/*
 * Exercises the install container tree: how a container sorts and renumbers its helpers, which
 * components a process pass runs, and which errors come out. The fixture builds helpers under a
 * test root and gives them the shared Log; the helpers, their event handlers and the recording
 * dialogs append to it, so one vector shows the order of everything that happened. A helper's type
 * and stored order must be set before it joins a container, because the insertion reads both. The
 * later tests use the same fixture for the global install state, the search for the component set
 * directory and the check of the product name.
 */
#include "EngineTestSupport.h"
#include "cmp_TLanguage.h"
#include "routines_ComponentErrors.h"

#include <algorithm>
#include <random>

namespace {

// A helper of any registered type.
class TTypedHelper : public TInstallObject {
    DECLARE_CLASS(TTypedHelper, TInstallObject)
public:
    // Reported through RegisteredType, and a plain field: assigning it once the helper is in a
    // list runs no code that would sort the list again.
    int Type = rtInstallFile;
    // Stays null until a test supplies a log; Process then records nothing.
    std::vector<String>* Log = nullptr;
    int RegisteredType() const override { return Type; }
    // The Order as a form description stores it, before the helper joins a list.
    void StoreOrder(int value) { FOrder = value; }
    // Processable is set after the inherited Create, so nothing done there can override it.
    void Create(TComponent* owner) override {
        inherited::Create(owner);
        Processable = true;
    }
    // The entry is written before the inherited call, so it stands ahead of whatever that call
    // causes to be logged.
    void Process() override {
        if (Log) Log->push_back("process " + Name());
        inherited::Process();
    }
};
IMPLEMENT_COMPONENT(TTypedHelper, TInstallObject, nullptr)

// A file group whose loading state a test can end.
class TTestGroup : public TInstallFileGroup {
    DECLARE_CLASS(TTestGroup, TInstallFileGroup)
public:
    // Makes Loaded callable from a test, so that a group put into the loading state by SetLoading
    // can leave it without a form being read.
    void EndLoading() { Loaded(); }
};
IMPLEMENT_COMPONENT(TTestGroup, TInstallFileGroup, nullptr)

// Stands for the database engine group, which the helper lists put first.
class TInstallBDE : public TInstallFileGroup {
    DECLARE_CLASS(TInstallBDE, TInstallFileGroup)
};
IMPLEMENT_COMPONENT(TInstallBDE, TInstallFileGroup, nullptr)

class Containers : public TEngineTest {
protected:
    // Joining the container comes last, since the list places the helper by the Type and Order it
    // has at that moment. With a null container the helper stays loose and keeps the stored order.
    TTypedHelper* Helper(const String& name, int type, int order, TInstallContainer* container) {
        auto* h = Make<TTypedHelper>(name);
        h->Type = type;
        h->Log = &Log;
        h->StoreOrder(order);
        if (container) h->SetContainer(container);
        return h;
    }
    // Gives the helpers in list order as "Name=Order" parted by blanks, so a single comparison
    // checks both the position and the number of each helper.
    static String Listing(TInstallContainer* c) {
        String s;
        for (int i = 0; i < c->HelperCount(); ++i) {
            if (i) s += " ";
            s += c->GetHelper(i)->Name() + "=" + IntToStr(c->GetHelper(i)->Order());
        }
        return s;
    }
};

// ---- order and renumbering ---------------------------------------------------------------------

TEST_F(Containers, HelpersAreSortedByRegisteredTypeThenOrderAndRenumbered) {
    auto* group = Make<TTestGroup>("Group");
    Helper("Dlg", rtDialog, -1, group);
    Helper("FileA", rtInstallFile, -1, group);
    Helper("Sub", rtFileContainer, -1, group);
    Helper("FileB", rtInstallFile, -1, group);
    // -1 goes after its type and before higher types.
    EXPECT_EQ(Listing(group), "Sub=0 FileA=0 FileB=1 Dlg=0");
    // Equal Order: the helper added later stands first.
    Helper("FileC", rtInstallFile, 1, group);
    // The walk passes Sub for its lower type and FileA for its Order 0, then stops at FileB, whose
    // Order 1 equals the new one. FileB is then renumbered from 1 to 2.
    EXPECT_EQ(Listing(group), "Sub=0 FileA=0 FileC=1 FileB=2 Dlg=0");
    Helper("FileD", rtInstallFile, 0, group);
    EXPECT_EQ(Listing(group), "Sub=0 FileD=0 FileA=1 FileC=2 FileB=3 Dlg=0");
    // 99 exceeds every Order of its type, so the walk ends at Dlg, the first helper of a higher
    // type. Renumbering then turns 99 into 4.
    Helper("FileE", rtInstallFile, 99, group);
    EXPECT_EQ(Listing(group), "Sub=0 FileD=0 FileA=1 FileC=2 FileB=3 FileE=4 Dlg=0");
    // Removing renumbers the rest.
    group->RemoveHelper(group->GetHelper(2));
    // Index 2 was FileA: the index counts through the whole list, while Order starts again at 0
    // for each type.
    EXPECT_EQ(Listing(group), "Sub=0 FileD=0 FileC=1 FileB=2 FileE=3 Dlg=0");
}

// The BDE group is created last and still gets Order 0, so its place doesn't come from the order
// of creation.
TEST_F(Containers, TheDatabaseEngineGroupGoesFirst) {
    auto* install = MakeInstall();
    Make<TInstallFileGroup>("G1", install);
    Make<TInstallFileGroup>("G2", install);
    Make<TInstallBDE>("BDE", install);
    EXPECT_EQ(Listing(install), "BDE=0 G1=1 G2=2");
}

TEST_F(Containers, SettingOrderMovesTheHelperAndRenumbers) {
    auto* install = MakeInstall();
    auto* g1 = Make<TInstallFileGroup>("G1", install);
    Make<TInstallFileGroup>("G2", install);
    Make<TInstallFileGroup>("G3", install);
    // The value is only a wish for a position: 100 puts G1 behind the other two, and renumbering
    // leaves it with 2.
    g1->SetOrder(100);
    EXPECT_EQ(Listing(install), "G2=0 G3=1 G1=2");
    EXPECT_EQ(g1->Order(), 2);
    auto* loose = Make<TInstallFileGroup>("Loose");
    loose->SetOrder(5);
    EXPECT_EQ(loose->Order(), -1);  // no container: nothing changes
}

TEST_F(Containers, LoadingKeepsStoredOrders) {
    auto* group = Make<TTestGroup>("Group");
    // While loading, the stored numbers decide the place but stay as they are, gaps included.
    group->SetLoading();
    Helper("C", rtInstallFile, 30, group);
    Helper("A", rtInstallFile, 10, group);
    Helper("B", rtInstallFile, 20, group);
    EXPECT_EQ(Listing(group), "A=10 B=20 C=30");
    group->EndLoading();
    // The first insertion after loading closes the gaps: 10, 20 and 30 become 0, 1 and 2, and D
    // follows with 3.
    Helper("D", rtInstallFile, -1, group);
    EXPECT_EQ(Listing(group), "A=0 B=1 C=2 D=3");
}

// The list must come out exactly as the plain rule gives it: walk from the front,
// stop at the first helper of a higher type, or of the same type whose Order is
// equal or greater when the new Order is not -1; renumber unless loading.
TEST_F(Containers, InsertionMatchesThePlainRuleOverRandomSequences) {
    // A reference list kept beside the real group. It holds the same helper pointers and reads
    // their live Order values, but puts the numbers it predicts into Expected and never writes to
    // a helper.
    struct TModel {
        std::vector<TTypedHelper*> Items;
        void Add(TTypedHelper* h, bool loading) {
            size_t i = 0;
            for (; i < Items.size(); ++i) {
                int t = Items[i]->Type;
                // With Orders 0, 1, 2 in one type, a new 1 stops in front of the old 1, while -1
                // runs past the whole type and stops at the next higher one.
                if (t > h->Type || (t == h->Type && h->Order() != -1 && Items[i]->Order() >= h->Order())) break;
            }
            Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(i), h);
            if (!loading) Renumber();
        }
        // The helper must be in Items, as erasing the end iterator is undefined.
        void Remove(TTypedHelper* h, bool loading) {
            Items.erase(std::find(Items.begin(), Items.end(), h));
            if (!loading) Renumber();
        }
        // Counts from 0 and starts again where the type changes: two rtInstallFile helpers
        // followed by one rtDialog give 0, 1, 0.
        void Renumber() {
            std::vector<int> orders;
            int position = 0;
            for (size_t i = 0; i < Items.size(); ++i) {
                if (i > 0 && Items[i]->Type != Items[i - 1]->Type) position = 0;
                orders.push_back(position++);
            }
            Expected = orders;
        }
        // Runs parallel to Items, but is refreshed only outside loading, so it may be compared
        // only then.
        std::vector<int> Expected;
    };
    // The fixed seed makes the engine yield the same numbers on each run, so a failing round and
    // step can be repeated.
    std::mt19937 random(20240611);
    const int types[] = {rtFileContainer, rtInstallFile, rtLinkGroup, rtDialog};
    for (int round = 0; round < 40; ++round) {
        auto* group = Make<TTestGroup>("G" + IntToStr(round));
        // Even rounds begin in the loading state, odd ones renumber from the first helper on.
        bool loading = round % 2 == 0;
        if (loading) group->SetLoading();
        TModel model;
        std::vector<TTypedHelper*> living;
        for (int step = 0; step < 60; ++step) {
            // About one step in four removes a helper, provided there is one; the others add one.
            if (!living.empty() && random() % 4 == 0) {
                TTypedHelper* h = living[random() % living.size()];
                model.Remove(h, loading);
                group->RemoveHelper(h);
                living.erase(std::find(living.begin(), living.end(), h));
                continue;
            }
            // Loading ends before this step's helper is added, so that same addition already
            // renumbers both the group and the model.
            if (loading && step == 30) {
                group->EndLoading();
                loading = false;
            }
            auto* h = Make<TTypedHelper>("H" + IntToStr(round) + "_" + IntToStr(step));
            h->Type = types[random() % 4];
            int pick = static_cast<int>(random() % 8);
            // Picks 1 to 7 give -2, 1, 4, 7, 10, 13 and 16. The -2 shows that only -1 means "after
            // its type": another negative value is compared like any number and goes to the front
            // of its type.
            h->StoreOrder(pick == 0 ? -1 : pick * 3 - 5);
            // The model must go first: it compares the stored Order values, which the group's own
            // insertion may renumber.
            model.Add(h, loading);
            group->AddHelper(h);
            living.push_back(h);
            // The counts are asserted first, which ends the test on a mismatch and so keeps the
            // indexes into the model below within range.
            ASSERT_EQ(group->HelperCount(), static_cast<int>(model.Items.size()));
            for (int i = 0; i < group->HelperCount(); ++i) ASSERT_EQ(group->GetHelper(i), model.Items[i]) << i;
            if (!loading) {
                for (int i = 0; i < group->HelperCount(); ++i)
                    ASSERT_EQ(group->GetHelper(i)->Order(), model.Expected[i]) << i;
            }
        }
    }
}

// ---- install types and inclusion ---------------------------------------------------------------

TEST_F(Containers, SetInstallTypesKeepsAlwaysApartFromTheOthers) {
    struct Case {
        TInstallTypeSet Old, New, Result;
    };
    // When itAlways newly joins other types, it alone remains; when it was there before and others
    // join, it gives way to them. An empty new set leaves {itAlways} in place.
    const Case cases[] = {
        {{itAlways}, {}, {itAlways}},
        {{itAlways}, {itFull}, {itFull}},
        {{itFull}, {itFull, itAlways}, {itAlways}},
        {{itAlways}, {itFull, itAlways}, {itFull}},
        {{itFull}, {itCompact, itCustom}, {itCompact, itCustom}},
    };
    auto* group = Make<TInstallFileGroup>("Group");
    for (const Case& c : cases) {
        // The result depends on the set held before, so the old one has to be put in place first.
        // Each Old equals the Result of the case above it.
        group->SetInstallTypes(c.Old);
        group->SetInstallTypes(c.New);
        EXPECT_EQ(group->InstallTypes(), c.Result) << c.Old.Bits() << " + " << c.New.Bits();
    }
}

TEST_F(Containers, InclusionTest) {
    struct Case {
        bool Include;
        TInstallTypeSet Types;
        TInstallType Current;
        bool Included;
    };
    // A component for itFull is left out at itCompact but counts as included at itAlways and
    // itCustom. One marked itAlways is in at itCompact too, yet Include false overrides even that.
    const Case cases[] = {
        {true, {itFull}, itFull, true},       {true, {itFull}, itCompact, false},
        {true, {itFull}, itAlways, true},     {true, {itFull}, itCustom, true},
        {true, {itAlways}, itCompact, true},  {false, {itAlways}, itAlways, false},
        {true, {itFull, itDefault}, itDefault, true},
    };
    auto* group = Make<TInstallFileGroup>("Group");
    for (const Case& c : cases) {
        group->SetInclude(c.Include);
        // SetInstallTypes depends on the previous set, so each case starts from {itAlways} and not
        // from what the last case left.
        group->SetInstallTypes(TInstallTypeSet{itAlways});
        group->SetInstallTypes(c.Types);
        group->SetCurrentInstallType(c.Current);
        EXPECT_EQ(group->IsIncluded(), c.Included) << c.Types.Bits() << " at " << c.Current;
    }
}

TEST_F(Containers, SetCurrentInstallTypeReachesTheWholeTree) {
    auto* install = MakeInstall();
    auto* group = Make<TInstallFileGroup>("G", install);
    auto* file = Make<TInstallFile>("F", group);
    // Set on the root alone; the group one level down and the file two levels down must both
    // follow.
    install->SetCurrentInstallType(itCompact);
    EXPECT_EQ(file->CurrentInstallType, itCompact);
    EXPECT_EQ(group->CurrentInstallType, itCompact);
    EXPECT_EQ(install->CurrentInstallType, itCompact);
}

// ---- the process pass --------------------------------------------------------------------------

class ProcessPass : public Containers {
protected:
    TTestGroup* Top = nullptr;
    TTypedHelper* A = nullptr;
    TTypedHelper* B = nullptr;
    TTypedHelper* C = nullptr;

    // The base SetUp runs first because Make and Helper need the fresh engine state. Order -1
    // appends each helper, so the pass meets A, B and C in that sequence.
    void SetUp() override {
        Containers::SetUp();
        Top = Make<TTestGroup>("Top");
        A = Helper("A", rtInstallFile, -1, Top);
        B = Helper("B", rtInstallFile, -1, Top);
        C = Helper("C", rtInstallFile, -1, Top);
        for (TInstallContainer* h : {static_cast<TInstallContainer*>(A), static_cast<TInstallContainer*>(B),
                                     static_cast<TInstallContainer*>(C)}) {
            h->OnBeforeProcess = [this](TInstallContainer* c) { Log.push_back("before " + c->Name()); };
            h->OnAfterProcess = [this](TInstallContainer* c) { Log.push_back("after " + c->Name()); };
            // Each helper has a dialog of its own, so the dialog's name in the log tells which
            // component's pass the call belongs to.
            Dialog("Dlg" + h->Name(), h);
        }
    }
    // The qualified call bypasses virtual dispatch and runs the base container's pass on Top, not
    // an override in the file group.
    void RunTop() { Top->TInstallContainer::Process(); }
};

TEST_F(ProcessPass, EventsAndCallsComeInOrder) {
    RunTop();
    std::vector<String> expected;
    for (const char* n : {"A", "B", "C"}) {
        String name = n;
        // Six entries for each component: its before event, two dialog calls, its own processing,
        // its after event and a last dialog call.
        expected.insert(expected.end(), {"before " + name, "Dlg" + name + ":-990", "Dlg" + name + ":-999",
                                         "process " + name, "after " + name, "Dlg" + name + ":-989"});
    }
    EXPECT_EQ(Log, expected);
}

TEST_F(ProcessPass, ExcludedAndUnchosenComponentsStopEarly) {
    B->SetInclude(false);
    C->SetInstallTypes({itFull});
    C->SetCurrentInstallType(itCompact);
    RunTop();
    // A fills entries 0 to 5. B, not included, stops after one dialog call and takes 6 and 7; C,
    // included but not in the current install type, gets one call further and takes the rest.
    std::vector<String> b(Log.begin() + 6, Log.begin() + 8);
    EXPECT_EQ(b, (std::vector<String>{"before B", "DlgB:-990"}));
    std::vector<String> c(Log.begin() + 8, Log.end());
    EXPECT_EQ(c, (std::vector<String>{"before C", "DlgC:-990", "DlgC:-999"}));
}

TEST_F(ProcessPass, SilentAbortSkipsOnlyThatComponent) {
    // Replaces the logging handler from SetUp. The silent exception ends B's pass inside the walk,
    // so RunTop returns normally and C still has its turn.
    B->OnBeforeProcess = [](TInstallContainer*) { Abort(); };
    EXPECT_NO_THROW(RunTop());
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "process A"), 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "process B"), 0);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "process C"), 1);
}

TEST_F(ProcessPass, OtherErrorsLeaveThePass) {
    // Any exception other than the silent one leaves the whole walk, so C is never reached.
    B->OnBeforeProcess = [](TInstallContainer*) { throw EInOutError("broken"); };
    EXPECT_THROW(RunTop(), EInOutError);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "process C"), 0);
}

TEST_F(Containers, AHelperDestroyedDuringTheWalkIsPassedOverAndNoneIsSkipped) {
    struct Case {
        int Destroyer, Victim;
        std::vector<String> Processed;
    };
    // In the second case, freeing A while B is current moves B and C down one index; a walk that
    // simply stepped its index would then jump over C.
    const Case cases[] = {
        {0, 1, {"process A", "process C"}},               // a later helper goes
        {1, 0, {"process A", "process B", "process C"}},  // an earlier one goes
        {0, 2, {"process A", "process B"}},               // the last one goes
    };
    int round = 0;
    for (const Case& c : cases) {
        // The round number keeps the names distinct, since the groups of earlier rounds still
        // exist.
        auto* top = Make<TTestGroup>("Top" + IntToStr(round++));
        std::vector<TTypedHelper*> helpers;
        for (const char* n : {"A", "B", "C"}) helpers.push_back(Helper(top->Name() + n, rtInstallFile, -1, top));
        TTypedHelper* victim = helpers[c.Victim];
        helpers[c.Destroyer]->OnAfterProcess = [victim](TInstallContainer*) { victim->Free(); };
        Log.clear();
        top->TInstallContainer::Process();
        std::vector<String> expected;
        // "process " has eight characters, so "process A" yields "A" and, for Top0, the expected
        // entry "process Top0A".
        for (const String& p : c.Processed) expected.push_back("process " + top->Name() + p.substr(8));
        EXPECT_EQ(Log, expected) << c.Destroyer << " destroys " << c.Victim;
        EXPECT_EQ(top->HelperCount(), 2);
    }
}

// A handler that frees the group whose helpers are being walked ends the group's walk
// and its pass at once; its container goes on with the next helper.
TEST_F(Containers, AGroupFreedDuringItsOwnWalkEndsItsPassAtOnce) {
    auto* top = Make<TTestGroup>("Top");
    auto* group = Make<TTestGroup>("Group", top);
    auto* after = Helper("After", rtInstallFile, -1, top);
    auto* first = Helper("First", rtInstallFile, -1, group);
    Helper("Second", rtInstallFile, -1, group);
    // Kept outside the group and captured by reference, because the group no longer exists when
    // the flag is checked.
    bool groupAfterProcess = false;
    group->OnAfterProcess = [&](TInstallContainer*) { groupAfterProcess = true; };
    // Runs while the group is still walking its helpers, so Second must not be processed, nor the
    // group's own after event fire.
    first->OnAfterProcess = [group](TInstallContainer*) { group->Free(); };
    Log.clear();
    top->TInstallContainer::Process();
    EXPECT_EQ(Log, (std::vector<String>{"process First", "process After"}));
    EXPECT_FALSE(groupAfterProcess);
    EXPECT_EQ(top->HelperCount(), 1);
    EXPECT_EQ(top->GetHelper(0), after);
}

TEST_F(ProcessPass, ADialogDestroyedDuringACallIsPassedOver) {
    auto* first = Dialog("First", Top);
    auto* second = Dialog("Second", Top);
    auto* third = Dialog("Third", Top);
    // The hook runs after First has recorded the call, so First is still in the log; Second is
    // freed before its turn and must not be touched.
    first->OnCallHook = [second](TInstallContainer*, int, TObject*) { second->Free(); };
    Log.clear();
    // Only dialogs that are direct helpers of Top answer; those under A, B and C stay silent.
    Top->SendComponentCall(Top, ccWelcome, nullptr);
    EXPECT_EQ(Log, (std::vector<String>{"First:-982", "Third:-982"}));
    EXPECT_EQ(third->Senders, (std::vector<TInstallContainer*>{Top}));
}

// ---- errors --------------------------------------------------------------------------------------

TEST_F(Containers, ErrorsOfTheHelperList) {
    // Three levels deep, so that adding Group to Leaf closes a circle through Sub, not only a
    // direct one.
    auto* group = Make<TTestGroup>("Group");
    auto* sub = Make<TTestGroup>("Sub", group);
    auto* leaf = Make<TTestGroup>("Leaf", sub);
    struct Case {
        std::function<void()> Action;
        String Message;
    };
    // Group has a single helper, so index 1 is the first beyond the end. The lambdas capture by
    // reference and must run while these locals live.
    const Case cases[] = {
        {[&] { group->GetHelper(1); },
         "Tried to reference a helper component in the following component: Group. The following index was used: 1"},
        {[&] { group->GetHelper(-1); },
         "Tried to reference a helper component in the following component: Group. The following index was used: -1"},
        {[&] { group->Comp(0, TCustomInstallFile::StaticClass()); },
         "Bad call to the Comp procedure which returns a TInstallObject for a TInstallContainer component. The "
         "parameters are probably reversed. Index: 0, ComponentType: TCustomInstallFile"},
        {[&] { group->AddHelper(nullptr); }, "Cannot add a blank base helper component to Group"},
        {[&] { group->AddHelper(group); }, "Circular reference"},
        {[&] { leaf->AddHelper(group); }, "Circular reference"},
        {[&] { leaf->SetDestDirType(ddInstallSourceDir); }, "That path specifier is not allowed for Leaf"},
        {[&] {
             // The owner releases the bare container even though RegisteredType throws.
             TOwned<TInstallContainer> bare(Construct<TInstallContainer>(nullptr));
             bare->RegisteredType();
         },
         "Class must declare a registered type"},
    };
    for (const Case& c : cases) {
        try {
            c.Action();
            ADD_FAILURE() << "no error: " << c.Message;
        } catch (const IEInstallContainer& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    EXPECT_EQ(leaf->DestDirType(), ddContainerDestDir);  // a refused value leaves the old one
    // The refused additions have left the list alone: Sub is still the only helper.
    EXPECT_EQ(group->HelperCount(), 1);
}

// The message of a bad Comp call is translated as every other, a translation whose
// placeholders do not fit giving way to the English text, and only once.
TEST_F(Containers, TheCompErrorIsTranslatedLikeEveryMessage) {
    cmp_TTranslator_Initialize();
    // This must match the engine's template exactly, placeholders included, because the translator
    // finds the German line through the English text.
    const String english =
        "Bad call to the Comp procedure which returns a TInstallObject for a TInstallContainer component. The "
        "parameters are probably reversed. Index: %d, ComponentType: %d";
    auto* group = Make<TTestGroup>("Group");
    auto* translator = Make<TTranslator>("Translator");
    translator->SetTranslateIntoLanguage(nlGerman);
    struct TCase {
        const char* German;
        String Message;
    };
    // The first German text takes both values. The second has one %s where a number comes first,
    // so it can't be formatted and the English message appears.
    const TCase cases[] = {
        {"Falscher Aufruf von Comp. Index: %d, Klasse: %d", "Falscher Aufruf von Comp. Index: 0, Klasse: TCustomInstallFile"},
        {"Falscher Aufruf von Comp: %s", "Bad call to the Comp procedure which returns a TInstallObject for a "
                                         "TInstallContainer component. The parameters are probably reversed. Index: "
                                         "0, ComponentType: TCustomInstallFile"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.German);
        // The formatted German text is an English one too: translated again, it would change.
        translator->FindLanguage(nlEnglish)->SetStringLines({"1;" + english, "2;" + c.Message});
        translator->FindLanguage(nlGerman)->SetStringLines({"1;" + String(c.German), "2;Noch einmal"});
        try {
            group->Comp(0, TCustomInstallFile::StaticClass());
            ADD_FAILURE() << "no error";
        } catch (const IEInstallContainer& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    translator->Free();
    cmp_TTranslator_Finalize();
}

TEST_F(Containers, DestroyingAContainerDetachesItsHelpers) {
    auto* group = Make<TTestGroup>("Group");
    auto* helper = Helper("H", rtInstallFile, -1, group);
    EXPECT_EQ(helper->DestDirType(), ddContainerDestDir);
    // The test root owns the helper, so it outlives the group and may still be read. Without a
    // container there is no directory to be relative to, and its type goes back to ddAbsolute.
    group->Free();
    EXPECT_EQ(helper->Container(), nullptr);
    EXPECT_EQ(helper->DestDirType(), ddAbsolute);
}

TEST_F(Containers, DistributeTypeWithAndWithoutInstall) {
    EXPECT_EQ(GetDistributeType(), dtTraditionalNet);
    auto* install = MakeInstall();
    EXPECT_EQ(GetDistributeType(), dtTraditional);
    EXPECT_THROW(install->SetDistributeType(dtWeb), IEInstall);  // only while designing or reading
    // Stands for reading a form, the state in which the setter accepts a new value.
    install->SetLoading();
    install->SetDistributeType(dtWeb);
    EXPECT_EQ(GetDistributeType(), dtWeb);
}

TEST_F(Containers, OnlyOneInstall) {
    MakeInstall();
    // The owner is the same valid root as for the first TInstall, so the refusal is due to the
    // second instance alone.
    EXPECT_THROW(Construct<TInstall>(Root), IEInstall);
}

TEST_F(Containers, InstallFileListHoldsTheLivingFilesInCreationOrder) {
    auto* a = Make<TInstallFile>("A");
    auto* b = Make<TInstallFile>("B");
    auto* c = Make<TInstallFile>("C");
    b->Free();
    // Asserted before the items are read, so index 1 exists; freeing B has moved C there from 2.
    ASSERT_EQ(GlobalInstallFileList->Count(), 2);
    EXPECT_EQ(GlobalInstallFileList->Items(0), a);
    EXPECT_EQ(GlobalInstallFileList->Items(1), c);
    EXPECT_THROW(GlobalInstallFileList->Add(nullptr), IECustomInstallFileList);
}

TEST_F(Containers, FindComponentSetDirectoryTakesTheFirstEntryHoldingTheMarker) {
    TTempDir one("one"), two("two");
    WriteTextFile(two.File("N32V30.TXT"), "");
    // The private root starts empty, so the first searches find no SearchPath, whatever this
    // machine has registered.
    TPrivateRegistryRoot user(HKEY_CURRENT_USER);
    // A value from before the call shows that a failed search clears the result and does not leave
    // it as it was.
    String dir = "stale";
    EXPECT_FALSE(FindComponentSetDirectory(false, dir));
    EXPECT_EQ(dir, "");
    EXPECT_THROW(FindComponentSetDirectory(true, dir), IEbdeCannotFindNorvanePath);
    // The first directory exists but lacks the marker, so the search goes on. The second is listed
    // with a trailing backslash, which the returned path no longer has.
    user.Put("Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", one.Path() + ";" + two.Path() + "\\;x");
    EXPECT_TRUE(FindComponentSetDirectory(true, dir));
    EXPECT_EQ(dir, two.Path());
    user.Put("Software\\Borland\\C++Builder\\1.0\\Library", "SearchPath", one.Path());
    EXPECT_FALSE(FindComponentSetDirectory(false, dir));
    try {
        FindComponentSetDirectory(true, dir);
        ADD_FAILURE();
    } catch (const IEbdeCannotFindNorvanePath& e) {
        EXPECT_EQ(e.Message(), "Cannot find the the Norvane directory on the VCL library search path");
    }
}

// Makes Dir the process's current directory while it lives.
class TCurrentDirectory {
public:
    explicit TCurrentDirectory(const String& dir) {
        char buffer[MAX_PATH];
        DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
        // GetCurrentDirectoryA returns 0 on failure and the size it needs when the buffer is too
        // small; only a smaller count is the length of the path.
        if (n == 0 || n >= sizeof buffer) RaiseLastWin32Error("GetCurrentDirectory");
        FPrevious.assign(buffer, n);
        // If this throws, the destructor does not run, and none is needed, as the directory has
        // not changed.
        if (!SetCurrentDirectoryA(dir.c_str())) RaiseLastWin32Error("SetCurrentDirectory " + dir);
    }
    ~TCurrentDirectory() { SetCurrentDirectoryA(FPrevious.c_str()); }
    // A copy would set the directory back a second time, at the end of its own life.
    TCurrentDirectory(const TCurrentDirectory&) = delete;
    TCurrentDirectory& operator=(const TCurrentDirectory&) = delete;

private:
    String FPrevious;
};

TEST_F(Containers, FindComponentSetDirectorySkipsBlankEntries) {
    const char* const library = "Software\\Borland\\C++Builder\\1.0\\Library";
    TTempDir current("cwd"), marked("marked");
    // The marker lies in the current directory, where a blank entry taken as a relative path would
    // find it. A failed search therefore proves that blanks are skipped.
    WriteTextFile(current.File("N32V30.TXT"), "");
    // Declared after the temporary directory and so destroyed before it: Windows does not remove a
    // directory that is a process's current one.
    TCurrentDirectory inCurrent(current.Path());
    TPrivateRegistryRoot user(HKEY_CURRENT_USER);
    for (const char* searchPath : {";;", ";", " ; ", "\t;  "}) {
        user.Put(library, "SearchPath", searchPath);
        String dir = "stale";
        EXPECT_FALSE(FindComponentSetDirectory(false, dir)) << searchPath;
        EXPECT_EQ(dir, "") << searchPath;
        EXPECT_THROW(FindComponentSetDirectory(true, dir), IEbdeCannotFindNorvanePath) << searchPath;
    }
    WriteTextFile(marked.File("N32V30.TXT"), "");
    // Blank entries ahead of a real one must not end the search.
    user.Put(library, "SearchPath", ";  ;" + marked.Path());
    String dir;
    EXPECT_TRUE(FindComponentSetDirectory(false, dir));
    EXPECT_EQ(dir, marked.Path());
}

TEST_F(Containers, AProductNameThatNamesNoKeyOfItsOwnIsRefusedBeforeAnythingIsInstalled) {
    auto* install = MakeInstall();
    auto* helper = Helper("H", rtInstallFile, -1, install);
    // The name becomes the last part of the uninstall key: a blank one would name no key below
    // Uninstall, and a backslash would lead to a key one level deeper.
    for (const char* name : {"", "  ", "Vendor\\Product"}) {
        install->Information()->ProductName = name;
        Log.clear();
        EXPECT_THROW(helper->Install(), IEInstallContainer) << name;
        // Nothing was processed, so the refusal came before the helper did any work.
        EXPECT_EQ(std::count(Log.begin(), Log.end(), "process H"), 0);
    }
    EXPECT_EQ(ProductUninstallKey("Product"),
              "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Product");
}

}  // namespace
