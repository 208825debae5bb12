/*
 * Reads components from their text description, writes them back and checks both the results and
 * the error messages. TGadget publishes one property of each kind the tests need, with TDetails
 * and TPart as its nested object and collection item, and TBoard is the root that holds gadgets
 * and supplies the event method. Each class lists its properties in Publish, which is what the
 * reader and writer work from. The fixture registers the component classes before every test and
 * collects the names of components as their Loaded runs. A read fills a root that the test has
 * already constructed and makes only the nested components itself.
 */
#include "Exception.h"
#include "TCollection.h"
#include "TComponent.h"
#include "TPropertyTable.h"
#include "TReader.h"
#include "TStrings.h"
#include "TWriter.h"

#include <gtest/gtest.h>

namespace {

enum TColour { coRed, coGreen, coBlue };
// The names stand in the order of the enumerators, so the two lists must be changed together:
// coBlue is 2 and its name is the third.
const TEnumInfo ColourInfo{{"coRed", "coGreen", "coBlue"}};
// Size uses these in both directions: szLarge is read as 100, and 100 is written as szLarge.
const TIntIdents SizeIdents{{{"szSmall", 1}, {"szLarge", 100}}};

// Loaded has no access to the fixture, so the log is reached through this pointer. While it is
// null nothing is logged.
std::vector<String>* LoadedLog = nullptr;

class TDetails : public TPersistent {
    DECLARE_CLASS(TDetails, TPersistent)
public:
    String Maker = "Default Maker";
    int Level = 0;
    TStringList Notes;

    static void Publish(TPropertyTable& t) {
        TPublisher<TDetails> p(t);
        p.Str("Maker", &TDetails::Maker, &TDetails::Maker);
        // The last argument is the default that the writer leaves out, so it must equal the
        // member's initial value. With an initial value of 5 and a default of 0, a Level of 0
        // would not be written and would come back as 5.
        p.Integer("Level", &TDetails::Level, &TDetails::Level, 0);
        // Hands out the address of the member, so the list is filled in place and still belongs to
        // TDetails.
        p.Object("Notes", [](TDetails& d) { return &d.Notes; });
    }
};
IMPLEMENT_CLASS(TDetails, TPersistent, &TDetails::Publish)

class TPart : public TCollectionItem {
    DECLARE_CLASS(TPart, TCollectionItem)
public:
    String Title;
    int Weight = 1;
    static void Publish(TPropertyTable& t) {
        TPublisher<TPart> p(t);
        p.Str("Title", &TPart::Title, &TPart::Title);
        p.Integer("Weight", &TPart::Weight, &TPart::Weight, 1);
    }
};
IMPLEMENT_CLASS(TPart, TCollectionItem, &TPart::Publish)

class TGadget : public TComponent {
    DECLARE_CLASS(TGadget, TComponent)
public:
    bool Enabled = true;
    TColour Colour = coRed;
    // Reading replaces the set and does not add to it: [coGreen, coBlue] must drop this initial
    // coRed.
    TSet<TColour> Mix{coRed};
    int Size = 1;
    int Order = -1;
    double Ratio = 0.5;
    String Caption;
    String Blob;
    TGadget* Partner = nullptr;
    TDetails Details;
    // TPart is not among the registered classes; the collection makes its items through this
    // function.
    TCollection Parts{TPart::StaticClass(), [] { return new TPart(); }};
    TEvent<TObject*> OnPing;
    bool PartnerKnownAtLoaded = false;

