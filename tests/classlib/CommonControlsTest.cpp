// The controls that wrap the common controls and the native edit, list and group
// boxes: what their windows show, the events they pass on, and their reading from
// form descriptions.
#include "TClasslibTest.h"
#include "TEdit.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "TImageList.h"
#include "TListBox.h"
#include "TOpenDialog.h"
#include "TProgressBar.h"
#include "TReader.h"
#include "TTreeView.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <commdlg.h>

namespace {

// Gives each test a fresh form as owner and parent of its controls. The static helpers ask the
// native windows directly, so a test can compare what a control holds with what its window shows.
class CommonControlsTest : public TClasslibTest {
protected:
    void SetUp() override {
        TClasslibTest::SetUp();
        Form = Construct<TForm>(Application);
        Form->SetBounds(0, 0, 300, 300);
    }
    // Undoes SetUp in reverse: the form goes first, while what the base class set up is still
    // there.
    void TearDown() override {
        FreeAndNil(Form);
        TClasslibTest::TearDown();
    }

    // The form is both owner, which frees the control, and parent, which hosts its window. No
    // window is asked for here: tests call HandleNeeded themselves, so they can set properties
    // before and after it exists.
    template <class T>
    T* Control(const String& name) {
        T* control = Construct<T>(Form);
        control->SetName(name);
        control->SetParent(Form);
        return control;
    }
    // Texts of more than 255 characters come back cut.
    static String WindowText(HWND window) {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    // LB_GETTEXT is told no buffer size, so an item must have at most 255 characters. For an index
    // out of range nothing is copied and the result is empty.
    static String ListText(HWND list, int index) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // A tree view keeps the index of the state image in bits 12 to 15 of the item state: 0x2000
    // shifted right by 12 gives 2. The result 0 means that no state image is shown.
    static int ShownState(TTreeView& tree, TTreeNode* node) {
        LRESULT state = SendMessageA(tree.Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node->ItemId()),
                                     TVIS_STATEIMAGEMASK);
        return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
    }

    TForm* Form = nullptr;
};

// A 48 x 16 bitmap file: three 16 x 16 images on a magenta ground.
String StripBitmap() {
    // Bitmap rows must fill a multiple of four bytes. 48 * 3 = 144 does so already, so the loop
    // below writes no padding; a width that is not a multiple of 4 would need some.
    const int width = 48, height = 16, stride = width * 3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = stride * height;
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly: 14 + 40 = 54 bytes. With 144 * 16 = 2304 bytes
    // of pixels the file size becomes 2358.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    String bits;
    // A positive biHeight means that the bottom row is stored first. That makes no difference
    // here, since rows 4 to 11 hold the squares and leave four rows free on either side.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inside = x % 16 > 3 && x % 16 < 12 && y > 3 && y < 12;
            // The length 3 is needed because the first literal starts with a zero byte, at which a
            // plain C string would end. The bytes are blue, green, red: a green square on magenta.
            bits += inside ? String("\x00\x80\x00", 3) : String("\xFF\x00\xFF", 3);
        }
    return String(reinterpret_cast<const char*>(&file), sizeof file) +
           String(reinterpret_cast<const char*>(&info), sizeof info) + bits;
}

String Hex(const String& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    String text;
    // The unsigned type matters: as a negative char, 0xFF would give a negative index into digits.
    // As it is, 0xFF becomes "FF".
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

}  // namespace

// ---- progress bar ------------------------------------------------------------------------

TEST_F(CommonControlsTest, AProgressBarHoldsItsPositionWithinItsRange) {
    auto* bar = Control<TProgressBar>("Bar");
    struct Case {
        int Given, Held;
    };
    // The same values are tried twice, since the limits must hold both while the control keeps the
    // position alone and once a native bar shows it.
    for (bool windowed : {false, true}) {
        if (windowed) bar->HandleNeeded();
        for (Case c : {Case{-1, 0}, Case{0, 0}, Case{57, 57}, Case{100, 100}, Case{101, 100}, Case{INT32_MAX, 100}}) {
            SCOPED_TRACE(c.Given);
            bar->SetPosition(c.Given);
            EXPECT_EQ(bar->Position(), c.Held);
        }
    }
    EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 100);
    bar->SetMax(50);  // a narrower range takes the position in
    EXPECT_EQ(bar->Position(), 50);
    // With FALSE, PBM_GETRANGE returns the upper limit; TRUE would ask for the lower one.
    EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETRANGE, FALSE, 0), 50);
    EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 50);
}

