/*
 * Keeps pointers in a vector whose size is the capacity, while FCount marks how many leading slots
 * are in use. Items that join or leave are reported through Notify, and TObjectList frees an owned
 * object when it hears lnDeleted. Clear, Remove, Extract, Pack and a shrinking SetCount all drop
 * items through Delete, so the shifting and reporting live in one place. Exchange, Move and Sort
 * only reorder slots and report nothing.
 */
#include "platform/rtl/Lists.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ListSort.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>

// ---- TList ------------------------------------------------------------------

TList::~TList()
{
    Clear();
}

void TList::Error(const char* Message, Integer Data)
{
    throw EListError(Format(Message, {Data}));
}

void TList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= FCount)
        Error(SListIndexError, Index);
}

Integer TList::Add(Pointer Item)
{
    const Integer result = FCount;
    // A full list must grow first, because the slot at FCount does not exist until the vector is
    // resized.
    if (result == GetCapacity())
        Grow();
    FList[result] = Item;
    ++FCount;
    if (Item)
        Notify(Item, lnAdded);
    return result;
}

void TList::Insert(Integer Index, Pointer Item)
{
    // Index may equal FCount, which appends; CheckIndex would refuse that.
    if (Index < 0 || Index > FCount)
        Error(SListIndexError, Index);
    if (FCount == GetCapacity())
        Grow();
    // Shifted from the back because the ranges overlap; a forward move would overwrite items
    // before they were copied.
    std::move_backward(FList.begin() + Index, FList.begin() + FCount, FList.begin() + FCount + 1);
    FList[Index] = Item;
    ++FCount;
    if (Item)
        Notify(Item, lnAdded);
}

void TList::Delete(Integer Index)
{
    CheckIndex(Index);
    const Pointer item = FList[Index];
    std::move(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
    --FCount;
    // The slot past the new end still holds a copy of the last item, so it is set to nil.
    FList[FCount] = nullptr;
    // Told after the slot is gone, so an owner freeing the item sees a
    // consistent list.
    if (item)
        Notify(item, lnDeleted);
}

Integer TList::Remove(Pointer Item)
{
    // Only the first match goes; later duplicates stay in the list.
    const Integer index = IndexOf(Item);
    if (index >= 0)
        Delete(index);
    return index;
}

Pointer TList::Extract(Pointer Item)
{
    const Integer index = IndexOf(Item);
    if (index < 0)
        return nullptr;
    // Emptied first so that Delete does not report it as deleted.
    FList[index] = nullptr;
    Delete(index);
    Notify(Item, lnExtracted);
    return Item;
}

void TList::Clear()
{
    // The count must reach 0 first, since SetCapacity refuses a capacity below the count.
    SetCount(0);
    SetCapacity(0);
}

Pointer TList::First() const
{
    return Get(0);
}

Pointer TList::Last() const
{
    // On an empty list this asks for index -1, so CheckIndex raises EListError.
    return Get(FCount - 1);
}

Integer TList::IndexOf(Pointer Item) const
{
    for (Integer i = 0; i < FCount; ++i)
        if (FList[i] == Item)
            return i;
    return -1;
}

void TList::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[Index1], FList[Index2]);
}

void TList::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // Moved as a slot: neither a deletion nor an addition to tell about.
    const Pointer item = FList[CurIndex];
    // The items between the two places close the gap: Move(0, 2) on a b c d shifts b and c left,
    // then puts a in slot 2, giving b c a d.
    if (CurIndex < NewIndex)
        std::move(FList.begin() + CurIndex + 1, FList.begin() + NewIndex + 1,
                  FList.begin() + CurIndex);
    else
        std::move_backward(FList.begin() + NewIndex, FList.begin() + CurIndex,
                           FList.begin() + CurIndex + 1);
    FList[NewIndex] = item;
}

void TList::Pack()
{
    // Runs backwards so that a deletion shifts only entries already looked at.
    for (Integer i = FCount - 1; i >= 0; --i)
        if (!FList[i])
            Delete(i);
}

