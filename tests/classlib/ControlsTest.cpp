// The standard controls read from a form description (the program's resource
// TCONTROLSFORM): their windows, their alignment, the description written back, and
// the buttons that end a modal form, driven by messages posted to known windows.
#include "TBevel.h"
#include "TBitBtn.h"
#include "TButton.h"
#include "TClasslibTest.h"
#include "TDrawing.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TReader.h"
#include "TRichEdit.h"
#include "TStream.h"
#include "TTabControl.h"
#include "TWriter.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Constructing this class gives a form already filled from the resource, so a test can look up its
// controls at once.
class TControlsForm : public TForm {
    DECLARE_CLASS(TControlsForm, TForm)
public:
    template <class T>
    T* Find(const String& name) const {
        // A dynamic_cast of null gives null, so a missing name and a control of another type both
        // end in the exception, and callers can use the result unchecked.
        auto* c = dynamic_cast<T*>(FindComponent(name));
        if (!c) throw Exception("No " + name);
        return c;
    }
};
IMPLEMENT_COMPONENT(TControlsForm, TForm, nullptr)

String ResourceText(const char* name) {
    // The string gets its full length from the stream first, because ReadBuffer writes into
    // storage that must already exist.
    TResourceStream stream(GetModuleHandleA(nullptr), name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    String text(static_cast<size_t>(stream.Size()), '\0');
    stream.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

// The description as the writer puts it: CR LF after every line.
String WithCrLf(const String& text) {
    String out;
    for (char c : text) {
        // Dropping each CR and adding one before each LF gives the same result for both line
        // endings: "a\nb" and "a\r\nb" both become "a\r\nb".
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

RECT ChildRect(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // A RECT is laid out as two POINTs, hence the count of 2. The null source stands for the
    // screen, so the result is in the parent's client coordinates, the ones that Left and Top use.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The control's name goes into each failure message, since the reported line is in this helper and
// not in the calling test.
void ExpectBounds(TControl* c, int left, int top, int width, int height) {
    EXPECT_EQ(c->Left(), left) << c->Name();
    EXPECT_EQ(c->Top(), top) << c->Name();
    EXPECT_EQ(c->Width(), width) << c->Name();
    EXPECT_EQ(c->Height(), height) << c->Name();
}

class ControlsTest : public TClasslibTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the class is registered only
        // while the base fixture is in place.
        TClasslibTest::SetUp();
        RegisterClass(TControlsForm::StaticClass());
    }
    void TearDown() override {
        UnRegisterClass(TControlsForm::StaticClass());
        TClasslibTest::TearDown();
    }

    // Application is the owner, so tests can hold a plain pointer; the modal test makes a form for
    // each case and frees them itself.
    TControlsForm* MakeForm() { return Construct<TControlsForm>(Application); }
};

// A stream that fails after its first block.
class TFailingStream : public TStream {
public:
    int32_t Read(void* buffer, int32_t count) override {
        // The counter is raised after the comparison, so the first call passes with 0 and the
        // second throws.
        if (FReads++ > 0) throw EReadError("Disk gone");
        const char text[] = "{\\rtf1 Hello";
        // The size leaves out the terminating zero: at most 12 bytes are handed over, fewer if the
        // caller asks for fewer. The RTF group in them is still open.
        int32_t n = std::min<int32_t>(count, sizeof text - 1);
        memcpy(buffer, text, n);
        return n;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, TSeekOrigin) override { return 0; }

private:
    int FReads = 0;
};

}  // namespace


TEST_F(ControlsTest, ReadFromTheDescriptionAlignedAndWrittenBackUnchanged) {
    TControlsForm* form = MakeForm();
    // Comparing the complete text covers the order and layout of the properties as well as their
    // values. It comes first, before anything else touches the form.
    EXPECT_EQ(WriteComponentText(form), WithCrLf(ResourceText("TCONTROLSFORM")));

    auto* cancel = form->Find<TBitBtn>("CancelBtn");
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(cancel->ModalResult(), mrCancel);
    // The bitmap holds two glyphs side by side, so each is 4 / 2 = 2 pixels wide.
    EXPECT_EQ(cancel->Glyph()->Width(), 4);
    EXPECT_EQ(cancel->NumGlyphs(), 2);
    EXPECT_EQ(form->Find<TImage>("ThemeBitmap")->Picture()->Width(), 2);
    EXPECT_EQ(form->Find<TMemo>("Memo1")->Lines()->Text(), "First line\r\nSecond line\r\n");
    // The reference in the description has to become a pointer to the very same memo object.
    EXPECT_EQ(form->Find<TLabel>("Label3")->FocusControl(), form->Find<TMemo>("Memo1"));
    EXPECT_EQ(form->Find<TTabControl>("Tabs")->Tabs()->Count(), 2);
    EXPECT_EQ(form->Find<TTabControl>("Tabs")->TabIndex(), 1);
    // The tab order is the one the description gives, not the order of reading.
    const auto& tabs = form->Find<TPanel>("Panel3")->TabList();
    // An assertion that ends the test, because the lines after it index the list.
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0]->Name(), "CancelBtn");
    EXPECT_EQ(tabs[1]->Name(), "OkBtn");
    EXPECT_EQ(tabs[2]->Name(), "AbortBtn");
}

