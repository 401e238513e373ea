#pragma once
// TList, a growable list of pointers, and TObjectList, a list of objects
// that may own them.
//
// Subclasses that override Notify must call Clear in their own destructor:
// C++ does not dispatch to an override from a base destructor, so TList's
// own Clear only reaches TList::Notify.

#include "platform/rtl/Objects.h"
#include "platform/rtl/System.h"

#include <vector>

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// The combinations TList::Assign offers.
enum TListAssignOp { laCopy, laAnd, laOr, laXor, laSrcUnique, laDestUnique };

// Negative when Item1 comes first, 0 when equal, positive when Item2 comes first.
using TListSortCompare = Integer (*)(Pointer Item1, Pointer Item2);

// The largest count and capacity a list accepts.
inline constexpr Integer MaxListSize = 0x7FFFFFFF / 16;

class TList {
public:
    TList() = default;
    virtual ~TList();
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    Integer Add(Pointer Item);
    void Insert(Integer Index, Pointer Item);
    void Delete(Integer Index);
    Integer Remove(Pointer Item);  // index the item had, -1 when absent
    Pointer Extract(Pointer Item); // removes without lnDeleted; nullptr when absent
    virtual void Clear();

    Pointer First() const;
    Pointer Last() const;
    Integer IndexOf(Pointer Item) const;
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);
    void Pack(); // drops the nil entries
    void Sort(TListSortCompare Compare);
    TList* Expand();
    void Assign(TList* ListA, TListAssignOp Operator = laCopy, TList* ListB = nullptr);

    Pointer Get(Integer Index) const;
    void Put(Integer Index, Pointer Item);
    Pointer GetItems(Integer Index) const { return Get(Index); }
    void SetItems(Integer Index, Pointer Item) { Put(Index, Item); }

    Integer GetCount() const { return FCount; }
    void SetCount(Integer NewCount); // new slots are nil; dropped items are deleted
    Integer GetCapacity() const { return static_cast<Integer>(FList.size()); }
    void SetCapacity(Integer NewCapacity);
    // The slots themselves, as the design's `List^[i]`.
    Pointer* GetList() { return FList.data(); }

    [[noreturn]] static void Error(const char* Message, Integer Data);

protected:
    virtual void Grow();
    // Called after an item (never nil) joined or left the list.
    virtual void Notify(Pointer Ptr, TListNotification Action);

private:
    void CheckIndex(Integer Index) const;

    std::vector<Pointer> FList; // the slots; its size is the capacity
    Integer FCount = 0;         // slots in use, 0 .. capacity
};

// A list of objects. When it owns them (the default) it frees an object
// as the object is deleted from the list, on Clear and on destruction;
// Extract hands the object back without freeing it.
class TObjectList : public TList {
public:
    TObjectList() = default;
    explicit TObjectList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
    ~TObjectList() override;

    Integer Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(Integer Index, TObject* AObject) { TList::Insert(Index, AObject); }
    Integer Remove(TObject* AObject) { return TList::Remove(AObject); }
    TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
    Integer IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
    TObject* First() const { return static_cast<TObject*>(TList::First()); }
    TObject* Last() const { return static_cast<TObject*>(TList::Last()); }

    // Objects go in as TObject*, so the slot holds the address of the
    // TObject part even for classes with several bases.
    void Put(Integer Index, TObject* AObject) { TList::Put(Index, AObject); }
    TObject* GetItems(Integer Index) const { return static_cast<TObject*>(Get(Index)); }
    void SetItems(Integer Index, TObject* AObject) { Put(Index, AObject); }

    bool GetOwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
    void Notify(Pointer Ptr, TListNotification Action) override;

private:
    bool FOwnsObjects = true;
};
