#pragma once
// TCollection: a list of items of one class, owned and freed by the
// collection, streamed as a property of its owner.
//
// Changes are reported through the virtual Update(item or nil): nil means
// "more than one item changed". Between BeginUpdate and EndUpdate (nested)
// nothing is reported; the last EndUpdate reports once with nil.

#include "platform/classes/Persistent.h"
#include "platform/rtl/System.h"

#include <vector>

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
    STATION_CLASS(TCollectionItem, TPersistent)

public:
    // Joins `Collection` (may be nil) at its end.
    explicit TCollectionItem(TCollection* Collection);
    // Leaves the collection.
    ~TCollectionItem() override;

    TCollection* GetCollection() const { return FCollection; }
    // Moves the item to another collection (or none). EConvertError
    // "Invalid property value" when it is not of that collection's item class.
    virtual void SetCollection(TCollection* Value);
    // Position in the collection, -1 when in none.
    Integer GetIndex() const;
    // Moves the item to Value; EListError "List index out of bounds (%d)"
    // outside the collection.
    virtual void SetIndex(Integer Value);
    Integer GetID() const { return FID; }
    // The class name unless a descendant names its items.
    virtual String GetDisplayName() const;
    virtual void SetDisplayName(const String& Value);

    TPersistent* GetOwner() const override;
    // "Collection[Index]".
    String GetNamePath() const override;

protected:
    // Reports a change of this item (or of all with AllItems), unless the
    // collection is updating.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    Integer FID = 0;
};

using TCollectionItemClass = TClassRef<TCollectionItem>;

class TCollection : public TPersistent {
    STATION_CLASS(TCollection, TPersistent)

public:
    explicit TCollection(TCollectionItemClass ItemClass);
    ~TCollection() override;

    TCollectionItemClass GetItemClass() const { return FItemClass; }
    Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
    // EListError "List index out of bounds (%d)" outside 0..Count-1.
    TCollectionItem* GetItems(Integer Index) const;
    // Assigns Value to the item at Index.
    void SetItems(Integer Index, TCollectionItem* Value);

    // A new item of the item class at the end.
    TCollectionItem* Add();
    // A new item at Index (0..Count).
    TCollectionItem* Insert(Integer Index);
    void Delete(Integer Index);
    void Clear();
    TCollectionItem* FindItemID(Integer ID) const;

    virtual void BeginUpdate();
    virtual void EndUpdate();
    Integer GetUpdateCount() const { return FUpdateCount; }

    // Another collection: its items, assigned one by one, replace these.
    void Assign(TPersistent* Source) override;
    // "Owner.PropName", the owner's published property holding this.
    String GetNamePath() const override;

protected:
    // Reports a change of everything unless updating.
    void Changed();
    // Item changed (nil: several); nothing here.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    virtual void SetItemName(TCollectionItem* Item);
    Integer GetNextID() const { return FNextID; }
    // The owner's property holding this collection, found on first use.
    String GetPropName() const;

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void MoveItem(Integer CurIndex, Integer NewIndex);

    TCollectionItemClass FItemClass;
    std::vector<TCollectionItem*> FItems;
    Integer FUpdateCount = 0;
    Integer FNextID = 0;
    mutable String FPropName;
};

// A collection that belongs to an object (for GetOwner and GetNamePath).
class TOwnedCollection : public TCollection {
    STATION_CLASS(TOwnedCollection, TCollection)

public:
    TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
        : TCollection(ItemClass), FOwner(AOwner)
    {
    }
    TPersistent* GetOwner() const override { return FOwner; }

private:
    TPersistent* FOwner;
};