    static void Publish(TPropertyTable& t) {
        TPublisher<TGadget> p(t);
        p.Boolean("Enabled", &TGadget::Enabled, &TGadget::Enabled, true);
        p.Enum<TColour>("Colour", ColourInfo, &TGadget::Colour, &TGadget::Colour, coRed);
        p.Set<TColour>("Mix", ColourInfo, &TGadget::Mix, &TGadget::Mix, TSet<TColour>{coRed});
        p.Integer("Size", &TGadget::Size, &TGadget::Size, 1, &SizeIdents);
        p.Integer("Order", &TGadget::Order, &TGadget::Order);  // no default: always written
        p.Float("Ratio", &TGadget::Ratio, &TGadget::Ratio, 0.5);
        p.Str("Caption", &TGadget::Caption, &TGadget::Caption);
        p.Binary("Blob", &TGadget::Blob, &TGadget::Blob);
        // Goes through the setter and not straight to the field, so that a partner read from a
        // description is also asked for its free notification.
        p.Reference<TGadget>("Partner", &TGadget::Partner, &TGadget::SetPartner);
        p.Object("Details", [](TGadget& g) { return &g.Details; });
        p.Collection("Parts", [](TGadget& g) { return &g.Parts; });
        p.Event("OnPing", &TGadget::OnPing);
    }

    void SetPartner(TGadget* partner) {
        Partner = partner;
        // A partner may have another owner, and then only this request brings the news of its end.
        // Requests to former partners are not withdrawn, but Notification compares with the
        // current Partner and so ignores them.
        if (partner) partner->FreeNotification(this);
    }

protected:
    void Loaded() override {
        inherited::Loaded();
        PartnerKnownAtLoaded = Partner != nullptr;
        if (LoadedLog) LoadedLog->push_back(Name());
    }
    void Notification(TComponent* c, TOperation op) override {
        inherited::Notification(c, op);
        // Without this Partner would point to a freed gadget. First and Second refer to each
        // other, so whichever goes first is still held by the other.
        if (op == opRemove && c == Partner) Partner = nullptr;
    }
};
IMPLEMENT_COMPONENT(TGadget, TComponent, &TGadget::Publish)

class TBoard : public TComponent {
    DECLARE_CLASS(TBoard, TComponent)
public:
    int Pings = 0;
    String Title;
    void Create(TComponent* owner) override {
        inherited::Create(owner);
        // Ties the text name to the method, as C++ cannot look one up by name at run time. Done in
        // Create, it is in place before a description with "OnPing = BoardPing" is read into the
        // board.
        PublishMethod("BoardPing", &TBoard::BoardPing);
    }
    void BoardPing(TObject*) { ++Pings; }
    static void Publish(TPropertyTable& t) {
        TPublisher<TBoard> p(t);
        p.Str("Title", &TBoard::Title, &TBoard::Title);
    }

protected:
    void Loaded() override {
        inherited::Loaded();
        if (LoadedLog) LoadedLog->push_back(Name());
    }
};
IMPLEMENT_COMPONENT(TBoard, TComponent, &TBoard::Publish)

class FormDescription : public ::testing::Test {
protected:
    // The nested objects are named by class in the text, so their classes must be registered
    // before anything is read.
    void SetUp() override {
        RegisterClass(TGadget::StaticClass());
        RegisterClass(TBoard::StaticClass());
        LoadedLog = &Log;
    }
    // Log dies with the fixture, so the pointer must not outlast it.
    void TearDown() override { LoadedLog = nullptr; }
    std::vector<String> Log;
};

// First refers to Second before that is declared, and the axle item leaves out its Weight, which
// then stays 1. In the Caption a doubled quote stands for one quote and #13#10 between the quoted
// parts are two characters, while the #1 inside the quotes is plain text.
const char* const kBoard =
    "object Board1: TBoard\r\n"
    "  Title = 'Main board'\r\n"
    "  object First: TGadget\r\n"
    "    Enabled = False\r\n"
    "    Colour = coBlue\r\n"
    "    Mix = [coGreen, coBlue]\r\n"
    "    Size = szLarge\r\n"
    "    Order = 10\r\n"
    "    Ratio = 2.25\r\n"
    "    Caption = 'It''s #1'#13#10'second line'\r\n"
    "    Blob = {\r\n"
    "      00FF10}\r\n"
    "    Partner = Second\r\n"
    "    Details.Maker = 'Acme'\r\n"
    "    Details.Level = 3\r\n"
    "    Details.Notes.Strings = (\r\n"
    "      'one'\r\n"
    "      'two')\r\n"
    "    Parts = <\r\n"
    "      item\r\n"
    "        Title = 'wheel'\r\n"
    "        Weight = 4\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Title = 'axle'\r\n"
    "      end>\r\n"
    "    OnPing = BoardPing\r\n"
    "  end\r\n"
    "  object Second: TGadget\r\n"
    "    Order = 20\r\n"
    "    Partner = First\r\n"
    "  end\r\n"
    "end\r\n";

}  // namespace

