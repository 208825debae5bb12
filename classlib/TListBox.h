// A list box: the native LISTBOX control with single selection. Its items are a
// string list that the window mirrors; a sorted list box keeps its items in the
// order of the locale's comparison without regard to case. Selecting an item (by the
// user, reported by LBN_SELCHANGE) fires OnClick.
#pragma once

#include "TStrings.h"
#include "TWinControl.h"

class TListBox;

class TListBoxStrings : public TStrings {
    DECLARE_CLASS(TListBoxStrings, TStrings)
public:
    explicit TListBoxStrings(TListBox& listBox);

    int Count() const override { return FItems.Count(); }
    String Get(int index) const override { return FItems.Get(index); }
    TObject* GetObject(int index) const override { return FItems.GetObject(index); }
    void PutObject(int index, TObject* object) override { FItems.PutObject(index, object); }
    // A sorted list box puts the line where it belongs, whatever the index.
    void Insert(int index, const String& s) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const String& s) override;

private:
    TListBox& FListBox;
    TStringList FItems;

    int SortedIndex(const String& s) const;
    void InsertAt(int index, const String& s);

    friend class TListBox;
};

class TListBox : public TWinControl {
    DECLARE_CLASS(TListBox, TWinControl)
public:
    TListBox();

    TStrings* Items() const { return FItems.get(); }
    void SetItems(TStrings* value) { FItems->Assign(value); }
    // The selected item, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value) { FItemHeight = value; }

    void WndProc(TMessage& message) override;

    static void Publish(TPropertyTable& table);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    TOwned<TListBoxStrings> FItems;
    int FItemIndex = -1;  // while there is no window
    bool FSorted = false;
    int FItemHeight = 13;

    void WindowInsert(int index, const String& s);
    void WindowDelete(int index);
    void WindowClear();
    void Refill();

    friend class TListBoxStrings;
};
