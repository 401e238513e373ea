// The typed interchange format: its bytes, reading them back into a memory
// table and a SQLite table, and damaged streams that change nothing.

#include "ImportSupport.h"

#include <cstring>

namespace {

using namespace std::string_literals;
using Rows = std::vector<String>;

// One message for all kinds of damage, wherever in the stream it lies.
const char* const BadInterchange = "TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format";

// Four bytes, lowest first: 7 becomes 07 00 00 00 and -2 becomes FE FF FF FF. The value is made
// unsigned before shifting, so negative counts and lengths keep their bit pattern.
String Int32(std::int32_t V)
{
    String s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<char>(static_cast<std::uint32_t>(V) >> (8 * i));
    return s;
}

// A grid on Form over DataSet, with no columns of its own yet.
TDBGridEh* GridOver(TForm* Form, TDataSet* DataSet)
{
    // The form owns both the source and the grid, so callers free them by freeing the form.
    auto* source = new TDataSource(Form);
    source->SetDataSet(DataSet);
    auto* grid = new TDBGridEh(Form);
    grid->SetParent(Form);
    grid->SetDataSource(source);
    return grid;
}

// A header with Count columns, each visible with an empty name.
String Header(std::int32_t Count, char Version = 1)
{
    // Seven signature bytes, one for the version and four for the count make 12. Each column then
    // adds two bytes: 1 for visible and a 0 ending its empty name. A count of 0 or below adds
    // none; above eight, the descriptors stop at eight.
    String s = "VCLDBIF"s + Version + Int32(Count);
    for (std::int32_t i = 0; i < Count && i < 8; ++i)
        s += "\1\0"s;
    return s;
}

String IntValue(std::int32_t V)
{
    // Tag 3 and the four bytes of the number, five bytes in all.
    return "\3"s + Int32(V);
}
String StrValue(const String& V)
{
    // Tag 5, the length, then the characters without an ending 0, so "ab" takes 1 + 4 + 2 = 7
    // bytes.
    return "\5"s + Int32(static_cast<std::int32_t>(V.size())) + V;
}

using Interchange = TImportFixture;

TEST_P(Interchange, OneRecordIsFortyThreeBytesAndPastesBackExactly)
{
    // The second record is the target of the paste. Its 5 in the last field must be gone
    // afterwards, which shows that a null is carried over and does not merely leave the field
    // alone.
    Open({{7, 2.5, "ab"}, {1, 0.0, "q", 5}});
    Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    Table->First();
    const TBookmark first = Table->GetBookmark();
    TDBGridEhSelectionRect* rect = Grid->GetSelection()->GetRect();
    // The first call sets one corner of the rectangle and the second extends it: columns 0 to 3 of
    // a single record.
    rect->Select(0, first, false);
    rect->Select(3, first, true);
    TStringStream stream;
    // With false the writer takes the selection, so the second record stays out of the bytes.
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, Grid, &stream, false);
    const String bytes = stream.GetDataString();
    double f = 2.5;
    String float64(8, '\0');
    // The double's eight bytes are expected just as this machine holds them in memory.
    std::memcpy(float64.data(), &f, 8);
    // Header 12, descriptors 8, values 5 + 9 + 7 + 1, end 1; the table's
    // string type decides between the string and the binary tag.
    const char stringTag = Table->FieldByName("S")->GetDataType() == ftString ? '\5' : '\6';
    EXPECT_EQ(bytes,
              Header(4) + IntValue(7) + "\4"s + float64 + stringTag + Int32(2) + "ab" + "\2\0"s);
    EXPECT_EQ(bytes.size(), 43u);

    // Without this the rectangle would still decide where the values go, and they would return to
    // the first record instead of the last.
    Grid->GetSelection()->Clear();
    Table->Last();
    Grid->SetSelectedIndex(0);
    EXPECT_EQ(Import(ImportClassEh<TDBGridEhImportAsVCLDBIF>, bytes), "");
    EXPECT_EQ(Records(), (Rows{"7|2.5|ab|-", "7|2.5|ab|-"}));
}