TEST_F(FormDescription, ReadsEveryKindOfPropertyAndResolvesLaterReferences) {
    TOwned<TBoard> board(Construct<TBoard>(nullptr));
    ReadComponentText(board.get(), kBoard);

    ASSERT_EQ(board->ComponentCount(), 2);
    auto* first = dynamic_cast<TGadget*>(board->FindComponent("First"));
    auto* second = dynamic_cast<TGadget*>(board->FindComponent("Second"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(board->Name(), "Board1");
    EXPECT_EQ(board->Title, "Main board");
    EXPECT_FALSE(first->Enabled);
    EXPECT_EQ(first->Colour, coBlue);
    EXPECT_EQ(first->Mix, (TSet<TColour>{coGreen, coBlue}));
    EXPECT_EQ(first->Size, 100);
    EXPECT_EQ(first->Order, 10);
    EXPECT_DOUBLE_EQ(first->Ratio, 2.25);
    EXPECT_EQ(first->Caption, "It's #1\r\nsecond line");
    // The length is given because the first byte is zero; as a plain C string it would be empty.
    EXPECT_EQ(first->Blob, String("\x00\xFF\x10", 3));
    EXPECT_EQ(first->Partner, second);  // stands later in the resource
    EXPECT_EQ(second->Partner, first);
    EXPECT_EQ(first->Details.Maker, "Acme");
    EXPECT_EQ(first->Details.Notes.Text(), "one\r\ntwo\r\n");
    ASSERT_EQ(first->Parts.Count(), 2);
    EXPECT_EQ(static_cast<TPart*>(first->Parts.Items(0))->Weight, 4);
    EXPECT_EQ(static_cast<TPart*>(first->Parts.Items(1))->Title, "axle");
    // The event sits on the gadget but runs a method of the board: the name is looked up in the
    // root being read.
    first->OnPing(first);
    EXPECT_EQ(board->Pings, 1);
}

TEST_F(FormDescription, LoadedRunsInResourceOrderAfterEveryReferenceIsResolved) {
    TOwned<TBoard> board(Construct<TBoard>(nullptr));
    ReadComponentText(board.get(), kBoard);
    EXPECT_EQ(Log, (std::vector<String>{"Board1", "First", "Second"}));
    auto* first = static_cast<TGadget*>(board->FindComponent("First"));
    // First names a component that stands after it, so this holds only if references are resolved
    // before the first Loaded runs.
    EXPECT_TRUE(first->PartnerKnownAtLoaded);
    EXPECT_FALSE(first->IsLoading());
    EXPECT_FALSE(board->IsLoading());
}

TEST_F(FormDescription, WriterRoundTripsTheDescriptionUnchanged) {
    TOwned<TBoard> board(Construct<TBoard>(nullptr));
    ReadComponentText(board.get(), kBoard);
    String written = WriteComponentText(board.get());

    TOwned<TBoard> again(Construct<TBoard>(nullptr));
    ReadComponentText(again.get(), written);
    // Compares two written texts, so it catches what is lost between writing and reading. What the
    // first write must contain is checked by the searches below.
    EXPECT_EQ(WriteComponentText(again.get()), written);
    // Defaults are not written, values without a stored default always are.
    EXPECT_EQ(written.find("Weight = 1"), String::npos);
    EXPECT_NE(written.find("Order = 20"), String::npos);
    // Second has Enabled at its default of True and First has it False, so the text "Enabled =
    // True" may appear nowhere.
    EXPECT_EQ(written.find("Enabled = True"), String::npos);
    EXPECT_NE(written.find("Size = szLarge"), String::npos);
    EXPECT_NE(written.find("Caption = 'It''s #1'#13#10'second line'"), String::npos);
}

TEST_F(FormDescription, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"object B: TBoard\n  object G: TNoSuchClass\n  end\nend\n", "Class TNoSuchClass not found on line 2"},
        {"object B: TBoard\n  Title = 'x'\n  Colour = coRed\nend\n", "Property Colour does not exist in TBoard on line 3"},
        {"object B: TBoard\n  object G: TGadget\n    Colour = coPurple\n  end\nend\n",
         "Invalid property value coPurple for Colour on line 3"},
        {"object B: TBoard\n  object G: TGadget\n    Partner = Nobody\n  end\nend\n",
         "Unresolved reference Nobody in G.Partner on line 3"},
        {"object B: TBoard\n  Title = 'unterminated\nend\n", "Unterminated string on line 2"},
        {"object B: TBoard\n  Title = 'x'\n", "'end' expected on line 3"},
        {"object B: TBoard\n  object G: TGadget\n    OnPing = Missing\n  end\nend\n",
         "Method Missing not found for OnPing on line 3"},
        {"object B: TGadget\nend\n", "The description is of class TGadget, not TBoard on line 1"},
        // A number that the property's type cannot hold is refused, never wrapped.
        {"object B: TBoard\n  object G: TGadget\n    Size = 4294967396\n  end\nend\n",
         "Property value 4294967396 is out of range for Size on line 3"},
        {"object B: TBoard\n  object G: TGadget\n\n    Order = -2147483649\n  end\nend\n",
         "Property value -2147483649 is out of range for Order on line 4"},
    };
    for (const Case& c : cases) {
        // A new board for each text, so nothing that a failed read has already set reaches the
        // next case.
        TOwned<TBoard> board(Construct<TBoard>(nullptr));
        try {
            ReadComponentText(board.get(), c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(FormDescription, AFailedReadLeavesNoHalfReadComponents) {
    TOwned<TBoard> board(Construct<TBoard>(nullptr));
    const char* text =
        "object B: TBoard\n"
        "  object G1: TGadget\n"
        "  end\n"
        "  object G2: TGadget\n"
        "    Partner = Nobody\n"
        "  end\n"
        "end\n";
    EXPECT_THROW(ReadComponentText(board.get(), text), EReadError);
    // G1 is complete and has no fault of its own, but it must go as well. The read fails on an
    // unresolved reference, when both gadgets already exist.
    EXPECT_EQ(board->ComponentCount(), 0);
    EXPECT_FALSE(board->IsLoading());
}

TEST_F(FormDescription, DeepNestingIsRefusedNotRecursedInto) {
    String text = "object B: TBoard\n  Title = 'x'\n  object G: TGadget\n    Caption = 'y'\n";
    String list = "    Details.Notes.Strings = ";
    // None of the brackets is closed, so the depth has to be noticed while they are still being
    // opened. A parser that called itself for each without a limit could use up the stack.
    for (int i = 0; i < 200; ++i) list += "(";
    text += list + "\n";
    TOwned<TBoard> board(Construct<TBoard>(nullptr));
    try {
        ReadComponentText(board.get(), text);
        FAIL();
    } catch (const EParserError& e) {
        // Only part of the message is compared, which leaves the depth limit and the line number
        // open.
        EXPECT_NE(e.Message().find("nested too deeply"), String::npos);
    }
}

TEST_F(FormDescription, EmptyStoredListsAndBinariesReadBack) {
    TOwned<TBoard> board(Construct<TBoard>(nullptr));
    // Here the closing bracket follows the opening one directly, so the reader must accept a list
    // and a binary value without a first element.
    ReadComponentText(board.get(),
                      "object B: TBoard\n  object G: TGadget\n    Blob = {}\n    Details.Notes.Strings = ()\n"
                      "  end\nend\n");
    auto* g = static_cast<TGadget*>(board->FindComponent("G"));
    EXPECT_TRUE(g->Blob.empty());
    EXPECT_EQ(g->Details.Notes.Count(), 0);
}