TEST_F(ControlsTest, WindowsFollowTheAlignmentAndItsChanges) {
    TControlsForm* form = MakeForm();
    auto* panel3 = form->Find<TPanel>("Panel3");
    auto* memo = form->Find<TMemo>("Memo1");
    auto* label2 = form->Find<TLabel>("Label2");
    auto* label3 = form->Find<TLabel>("Label3");
    form->HandleNeeded();
    // A braced list in a range-for needs elements of one type, so the pointers to derived classes
    // are cast to TWinControl*.
    for (TWinControl* c : {static_cast<TWinControl*>(panel3), form->Find<TWinControl>("Panel4"),
                           static_cast<TWinControl*>(memo), form->Find<TWinControl>("Agreement")}) {
        RECT r = ChildRect(c->Handle());
        EXPECT_EQ(r.left, c->Left()) << c->Name();
        EXPECT_EQ(r.top, c->Top()) << c->Name();
        EXPECT_EQ(r.right - r.left, c->Width()) << c->Name();
        EXPECT_EQ(r.bottom - r.top, c->Height()) << c->Name();
    }

    // A larger form: the bottom panel goes down, the client controls grow.
    form->SetBounds(0, 0, 570, 468);
    // The panel keeps its height of 52 and sits at the bottom: 468 - 52 = 416, which is also the
    // height left for Panel4.
    ExpectBounds(panel3, 0, 416, 570, 52);
    ExpectBounds(form->Find<TControl>("Panel4"), 136, 0, 434, 416);
    ExpectBounds(label3, 8, 394, 418, 14);
    // The memo ends at 50 + 284 = 334. The 60 pixels from there to label3 at 394 belong to
    // Agreement.
    ExpectBounds(memo, 8, 50, 418, 284);
    RECT r = ChildRect(memo->Handle());
    EXPECT_EQ(r.bottom - r.top, 284);

    // A hidden control gives its place to the others, and takes it back when shown.
    label2->Hide();
    // label2 takes 14 pixels above the memo, so without it the top moves from 50 to 36 and the
    // height grows from 284 to 298; the bottom stays at 334.
    ExpectBounds(memo, 8, 36, 418, 298);
    label2->Show();
    ExpectBounds(memo, 8, 50, 418, 284);
    auto* agreement = form->Find<TRichEdit>("Agreement");
    agreement->Hide();
    // The memo gains the 60 pixels of Agreement: 284 + 60 = 344.
    ExpectBounds(memo, 8, 50, 418, 344);
    // Measured on the real window, which must follow the stored bounds: 50 + 344 = 394, where
    // label3 begins.
    EXPECT_EQ(ChildRect(memo->Handle()).bottom, 394);
    agreement->Show();
    ExpectBounds(memo, 8, 50, 418, 284);
    // So does one that stops being aligned.
    form->Find<TControl>("Panel2")->SetAlign(alNone);
    // Panel4 takes over the 136 pixels at the left, so its width becomes 434 + 136 = 570.
    ExpectBounds(form->Find<TControl>("Panel4"), 0, 0, 570, 416);
}

