#pragma once
// A grid on a form over a memory table or a table of a file, and exports of
// it into a string.

#include "grid/DBGridEh.h"
#include "grid/DBGridEhImpExp.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/ADODB.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"
#include "tests/grid/dbgrid/StationFileSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Every export format, by name, for the tests that go over them all.
struct TExportFormatCase {
    const char* Name;
    TDBGridEhExportClass Class;
};
inline const std::vector<TExportFormatCase>& EveryExportFormat()
{
    static const std::vector<TExportFormatCase> formats = {
        {"text", ExportClassEh<TDBGridEhExportAsText>},
        {"CSV", ExportClassEh<TDBGridEhExportAsCSV>},
        {"HTML", ExportClassEh<TDBGridEhExportAsHTML>},
        {"RTF", ExportClassEh<TDBGridEhExportAsRTF>},
        {"spreadsheet", ExportClassEh<TDBGridEhExportAsXLS>},
        {"interchange", ExportClassEh<TDBGridEhExportAsVCLDBIF>},
    };
    return formats;
}

// A text as a JSON string (quote and backslash escaped), for the files the
// end-to-end tests hand to other programs.
inline String JsonString(const String& Text)
{
    String out = "\"";
    for (const char c : Text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A form with the grid "Grid1" on it, as every fixture here starts.
inline TDBGridEh* NewGridOnForm(TForm*& Form)
{
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, 520, 320);
    // The grid whole inside the client area: what the form cuts off the
    // screen never shows.
    Form->SetClientWidth(520);
    Form->SetClientHeight(320);
    auto* grid = new TDBGridEh(Form);
    static_cast<TComponent*>(grid)->SetName("Grid1");
    grid->SetParent(Form);
    grid->SetBounds(0, 0, 500, 300);
    return grid;
}

// The table Name of the SQLite file File, opened on Form and shown in Grid
// with every column.
inline TADOTable* ShowFileTable(TForm* Form, TDBGridEh* Grid, const String& File,
                                const WideString& Name)
{
    TADOTable* table = NewFileTable(Form, File, Name);
    table->Open();
    auto* source = new TDataSource(Form);
    source->SetDataSet(table);
    Grid->SetDataSource(source);
    Grid->GetColumns()->AddAllColumns(true);
    return table;
}

class TImpExpFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Grid = NewGridOnForm(Form);
        Table = new TMemoryDataSet(Form);
        Source = new TDataSource(Form);
        Source->SetDataSet(Table);
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }
    // Fields "Name" (string) and "Qty" (integer), one record per pair.
    void OpenNameQty(std::initializer_list<std::pair<const char*, Variant>> Rows)
    {
        Table->GetFieldDefs()->Add("Name", ftString, 20);
        Table->GetFieldDefs()->Add("Qty", ftInteger);
        Table->Open();
        for (const auto& [name, qty] : Rows)
            Table->AppendRecord({Variant(String(name)), qty});
        Table->First();
        Grid->SetDataSource(Source);
        Grid->GetColumns()->AddAllColumns(true); // stored columns, so they can be hidden
    }
    // Integer fields A, B, C, D; record r holds r*10 + 1 .. r*10 + 4.
    void OpenFour(Integer Rows)
    {
        for (const char* name : {"A", "B", "C", "D"})
            Table->GetFieldDefs()->Add(name, ftInteger);
        Table->Open();
        for (Integer r = 1; r <= Rows; ++r)
            Table->AppendRecord({r * 10 + 1, r * 10 + 2, r * 10 + 3, r * 10 + 4});
        Table->First();
        Grid->SetDataSource(Source);
        Grid->GetColumns()->AddAllColumns(true);
    }
    TColumnEh* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    TBookmark MarkOf(Integer RecNo)
    {
        const TBookmark keep = Table->GetBookmark();
        Table->SetRecNo(RecNo);
        const TBookmark mark = Table->GetBookmark();
        Table->SetBookmark(keep);
        return mark;
    }
    String Export(TDBGridEhExportClass Class, bool All = true)
    {
        TStringStream stream;
        WriteDBGridEhToExportStream(Class, Grid, &stream, All);
        return stream.GetDataString();
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TMemoryDataSet* Table = nullptr;
    TDataSource* Source = nullptr;
};
