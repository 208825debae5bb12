/*
 * Keeps object pointers in a vector and checks positions before touching it. Removing an entry
 * drops only the pointer, and the object itself is not destroyed.
 */
#include "TList.h"

#include "Exception.h"

#include <algorithm>

IMPLEMENT_CLASS(TList, TObject, nullptr)

void TList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
}

TObject* TList::Items(int index) const {
    CheckIndex(index);
    return FItems[index];
}

void TList::SetItem(int index, TObject* item) {
    CheckIndex(index);
    FItems[index] = item;
}

int TList::Add(TObject* item) {
    FItems.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
    // Unlike CheckIndex this admits Count(), which appends.
    if (index < 0 || index > Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

int TList::Remove(TObject* item) {
    // Takes out only the first match; later duplicates stay and move down one place.
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
}

int TList::IndexOf(const TObject* item) const {
    // Compares addresses, not contents, from the front.
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[index1], FItems[index2]);
}

void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    TObject* item = FItems[curIndex];
    FItems.erase(FItems.begin() + curIndex);
    // newIndex is the final position, counted after the removal: moving 0 to 2 in A B C D gives B
    // C A D.
    FItems.insert(FItems.begin() + newIndex, item);
}
