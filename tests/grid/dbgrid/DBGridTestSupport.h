#pragma once
// A data-aware grid with its protected operations opened and its layouts
// counted, on a form under the test harness, over a memory table of
// integer fields F1..Fn.

#include "grid/DBGridEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <memory>

class TProbeDBGrid : public TDBGridEh {
    STATION_CLASS(TProbeDBGrid, TDBGridEh)

public:
    using TDBGridEh::TDBGridEh;
    using TCustomDBGridEh::ChangeScale;
    using TCustomDBGridEh::CMDeferLayout;
    Integer Layouts = 0;
    Integer WholeRepaints = 0;
    void Invalidate() override
    {
        ++WholeRepaints;
        TDBGridEh::Invalidate();
    }

protected:
    void InternalLayout() override
    {
        ++Layouts;
        TDBGridEh::InternalLayout();
    }
};

// A memory table that cannot number its records, as some datasets.
class TUnnumberedDataSet : public TMemoryDataSet {
    STATION_CLASS(TUnnumberedDataSet, TMemoryDataSet)

public:
    using TMemoryDataSet::TMemoryDataSet;
    bool IsSequenced() const override { return false; }
};

class TDBGridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 520, 320);
        Grid = new TProbeDBGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 500, 300);
        Table = new TMemoryDataSet(Form);
        Source = new TDataSource(Form);
        Source->SetDataSet(Table);
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }
    // Integer fields F1..Count (those in Hidden invisible), Rows records
    // numbered 1.. in F1.
    void OpenTable(Integer Count, std::initializer_list<Integer> Hidden = {}, Integer Rows = 3)
    {
        for (Integer i = 1; i <= Count; ++i)
            Table->GetFieldDefs()->Add("F" + IntToStr(i), ftInteger);
        Table->Open();
        for (Integer h : Hidden)
            Table->FieldByName("F" + IntToStr(h))->SetVisible(false);
        for (Integer r = 1; r <= Rows; ++r) {
            Table->Append();
            for (Integer i = 1; i <= Count; ++i)
                Table->GetFields()->GetFields(i - 1)->SetAsInteger(r * 10 + i);
            Table->Post();
        }
        Table->First();
    }
    TColumnEh* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TProbeDBGrid* Grid = nullptr;
    TMemoryDataSet* Table = nullptr;
    TDataSource* Source = nullptr;
};
