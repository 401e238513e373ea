// Numbers as SQLite keeps them in columns of every numeric declared name,
// written by the sqlite3 shell: 64 bits in a column of any integer name
// (SQLite's integer affinity: the name holds "INT"), and a whole number as
// an integer in a NUMERIC one. Each reads, shows, is found and is typed as
// stored.

#include "platform/db/ADODB.h"

#include "ADOTestFiles.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/FieldKinds.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class ADOStoredNumbersTest : public ::testing::Test {
protected:
    // Table T (N <Declared>) holding Values, one row each in this order,
    // written by the sqlite3 shell and opened.
    TADOTable* Open(const String& Declared, const std::vector<String>& Values)
    {
        FFile = FFolder.File(FileNameOf(Declared) + ".db");
        String sql = "CREATE TABLE T (N " + Declared + ");\n";
        for (const String& value : Values)
            sql += "INSERT INTO T VALUES (" + value + ");\n";
        ADOShellExec(FFile, sql);
        auto* connection = new TADOConnection(&FOwner);
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(Utf8ToUtf16("Data Source=" + FFile + ";"));
        auto* table = new TADOTable(&FOwner);
        table->SetConnection(connection);
        table->SetTableName(u"T");
        table->Open();
        return table;
    }
    // The value and its type as sqlite3 reads them, for a row.
    String Stored(Int64 RowId) const
    {
        return ADORawColumn(FFile, "SELECT typeof(N) || ' ' || N FROM T WHERE rowid = " +
                                       std::to_string(RowId));
    }
    static String FileNameOf(String Text)
    {
        for (char& c : Text)
            if (c == ' ' || c == '(' || c == ')' || c == ',')
                c = '_';
        return Text;
    }

    TADOTempFolder FFolder;
    String FFile;
    TComponent FOwner{nullptr};
};

const String Int64MaxText = "9223372036854775807";
const String Int64MinText = "-9223372036854775808";

} // namespace

