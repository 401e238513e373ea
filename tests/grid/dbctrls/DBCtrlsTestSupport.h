#pragma once
// The toolkit's shown form with a memory table, for the data-aware control
// tests.

#include "../toolctrls/ToolCtrlsTestSupport.h"

#include "grid/DBCtrlsEh.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"
#include "platform/db/DB.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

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

// The first column of every row an SQL statement gives, joined by "|",
// read with the sqlite3 library itself; "<message>" when it fails.
inline String DBCtrlsSql(const String& File, const String& Sql)
{
    sqlite3* db = nullptr;
    String result;
    if (sqlite3_open(File.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, Sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                result += (result.empty() ? "" : "|") +
                          String(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
        } else {
            result = String("<") + sqlite3_errmsg(db) + ">";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// A table of a real SQLite file in a private folder, open through the
// platform's ADO components; the folder goes with the test.
class TDBCtrlsFileFixture : public TDBCtrlsFixture {
protected:
    // Makes `FileName` in a new folder, runs the statements, opens `TableName`.
    void OpenFile(const char* FolderPrefix, const char* FileName,
                  std::initializer_list<const char*> Statements, const char16_t* TableName)
    {
        String pattern = (std::filesystem::temp_directory_path() / FolderPrefix).string() + "-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        File = Folder + "/" + FileName;
        for (const char* statement : Statements)
            DBCtrlsSql(File, statement);

        Connection = new TADOConnection(Form);
        Connection->SetLoginPrompt(false);
        Connection->SetConnectionString(Utf8ToUtf16(
            "Provider=Microsoft.Jet.OLEDB.4.0;Database Password=\"\";Data Source=" + File + ";"));
        AdoTable = new TADOTable(Form);
        AdoTable->SetConnection(Connection);
        AdoTable->SetTableName(TableName);
        AdoTable->Open();
    }
    void TearDown() override
    {
        TDBCtrlsFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    String Folder, File;
    TADOConnection* Connection = nullptr;
    TADOTable* AdoTable = nullptr;
};
