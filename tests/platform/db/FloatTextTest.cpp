// A FLOAT column's values as text and back, over files the sqlite3 shell
// wrote and reads: the field takes what it shows, and a text typed into it
// stores the double the shell stores for the same text.

#include "platform/db/ADODB.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/FieldKinds.h"
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// What the sqlite3 shell prints for Sql over File.
String ShellOutput(const TADOTempFolder& folder, const String& file, const String& sql)
{
    const String script = folder.File("script.sql");
    std::ofstream(script) << sql << "\n";
    String output;
    if (FILE* shell = popen(("sqlite3 '" + file + "' < '" + script + "'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, shell)) > 0;)
            output.append(buffer, n);
        if (pclose(shell) != 0)
            output += "<sqlite3 failed>";
    }
    return output;
}

class FloatTextTest : public ::testing::Test {
protected:
    // Rows N = 1.. of T (N, S, F, G): S the text, F and G the shell's value
    // of it.
    void WriteFile(const std::vector<String>& texts)
    {
        String sql = "CREATE TABLE T (N INTEGER PRIMARY KEY, S TEXT, F FLOAT, G FLOAT);\n";
        for (std::size_t i = 0; i < texts.size(); ++i)
            sql += "INSERT INTO T VALUES (" + std::to_string(i + 1) + ", '" + texts[i] + "', " +
                   texts[i] + ", " + texts[i] + ");\n";
        ASSERT_EQ(ShellOutput(FFolder, FFile, sql), "");
    }
    TADOTable* OpenTable()
    {
        auto* connection = new TADOConnection(&FOwner);
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(
            Utf8ToUtf16("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile + ";"));
        auto* table = new TADOTable(&FOwner);
        table->SetConnection(connection);
        table->SetTableName(u"T");
        table->Open();
        return table;
    }
    // Types Text into F of every record as the editor sets it; the errors,
    // one a line.
    static String TypeIntoEveryRecord(TADOTable* table, const std::function<String()>& text)
    {
        String errors;
        for (table->First(); !table->GetEof(); table->Next()) {
            const String typed = text();
            table->Edit();
            try {
                table->FieldByName("F")->SetAsString(typed);
                table->Post();
            } catch (const Exception& e) {
                table->Cancel();
                errors += typed + ": " + e.GetMessage() + "\n";
            }
        }
        return errors;
    }

    TADOTempFolder FFolder;
    String FFile = FFolder.File("floats.db");
    TComponent FOwner{nullptr};
};

} // namespace

// The largest double's 18-digit text was refused, and the others landed a
// unit away when read back through an Extended. (Its 15-digit text,
// 1.79769313486232E308, lies past the halfway point to the next power of
// two: that one is infinite as a double, and stays refused.)
TEST_F(FloatTextTest, EighteenDigitTextOfEveryCellReadsBackAsStored)
{
    WriteFile({"1.7976931348623157e308", "-1.7976931348623157e308", "0.1",
               "4.9406564584124654e-324", "9.8700732461769708E-227", "6.0543538147650478E-226",
               "3.8481189354253559E172", "6.80977005509092E-103", "1.71667285025840E156"});
    TADOTable* table = OpenTable();
    TField* field = table->FieldByName("F");
    const auto eighteenDigits = [&] { return FloatToStrF(field->GetAsFloat(), ffGeneral, 18, 0); };
    table->First();
    EXPECT_EQ(eighteenDigits(), "1.79769313486231571E308");
    EXPECT_EQ(TypeIntoEveryRecord(table, eighteenDigits), "");
    table->Close();
    EXPECT_EQ(ShellOutput(FFolder, FFile, "SELECT N FROM T WHERE F IS NOT G;"), "");
}

// Texts the shell reads as strtod does; read through an Extended and again
// to a double, each was stored a unit away from the shell's value.
TEST_F(FloatTextTest, TypedTextStoresWhatTheShellStores)
{
    WriteFile({"1.79769313486231571E308", "6.80977005509092E-103", "4.92975178504562E-290",
               "6.92753408431810E-80", "1.71667285025840E156", "9.8700732461769708E-227",
               "3.8481189354253559E172", "9.8860204419118013E-36"});
    TADOTable* table = OpenTable();
    EXPECT_EQ(TypeIntoEveryRecord(table, [&] { return table->FieldByName("S")->GetAsString(); }),
              "");
    table->Close();
    EXPECT_EQ(ShellOutput(FFolder, FFile, "SELECT S FROM T WHERE F IS NOT G;"), "");
}

// The largest doubles' 15-digit texts round up past the largest double
// (1.79769313486232E308 is infinite as a double): a cell holding one showed
// a text its own field refused when typed back.
TEST_F(FloatTextTest, TheTextOfACellNearTheLargestDoubleReadsBackAsADouble)
{
    WriteFile({"1.7976931348623157e308", "-1.7976931348623157e308", "1.7976931348623153e308",
               "1.797693134862314e308", "1.5e308"});
    TADOTable* table = OpenTable();
    TField* field = table->FieldByName("F");
    const String expected[] = {"1.79769313486231E308", "-1.79769313486231E308",
                               "1.79769313486231E308", "1.79769313486231E308", "1.5E308"};
    Integer row = 0;
    for (table->First(); !table->GetEof(); table->Next(), ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(field->GetAsString(), expected[row]);
        EXPECT_EQ(field->GetDisplayText(), expected[row]);
    }
    EXPECT_EQ(TypeIntoEveryRecord(table, [&] { return field->GetAsString(); }), "");
}