// A SMALLINT, TINYINT or INT2 column holds 64 bits as INTEGER does: read as
// 16 bits, 70000 and -40000 raised (the grid's sum left them out and showed
// 5) and typing 70000, a value the column held, was refused with the 16-bit
// range. Every value reads, shows and is found as stored; typed, it is stored.
TEST_F(ADOStoredNumbersTest, AColumnOfAnyIntegerNameHoldsSixtyFourBits)
{
    const std::vector<String> values = {"70000", "5", "-40000", "3000000000", Int64MaxText,
                                        Int64MinText};
    for (const char* declared : {"SMALLINT", "TINYINT", "INT2", "MEDIUMINT", "SMALLINT(5)",
                                 "TINYINT UNSIGNED", "INTEGER"}) {
        SCOPED_TRACE(declared);
        TADOTable* table = Open(declared, values);
        TField* n = table->FieldByName("N");
        try {
            for (const String& text : values) {
                SCOPED_TRACE(text);
                const Int64 value = std::stoll(text);
                EXPECT_EQ(n->GetText(), text);
                EXPECT_EQ(n->GetDisplayText(), text);
                EXPECT_EQ(n->GetAsString(), text);
                EXPECT_EQ(n->GetAsLargeInt(), value);
                EXPECT_EQ(n->GetAsVariant().AsInt64(), value);
                EXPECT_EQ(n->GetAsFloat(), static_cast<double>(value));
                table->Next();
            }
            for (Integer row = 1; row <= static_cast<Integer>(values.size()); ++row) {
                const String& text = values[static_cast<std::size_t>(row - 1)];
                table->First();
                EXPECT_TRUE(table->Locate("N", Variant(std::stoll(text)), {})) << text;
                EXPECT_EQ(table->GetRecNo(), row) << text;
                table->First();
                EXPECT_TRUE(table->Locate("N", Variant(text), {})) << text;
                EXPECT_EQ(table->GetRecNo(), row) << text;
            }
            table->First();
            table->Edit();
            n->SetText("-70000");
            table->Post();
            table->Append();
            n->SetText("70000");
            table->Post();
            table->Append();
            n->SetText(Int64MinText);
            table->Post();
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
        EXPECT_EQ(Stored(1), "integer -70000");
        EXPECT_EQ(Stored(7), "integer 70000");
        EXPECT_EQ(Stored(8), "integer " + Int64MinText);
    }
}

// A NUMERIC column keeps a whole number as an integer, and a double holds
// only 15 to 17 of its digits: 1234567890123456789 showed as
// 1.23456789012346E18, a search for it found nothing, and 2^63-1 typed was
// stored as a rounded REAL. A number held as an integer reads as stored; the
// column's REALs, and its small whole numbers, read as the doubles they are.
TEST_F(ADOStoredNumbersTest, AWholeNumberANumericColumnHoldsReadsAsStored)
{
    const struct {
        const char* Stored;
        const char* Text;
        double Float;
        bool Exact; // AsVariant and AsLargeInt give the 64-bit integer
    } rows[] = {
        {"1234567890123456789", "1234567890123456789", 1234567890123456789.0, true},
        {"9223372036854775807", "9223372036854775807", 9223372036854775807.0, true},
        {"-9223372036854775808", "-9223372036854775808", -9223372036854775808.0, true},
        {"1234567890123456", "1234567890123456", 1234567890123456.0, true},
        {"5", "5", 5, false},
        {"1.5", "1.5", 1.5, false},
        {"1e300", "1E300", 1e300, false},
    };
    std::vector<String> values;
    for (const auto& r : rows)
        values.push_back(r.Stored);
    for (const char* declared : {"NUMERIC", "DECIMAL(20,0)", "NUMBER"}) {
        SCOPED_TRACE(declared);
        TADOTable* table = Open(declared, values);
        TField* n = table->FieldByName("N");
        try {
            for (const auto& r : rows) {
                SCOPED_TRACE(r.Stored);
                EXPECT_EQ(n->GetText(), r.Text);
                EXPECT_EQ(n->GetDisplayText(), r.Text);
                EXPECT_EQ(n->GetAsString(), r.Text);
                EXPECT_EQ(n->GetAsFloat(), r.Float);
                if (r.Exact) {
                    EXPECT_EQ(n->GetAsLargeInt(), std::stoll(r.Stored));
                    EXPECT_EQ(n->GetAsVariant().AsInt64(), std::stoll(r.Stored));
                } else {
                    EXPECT_EQ(VarType(n->GetAsVariant()), varDouble);
                }
                table->Next();
            }
            const struct {
                Variant Key;
                Integer RecNo; // 0: not found
            } searches[] = {{Variant(1234567890123456789LL), 1},
                            {Variant("1234567890123456789"), 1},
                            {Variant("1234567890123456788"), 0},
                            {Variant(INT64_MAX), 2},
                            {Variant(String(Int64MinText)), 3},
                            {Variant(1.5), 6},
                            {Variant(5), 5}};
            for (const auto& s : searches) {
                SCOPED_TRACE(VarToStr(s.Key));
                table->First();
                EXPECT_EQ(table->Locate("N", s.Key, {}), s.RecNo != 0);
                if (s.RecNo) {
                    EXPECT_EQ(table->GetRecNo(), s.RecNo);
                }
            }
            table->First();
            table->Edit();
            n->SetText("1234567890123456790");
            table->Post();
            for (const char* typed : {"9223372036854775807", "-9223372036854775808", "2.5"}) {
                table->Append();
                n->SetText(typed);
                table->Post();
                EXPECT_EQ(n->GetText(), typed);
            }
        } catch (const Exception& e) {
            ADD_FAILURE() << e.GetMessage();
        }
        EXPECT_EQ(Stored(1), "integer 1234567890123456790");
        EXPECT_EQ(Stored(8), "integer " + Int64MaxText);
        EXPECT_EQ(Stored(9), "integer " + Int64MinText);
        EXPECT_EQ(Stored(10), "real 2.5");
    }
}

// A text set into a REAL, DOUBLE, FLOAT, NUMERIC or MONEY column went
// through the integer reader, which reads "$" and "0x" as hexadecimal: "$10"
// was stored as 16, "-$10" as -16, with no message. These columns take
// decimal texts only: such a text is refused with the field's conversion
// error and the value stays; a NUMERIC column keeps its whole numbers past
// 2^53 exactly, read from the digits. An integer column keeps its
// hexadecimal.
TEST_F(ADOStoredNumbersTest, AFloatColumnTakesDecimalTextsOnly)
{
    const struct {
        const char* Declared;
        const char* Typed;    // a decimal text, set after the refused ones
        const char* Stored;   // as sqlite3 reads it back
    } columns[] = {
        {"REAL", "10", "real 10.0"},
        {"DOUBLE", "25.5", "real 25.5"},
        {"FLOAT", "-100", "real -100.0"},
        {"NUMERIC", "9007199254740993", "integer 9007199254740993"},
        {"DECIMAL(20,2)", "-9223372036854775807", "integer -9223372036854775807"},
        {"MONEY", "12.5e1", "integer 125"},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.Declared);
        TADOTable* table = Open(c.Declared, {"1"});
        TField* n = table->FieldByName("N");
        table->Edit();
        for (const char* hex : {"$10", "0x10", "-$10", "$FFFFFFFF", " 0X1F"}) {
            SCOPED_TRACE(hex);
            try {
                n->SetText(hex);
                ADD_FAILURE() << "taken as " << n->GetAsString();
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.GetMessage(), String("'") + hex +
                                              "' is not a valid floating point value for field 'N'");
            }
            EXPECT_THROW(n->SetAsString(hex), EDatabaseError);
            EXPECT_EQ(n->GetAsFloat(), 1);
        }
        n->SetText(c.Typed);
        table->Post();
        EXPECT_EQ(Stored(1), c.Stored);
    }
    TADOTable* table = Open("INTEGER", {"1"});
    table->Edit();
    table->FieldByName("N")->SetText("$10");
    table->Post();
    EXPECT_EQ(Stored(1), "integer 16");
}