TEST_P(Interchange, ValuesByTagAndColumnCount)
{
    struct Case {
        const char* Name;
        String Bytes;
        Rows Expected;
    };
    // A record ends after as many values as the header has columns. With five columns, 5 goes to
    // the first field, three tags of 1 keep the others, and the 9 has no grid column left. The
    // unknown tag \11 is octal, the single byte 9; it uses up the first record's value without any
    // data, so the 3 goes to the second record.
    const Case cases[] = {
        {"version 2 reads like 1",
         Header(1, 2) + IntValue(5) + IntValue(6) + "\0"s,
         {"5|0|x|1", "6|0|y|2"}},
        {"tag 1 keeps the field, tag 2 nulls it",
         Header(2) + "\1\2"s + "\0"s,
         {"10|-|x|1", "20|0|y|2"}},
        {"two stream columns leave the third grid column",
         Header(2) + IntValue(5) + "\4"s + String(8, '\0') + IntValue(6) + "\2\0"s,
         {"5|0|x|1", "6|-|y|2"}},
        {"extra stream columns are dropped",
         Header(5) + IntValue(5) + "\1\1\1"s + IntValue(9) + "\0"s,
         {"5|0|x|1", "20|0|y|2"}},
        {"a header alone touches nothing", Header(0) + "\0"s, {"10|0|x|1", "20|0|y|2"}},
        {"a string into a number converts",
         Header(1) + StrValue("42") + "\0"s,
         {"42|0|x|1", "20|0|y|2"}},
        {"an unknown tag is no value",
         Header(1) + "\11"s + IntValue(3) + "\0"s,
         {"10|0|x|1", "3|0|y|2"}},
    };
    for (const Case& c : cases) {
        Fresh();
        // The last fields hold 1 and 2 so that a value written one column too far would show.
        Open({{10, 0.0, "x", 1}, {20, 0.0, "y", 2}});
        Grid->SetAllowedOperations(Grid->GetAllowedOperations() -
                                   TDBGridEhAllowedOperations{alopAppendEh});
        EXPECT_EQ(Import(ImportClassEh<TDBGridEhImportAsVCLDBIF>, c.Bytes), "") << c.Name;
        EXPECT_EQ(Records(), c.Expected) << c.Name;
    }
}

TEST_P(Interchange, DamagedStreamChangesNothing)
{
    // Several cases put a sound value 5 before the damage. If values were stored while reading,
    // the first record would show 5, so the stream has to be checked to its end first. In the case
    // without an end byte both values are complete and only the closing 0 is missing.
    const std::pair<const char*, String> cases[] = {
        {"a value cut off", Header(2) + IntValue(5) + "\3\1\0"s},
        {"a string cut off", Header(2) + IntValue(5) + "\5"s + Int32(9) + "abc"},
        {"a negative length", Header(2) + IntValue(5) + "\5"s + Int32(-1) + "\0"s},
        {"count 0 before a value", Header(0) + IntValue(5) + "\0"s},
        {"a negative count", "VCLDBIF\1"s + Int32(-2) + "\0"s},
        {"no end byte", Header(2) + IntValue(5) + IntValue(6)},
        {"a short header", "VCLDBIF\1\2\0"s},
        {"another signature", "VCLDBIX\1"s + Int32(0) + "\0"s},
        {"a descriptor cut off", "VCLDBIF\1"s + Int32(2) + "\1\0\1"s},
    };
    for (const auto& [name, bytes] : cases) {
        Fresh();
        Open({{10, 0.0, "x", 1}, {20, 0.0, "y", 2}});
        EXPECT_EQ(Import(ImportClassEh<TDBGridEhImportAsVCLDBIF>, bytes), BadInterchange) << name;
        // A refused stream must not leave the current record in edit state either.
        EXPECT_EQ(Table->GetState(), dsBrowse) << name;
        EXPECT_EQ(Records(), (Rows{"10|0|x|1", "20|0|y|2"})) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, Interchange,
                         ::testing::Values(TTableKind::Memory, TTableKind::Sqlite), KindName);

// Dates and times travel as day numbers and come back to the second.
TEST(InterchangeDates, DateTimeRoundTripsExactly)
{
    // Declared before the form so that it is destroyed after it, once the grid and table are gone.
    TTestHarness harness;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* table = new TMemoryDataSet(form.get());
    table->GetFieldDefs()->Add("D", ftDateTime);
    table->GetFieldDefs()->Add("B", ftBoolean);
    table->Open();
    // Half a day is noon and 1/86400 of a day is one second, a fraction that a double holds only
    // approximately.
    table->AppendRecord({Variant::FromDateTime(46004.5 + 1.0 / 86400), true});
    // The target record starts with a null date and false, so what it holds after the paste must
    // come from the stream.
    table->AppendRecord({Variant(), false});
    table->First();
    auto* grid = GridOver(form.get(), table);
    grid->GetColumns()->AddAllColumns(true);
    grid->SetOptions(grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    const TBookmark first = table->GetBookmark();
    grid->GetSelection()->GetRect()->Select(0, first, false);
    grid->GetSelection()->GetRect()->Select(1, first, true);
    TStringStream out;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, grid, &out, false);
    grid->GetSelection()->Clear();
    table->Last();
    grid->SetSelectedIndex(0);
    TStringStream in(out.GetDataString());
    ReadDBGridEhFromImportStream(ImportClassEh<TDBGridEhImportAsVCLDBIF>, grid, &in, false);
    table->Last();
    // Compared without a tolerance: the day number has to return as the very same double.
    EXPECT_EQ(table->FieldByName("D")->GetAsFloat(), 46004.5 + 1.0 / 86400);
    EXPECT_TRUE(table->FieldByName("B")->GetAsBoolean());
}

// BCD amounts a double does not hold travel as their digits: through the
// double the largest, 922337203685477.5807, came back as .625, and the
// smallest could not be pasted at all.
TEST(InterchangeAmounts, BcdAmountsOfNineteenDigitsComeBackExactly)
{
    TTestHarness harness;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* table = new TMemoryDataSet(form.get());
    table->GetFieldDefs()->Add("A", ftBCD);
    table->Open();
    // Raw values count ten-thousandths: -25000 is -2.5 and 1 is 0.0001. The two limits and the
    // nineteen-digit number need more digits than a double has.
    const Int64 amounts[] = {INT64_MAX, INT64_MIN, 1234567890123456789, -25000, 1};
    for (Int64 raw : amounts)
        table->AppendRecord({Variant(Currency::FromRaw(raw))});
    auto* grid = GridOver(form.get(), table);
    grid->GetColumns()->AddAllColumns(true);
    TStringStream out;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, grid, &out, true);
    // Into the last record and appended after it.
    table->Last();
    TStringStream in(out.GetDataString());
    // The first amount overwrites the fifth record and the other four are appended, which leaves
    // nine records.
    ReadDBGridEhFromImportStream(ImportClassEh<TDBGridEhImportAsVCLDBIF>, grid, &in, false);
    // A value that could not be stored would ask the user instead of throwing, so the absence of
    // dialogs has to be checked separately.
    EXPECT_TRUE(harness.GetMessageDlgs().empty());
    table->First();
    // Four steps from the first record lead to the fifth, where the pasted amounts begin.
    table->MoveBy(std::ssize(amounts) - 1);
    for (Int64 raw : amounts) {
        EXPECT_EQ(table->FieldByName("A")->GetAsCurrency().Value, raw);
        table->Next();
    }
    // The last Next ran past the ninth record, so nothing more was appended.
    EXPECT_TRUE(table->GetEof());
}