TEST_F(ControlsTest, ButtonsAndKeysEndTheModalForm) {
    // Each case queues its input through Drive before the form is shown, then names the result
    // with which ShowModal must return.
    struct TCase {
        String Name;
        std::function<void(TControlsForm&)> Drive;
        TModalResult Expected;
    };
    auto post = [](TWinControl* target, UINT msg, WPARAM wParam, LPARAM lParam = 0) {
        // Posted, not sent: the message waits in the queue until the loop in ShowModal fetches it.
        // A sent message would be handled before the form is modal.
        Win32Check(PostMessageA(target->Handle(), msg, wParam, lParam), "PostMessage");
    };
    auto click = [&](TControlsForm& f, const char* button) {
        auto* b = f.Find<TButton>(button);
        // Windows tells the parent of a button about a click, so the message goes to the parent's
        // window and carries the button's handle in lParam.
        post(b->Parent(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(b->Handle()));
    };
    const std::vector<TCase> cases = {
        {"click of a button", [&](TControlsForm& f) { click(f, "AbortBtn"); }, mrAbort},
        {"Enter on a panel goes to the default button",
         [&](TControlsForm& f) { post(f.Find<TPanel>("Panel4"), WM_KEYDOWN, VK_RETURN); }, mrOk},
        {"Enter on a button clicks that button",
         [&](TControlsForm& f) { post(f.Find<TBitBtn>("CancelBtn"), WM_KEYDOWN, VK_RETURN); }, mrCancel},
        {"Escape goes to the cancel button",
         [&](TControlsForm& f) { post(f.Find<TMemo>("Memo1"), WM_KEYDOWN, VK_ESCAPE); }, mrCancel},
        {"Enter in a memo stays there",
         [&](TControlsForm& f) {
             // The key is queued ahead of the click. If it reached the default button, the form
             // would end with mrOk and not with mrAbort.
             post(f.Find<TMemo>("Memo1"), WM_KEYDOWN, VK_RETURN);
             click(f, "AbortBtn");
         },
         mrAbort},
        {"a hidden default button takes no Enter",
         [&](TControlsForm& f) {
             // Hidden before the key is posted. The click that follows ends the form, since the
             // Enter itself is expected to have no effect.
             f.Find<TButton>("OkBtn")->Hide();
             post(f.Find<TPanel>("Panel4"), WM_KEYDOWN, VK_RETURN);
             click(f, "AbortBtn");
         },
         mrAbort},
        {"Alt with the accelerator clicks the button",
         [&](TControlsForm& f) { post(f.Find<TPanel>("Panel4"), WM_SYSCHAR, 'n'); }, mrOk},
    };
    for (const TCase& c : cases) {
        // A new form for each case, because a case may hide a button and each one leaves a modal
        // result behind.
        TControlsForm* form = MakeForm();
        int clicks = 0;
        TModalResult seenByHandler = mrNone;
        // The handler refers to locals of this pass of the loop; the form is freed at the end of
        // the same pass, before they go.
        form->Find<TButton>("AbortBtn")->OnClick = [&](TObject*) {
            ++clicks;
            seenByHandler = form->ModalResult();
        };
        c.Drive(*form);
        EXPECT_EQ(form->ShowModal(), c.Expected) << c.Name;
        // The other cases end through a different button, so the handler on AbortBtn has nothing
        // to report there.
        if (c.Expected == mrAbort) {
            EXPECT_EQ(clicks, 1) << c.Name;
            EXPECT_EQ(seenByHandler, mrAbort) << c.Name;  // the form's result is set before OnClick
        }
        // Freed only after the checks, as the handler and the driving code both work on this form.
        form->Free();
    }
}

TEST_F(ControlsTest, TabControlSelectsQuietlyAndAsksBeforeTheUsersChange) {
    TControlsForm* form = MakeForm();
    auto* tabs = form->Find<TTabControl>("Tabs");
    int changes = 0, askings = 0;
    bool allow = false;
    tabs->OnChange = [&](TObject*) { ++changes; };
    // The answer travels back through the reference parameter; allow is read at each call, so the
    // test can change its mind between two notifications.
    tabs->OnChanging = [&](TObject*, bool& allowChange) {
        ++askings;
        allowChange = allow;
    };
    form->HandleNeeded();
    EXPECT_EQ(SendMessageA(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(tabs->TabIndex(), 1);
    tabs->SetTabIndex(0);
    EXPECT_EQ(tabs->TabIndex(), 0);
    // Selecting a tab from code raises neither event. Both counters only go up, so a sum of zero
    // proves it for each of them.
    EXPECT_EQ(changes + askings, 0);

    auto notify = [&](UINT code) {
        // Builds the header that a tab control sends to its parent, so the test can play the
        // user's change without a mouse. The code goes to the parent's window, which has to find
        // the control by the handle in the header.
        NMHDR header{tabs->Handle(), 0, code};
        return SendMessageA(tabs->Parent()->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    };
    // For TCN_SELCHANGING a result of TRUE forbids the change, the reverse of allowChange.
    EXPECT_EQ(notify(TCN_SELCHANGING), TRUE);  // refused
    allow = true;
    EXPECT_EQ(notify(TCN_SELCHANGING), FALSE);
    notify(TCN_SELCHANGE);
    // The handler was asked twice, once refusing and once allowing, but only the one TCN_SELCHANGE
    // counts as a change.
    EXPECT_EQ(askings, 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlsTest, MemoLinesShowInTheWindowAndTypingComesBack) {
    TControlsForm* form = MakeForm();
    auto* memo = form->Find<TMemo>("Memo1");
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->SetReadOnly(false);
    HWND window = memo->Handle();
    char text[256];
    GetWindowTextA(window, text, sizeof text);
    // The window text has no line break at its end, although Text() of the same lines ends in one.
    EXPECT_STREQ(text, "First line\r\nSecond line");

    memo->Lines()->Add("Third line");
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "First line\r\nSecond line\r\nThird line");
    // A line added from code counts as one change, and not as a second one when the window takes
    // over the text.
    EXPECT_EQ(changes, 1);

    // What the user types (a replaced selection, as the edit control makes it) comes back.
    SendMessageA(window, EM_SETSEL, 0, 5);
    // The selection from 0 to 5 covers "First", so the first line becomes "Last line" and the
    // other two stay.
    SendMessageA(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Last"));
    ASSERT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Lines()->Strings(0), "Last line");
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, RichEditReadsRtfFromAStream) {
    TControlsForm* form = MakeForm();
    auto* rich = form->Find<TRichEdit>("Agreement");
    String rtf = "{\\rtf1\\ansi Hello {\\b bold} world\\par}";
    TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), static_cast<int32_t>(rtf.size()));
    // Writing leaves the position at the end, and a load from there would find nothing to read.
    stream.SetPosition(0);
    rich->LoadFromStream(stream);
    ASSERT_GE(rich->Lines()->Count(), 1);
    // The control words and the braces of the bold group are gone; only the text they format
    // remains.
    EXPECT_EQ(rich->Lines()->Strings(0), "Hello bold world");

    // As plain text the same bytes are shown as they are.
    rich->SetPlainText(true);
    // The first load has used up the stream, so it must be rewound before it can serve again.
    stream.SetPosition(0);
    rich->LoadFromStream(stream);
    EXPECT_EQ(rich->Lines()->Strings(0), rtf);

    // A stream that fails while it is read: its error comes out, nothing is lost on the way.
    TFailingStream failing;
    // One block has been delivered when the second read throws, so the error arises in the middle
    // of a load and must reach the caller with its type intact.
    EXPECT_THROW(rich->LoadFromStream(failing), EReadError);
}

TEST_F(ControlsTest, LabelsTakeTheSizeOfTheirCaption) {
    TForm* form = ConstructNew<TForm>(Application);
    auto* label = Construct<TLabel>(form);
    label->SetParent(form);
    label->SetBounds(10, 10, 300, 17);
    // The expected sizes are measured with the label's own font on a window's device context, so
    // the test holds no pixel sizes that depend on the fonts of the machine.
    TWindowDC screen;
    TCanvas canvas(screen.Handle());
    canvas.Font().Assign(label->Font());
    SIZE one = canvas.TextExtent("Destination");

    label->SetCaption("Destination");
    // The caption alone shrinks the label from 300 x 17 to the size of the text; its top left
    // corner stays.
    ExpectBounds(label, 10, 10, one.cx, one.cy);
    // Right-justified, the label keeps its right edge.
    label->SetAlignment(taRightJustify);
    label->SetCaption("Destination Destination");
    SIZE two = canvas.TextExtent("Destination Destination");
    // The right edge lies at 10 + one.cx, so the new left is that edge less two.cx, which may well
    // be negative.
    ExpectBounds(label, 10 + one.cx - two.cx, 10, two.cx, two.cy);
    // Wrapping, it keeps its width and grows downwards.
    label->SetAlignment(taLeftJustify);
    label->SetWordWrap(true);
    // Four pixels more than one word: a single word fits on a line and two do not, so the three
    // words make three lines.
    label->SetWidth(one.cx + 4);
    label->SetCaption("Destination Destination Destination");
    EXPECT_EQ(label->Width(), one.cx + 4);
    EXPECT_EQ(label->Height(), 3 * one.cy);
    // Without AutoSize the size stays.
    label->SetAutoSize(false);
    // An empty caption would change the height if the label still followed its text, so the height
    // of three lines shows that it does not.
    label->SetCaption("");
    EXPECT_EQ(label->Height(), 3 * one.cy);
}

TEST_F(ControlsTest, PaintedControlsDrawWhereTheyStand) {
    TControlsForm* form = MakeForm();
    auto* image = form->Find<TImage>("ThemeBitmap");
    // The surface has the size of the control. The picture starts at (136 - 2) / 2 = 67 and (316 -
    // 2) / 2 = 157, so it covers columns 67 and 68 and rows 157 and 158, and the pixels just
    // outside must be white.
    TDrawing drawing(136, 316);
    image->PaintTo(drawing.DC());
    // The 2 x 2 blue picture in the middle of its 136 x 316 control.
    EXPECT_EQ(drawing.Pixel(67, 157), RGB(0, 0, 255));
    EXPECT_EQ(drawing.Pixel(68, 158), RGB(0, 0, 255));
    EXPECT_EQ(drawing.Pixel(66, 157), RGB(255, 255, 255));
    EXPECT_EQ(drawing.Pixel(69, 159), RGB(255, 255, 255));

    // A lowered bottom line: shadow above light, nothing else.
    auto* bevel = form->Find<TBevel>("Bevel1");
    // Nine rows high, so the line at the bottom fills rows 7 and 8; row 3 shows that the space
    // above it is left alone.
    TDrawing line(470, 9);
    bevel->PaintTo(line.DC());
    EXPECT_EQ(line.Pixel(100, 7), ColorToRGB(clBtnShadow));
    EXPECT_EQ(line.Pixel(100, 8), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(line.Pixel(100, 3), RGB(255, 255, 255));

    // The glyph's transparent colour (its bottom left pixel, magenta) leaves the background.
    TBitmap* glyph = form->Find<TBitBtn>("CancelBtn")->Glyph();
    // Room for the first of the two glyphs only; the source rectangle takes the left half of the
    // bitmap.
    TDrawing cell(2, 2);
    glyph->DrawPart(cell.DC(), RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2}, true);
    EXPECT_EQ(cell.Pixel(0, 0), RGB(255, 0, 0));
    // Row 1 is the lower one, so this is the bottom left pixel, and the white of the surface shows
    // through it.
    EXPECT_EQ(cell.Pixel(0, 1), RGB(255, 255, 255));
    EXPECT_EQ(cell.Pixel(1, 1), RGB(255, 0, 0));
}

TEST_F(ControlsTest, PictureDataThatIsNoBitmapIsRefused) {
    TControlsForm* form = MakeForm();
    TBitmap* glyph = form->Find<TBitBtn>("CancelBtn")->Glyph();
    // The data starts with a size prefix of 4 bytes and the bitmap file follows. Places in the
    // file are therefore written as 4 plus their offset, such as 4 + 18 for the width.
    const String good = glyph->Data();
    auto patched = [&](size_t offset, std::initializer_list<unsigned char> bytes) {
        // Each case starts from a new copy of the good data, so it carries one fault and the
        // patches do not add up.
        String data = good;
        for (unsigned char b : bytes) data[offset++] = static_cast<char>(b);
        return data;
    };
    const std::vector<std::pair<String, String>> cases = {
        {"size prefix beyond the data", patched(0, {0xFF})},
        {"no bitmap file", patched(4, {'X'})},
        {"pixels beyond the file", good.substr(0, good.size() - 4).replace(0, 1, 1, static_cast<char>(0x4A))},
        {"pixel offset beyond the file", patched(4 + 10, {0xFF, 0xFF})},
        {"colour depth of 7 bits", patched(4 + 28, {7})},
        {"width of 2^31 - 1", patched(4 + 18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"a palette larger than the file", patched(4 + 46, {0xFF, 0xFF})},
    };
    for (const auto& [name, data] : cases) {
        EXPECT_THROW(glyph->SetData(data), EInvalidGraphic) << name;
        // The new data must be checked completely before the old picture is given up. All cases
        // use the same glyph, so this also gives the next one a sound start.
        EXPECT_EQ(glyph->Data(), good) << name;  // the former picture stays
    }
    TOwned<TForm> other(Construct<TForm>(nullptr));
    // Bad picture data inside a description must end the reading too. Only the base class is
    // expected, which leaves the reader free to raise a type of its own.
    EXPECT_THROW(ReadComponentText(other.get(), "object F: TForm\n  object B: TBitBtn\n    Glyph.Data = {0400000042}\n"
                                                "  end\nend\n"),
                 Exception);
}

TEST_F(ControlsTest, PictureHoldsAnIconFromItsData) {
    // An icon file of one 32 x 32 image: 32-bit colour, red, opaque.
    String image;
    // In an icon the header's height counts the colour rows and the mask rows together, so 32 rows
    // are given as 64.
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 32, 64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    image.append(reinterpret_cast<const char*>(&header), sizeof header);
    // The explicit length is needed because the bytes contain zeros, at which a plain C string
    // would end.
    for (int i = 0; i < 32 * 32; ++i) image.append("\x00\x00\xFF\xFF", 4);  // blue, green, red, alpha
    // One bit for each pixel: 32 / 8 = 4 bytes a row, 32 rows, 128 bytes.
    image.append(32 * 4, '\0');                                             // the mask: every pixel shown
    String file("\0\0\1\0\1\0", 6);
    const unsigned char entry[16] = {32, 32, 0, 0, 1, 0, 32, 0};
    // Only the first 8 of the 16 bytes are taken from the array; the size and the offset of the
    // image, 4 bytes each, complete the entry.
    file.append(reinterpret_cast<const char*>(entry), 8);
    auto dword = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    dword(static_cast<uint32_t>(image.size()));
    // The image follows the header of 6 bytes and the single entry of 16, so it starts at 22.
    dword(6 + 16);
    file += image;

    TControlsForm* form = MakeForm();
    auto* imageControl = form->Find<TImage>("ThemeBitmap");
    // The class name stands before the file with its length, 5, in the first byte. It tells the
    // picture which kind of graphic to make.
    String data = String("\x05TIcon") + file;
    imageControl->Picture()->SetData(data);
    EXPECT_EQ(imageControl->Picture()->Data(), data);
    EXPECT_EQ(imageControl->Picture()->Width(), 32);
    // Alignment has to go first, or the parent would set the bounds again.
    imageControl->SetAlign(alNone);
    imageControl->SetBounds(0, 0, 40, 40);
    TDrawing drawing(40, 40);
    imageControl->PaintTo(drawing.DC());
    EXPECT_EQ(drawing.Pixel(20, 20), RGB(255, 0, 0));
    // (40 - 32) / 2 = 4, so this is the first pixel of the icon in both directions.
    EXPECT_EQ(drawing.Pixel(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(drawing.Pixel(2, 2), RGB(255, 255, 255));  // centred: 4 pixels of margin

    // A directory that points outside the file is refused, the icon stays.
    String broken = data;
    // Skips the length byte, the name, the header and 12 bytes of the entry to reach the lowest
    // byte of the image offset. It changes from 22 to 127, and 127 plus the 4264 bytes of the
    // image goes beyond the 4286 bytes of the file.
    broken[1 + 5 + 6 + 12] = '\x7F';
    EXPECT_THROW(imageControl->Picture()->SetData(broken), EInvalidGraphic);
    EXPECT_EQ(imageControl->Picture()->Data(), data);
}