TEST_F(CommonControlsTest, AVerticalBarIsMadeWithItsStyleAndKeepsItsPosition) {
    auto* bar = Control<TProgressBar>("Gauge");
    bar->SetPosition(30);
    bar->HandleNeeded();
    // The window exists already, so the new style has to reach it without losing the position of
    // 30.
    bar->SetOrientation(pbVertical);
    EXPECT_TRUE(GetWindowLongA(bar->Handle(), GWL_STYLE) & PBS_VERTICAL);
    EXPECT_EQ(SendMessageA(bar->Handle(), PBM_GETPOS, 0, 0), 30);
}

// ---- edit box ------------------------------------------------------------------------------

TEST_F(CommonControlsTest, AnEditReportsEachChangeOnceWithOrWithoutAWindow) {
    auto* edit = Control<TEdit>("Edit");
    std::vector<String> changes;
    edit->OnChange = [&](TObject*) { changes.push_back(edit->Text()); };
    edit->SetText("before");
    // The new window takes over the text held so far. That must not count as a change, so "before"
    // is expected once in the list.
    edit->HandleNeeded();
    EXPECT_EQ(WindowText(edit->Handle()), "before");
    edit->SetText("by code");
    edit->SetText("by code");  // no change, no event
    SendMessageA(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
    EXPECT_EQ(changes, (std::vector<String>{"before", "by code", "typed"}));
    EXPECT_EQ(edit->Text(), "typed");
}

TEST_F(CommonControlsTest, AnEditShowsItsCaseAndReadOnlyState) {
    auto* edit = Control<TEdit>("Edit");
    edit->HandleNeeded();
    // Set after the window is made, so the existing window has to take on the new case before the
    // text arrives.
    edit->SetCharCase(ecLowerCase);
    edit->SetText("C:\\Program Files\\Ledger");
    EXPECT_EQ(WindowText(edit->Handle()), "c:\\program files\\ledger");
    edit->SetReadOnly(true);
    EXPECT_TRUE(GetWindowLongA(edit->Handle(), GWL_STYLE) & ES_READONLY);
}

// ---- list box --------------------------------------------------------------------------------

TEST_F(CommonControlsTest, ASortedListBoxKeepsItsWindowInTheOrderOfItsItems) {
    auto* list = Control<TListBox>("List");
    list->Items()->Add("Startup");
    list->Items()->Add("accessories");
    // The two items already present have to be sorted as well, not just the later ones.
    list->SetSorted(true);
    list->HandleNeeded();
    list->Items()->Add("Games");
    list->Items()->Insert(0, "zeta");  // a sorted list puts it where it belongs
    list->Items()->Add("Accessories");
    // The order ignores case: compared by bytes, "Games" would come before "accessories", as
    // capitals have the lower codes. Of the two that differ in case alone, the one added first
    // stays first.
    std::vector<String> expected{"accessories", "Accessories", "Games", "Startup", "zeta"};
    EXPECT_EQ(list->Items()->Lines(), expected);
    ASSERT_EQ(SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ListText(list->Handle(), i), expected[i]);
    // Removes "Accessories", so "Games" moves up from index 2 to 1 in the window too.
    list->Items()->Delete(1);
    EXPECT_EQ(ListText(list->Handle(), 1), "Games");
    list->Items()->Clear();
    EXPECT_EQ(SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0), 0);
}

TEST_F(CommonControlsTest, SelectingAnItemOfAListBoxIsAClick) {
    auto* list = Control<TListBox>("List");
    list->Items()->SetCommaText("one,two,three");
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->SetItemIndex(2);  // before the window: kept for it
    list->HandleNeeded();
    EXPECT_EQ(list->ItemIndex(), 2);
    list->SetItemIndex(1);
    EXPECT_EQ(clicks, 0);  // set by code: no click
    // A native list box reports a selection made by the user to its parent, with its own handle in
    // lParam. The message therefore goes to the form, which has to pass it on to the list.
    SendMessageA(Form->Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->Handle()));
    EXPECT_EQ(clicks, 1);
    // There are three items, so 7 is out of range and leaves nothing selected instead of throwing.
    list->SetItemIndex(7);
    EXPECT_EQ(list->ItemIndex(), -1);
}

