// Collections: an owned, ordered list of items of one class, written in form
// descriptions as < item ... end >.
#pragma once

#include "TPersistent.h"

#include <functional>
#include <vector>

class TCollection;

class TCollectionItem : public TPersistent {
    DECLARE_CLASS(TCollectionItem, TPersistent)
public:
    TCollection* Collection() const { return FCollection; }
    int Index() const;

private:
    // Set by TCollection::Add; nil until then, which makes Index return -1.
    TCollection* FCollection = nullptr;
    friend class TCollection;
};

class TCollection : public TPersistent {
    DECLARE_CLASS(TCollection, TPersistent)
public:
    using TItemFactory = std::function<TCollectionItem*()>;
    // Add takes its items from factory; itemClass is only recorded for ItemClass and has no part
    // in making them.
    TCollection(TClass itemClass, TItemFactory factory);
    ~TCollection() override;

    TClass ItemClass() const { return FItemClass; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TCollectionItem* Items(int index) const;
    TCollectionItem* Add();
    void Delete(int index);
    void Clear();
    int IndexOf(const TCollectionItem* item) const;

private:
    TClass FItemClass;
    TItemFactory FFactory;
    // Owned by the collection: Delete and Clear free the items, so a pointer kept from Items must
    // not be used afterwards.
    std::vector<TCollectionItem*> FItems;
};
