/*
 * Changes the vector first and then calls the matching hook, so a descendant's hook already sees
 * the new contents.
 */
#include "TItemStrings.h"

#include "Exception.h"

IMPLEMENT_CLASS(TItemStrings, TStrings, nullptr)

void TItemStrings::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count) throw EListError(Format("List index out of bounds (%d)", {index}));
}

String TItemStrings::Get(int index) const {
    CheckIndex(index, Count());
    return FItems[index];
}

void TItemStrings::Put(int index, const String& s) {
    CheckIndex(index, Count());
    FItems[index] = s;
    Changed(index);
}

void TItemStrings::Insert(int index, const String& s) {
    // One more than Count() is allowed here: with 3 items, index 3 appends and 4 raises
    // EListError.
    CheckIndex(index, Count() + 1);
    FItems.insert(FItems.begin() + index, s);
    Inserted(index);
}

void TItemStrings::Delete(int index) {
    CheckIndex(index, Count());
    FItems.erase(FItems.begin() + index);
    Deleted(index);
}

void TItemStrings::Clear() {
    FItems.clear();
    // Called even when the list was already empty.
    Cleared();
}