// ---- tree view ----------------------------------------------------------------------------

TEST_F(CommonControlsTest, ATreeShowsItsNodesStatesAndDataAgainInANewWindow) {
    auto* tree = Control<TTreeView>("Tree");
    // Its address alone matters: the node must give back the same pointer, and the value is never
    // read.
    int data = 0;
    TTreeNode* root = tree->Items()->AddChildObject(nullptr, "Root", &data);
    TTreeNode* child = tree->Items()->AddChild(root, "Child");
    TTreeNode* grandchild = tree->Items()->AddChild(child, "Grandchild");
    // The states are set before there is a window, so the nodes have to hold them until their
    // items are made.
    root->SetStateIndex(1);
    child->SetStateIndex(2);
    tree->HandleNeeded();
    // With false the expansion stops at the root, which is why the child is still expected to be
    // collapsed further down.
    root->Expand(false);
    tree->SetSelected(child);
    EXPECT_EQ(ShownState(*tree, root), 1);
    EXPECT_EQ(ShownState(*tree, child), 2);
    EXPECT_EQ(ShownState(*tree, grandchild), 0);
    EXPECT_EQ(tree->NodeOf(child->ItemId()), child);

    tree->SetReadOnly(true);  // a style of the window's creation: the window is made again
    EXPECT_FALSE(GetWindowLongA(tree->Handle(), GWL_STYLE) & TVS_EDITLABELS);
    // ShownState asks the node for its ItemId at each call. That is essential here, because item
    // handles of the destroyed window mean nothing in the new one.
    EXPECT_EQ(ShownState(*tree, root), 1);
    EXPECT_EQ(ShownState(*tree, child), 2);
    EXPECT_TRUE(root->Expanded());
    EXPECT_FALSE(child->Expanded());
    EXPECT_EQ(tree->Selected(), child);
    EXPECT_EQ(tree->Items()->GetFirstNode()->Data(), &data);
    // The nodes must also be tied to their new items, so that a later change reaches the window
    // now shown.
    child->SetStateIndex(1);
    EXPECT_EQ(ShownState(*tree, child), 1);
}

