/*
 * Runs one import test against two kinds of dataset, so that both must behave alike. SetUp makes
 * the form, grid and data source; a test then calls Open, which builds the table its parameter
 * asks for, fills it and connects it to the grid. Import and PasteText feed bytes to a reader and
 * turn an exception into a string, and Records shows what the table holds afterwards. Table is not
 * usable before Open, and a test that needs several cases calls Fresh and then Open again.
 */
#pragma once
// A grid over the same four fields either in a memory table or in a table
// of a SQLite file, for the import and clipboard tests: A integer, F float,
// S string, B integer.

#include "ImpExpTestSupport.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

enum class TTableKind { Memory, Sqlite };

inline std::string KindName(const ::testing::TestParamInfo<TTableKind>& Info)
{
    // The result becomes part of the test's name, where googletest accepts letters, digits and
    // underscores.
    return Info.param == TTableKind::Memory ? "Memory" : "Sqlite";
}

class TImportFixture : public ::testing::TestWithParam<TTableKind> {
protected:
    void SetUp() override
    {
        Grid = NewGridOnForm(Form);
        Source = new TDataSource(Form);
    }
    void TearDown() override
    {
        // The form owns the grid, source, table and connection, so deleting it releases the
        // database before its file is removed.
        delete Form;
        Harness.ProcessMessages();
        if (!File.empty())
            std::filesystem::remove(File);
    }
    // One record per row of A, F, S, B; an empty Variant stays null.
    void Open(const std::vector<std::vector<Variant>>& Rows)
    {
        // Table is kept as a plain TDataSet, so the code after this branch works the same for both
        // kinds.
        if (GetParam() == TTableKind::Memory) {
            auto* table = new TMemoryDataSet(Form);
            table->GetFieldDefs()->Add("A", ftInteger);
            table->GetFieldDefs()->Add("F", ftFloat);
            table->GetFieldDefs()->Add("S", ftString, 20);
            table->GetFieldDefs()->Add("B", ftInteger);
            table->Open();
            Table = table;
        } else {
            File = (std::filesystem::temp_directory_path() /
                    ("impexp-import-" + std::to_string(getpid()) + ".mdb"))
                       .string();
            // An earlier case in this process used the same name, and CREATE TABLE would fail on a
            // file that already has T.
            std::filesystem::remove(File);
            sqlite3* db = nullptr;
            sqlite3_open(File.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE T (A INTEGER, F FLOAT, S VARCHAR(20), B INTEGER)",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
            auto* connection = new TADOConnection(Form);
            connection->SetLoginPrompt(false);
            // The string has the form of a Jet connection although the file was just made by
            // SQLite.
            connection->SetConnectionString(
                Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File + ";"));
            auto* table = new TADOTable(Form);
            table->SetConnection(connection);
            table->SetTableName(u"T");
            table->SetCursorType(ctStatic);
            table->Open();
            Table = table;
        }
        for (const auto& row : Rows) {
            Table->Append();
            // A row may hold fewer than four values; the fields left over stay null, like those
            // given an empty Variant.
            for (std::size_t i = 0; i < row.size(); ++i)
                if (!VarIsEmpty(row[i]))
                    Table->GetFields()->GetFields(static_cast<Integer>(i))->SetValue(row[i]);
            Table->Post();
        }
        Table->First();
        Source->SetDataSet(Table);
        Grid->SetDataSource(Source);
        Grid->GetColumns()->AddAllColumns(true);
    }
    // A new form, grid and table for the next case of a table.
    void Fresh()
    {
        TearDown();
        SetUp();
        // The harness outlives the form, so recorded dialogs and a handler from the previous case
        // would otherwise carry over.
        Harness.ClearDialogs();
        Harness.SetMessageDlgHandler(nullptr);
    }
    TColumnEh* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    // Every record as "A|F|S|B", null as "-", in the dataset's order.
    std::vector<String> Records()
    {
        // A pending edit is posted first, so calling this can change the table and fire its post
        // events.
        if (Table->GetState() == dsEdit || Table->GetState() == dsInsert)
            Table->Post();
        std::vector<String> rows;
        const TBookmark keep = Table->GetBookmark();
        for (Table->First(); !Table->GetEof(); Table->Next()) {
            String row;
            for (Integer i = 0; i < Table->GetFields()->GetCount(); ++i) {
                TField* field = Table->GetFields()->GetFields(i);
                row += (i ? "|" : "") + (field->GetIsNull() ? String("-") : field->GetAsString());
            }
            rows.push_back(row);
        }
        // With no current record, as in an empty table, there may be no bookmark to return to.
        if (!keep.empty())
            Table->SetBookmark(keep);
        return rows;
    }
    // Imports the bytes; the error's message, empty when there was none.
    String Import(TDBGridEhImportClass Class, const String& Bytes, bool All = false)
    {
        TStringStream stream(Bytes);
        try {
            ReadDBGridEhFromImportStream(Class, Grid, &stream, All);
        } catch (const EAbort&) {
            // EAbort descends from Exception, so its handler must come first; "abort" tells a
            // silent stop from an error with a message.
            return "abort";
        } catch (const Exception& e) {
            return e.GetMessage();
        }
        return String();
    }
    String PasteText(const String& Bytes, bool All = false)
    {
        return Import(ImportClassEh<TDBGridEhImportAsText>, Bytes, All);
    }

    // Declared first, so it exists before SetUp makes a form and is destroyed after the other
    // members.
    TTestHarness Harness;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TDataSet* Table = nullptr;
    TDataSource* Source = nullptr;
    std::string File;
};
