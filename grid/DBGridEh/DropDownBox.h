#pragma once
// A column's drop-down box: how its lookup list opens, and the lookup
// grid's columns, options and sorting reached through the box's owner
// (ILookupGridOwner: a column here, a lookup combo box elsewhere).

#include "grid/ToolCtrlsEh/DrawToolkit.h"
#include "grid/ToolCtrlsEh/SpecRow.h"
#include "platform/classes/Interfaces.h"
#include "platform/db/DB.h"

#include <memory>

class TCustomDBGridEh;
class TDBGridColumnsEh;
class TColumnDefValuesEh;

STATION_ENUM(TDBLookupGridEhOption, dlgColumnResizeEh, dlgColLinesEh, dlgRowLinesEh,
             dlgAutoSortMarkingEh, dlgMultiSortMarkingEh)
using TDBLookupGridEhOptions = TSet<TDBLookupGridEhOption, 8>;

// The lookup grid is a data-aware grid (a popup data grid of a column or a
// lookup combo box); an owner without the interface leaves the box's
// delegated parts empty.
class ILookupGridOwner : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{2A1F4552-15C3-4359-ADAB-F2F6719FAA97}")
    virtual void SetDropDownBoxListSource(TDataSource* Source) = 0;
    virtual TCustomDBGridEh* GetLookupGrid() = 0;
    virtual TDBLookupGridEhOptions GetOptions() = 0;
    virtual void SetOptions(TDBLookupGridEhOptions Value) = 0;
};

class TColumnDropDownBoxEh : public TPersistent {
    STATION_CLASS(TColumnDropDownBoxEh, TPersistent)

public:
    explicit TColumnDropDownBoxEh(TPersistent* AOwner);
    ~TColumnDropDownBoxEh() override;
    static void Publish(TPublisher<TColumnDropDownBoxEh>& p);

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }

    // ---- Delegated to the owner's lookup grid --------------------------------------------
    TDBGridColumnsEh* GetColumns() const;
    void SetColumns(TDBGridColumnsEh* Value);
    bool StoreColumns() const;
    TColumnDefValuesEh* GetColumnDefValues() const;
    void SetColumnDefValues(TColumnDefValuesEh* Value);
    TDBLookupGridEhOptions GetOptions() const;
    void SetOptions(TDBLookupGridEhOptions Value);
    bool GetSortLocal() const;
    void SetSortLocal(bool Value);

    // ---- Own fields ------------------------------------------------------------------------
    TDataSource* GetListSource() const { return FListSource; }
    void SetListSource(TDataSource* Value);
    TDropDownAlign GetAlign() const { return FAlign; }
    void SetAlign(TDropDownAlign Value) { FAlign = Value; }
    bool GetAutoDrop() const { return FAutoDrop; }
    void SetAutoDrop(bool Value) { FAutoDrop = Value; }
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }
    Integer GetRows() const { return FRows; }
    void SetRows(Integer Value) { FRows = Value; }
    bool GetShowTitles() const { return FShowTitles; }
    void SetShowTitles(bool Value) { FShowTitles = Value; }
    bool GetSizable() const { return FSizable; }
    void SetSizable(bool Value) { FSizable = Value; }
    TSpecRowEh* GetSpecRow() const { return FSpecRow.get(); }
    void SetSpecRow(TSpecRowEh* Value) { FSpecRow->Assign(Value); }
    bool GetUseMultiTitle() const { return FUseMultiTitle; }
    void SetUseMultiTitle(bool Value) { FUseMultiTitle = Value; }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }

private:
    ILookupGridOwner* LookupOwner() const;
    TCustomDBGridEh* LookupGrid() const; // nil without an owner that has one

    TDropDownAlign FAlign = daLeft;
    bool FAutoDrop = false;
    bool FAutoFitColWidths = true;
    TDataSource* FListSource = nullptr; // borrowed
    TPersistent* FOwner;                // borrowed
    Integer FRows = 0;
    bool FShowTitles = false, FSizable = false;
    std::unique_ptr<TSpecRowEh> FSpecRow;
    bool FUseMultiTitle = false;
    Integer FWidth = 0;
};
