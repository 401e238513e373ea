#pragma once
// A memory table of numbered rows and a data link that records every
// notification, for the dataset, data link and bookmark tests.

#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Logs each notification with its arguments, and the link's ActiveRecord
// where it matters.
class TRecordingLink : public TDataLink {
public:
    std::vector<String> Log;
    bool LogCheckBrowse = false; // every move checks browse mode; most tests skip it

    String Take()
    {
        String joined;
        for (const String& entry : Log)
            joined += (joined.empty() ? "" : " ") + entry;
        Log.clear();
        return joined;
    }

protected:
    void ActiveChanged() override { Log.push_back(GetActive() ? "Active" : "Inactive"); }
    void DataSetChanged() override { Log.push_back("Changed"); }
    void DataSetScrolled(Integer Distance) override
    {
        Log.push_back("Scrolled(" + IntToStr(Distance) + ")@" + IntToStr(GetActiveRecord()));
    }
    void LayoutChanged() override { Log.push_back("Layout"); }
    void EditingChanged() override { Log.push_back(GetEditing() ? "Editing" : "Browsing"); }
    void RecordChanged(TField* Field) override
    {
        Log.push_back("Record(" + (Field ? Field->GetFieldName() : String("nil")) + ")");
    }
    void UpdateData() override { Log.push_back("UpdateData"); }
    void CheckBrowseMode() override
    {
        if (LogCheckBrowse)
            Log.push_back("CheckBrowse");
    }
    void FocusControl(TField** Field) override
    {
        Log.push_back("Focus(" + (*Field ? (*Field)->GetFieldName() : String("nil")) + ")");
    }
};

// ID 1..RowCount and Name "N<ID>", owned by a root component.
class TNumberedTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Table = new TMemoryDataSet(Root.get());
        Table->SetName("Table1");
        Table->GetFieldDefs()->Add("ID", ftInteger);
        Table->GetFieldDefs()->Add("Name", ftString, 20);
        Table->Open();
        for (Integer id = 1; id <= RowCount; ++id)
            Table->AppendRecord({id, "N" + IntToStr(id)});
        Table->First();
        Source = new TDataSource(Root.get());
        Source->SetDataSet(Table);
    }

    Integer CurrentId() const { return Table->FieldByName("ID")->GetAsInteger(); }

    // Ids of the records of the link's window, top to bottom.
    static String WindowIds(TDataLink& link, TDataSet* dataSet)
    {
        String ids;
        const Integer saved = link.GetActiveRecord();
        for (Integer row = 0; row < link.GetRecordCount(); ++row) {
            link.SetActiveRecord(row);
            ids += (ids.empty() ? "" : ",") + dataSet->FieldByName("ID")->GetAsString();
        }
        link.SetActiveRecord(saved);
        return ids;
    }

    static constexpr Integer RowCount = 20;
    std::unique_ptr<TComponent> Root;
    TMemoryDataSet* Table = nullptr;
    TDataSource* Source = nullptr;
};
