/*
 * Keeps an editable list of column descriptions for a dataset and builds live fields from them.
 * Add checks the name, then fills a new TFieldDef through its setters; CreateField later turns a
 * definition into a field of the class that DefaultFieldClass picks. SetName and SetDataType call
 * Changed, and the list's Update(TCollectionItem*) hook clears FUpdated and sends the dataset
 * dePropertyChange. Name lookups go through IndexOf, so duplicate checks and searches agree on
 * what counts as the same name.
 */
#include "platform/db/FieldDefs.h"

#include "platform/db/DBConsts.h"
#include "platform/db/DataSet_p.h"
#include "platform/db/DataSet.h"
#include "platform/db/FieldKinds.h"
#include "platform/rtl/Strings.h"

// ---- TFieldDef ----------------------------------------------------------------

TFieldDef::TFieldDef(TCollection* Collection) : TCollectionItem(Collection) {}

void TFieldDef::Publish(TPublisher<TFieldDef>& p)
{
    STATION_PROPERTY(p, Name);
    STATION_PROPERTY(p, Attributes).Default(TFieldAttributes{});
    STATION_PROPERTY(p, DataType).Default(ftUnknown);
    STATION_PROPERTY(p, Precision).Default(0);
    STATION_PROPERTY(p, Size).Default(0);
}

void TFieldDef::SetName(const String& Value)
{
    if (Value == FName)
        return;
    if (auto* defs = dynamic_cast<TFieldDefs*>(GetCollection())) {
        const TFieldDef* other = defs->FindDef(Value);
        // The lookup ignores case, so renaming "id" to "ID" finds this very definition; the
        // comparison with this lets such a rename through.
        if (other && other != this)
            DatabaseErrorFmt(SDuplicateFieldName, {Value}, defs->GetDataSet());
    }
    FName = Value;
    Changed(false);
}

void TFieldDef::SetDataType(TFieldType Value)
{
    FDataType = Value;
    // The sizes the kinds start with, as the definitions usually leave them.
    switch (Value) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        // Only a zero size is replaced: a size of 50 set beforehand stays 50, while 0 becomes 20.
        if (FSize == 0)
            FSize = 20;
        break;
    case ftBCD:
        if (FSize == 0)
            FSize = 4;
        break;
    case ftGuid:
        // Unlike the cases above, this overwrites a size already set, so Add has to put an
        // explicit size back afterwards.
        FSize = 38;
        break;
    default:
        break;
    }
    Changed(false);
}

void TFieldDef::SetRequired(bool Value)
{
    if (Value)
        FAttributes.Include(faRequired);
    else
        FAttributes.Exclude(faRequired);
}

TClassRef<TField> TFieldDef::GetFieldClass() const
{
    const TFieldClass fieldClass = DefaultFieldClass(FDataType);
    if (!fieldClass)
        DatabaseErrorFmt(SUnknownFieldType, {FName});
    return fieldClass;
}

TField* TFieldDef::CreateField(TComponent* Owner)
{
    auto* defs = dynamic_cast<TFieldDefs*>(GetCollection());
    TDataSet* dataSet = defs ? defs->GetDataSet() : nullptr;
    TField* field = GetFieldClass().Create(Owner);
    try {
        // Several types share one blob class: ftFmtMemo gives a TMemoField, whose constructor sets
        // ftMemo. This call puts the definition's own type back.
        if (auto* blob = dynamic_cast<TBlobField*>(field))
            blob->SetBlobType(FDataType);
        switch (FDataType) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftBytes:
        case ftVarBytes:
        case ftBCD:
        case ftFMTBcd:
            field->SetSize(FSize);
            break;
        default:
            break;
        }
        if (auto* bcd = dynamic_cast<TBCDField*>(field))
            bcd->SetPrecision(FPrecision);
        field->SetFieldName(FName);
        field->SetRequired(FAttributes.Contains(faRequired));
        field->SetReadOnly(FAttributes.Contains(faReadonly));
        // The field joins the dataset last, once its type, size, name and flags are in place. A
        // definition without a dataset yields an unattached field.
        if (dataSet)
            field->SetDataSet(dataSet);
    } catch (...) {
        // The caller has not received the field yet, so a setter that raises would leave it half
        // set up under Owner unless it is freed here.
        field->Free();
        throw;
    }
    return field;
}

void TFieldDef::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TFieldDef*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    // The members are copied directly, not through the setters, so no default size is put in and
    // Changed runs once for the whole copy.
    FName = source->FName;
    FDataType = source->FDataType;
    FSize = source->FSize;
    FPrecision = source->FPrecision;
    FAttributes = source->FAttributes;
    Changed(false);
}

// ---- TFieldDefs ---------------------------------------------------------------

TFieldDefs::TFieldDefs(TDataSet* ADataSet)
    : TOwnedCollection(ADataSet, TFieldDef::StaticClass()), FDataSet(ADataSet)
{
}

TFieldDef* TFieldDefs::GetItems(Integer Index) const
{
    // The cast relies on the constructor having given TFieldDef as the collection's item class.
    return static_cast<TFieldDef*>(TCollection::GetItems(Index));
}

TFieldDef* TFieldDefs::AddFieldDef()
{
    return static_cast<TFieldDef*>(TCollection::Add());
}

void TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size, bool Required)
{
    if (Name.empty())
        DatabaseError(SFieldNameMissing, FDataSet);
    if (FindDef(Name))
        DatabaseErrorFmt(SDuplicateFieldName, {Name}, FDataSet);
    BeginUpdate();
    try {
        TFieldDef* def = AddFieldDef();
        def->SetName(Name);
        // Setting the size first keeps SetDataType from filling in a default over it; with Size 0
        // the type's default stands, because the second SetSize is skipped.
        def->SetSize(Size);
        def->SetDataType(DataType);
        if (Size != 0)
            def->SetSize(Size);
        def->SetRequired(Required);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TFieldDef* TFieldDefs::FindDef(const String& Name) const
{
    const Integer index = IndexOf(Name);
    return index < 0 ? nullptr : GetItems(index);
}

Integer TFieldDefs::IndexOf(const String& Name) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (SameFieldName(GetItems(i)->GetName(), Name))
            return i;
    return -1;
}

TFieldDef* TFieldDefs::Find(const String& Name) const
{
    TFieldDef* def = FindDef(Name);
    if (!def)
        DatabaseErrorFmt(SFieldNotFound, {Name}, FDataSet);
    return def;
}

void TFieldDefs::Update()
{
    if (FDataSet)
        FDataSet->InitFieldDefs();
}

void TFieldDefs::Update(TCollectionItem*)
{
    // A change to the definitions makes them count as not up to date, so SetUpdated(true) belongs
    // after the last change. A dataset being destroyed gets no event.
    FUpdated = false;
    if (FDataSet && !FDataSet->GetComponentState().Contains(csDestroying))
        FDataSet->DataEvent(dePropertyChange, 0);
}