TEST_F(CommonControlsTest, ATreeTellsSelectionChangesButNotThoseOfClearingIt) {
    auto* tree = Control<TTreeView>("Tree");
    std::vector<String> changes;
    // A null node is recorded as "none", so an event for a lost selection would show up in the
    // list and fail the comparison.
    tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node ? node->Text() : "none"); };
    tree->HandleNeeded();
    TTreeNode* a = tree->Items()->AddChild(nullptr, "A");
    TTreeNode* b = tree->Items()->AddChild(nullptr, "B");
    tree->SetSelected(a);
    // Selects B in the window itself, past SetSelected. Both ways have to raise OnChange, unlike
    // the list box, where a selection by code raises no click.
    SendMessageA(tree->Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b->ItemId()));
    tree->Items()->Clear();
    EXPECT_EQ(changes, (std::vector<String>{"A", "B"}));
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(CommonControlsTest, AClickOnATreeReachesItsOnClick) {
    auto* tree = Control<TTreeView>("Tree");
    int clicks = 0;
    tree->OnClick = [&](TObject*) { ++clicks; };
    // A tree view tells its parent of a click by WM_NOTIFY, so the form receives it and has to
    // find the tree by the window handle in the header, as the id is 0.
    NMHDR header{tree->Handle(), 0, static_cast<UINT>(NM_CLICK)};
    SendMessageA(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(clicks, 1);
}

// ---- form descriptions ----------------------------------------------------------------------

TEST_F(CommonControlsTest, TheControlsAreReadFromAFormDescription) {
    TForm* form = Construct<TForm>(Application);
    // With the form's window made first, the tree makes its own while it is read,
    // before the image list after it is read.
    form->HandleNeeded();
    // The order in the text matters. Tree names Images before that object exists, so the reference
    // can be settled only later; CharCase stands before Text and Sorted before Items, so both have
    // to act on values that follow them.
    ReadComponentText(form,
                      "object Form1: TForm\n"
                      "  object Box: TGroupBox\n"
                      "    Caption = 'Destination Directory'\n"
                      "    object Dir: TEdit\n      CharCase = ecLowerCase\n      ReadOnly = True\n"
                      "      Text = 'C:\\Apps'\n    end\n"
                      "  end\n"
                      "  object Tree: TTreeView\n    HideSelection = False\n    Indent = 23\n    ReadOnly = True\n"
                      "    StateImages = Images\n  end\n"
                      "  object List: TListBox\n    ItemHeight = 14\n    Sorted = True\n"
                      "    Items.Strings = (\n      'b'\n      'a')\n  end\n"
                      "  object Bar: TProgressBar\n    Max = 10\n    Position = 50\n    Orientation = pbVertical\n  end\n"
                      "  object Images: TImageList\n    Bitmap = {" +
                          Hex(StripBitmap()) +
                          "}\n  end\n"
                          "  object Open: TOpenDialog\n    FileName = '*.'\n    Options = [ofHideReadOnly, ofNoValidate]\n"
                          "  end\n"
                          "end\n");
    auto* tree = dynamic_cast<TTreeView*>(form->FindComponent("Tree"));
    // The test stops here if the tree is missing, since the lines below dereference it.
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->StateImages(), form->FindComponent("Images"));
    EXPECT_EQ(tree->StateImages()->Count(), 3);
    EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETINDENT, 0, 0), 23);
    EXPECT_TRUE(GetWindowLongA(tree->Handle(), GWL_STYLE) & TVS_SHOWSELALWAYS);
    auto shown = reinterpret_cast<HIMAGELIST>(SendMessageA(tree->Handle(), TVM_GETIMAGELIST, TVSIL_STATE, 0));
    // The window has to use the very image list of the component, not a copy with a handle of its
    // own.
    EXPECT_EQ(shown, tree->StateImages()->Handle());
    EXPECT_EQ(ImageList_GetImageCount(shown), 3);
    auto* list = dynamic_cast<TListBox*>(form->FindComponent("List"));
    EXPECT_EQ(list->Items()->Lines(), (std::vector<String>{"a", "b"}));
    auto* bar = dynamic_cast<TProgressBar*>(form->FindComponent("Bar"));
    EXPECT_EQ(bar->Position(), 10);  // held within the range read after it
    auto* dir = dynamic_cast<TEdit*>(form->FindComponent("Dir"));
    // Dir is nested in Box, which makes Box its parent, yet the form finds it by name because
    // components read from a description belong to the form.
    EXPECT_EQ(dir->Parent(), form->FindComponent("Box"));
    EXPECT_EQ(dir->Text(), "c:\\apps");
    auto* open = dynamic_cast<TOpenDialog*>(form->FindComponent("Open"));
    EXPECT_EQ(open->FileName(), "*.");
    // OFN_EXPLORER is expected although the description does not list it among the options.
    EXPECT_EQ(open->Flags() & (OFN_NOVALIDATE | OFN_HIDEREADONLY | OFN_EXPLORER),
              static_cast<DWORD>(OFN_NOVALIDATE | OFN_HIDEREADONLY | OFN_EXPLORER));

    // Freeing the image list leaves the tree without state images.
    FreeObject(tree->StateImages());
    // The tree has to be told of the freeing, or it would keep a dangling pointer and its window
    // the handle of a destroyed list.
    EXPECT_EQ(tree->StateImages(), nullptr);
    EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
    // This form is local to the test and not the fixture's Form, so TearDown does not free it.
    form->Free();
}

TEST_F(CommonControlsTest, AnImageListRefusesBytesThatAreNoBitmap) {
    auto* images = Construct<TImageList>(Form);
    EXPECT_EQ(images->Count(), 0);
    EXPECT_ANY_THROW(images->SetBitmap("not a bitmap file"));
    images->SetBitmap(StripBitmap());
    EXPECT_EQ(images->Count(), 3);
    // The strip is 48 pixels wide: 48 / 16 = 3 pictures before and 48 / 8 = 6 now. The list
    // therefore has to keep the whole bitmap, not just the pictures cut from it.
    images->SetWidth(8);  // the pictures are cut again at the new size
    EXPECT_EQ(images->Count(), 6);
}
