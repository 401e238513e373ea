#pragma once
// The toolkit's shown form with a memory table, for the data-aware control
// tests.

#include "../toolctrls/ToolCtrlsTestSupport.h"

#include "grid/DBCtrlsEh.h"
#include "platform/db/DB.h"

class TDBCtrlsFixture : public TToolFixture {
protected:
    // Name (string 20), Note (string 30), Flag (Boolean), Mark (string 5),
    // Memo, Num (integer); one row.
    void MakeTable()
    {
        Table = new TMemoryDataSet(Form);
        Table->GetFieldDefs()->Add("Name", ftString, 20);
        Table->GetFieldDefs()->Add("Note", ftString, 30);
        Table->GetFieldDefs()->Add("Flag", ftBoolean);
        Table->GetFieldDefs()->Add("Mark", ftString, 5);
        Table->GetFieldDefs()->Add("Memo", ftMemo);
        Table->GetFieldDefs()->Add("Num", ftInteger);
        Table->Open();
        Table->AppendRecord({"first", "note", true, "T", "line1\r\nline2", 7});
        Table->First();
        Source = new TDataSource(Form);
        Source->SetDataSet(Table);
    }
    TField* F(const char* Name) { return Table->FieldByName(Name); }

    TMemoryDataSet* Table = nullptr;
    TDataSource* Source = nullptr;
};
