/*
 * Keeps an ordered list of items that are made by the factory in Add and freed by Delete, which
 * Clear and the destructor also go through.
 */
#include "TCollection.h"

#include "Exception.h"

#include <algorithm>

IMPLEMENT_CLASS(TCollectionItem, TPersistent, nullptr)
IMPLEMENT_CLASS(TCollection, TPersistent, nullptr)

int TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

TCollection::TCollection(TClass itemClass, TItemFactory factory)
    : FItemClass(itemClass), FFactory(std::move(factory)) {}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[index];
}

TCollectionItem* TCollection::Add() {
    TCollectionItem* item = FFactory();
    // The item needs this link to work out its Index, which is searched for and not stored.
    item->FCollection = this;
    FItems.push_back(item);
    return item;
}

void TCollection::Delete(int index) {
    TCollectionItem* item = Items(index);
    // Out of the list before it is freed, so from here on its Index is -1.
    FItems.erase(FItems.begin() + index);
    item->Free();
}

void TCollection::Clear() {
    while (!FItems.empty()) Delete(Count() - 1);
}

int TCollection::IndexOf(const TCollectionItem* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}
