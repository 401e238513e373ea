// The grid's copy of a whole table: the text exact, every line of a long
// one there, the wait cursor up while it is made, and a text too long to be
// held again goes alone.

#include "ImpExpTestSupport.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Screen.h"
#include "platform/db/ADODB.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

QByteArray DesktopText()
{
    return QGuiApplication::clipboard()->mimeData()->data("text/plain");
}

bool HasAnyRichRendering()
{
    const QMimeData* desktop = QGuiApplication::clipboard()->mimeData();
    return Clipboard()->HasFormat(static_cast<Word>(CF_VCLDBIF)) ||
           desktop->hasFormat("text/csv") || desktop->hasFormat("text/rtf");
}

// Exact bytes: UTF-8 as it stands, bytes that are not UTF-8 as U+FFFD (as
// the copy always read them), a 0 ending the text; all four renderings.
TEST_F(TImpExpFixture, CopiedTextIsTheTextExportByteForByte)
{
    OpenNameQty({{"Tiefe 3,5 \xC2\xB5m", 1}, {"a\xFF" "b", 2}, {"tab\there", 3}});
    Clipboard()->Clear();
    Grid->GetSelection()->SelectAll();
    DBGridEh_DoCopyAction(Grid, false);
    EXPECT_EQ(DesktopText().toStdString(),
              "Name\tQty\r\nTiefe 3,5 \xC2\xB5m\t1\r\na\xEF\xBF\xBD" "b\t2\r\ntab\there\t3");
    EXPECT_TRUE(HasAnyRichRendering());
    EXPECT_EQ(Clipboard()->GetAsText(), DesktopText().toStdString());
}

// 110,000 rows of about 170 bytes: a text past the 16 MiB up to which the
// copy adds CSV, RTF and typed values, in a SQLite table as the station's.
class LargeCopy : public ::testing::Test {
protected:
    static constexpr int Rows = 110000;

    void SetUp() override
    {
        File = (std::filesystem::temp_directory_path() /
                ("impexp-large-copy-" + std::to_string(getpid()) + ".mdb"))
                   .string();
        std::filesystem::remove(File);
        sqlite3* db = nullptr;
        sqlite3_open(File.c_str(), &db);
        // Name of row i: "i µ" and 160 letters, two a step from 'a'/'A' + i % 26.
        const std::string sql =
            "CREATE TABLE T (Id INTEGER, Name VARCHAR(200));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(Rows) +
            ") INSERT INTO T SELECT i, i || ' \xC2\xB5' || replace(hex(zeroblob(80)), '00', "
            "char(97 + i % 26) || char(65 + i % 26)) FROM n;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        Grid = NewGridOnForm(Form);
        auto* connection = new TADOConnection(Form);
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(
            Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File + ";"));
        Table = new TADOTable(Form);
        Table->SetConnection(connection);
        Table->SetTableName(u"T");
        Table->SetCursorType(ctStatic);
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Table->Open();
        Grid->SetDataSource(source);
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
        std::filesystem::remove(File);
    }
    static std::string NameOf(int Row)
    {
        std::string name = std::to_string(Row) + " \xC2\xB5";
        for (int k = 0; k < 80; ++k)
            name += {static_cast<char>('a' + Row % 26), static_cast<char>('A' + Row % 26)};
        return name;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TADOTable* Table = nullptr;
    std::string File;
};

TEST_F(LargeCopy, SelectAllCopiesEveryLineAloneUnderTheWaitCursor)
{
    Clipboard()->Clear();
    const TCursor before = Screen->GetCursor();
    TCursor during = before;
    Table->AfterScroll = [&](TDataSet*) { during = Screen->GetCursor(); };
    Grid->GetSelection()->SelectAll();
    DBGridEh_DoCopyAction(Grid, false);
    Table->AfterScroll = nullptr;

    EXPECT_EQ(during, crHourGlass);
    EXPECT_EQ(Screen->GetCursor(), before);
    const QByteArray text = DesktopText();
    ASSERT_GT(text.size(), 16 * 1024 * 1024);
    EXPECT_EQ(text.count("\r\n"), Rows); // the titles and every row
    EXPECT_TRUE(text.startsWith("Id\tName\r\n1\t" + QByteArray::fromStdString(NameOf(1)) + "\r\n"));
    EXPECT_TRUE(text.endsWith("\r\n" + QByteArray::number(Rows) + '\t' +
                              QByteArray::fromStdString(NameOf(Rows))));
    // Byte for byte the text export, which the copy placed before and after.
    TStringStream exported;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsText>, Grid, &exported, true);
    EXPECT_TRUE(text == QByteArray::fromStdString(exported.GetDataString()));
    // CSV, RTF and the typed values would each cost as much again or more.
    EXPECT_FALSE(HasAnyRichRendering());
    EXPECT_EQ(Table->GetRecNo(), 1); // the position stays
}

} // namespace
