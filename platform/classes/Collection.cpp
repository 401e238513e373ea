/*
 * Keeps an ordered list of owned items and reports changes to it. Items enter and leave through
 * InsertItem and RemoveItem, which the item's own constructor, destructor and SetCollection call,
 * so making or deleting an item is enough to keep the list right. Both end in Changed, which calls
 * the virtual Update only while FUpdateCount is zero. Clear and Assign hold that count up with a
 * scope guard, giving one report instead of one per item.
 */
#include "platform/classes/Collection.h"

#include "platform/classes/ClassesConsts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <exception>

namespace {

[[noreturn]] void RaiseCollectionIndex(Integer index)
{
    throw EListError(Format(SListIndexError, {index}));
}

// Ends an update on every way out, as the design's try/finally does; while
// an exception is on its way, a second one from EndUpdate is dropped.
class TCollectionUpdate {
public:
    explicit TCollectionUpdate(TCollection& collection)
        : FCollection(collection), FUncaught(std::uncaught_exceptions())
    {
        FCollection.BeginUpdate();
    }
    // Destructors are noexcept by default; without this, an exception from Update on a normal exit
    // would end the program.
    ~TCollectionUpdate() noexcept(false)
    {
        // Compares counts instead of testing for zero, so a guard made during an older unwinding
        // still works: made at 1 and left at 1 is a normal exit, made at 0 and left at 1 is a
        // failure.
        if (std::uncaught_exceptions() == FUncaught) {
            FCollection.EndUpdate();
            return;
        }
        try {
            FCollection.EndUpdate();
        } catch (...) {
        }
    }
    TCollectionUpdate(const TCollectionUpdate&) = delete;
    TCollectionUpdate& operator=(const TCollectionUpdate&) = delete;

private:
    TCollection& FCollection;
    int FUncaught;
};

} // namespace

// ---- TCollectionItem --------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    // The item is not of its final class yet, so the item-class check of
    // SetCollection does not apply here; Add creates the right class.
    if (Collection)
        Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem()
{
    if (FCollection)
        FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (FCollection == Value)
        return;
    // Checked before the item leaves its old collection, so a refused move changes nothing.
    if (Value && Value->FItemClass && !InheritsFrom(Value->FItemClass))
        throw EListError(SInvalidPropertyValue);
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

Integer TCollectionItem::GetIndex() const
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    const auto found = std::find(items.begin(), items.end(), this);
    return found == items.end() ? -1 : static_cast<Integer>(found - items.begin());
}

void TCollectionItem::SetIndex(Integer Value)
{
    const Integer current = GetIndex();
    if (current < 0 || current == Value)
        return;
    FCollection->MoveItem(current, Value);
    // The items between the old and the new place shift too, so the report covers all.
    Changed(true);
}

String TCollectionItem::GetDisplayName() const
{
    return ClassName();
}

void TCollectionItem::SetDisplayName(const String&)
{
    Changed(false);
}

TPersistent* TCollectionItem::GetOwner() const
{
    return FCollection;
}

String TCollectionItem::GetNamePath() const
{
    if (!FCollection)
        return ClassName();
    return Format("%s[%d]", {FCollection->GetNamePath(), GetIndex()});
}

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection ------------------------------------------------------------

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass) {}

// Each item's destructor calls RemoveItem, which shortens FItems and ends the loop. The derived
// part is gone by now, so a descendant's Notify is not reached; one that needs it must call Clear
// in its own destructor.
TCollection::~TCollection()
{
    FUpdateCount = 1; // nothing to report while the items go
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::GetItems(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        RaiseCollectionIndex(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::SetItems(Integer Index, TCollectionItem* Value)
{
    GetItems(Index)->Assign(Value);
}

TCollectionItem* TCollection::Add()
{
    return FItemClass.Create(this);
}

// The index is checked before the item is made, so a bad index leaves the
// collection as it was.
TCollectionItem* TCollection::Insert(Integer Index)
{
    if (Index < 0 || Index > GetCount())
        RaiseCollectionIndex(Index);
    TCollectionItem* item = Add();
    // With A B C, Insert(1) first gives A B C N, then A N B C. Outside an update that makes two
    // reports.
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(Integer Index)
{
    TCollectionItem* item = GetItems(Index);
    // Sent while the item is whole; the delete then sends cnExtracting when only the
    // TCollectionItem part is left.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    TCollectionUpdate update(*this);
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::FindItemID(Integer ID) const
{
    // IDs come from FNextID, which only counts up, so a deleted item's ID is not given to the next
    // one.
    for (TCollectionItem* item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    --FUpdateCount;
    Changed();
}

void TCollection::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    TCollectionUpdate update(*this);
    // The nested update in Clear takes the count from 1 to 2 and back, so it stays silent.
    Clear();
    for (TCollectionItem* item : source->FItems)
        Add()->Assign(item);
}

String TCollection::GetNamePath() const
{
    const TPersistent* owner = GetOwner();
    if (!owner)
        return ClassName();
    const String ownerPath = owner->GetNamePath();
    const String propName = GetPropName();
    if (ownerPath.empty() || propName.empty())
        return ClassName();
    return ownerPath + "." + propName;
}

String TCollection::GetPropName() const
{
    const TPersistent* owner = GetOwner();
    if (!FPropName.empty() || !owner)
        return FPropName;
    // A found name is kept for later calls; after a failed search FPropName stays empty and the
    // next call looks again.
    for (PPropInfo prop : GetPropList(owner, {tkClass})) {
        if (prop->CanRead() && GetObjectProp(owner, prop) == this) {
            FPropName = prop->Name;
            break;
        }
    }
    return FPropName;
}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::SetItemName(TCollectionItem*) {}

void TCollection::InsertItem(TCollectionItem* Item)
{
    // Place, owner link and ID are set before SetItemName and Notify, so overrides can use them.
    FItems.push_back(Item);
    Item->FCollection = this;
    Item->FID = FNextID++;
    SetItemName(Item);
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    Notify(Item, cnExtracting);
    const auto found = std::find(FItems.begin(), FItems.end(), Item);
    if (found != FItems.end())
        FItems.erase(found);
    Item->FCollection = nullptr;
    Changed();
}

// NewIndex counts after the removal: with A B C D, moving 0 to 2 gives B C D, then B C A D.
// CurIndex is not checked here; SetIndex takes it from GetIndex.
void TCollection::MoveItem(Integer CurIndex, Integer NewIndex)
{
    if (NewIndex < 0 || NewIndex >= GetCount())
        RaiseCollectionIndex(NewIndex);
    TCollectionItem* item = FItems[static_cast<std::size_t>(CurIndex)];
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, item);
}
