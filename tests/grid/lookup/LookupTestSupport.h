#pragma once
// A form under the test harness with a list table (ID, NAME) and a data
// table (CUST) for the lookup grid, popup and combo box tests.

#include "grid/DBLookupEh.h"
#include "grid/DBLookupGridsEh.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <vector>

// The lookup grid with its protected handlers opened.
class TProbeLookupGrid : public TDBLookupGridEh {
    STATION_CLASS(TProbeLookupGrid, TDBLookupGridEh)

public:
    using TDBLookupGridEh::TDBLookupGridEh;
    using TDBLookupGridEh::MouseDown;
    using TDBLookupGridEh::MouseMove;
    using TDBLookupGridEh::MouseUp;

    Integer Paints = 0; // of the whole control, counted by its Paint

protected:
    void Paint() override
    {
        ++Paints;
        TDBLookupGridEh::Paint();
    }
};

class TLookupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(40, 40, 600, 400);
        List = new TMemoryDataSet(Form);
        ListSource = new TDataSource(Form);
        ListSource->SetDataSet(List);
        Data = new TMemoryDataSet(Form);
        DataSource = new TDataSource(Form);
        DataSource->SetDataSet(Data);
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }
    // Records ID 1.. with the given names, NAME of NameSize characters.
    void FillList(const std::vector<String>& Names, Integer NameSize = 200)
    {
        List->GetFieldDefs()->Add("ID", ftInteger);
        List->GetFieldDefs()->Add("NAME", ftString, NameSize);
        List->Open();
        for (std::size_t i = 0; i < Names.size(); ++i)
            List->AppendRecord({static_cast<Integer>(i) + 1, Names[i]});
        List->First();
    }
    // One record with CUST = Cust (Null for none).
    void FillData(const Variant& Cust)
    {
        Data->GetFieldDefs()->Add("CUST", ftInteger);
        Data->Open();
        Data->Append();
        Data->FieldByName("CUST")->SetValue(Cust);
        Data->Post();
    }
    TProbeLookupGrid* MakeGrid()
    {
        auto* grid = new TProbeLookupGrid(Form);
        grid->SetParent(Form);
        grid->SetBounds(10, 10, 300, 150);
        return grid;
    }
    // The grid bound to the list by ID, showing NAME.
    TProbeLookupGrid* ListGrid()
    {
        TProbeLookupGrid* grid = MakeGrid();
        grid->SetListSource(ListSource);
        grid->SetKeyFieldName("ID");
        grid->SetListFieldName("NAME");
        return grid;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TMemoryDataSet* List = nullptr;
    TDataSource* ListSource = nullptr;
    TMemoryDataSet* Data = nullptr;
    TDataSource* DataSource = nullptr;
};