void TList::Sort(TListSortCompare Compare)
{
    if (!Compare || FCount < 2)
        return;
    StableSortIndices(
        FCount, [&](Integer a, Integer b) { return Compare(FList[a], FList[b]); },
        [&](const std::vector<Integer>& order) {
            // The new order is gathered in a copy, because order holds old positions and writing
            // in place would overwrite items still to be read. Spare slots beyond FCount are left
            // alone.
            std::vector<Pointer> sorted(order.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                sorted[i] = FList[order[i]];
            std::copy(sorted.begin(), sorted.end(), FList.begin());
        });
}

TList* TList::Expand()
{
    if (FCount == GetCapacity())
        Grow();
    return this;
}

void TList::Assign(TList* ListA, TListAssignOp Operator, TList* ListB)
{
    // With two sources, this list first becomes a copy of A and B plays the
    // part of the source.
    TList* source = ListA;
    if (ListB) {
        Assign(ListA, laCopy);
        source = ListB;
    }
    if (!source || source == this) {
        // Combining a list with itself: copy, or and and leave it as it is.
        if (source == this &&
            (Operator == laXor || Operator == laSrcUnique || Operator == laDestUnique))
            Clear();
        return;
    }
    const auto contains = [](const TList* list, Pointer item) { return list->IndexOf(item) >= 0; };
    switch (Operator) {
    case laCopy:
        Clear();
        SetCapacity(source->GetCapacity());
        for (Integer i = 0; i < source->FCount; ++i)
            Add(source->FList[i]);
        break;
    case laAnd: // keep what both hold
        // Backwards, so that Delete does not move an unchecked item into a slot already passed.
        for (Integer i = FCount - 1; i >= 0; --i)
            if (!contains(source, FList[i]))
                Delete(i);
        break;
    case laOr: // add what only the source holds
        // Each test sees the items added so far, so a duplicate within the source is added once.
        for (Integer i = 0; i < source->FCount; ++i)
            if (!contains(this, source->FList[i]))
                Add(source->FList[i]);
        break;
    case laXor: { // keep what exactly one of the two holds
        // Collected before anything is deleted. With 1 2 here and 2 3 in the source, this holds 3,
        // then 2 is deleted and 3 added, giving 1 3. Deleting first would make 2 look absent here
        // and bring it back.
        std::vector<Pointer> onlyInSource;
        for (Integer i = 0; i < source->FCount; ++i)
            if (!contains(this, source->FList[i]))
                onlyInSource.push_back(source->FList[i]);
        for (Integer i = FCount - 1; i >= 0; --i)
            if (contains(source, FList[i]))
                Delete(i);
        for (Pointer item : onlyInSource)
            Add(item);
        break;
    }
    case laSrcUnique: // keep what the source does not hold
        for (Integer i = FCount - 1; i >= 0; --i)
            if (contains(source, FList[i]))
                Delete(i);
        break;
    case laDestUnique: { // become what only the source holds
        // Gathered before Clear, since the test needs this list's old items.
        std::vector<Pointer> onlyInSource;
        for (Integer i = 0; i < source->FCount; ++i)
            if (!contains(this, source->FList[i]))
                onlyInSource.push_back(source->FList[i]);
        Clear();
        for (Pointer item : onlyInSource)
            Add(item);
        break;
    }
    }
}

Pointer TList::Get(Integer Index) const
{
    CheckIndex(Index);
    return FList[Index];
}

void TList::Put(Integer Index, Pointer Item)
{
    CheckIndex(Index);
    const Pointer old = FList[Index];
    // Storing the same pointer again must not report lnDeleted, or an owning list would free the
    // object it keeps.
    if (Item == old)
        return;
    // The slot is updated before either notification, so a Notify override already finds the new
    // item there.
    FList[Index] = Item;
    if (old)
        Notify(old, lnDeleted);
    if (Item)
        Notify(Item, lnAdded);
}

void TList::SetCount(Integer NewCount)
{
    if (NewCount < 0 || NewCount > MaxListSize)
        Error(SListCountError, NewCount);
    if (NewCount > GetCapacity())
        SetCapacity(NewCount);
    if (NewCount > FCount) {
        // Slots below the capacity are reset to nil as they come into use, without a notification.
        std::fill(FList.begin() + FCount, FList.begin() + NewCount, nullptr);
        FCount = NewCount;
        return;
    }
    // From the end, one at a time, so that every dropped item is told about.
    for (Integer i = FCount - 1; i >= NewCount; --i)
        Delete(i);
}

void TList::SetCapacity(Integer NewCapacity)
{
    // Refusing a capacity below FCount means a resize cannot drop an item unreported.
    if (NewCapacity < FCount || NewCapacity > MaxListSize)
        Error(SListCapacityError, NewCapacity);
    if (NewCapacity == GetCapacity())
        return;
    FList.resize(static_cast<std::size_t>(NewCapacity), nullptr);
    FList.shrink_to_fit();
}

void TList::Grow()
{
    // The classic steps: 4 while small, 16 up to 64, then a quarter more.
    const Integer capacity = GetCapacity();
    // From empty, the capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95.
    const Integer delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
    SetCapacity(capacity + delta);
}

void TList::Notify(Pointer, TListNotification) {}

// ---- TObjectList ------------------------------------------------------------

TObjectList::~TObjectList()
{
    Clear();
}

void TObjectList::Notify(Pointer Ptr, TListNotification Action)
{
    // Ownership is read at the moment of deletion, so SetOwnsObjects also affects objects already
    // in the list. lnExtracted and lnAdded free nothing.
    if (FOwnsObjects && Action == lnDeleted)
        delete static_cast<TObject*>(Ptr);
    TList::Notify(Ptr, Action);
}
