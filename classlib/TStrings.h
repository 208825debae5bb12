// String lists: lines with an object each, their Text (CR LF, LF and CR all end a
// line when read; CR LF is written), names and values, and files.
#pragma once

#include "TEvent.h"
#include "TPersistent.h"

#include <utility>
#include <vector>

// Declares the abstract string list and its vector-backed form. A derived list must supply Count,
// Get, Insert, Delete and Clear; the other operations are built on these, and can be overridden
// where a direct way is cheaper. Changes to many lines belong between BeginUpdate and EndUpdate,
// which must be paired.
class TStream;
class TPropertyTable;

class TStrings : public TPersistent {
    DECLARE_CLASS(TStrings, TPersistent)
public:
    virtual int Count() const = 0;
    virtual String Get(int index) const = 0;
    // The default deletes the line and inserts it again, keeping its object.
    virtual void Put(int index, const String& s);
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* object);
    virtual void Insert(int index, const String& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    String Strings(int index) const { return Get(index); }
    String operator[](int index) const { return Get(index); }
    virtual int Add(const String& s);
    int AddObject(const String& s, TObject* object);
    void AddStrings(const TStrings& strings);
    void InsertObject(int index, const String& s, TObject* object);
    // Each is one change of the list, reported once.
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);

    // Without regard to case, by the locale's comparison.
    virtual int IndexOf(const String& s) const;
    int IndexOfObject(const TObject* object) const;
    int IndexOfName(const String& name) const;
    String Names(int index) const;
    String Values(const String& name) const;
    void SetValue(const String& name, const String& value);

    String Text() const;
    void SetText(const String& text);
    String CommaText() const;
    void SetCommaText(const String& text);
    std::vector<String> Lines() const;
    void SetLines(const std::vector<String>& lines);

    void Assign(TPersistent* source) override;
    bool Equals(const TStrings& other) const;

    void BeginUpdate();
    void EndUpdate();

    void LoadFromFile(const String& fileName);
    void SaveToFile(const String& fileName) const;
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

    static void Publish(TPropertyTable& table);

protected:
    // Called with true when the outermost update begins and with false when it ends; a derived
    // list can hold back its notifications or redrawing in between.
    virtual void SetUpdateState(bool) {}
    int UpdateCount() const { return FUpdateCount; }

private:
    // Depth of nested BeginUpdate calls; 0 means no update is running.
    int FUpdateCount = 0;
};

// What Add does with a text already in a sorted list: return the existing index, insert it again,
// or raise. Unsorted lists take duplicates whatever the setting.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
    DECLARE_CLASS(TStringList, TStrings)
public:
    TStringList() = default;

    int Count() const override { return static_cast<int>(FItems.size()); }
    String Get(int index) const override;
    void Put(int index, const String& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Insert(int index, const String& s) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const String& s) override;
    int IndexOf(const String& s) const override;

    // Binary search of a sorted list; Index is where s is or would be.
    bool Find(const String& s, int& index) const;
    // Orders the lines once without setting FSorted, so later additions go to the end again.
    void Sort();
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    // Lines already in the list aren't checked against the new setting.
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }

    TEvent<TObject*> OnChange;
    // Raised before a change, while the old lines are still readable; OnChange follows after it.
    TEvent<TObject*> OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    // Around every change of the lines or their objects; outside an update they fire
    // OnChanging and OnChange, inside one the update's end fires them once.
    virtual void Changing();
    virtual void Changed();

private:
    // Each text with its object. The list doesn't own the objects: deleting or clearing lines
    // drops the pointers without freeing anything.
    std::vector<std::pair<String, TObject*>> FItems;
    // While true, FItems must stay in AnsiCompareText order, so Put and Insert raise.
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;

    void CheckIndex(int index) const;
    void InsertItem(int index, const String& s);
};