// A lookup column travels as its key, and the key field receives it.
TEST(InterchangeLookup, LookupColumnCarriesItsKey)
{
    TTestHarness harness;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto* codes = new TMemoryDataSet(form.get());
    codes->GetFieldDefs()->Add("Code", ftInteger);
    codes->GetFieldDefs()->Add("Text", ftString, 10);
    codes->Open();
    for (Integer i = 1; i <= 3; ++i)
        codes->AppendRecord({i * 10, "c" + IntToStr(i * 10)});
    auto* orders = new TMemoryDataSet(form.get());
    // The fields are created by hand because CodeText is a lookup: it finds Code in the other
    // table and shows the Text found there. Both are attached before the table is opened.
    auto* code = new TIntegerField(form.get());
    code->SetFieldName("Code");
    code->SetDataSet(orders);
    auto* text = new TStringField(form.get());
    text->SetFieldName("CodeText");
    text->SetFieldKind(fkLookup);
    text->SetKeyFields("Code");
    text->SetLookupDataSet(codes);
    text->SetLookupKeyFields("Code");
    text->SetLookupResultField("Text");
    text->SetDataSet(orders);
    orders->Open();
    // Records are given by their code alone; the lookup supplies the shown text, c30 and then c10.
    orders->AppendRecord({30});
    orders->AppendRecord({10});
    orders->First();
    auto* grid = GridOver(form.get(), orders);
    // The lookup is the grid's single column, so Code can be read and changed only through it.
    grid->GetColumns()->Add()->SetFieldName("CodeText");

    TStringStream out;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, grid, &out, true);
    // The stream holds the integers 30 and 10, not the texts the grid shows.
    EXPECT_EQ(out.GetDataString(), Header(1) + IntValue(30) + IntValue(10) + "\0"s);

    // Back in reverse order, and text by the shown value.
    TStringStream in(Header(1) + IntValue(10) + IntValue(30) + "\0"s);
    ReadDBGridEhFromImportStream(ImportClassEh<TDBGridEhImportAsVCLDBIF>, grid, &in, true);
    TStringStream text2("c20\r\nC3");
    ReadDBGridEhFromImportStream(ImportClassEh<TDBGridEhImportAsText>, grid, &text2, true);
    orders->First();
    // The pasted c20 was matched against the shown texts, and the key belonging to it was stored
    // in Code.
    EXPECT_EQ(orders->FieldByName("Code")->GetAsInteger(), 20);
    orders->Next();
    EXPECT_EQ(orders->FieldByName("Code")->GetAsInteger(), 30); // "C3" leads "c30"
}

} // namespace
