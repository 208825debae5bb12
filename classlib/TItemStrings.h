// A string list kept in a vector for a control that shows it: every change is told
// to the descendant (Inserted, Deleted, Changed, Cleared) after the list has taken it.
#pragma once

#include "TStrings.h"

#include <vector>

class TItemStrings : public TStrings {
    DECLARE_CLASS(TItemStrings, TStrings)
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    String Get(int index) const override;
    void Put(int index, const String& s) override;
    void Insert(int index, const String& s) override;
    void Delete(int index) override;
    void Clear() override;

protected:
    virtual void Inserted(int) {}
    virtual void Deleted(int) {}
    virtual void Changed(int) {}
    virtual void Cleared() {}
    const std::vector<String>& Items() const { return FItems; }

private:
    std::vector<String> FItems;

    void CheckIndex(int index, int count) const;
};
