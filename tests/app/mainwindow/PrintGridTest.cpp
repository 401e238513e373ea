// The station's record grid printed to the PDF printer over a Db.mdb of
// 1,000 rows: running head and foot, footers, a title block and a bold
// Chinese text before the grid, read back with poppler's tools.

#include "MainWindowSupport.h"

#include "grid/PrnDbgeh.h"
#include "tests/chart/Chart/PrintTestSupport.h"

#include <sqlite3.h>

TEST_F(MainWindowTest, TheRecordGridPrintsOverPagesToAPdfFile)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler's tools are missing";
    MakeDatabase();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File("Db.mdb").c_str(), &db), SQLITE_OK);
        String sql = "BEGIN;";
        for (Integer i = 1; i <= 1000; ++i)
            sql += "INSERT INTO DataTab (SN, Time, C1, C2) VALUES (" + IntToStr(i) +
                   ", '2026-12-13 10:00', '0.0" + IntToStr(i % 10) + "', '-0.1');";
        ASSERT_EQ(sqlite3_exec(db, (sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(Make(), "");
    Form->Edit70->SetText("1"); // the range box: channels 1 to 10 only
    Form->Edit71->SetText("10");
    Form->Button10Click(Form->Button10);
    TDBGridEh* grid = Form->DBGridEh1;
    grid->SetFooterRowCount(1);
    grid->GetColumns()->GetColumn(0)->GetFooter()->SetValueType(fvtSum);
    grid->GetColumns()->GetColumn(1)->GetFooter()->SetValueType(fvtCount);

    TPrintFolder folder;
    const String file = folder.File("records.pdf");
    TInstalledPdfPrinter pdf(file, 2100, 2970);
    TPrintDBGridEh print(nullptr);
    print.SetDBGridEh(grid);
    print.GetPageHeader()->GetCenterText()->SetTextStr("Records &[Date]");
    print.GetPageHeader()->SetLineType(pcltSingleLine);
    print.GetPageFooter()->GetRightText()->SetTextStr("&[Page] / &[Pages]");
    print.GetTitle()->SetTextStr("Displacement probes: records of the station");
    // "记录员 %OPERATOR%" in bold, as a form would stream it.
    TStringStream rtf("{\\rtf1\\ansi{\\fonttbl{\\f0 WenQuanYi Zen Hei;}}\\f0\\fs28"
                      "{\\b \\u35760?\\u24405?\\u21592? %OPERATOR%}\\par}");
    print.GetBeforeGridText()->LoadFromStream(&rtf);
    print.SetSubstitutes({"%operator%", "\xE5\xBC\xA0\xE4\xB8\x89"}); // 张三
    const TBookmark before = Form->ADOTable1->GetBookmark();
    print.Print();
    EXPECT_EQ(Form->ADOTable1->GetBookmark(), before);

    const Integer pages = StrToInt(PdfInfoField(file, "Pages"));
    EXPECT_GT(pages, 10);
    EXPECT_NE(PdfInfoField(file, "Page size").find("A4"), String::npos);
    auto page = [&](Integer n) {
        return CommandOutput("pdftotext -layout -f " + IntToStr(n) + " -l " + IntToStr(n) + " '" +
                             file + "' -");
    };
    const String first = page(1);
    for (const char* caption : {"SN", "Time", "1#", "7#", "Records", "Displacement probes",
                                "\xE8\xAE\xB0\xE5\xBD\x95\xE5\x91\x98 \xE5\xBC\xA0\xE4\xB8\x89"})
        EXPECT_NE(first.find(caption), String::npos) << caption << "\n" << first;
    EXPECT_NE(page(2).find("10#"), String::npos) << page(2); // the second column group
    EXPECT_EQ(page(2).find("11#"), String::npos);
    EXPECT_NE(page(3).find("3 / " + IntToStr(pages)), String::npos) << page(3);
    // Ten channels take two column groups: the last band's first group,
    // with the SN and Time footers, is the last page but one.
    const String last = page(pages - 1);
    EXPECT_NE(last.find("500500"), String::npos) << last;
    EXPECT_NE(last.find("1000"), String::npos);
    EXPECT_NE(page(pages).find("10#"), String::npos);
    EXPECT_EQ(CommandOutput("pdfimages -list '" + file + "' | tail -n +3"), ""); // all vectors
    if (const char* keep = std::getenv("STATION_PICTURES")) {
        std::error_code ignored;
        std::filesystem::copy_file(file, String(keep) + "/print-records.pdf",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}
