#pragma once
// TFieldDef / TFieldDefs: the columns a dataset offers, as its cursor
// describes them (or as a memory table is given them at run time). Fields
// are made from them when a dataset opens without persistent fields.

#include "platform/classes/Collection.h"
#include "platform/db/DBTypes.h"
#include "platform/rtl/System.h"

class TDataSet;
class TField;
class TComponent;

enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
STATION_ENUM_NAMES(TFieldAttribute, faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed)
using TFieldAttributes = TSet<TFieldAttribute, 8>;

class TFieldDef : public TCollectionItem {
    STATION_CLASS(TFieldDef, TCollectionItem)

public:
    explicit TFieldDef(TCollection* Collection);
    static void Publish(TPublisher<TFieldDef>& p);

    const String& GetName() const { return FName; }
    // EDatabaseError "Duplicate field name '%s'" when another def has it.
    void SetName(const String& Value);
    TFieldType GetDataType() const { return FDataType; }
    void SetDataType(TFieldType Value);
    // Characters of a string, bytes of a binary, decimals of a BCD; 0 elsewhere.
    Integer GetSize() const { return FSize; }
    void SetSize(Integer Value) { FSize = Value; }
    Integer GetPrecision() const { return FPrecision; }
    void SetPrecision(Integer Value) { FPrecision = Value; }
    const TFieldAttributes& GetAttributes() const { return FAttributes; }
    void SetAttributes(const TFieldAttributes& Value) { FAttributes = Value; }
    bool GetRequired() const { return FAttributes.Contains(faRequired); }
    void SetRequired(bool Value);
    // 1-based position, what the fields made from this def carry as FieldNo.
    Integer GetFieldNo() const { return GetIndex() + 1; }
    // The field class for DataType; EDatabaseError "Field '%s' is of an
    // unknown type" when there is none.
    TClassRef<TField> GetFieldClass() const;
    // A field of that class joined to the defs' dataset, owned by Owner.
    TField* CreateField(TComponent* Owner);

    String GetDisplayName() const override { return FName; }
    void SetDisplayName(const String& Value) override { SetName(Value); }
    void Assign(TPersistent* Source) override;

private:
    String FName;
    TFieldType FDataType = ftUnknown;
    Integer FSize = 0;
    Integer FPrecision = 0;
    TFieldAttributes FAttributes;
};

class TFieldDefs : public TOwnedCollection {
    STATION_CLASS(TFieldDefs, TOwnedCollection)

public:
    explicit TFieldDefs(TDataSet* ADataSet);

    TDataSet* GetDataSet() const { return FDataSet; }
    TFieldDef* GetItems(Integer Index) const;
    TFieldDef* AddFieldDef();
    void Add(const String& Name, TFieldType DataType, Integer Size = 0, bool Required = false);
    // ASCII case-insensitive; nil / -1 when absent.
    TFieldDef* FindDef(const String& Name) const;
    Integer IndexOf(const String& Name) const;
    // EDatabaseError "Field '%s' not found".
    TFieldDef* Find(const String& Name) const;
    // Reads the defs from the dataset's cursor (opening it for the purpose
    // when it is closed).
    void Update();
    bool GetUpdated() const { return FUpdated; }
    void SetUpdated(bool Value) { FUpdated = Value; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TDataSet* FDataSet;
    bool FUpdated = false;
};
