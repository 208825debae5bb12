/*
 * Holds the lines in a string list and mirrors them into the native list box. Add and Insert
 * choose a position, and InsertAt updates the list before the window. Without a window only the
 * list changes, and CreateWnd fills the window from it later. The selection is read from the
 * window while there is one and from FItemIndex otherwise.
 */
#include "TListBox.h"

#include "Exception.h"
#include "TPropertyTable.h"

#include <algorithm>

IMPLEMENT_CLASS(TListBoxStrings, TStrings, nullptr)
IMPLEMENT_COMPONENT(TListBox, TWinControl, &TListBox::Publish)

// ---- the items -----------------------------------------------------------------------

TListBoxStrings::TListBoxStrings(TListBox& listBox) : FListBox(listBox) {}

int TListBoxStrings::SortedIndex(const String& s) const {
    // Binary search for the first line that sorts after s.
    int low = 0, high = FItems.Count();
    while (low < high) {
        int middle = low + (high - low) / 2;
        // Equal lines count as before s, so a new one goes behind them. Adding "b" to a, b, b, c
        // tests index 2, then 3, and returns 3.
        if (AnsiCompareText(FItems.Get(middle), s) <= 0) low = middle + 1;
        else high = middle;
    }
    return low;
}

void TListBoxStrings::InsertAt(int index, const String& s) {
    FItems.Insert(index, s);
    try {
        FListBox.WindowInsert(index, s);
    } catch (...) {
        // The window refused the line, so it is taken out of the list again to keep the two alike.
        FItems.Delete(index);
        throw;
    }
}

void TListBoxStrings::Insert(int index, const String& s) {
    // The caller's index is ignored here, so it is not checked either.
    if (FListBox.Sorted()) index = SortedIndex(s);
    else if (index < 0 || index > Count()) throw EStringListError(Format("List index out of bounds (%d)", {index}));
    InsertAt(index, s);
}

int TListBoxStrings::Add(const String& s) {
    int index = FListBox.Sorted() ? SortedIndex(s) : Count();
    InsertAt(index, s);
    return index;
}

void TListBoxStrings::Delete(int index) {
    FItems.Delete(index);
    FListBox.WindowDelete(index);
}

void TListBoxStrings::Clear() {
    FItems.Clear();
    FListBox.WindowClear();
}

// ---- the control ---------------------------------------------------------------------

void TListBox::Publish(TPropertyTable& table) {
    TPublisher<TListBox> p(table);
    TControl::PublishLook<TListBox, clWindow, false>(p);
    p.Integer("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight, 13);
    p.Object("Items", &TListBox::Items);
    p.Boolean("Sorted", &TListBox::Sorted, &TListBox::SetSorted, false);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true);
    p.Event("OnClick", &TControl::OnClick);
}

TListBox::TListBox() : FItems(new TListBoxStrings(*this)) {
    FWidth = 121;
    FHeight = 97;
    FColor = clWindow;
    FTabStop = true;
}

void TListBox::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    CreateSubClass(params, "LISTBOX");
    // LBS_NOTIFY is needed for the selection messages WndProc handles. LBS_SORT is left out
    // because the strings decide the order.
    params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd() {
    inherited::CreateWnd();
    // Saved first, because Refill goes through WindowClear, which resets FItemIndex to -1.
    int selected = FItemIndex;
    Refill();
    SetItemIndex(selected);
}

void TListBox::Refill() {
    if (!HandleAllocated()) return;
    WindowClear();
    for (int i = 0; i < FItems->Count(); ++i) WindowInsert(i, FItems->Get(i));
}

void TListBox::WindowInsert(int index, const String& s) {
    if (!HandleAllocated()) return;
    // LB_INSERTSTRING puts the text exactly at index and does no sorting, so window and list
    // positions stay equal.
    LRESULT r = SendMessageA(FHandle, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
    if (r == LB_ERR || r == LB_ERRSPACE) throw EOutOfResources(Format("Cannot add '%s' to the list box", {s}));
}

void TListBox::WindowDelete(int index) {
    if (HandleAllocated() && SendMessageA(FHandle, LB_DELETESTRING, static_cast<WPARAM>(index), 0) == LB_ERR)
        throw EListError(Format("List index out of bounds (%d)", {index}));
}

void TListBox::WindowClear() {
    if (HandleAllocated()) SendMessageA(FHandle, LB_RESETCONTENT, 0, 0);  // has no result
    // Runs without a window too, since a remembered selection would point at a line that is gone.
    FItemIndex = -1;
}

int TListBox::ItemIndex() const {
    // With a window the control is asked directly, because the user can change the selection
    // without FItemIndex being updated.
    if (!HandleAllocated()) return FItemIndex;
    LRESULT r = SendMessageA(FHandle, LB_GETCURSEL, 0, 0);
    return r == LB_ERR ? -1 : static_cast<int>(r);
}

void TListBox::SetItemIndex(int value) {
    // An index out of range clears the selection instead of raising.
    if (value < -1 || value >= FItems->Count()) value = -1;
    FItemIndex = value;
    // LB_SETCURSEL answers LB_ERR for -1, which clears the selection as asked.
    if (HandleAllocated()) SendMessageA(FHandle, LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void TListBox::SetSorted(bool value) {
    if (FSorted == value) return;
    FSorted = value;
    // Turning sorting off leaves the present order, and fewer than two lines need no sorting.
    if (!value || FItems->Count() < 2) return;
    TStringList lines;
    // A separate copy is needed because Clear below empties the original; it also carries the
    // objects attached to the lines.
    lines.Assign(FItems.get());
    lines.Sort();  // stable: equal lines keep their order, as they would when added one by one
    FItems->Clear();
    for (int i = 0; i < lines.Count(); ++i) FItems->AddObject(lines.Get(i), lines.GetObject(i));
}

void TListBox::WndProc(TMessage& message) {
    if (message.Msg == CN_COMMAND) {
        // Windows sends LBN_SELCHANGE for the user's choices but not for LB_SETCURSEL, so
        // SetItemIndex does not cause a click.
        if (HIWORD(message.WParam) == LBN_SELCHANGE) Click();
        return;
    }
    inherited::WndProc(message);
}
