#pragma once
// The special row of lookup drop-downs (one extra row at the top standing
// for a fixed key value) and the field-value routines the data-aware
// controls share: field-name lists, setting one value into several fields,
// and comparing variant values.

#include "grid/DoRirUDA.h"
#include "platform/controls/Shortcuts.h"
#include "platform/db/DB.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <vector>

using TFieldsArrEh = std::vector<TField*>;

// The numeric field types are the data layer's ftNumberFieldTypes.

inline constexpr TShortCut ShortCutAltDelEh = 32814; // Alt+Del

class TSpecRowEh : public TPersistent {
    STATION_CLASS(TSpecRowEh, TPersistent)

public:
    explicit TSpecRowEh(TPersistent* Owner);
    ~TSpecRowEh() override;
    static void Publish(TPublisher<TSpecRowEh>& p);

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    const String& GetCellsText() const { return FCellsText; }
    void SetCellsText(const String& Value);
    // "" for an index outside the cells.
    String GetCellText(Integer Index) const;
    Integer GetCellCount() const { return FCellsStrings->GetCount(); }
    TColor GetColor() const;
    void SetColor(TColor Value);
    TColor DefaultColor() const;
    // The owner's font until a font is set.
    TFont* GetFont();
    void SetFont(TFont* Value);
    TFont* DefaultFont() const;
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    bool GetShowIfNotInKeyList() const { return FShowIfNotInKeyList; }
    void SetShowIfNotInKeyList(bool Value);
    const Variant& GetValue() const { return FValue; }
    void SetValue(const Variant& Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

    bool LocateKey(const Variant& KeyValue) const;
    bool IsValueStored() const { return !VarIsNull(FValue); }
    bool IsFontStored() const { return FFontAssigned; }
    bool IsColorStored() const { return FColorAssigned; }

    TNotifyEvent OnChanged; // set by the owner

protected:
    virtual void Changed();
    void FontChanged(TObject* Sender);

private:
    TFont* GetFontForStream() { return GetFont(); }

    std::unique_ptr<TStringList> FCellsStrings;
    String FCellsText;
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont;
    TPersistent* FOwner; // borrowed
    TShortCut FShortCut = ShortCutAltDelEh;
    bool FShowIfNotInKeyList = true;
    Integer FUpdateCount = 0;
    Variant FValue;
    bool FVisible = false;
    bool FColorAssigned = false;
    bool FFontAssigned = false;
};

// The fields named in a ';'-list, appended to List (when given). EDatabaseError
// "Field '%s' not found" at the first name the dataset lacks.
void GetFieldsProperty(TList* List, TDataSet* DataSet, TComponent* Control,
                       const String& FieldNames);
TFieldsArrEh GetFieldsProperty(TDataSet* DataSet, TComponent* Control, const String& FieldNames);
void DataSetSetFieldValues(TDataSet* DataSet, const String& Fields, const Variant& Value);
// The fields' values as a key; Null when one holds a stored value its type
// cannot read (text in an INTEGER column), which no key matches.
Variant DataSetKeyValuesEh(TDataSet* DataSet, const String& Fields);
// Equality for key matching; never raises.
bool VarEquals(const Variant& V1, const Variant& V2);
// Three-way comparison with Null first; conversion errors pass on.
TVariantRelationship DBVarCompareValue(const Variant& A, const Variant& B);
