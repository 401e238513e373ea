#pragma once
// The painting fixture over a table of a SQLite file in a private folder,
// which the test's "other program" changes through a connection of its own.

#include "PaintTestSupport.h"

#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>

class TSqliteGridFixture : public TPaintFixture {
protected:
    // A new folder named after `Prefix`; the file `FileName` in it is made by
    // the first Sql.
    void MakeFolder(const char* Prefix, const char* FileName)
    {
        std::string folder = (std::filesystem::temp_directory_path() / Prefix).string() + "-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        Folder = folder;
        File = Folder + "/" + FileName;
    }
    // The connection and a closed table of the file, the fixture's source on it.
    void MakeTable(const char16_t* TableName)
    {
        Connection = new TADOConnection(Form);
        Connection->SetLoginPrompt(false);
        Connection->SetConnectionString(Utf8ToUtf16("Data Source=" + File + ";"));
        Sqlite = new TADOTable(Form);
        Sqlite->SetConnection(Connection);
        Sqlite->SetTableName(TableName);
        Source->SetDataSet(Sqlite);
    }
    void TearDown() override
    {
        TPaintFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    // Runs statements on a connection of their own, as another program would.
    void Sql(const std::string& Statements)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, Statements.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << Statements << ": " << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    TRect Cell(Integer DataCol, Integer DataRow)
    {
        return Grid->CellRect(DataCol + Grid->GetIndicatorOffset(),
                              DataRow + Grid->GetTitleOffset());
    }
    TRect Footer(Integer DataCol)
    {
        return Grid->CellRect(DataCol + Grid->GetIndicatorOffset(), Grid->GetRowCount());
    }
    // Whether the cell shows some text over its background.
    bool Shows(const std::unique_ptr<TBitmap>& B, TRect R, TColor Back)
    {
        InflateRect(&R, -1, -1);
        return Inked(B, R, Back) > 0;
    }

    Integer TextWidth(const String& Text, TFont* Font = nullptr)
    {
        TBitmap b;
        b.GetCanvas()->GetFont()->Assign(Font ? Font : Grid->GetFont());
        return b.GetCanvas()->TextWidth(Text);
    }
    // Expects Text whole in the cell R of the shot: its ink as wide as the
    // text, and (Spare) right-aligned with room to spare, where a cut text
    // would run to the edge.
    void ExpectWholeText(const std::unique_ptr<TBitmap>& Shot, TRect R, TColor Back,
                         const String& Text, TFont* Font = nullptr, bool Spare = true)
    {
        SCOPED_TRACE(Text);
        InflateRect(&R, -1, -1);
        Integer left = R.Right, right = R.Left - 1;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                if (Px(Shot, x, y) != ColorToRGB(Back)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (Spare) {
            EXPECT_GT(left, R.Left + 1);
        }
        EXPECT_GE(right - left + 1, TextWidth(Text, Font) - 2);
    }

    std::string Folder, File;
    TADOConnection* Connection = nullptr;
    TADOTable* Sqlite = nullptr;
};
