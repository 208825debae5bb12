// A list of object references; it does not own what it holds.
#pragma once

#include "TObject.h"

#include <vector>

// Valid positions run from 0 to Count() - 1; null and repeated pointers are stored like any other.
class TList : public TObject {
    DECLARE_CLASS(TList, TObject)
public:
    TList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    TObject* Items(int index) const;
    void SetItem(int index, TObject* item);
    TObject* operator[](int index) const { return Items(index); }

    int Add(TObject* item);
    void Insert(int index, TObject* item);
    void Delete(int index);
    int Remove(TObject* item);  // index it had, -1 when absent
    int IndexOf(const TObject* item) const;
    // The objects themselves are left alone.
    void Clear() { FItems.clear(); }
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    TObject* First() const { return Items(0); }
    // On an empty list this asks for item -1, so it raises EListError.
    TObject* Last() const { return Items(Count() - 1); }

    // A view of the live vector: adding or removing items can invalidate iterators taken from it.
    const std::vector<TObject*>& Data() const { return FItems; }

private:
    std::vector<TObject*> FItems;
    void CheckIndex(int index) const;
};
