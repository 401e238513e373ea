// Text search through the grid and its center: matching rules, directions,
// every visible column, and the view kept when nothing is found.

#include "PaintTestSupport.h"

#include "grid/DbUtilsEh.h"

namespace {

// Searches go through the grid's own method, over all nodes, and the tests judge them by the
// record the table stands on and the column the grid has selected.
class LocateText : public TPaintFixture {
protected:
    bool Find(const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
              TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching)
    {
        return Grid->LocateText(Grid, FieldName, Text, Options, Direction, Matching,
                                lttInAllNodesEh);
    }
    String Current(const char* Field) { return Table->FieldByName(Field)->GetAsString(); }
};

TEST_F(LocateText, MatchingRulesAndDirections)
{
    // The fourth name tests case folding by whole characters: its second bytes A4 and B6 have to
    // match 84 and 96 in the search text, which folding single ASCII bytes would not do.
    OpenRows({"abc", "Abcd", "xabc", "\xC3\xA4\xC3\xB6z", "zz"});
    Show();
    struct Case {
        const char* Name;
        // An upward search needs records above it, so those cases start at the last record instead
        // of the first.
        bool FromLast;
        const char* FieldName;
        const char* Text;
        TLocateTextOptionsEh Options;
        TLocateTextDirectionEh Direction;
        TLocateTextMatchingEh Matching;
        const char* FoundName; // nullptr: not found
        // Index of the column selected after a hit; it is not compared when nothing is found.
        Integer FoundColumn;
    };
    // From the first record, a downward search for "abc" passes "Abcd", which differs in case, and
    // stops at "xabc". Searching all fields upward from column 0 of the last record, the next cell
    // is the last column of the record above, where "4" is found.
    const Case cases[] = {
        {"down skips the current record", false, "", "abc", {}, ltdDownEh, ltmAnyPartEh, "xabc",
         0},
        {"all starts at the first", false, "", "abc", {}, ltdAllEh, ltmWholeEh, "abc", 0},
        {"case-insensitive beginning", false, "", "ABC", {ltoCaseInsensitiveEh}, ltdDownEh,
         ltmFromBegingEh, "Abcd", 0},
        {"a multi-byte beginning", false, "", "\xC3\x84\xC3\x96", {ltoCaseInsensitiveEh},
         ltdAllEh, ltmFromBegingEh, "\xC3\xA4\xC3\xB6z", 0},
        {"whole text is no part", false, "", "ab", {}, ltdAllEh, ltmWholeEh, nullptr, 0},
        {"by field name", false, "CODE", "c3", {}, ltdAllEh, ltmWholeEh, "xabc", 1},
        {"up", true, "", "abc", {}, ltdUpEh, ltmAnyPartEh, "xabc", 0},
        {"all fields", false, "", "4", {ltoAllFieldsEh}, ltdDownEh, ltmWholeEh,
         "\xC3\xA4\xC3\xB6z", 2},
        {"all fields up continues at the last column", true, "", "4", {ltoAllFieldsEh}, ltdUpEh,
         ltmWholeEh, "\xC3\xA4\xC3\xB6z", 2},
        {"formatted text", false, "N", "3", {ltoMatchFormatEh}, ltdDownEh, ltmWholeEh, "xabc",
         2},
    };
    for (const Case& c : cases) {
        if (c.FromLast)
            Table->Last();
        else
            Table->First();
        // The previous case may have moved the selection, and a search over all fields depends on
        // the column it starts from.
        Grid->SetSelectedIndex(0);
        const String before = Current("NAME");
        const bool found = Find(c.FieldName, c.Text, c.Options, c.Direction, c.Matching);
        EXPECT_EQ(found, c.FoundName != nullptr) << c.Name;
        if (found) {
            EXPECT_EQ(Current("NAME"), c.FoundName) << c.Name;
            EXPECT_EQ(Grid->GetSelectedIndex(), c.FoundColumn) << c.Name;
        } else
            EXPECT_EQ(Current("NAME"), before) << c.Name;
    }
}

TEST_F(LocateText, AllFieldsReachesColumnsScrolledOutOfView)
{
    for (Integer i = 1; i <= 64; ++i)
        Table->GetFieldDefs()->Add("C" + IntToStr(i), ftString, 10);
    Table->Open();
    for (Integer r = 0; r < 3; ++r) {
        Table->Append();
        // Each value names its record and field, as "1.40" for the second record's C40, so a
        // whole-text search can match in one cell only.
        for (Integer i = 1; i <= 64; ++i)
            Table->GetFields()->GetFields(i - 1)->SetAsString(IntToStr(r) + "." + IntToStr(i));
        Table->Post();
    }
    // With C2 hidden, C40 is field 39 but visible column 38, counted from zero, so a search that
    // mixed up the two numberings would select the wrong field.
    Table->FieldByName("C2")->SetVisible(false);
    Grid->SetDataSource(Source);
    for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
        Grid->GetColumns()->GetColumn(i)->SetWidth(45);
    Table->First();
    Show();
    // These two checks guard the premise: 63 columns can be searched but at most 11 are in view,
    // so C40 lies outside the view when the search starts.
    ASSERT_LE(Grid->GetVisibleColCount(), 11);
    ASSERT_EQ(Grid->GetVisibleColumns().GetCount(), 63);
    EXPECT_TRUE(Find("", "1.40", {ltoAllFieldsEh}, ltdAllEh, ltmWholeEh));
    EXPECT_EQ(Current("C1"), "1.1");
    EXPECT_EQ(Grid->GetSelectedField()->GetFieldName(), "C40");
    // A field whose column is hidden is searched nowhere.
    Grid->GetColumns()->AddAllColumns(true);
    // The value "1.3" does exist in the second record, so the failure below comes from the hidden
    // column alone.
    Grid->GetFieldColumns("C3")->SetVisible(false);
    EXPECT_FALSE(Find("C3", "1.3", {}, ltdAllEh, ltmWholeEh));
}

TEST_F(LocateText, NothingFoundKeepsTheRecordAtItsRow)
{
    Table->GetFieldDefs()->Add("NAME", ftString, 20);
    Table->Open();
    for (int i = 0; i < 60; ++i)
        Table->AppendRecord({String("name ") + IntToStr(i)});
    Grid->SetDataSource(Source);
    Show();
    Table->First();
    // Going 30 down and 3 back, to the 28th record, aims at a row away from the edge of the view.
    // A search that returned to the record by scrolling afresh could then show it at another row.
    Table->MoveBy(30);
    Table->MoveBy(-3);
    Harness.ProcessMessages();
    // All three are needed: the record number alone would not reveal that the rows had shifted
    // under it.
    const Integer recNo = Table->GetRecNo(), row = Grid->GetRow(), top = Grid->GetTopRow();
    // Each direction runs over different records before giving up, so each has its own way back to
    // check.
    for (const TLocateTextDirectionEh direction : {ltdDownEh, ltdUpEh, ltdAllEh}) {
        EXPECT_FALSE(Find("", "none", {}, direction, ltmAnyPartEh));
        EXPECT_EQ(Table->GetRecNo(), recNo);
        EXPECT_EQ(Grid->GetRow(), row);
        EXPECT_EQ(Grid->GetTopRow(), top);
    }
    Table->Close();
    // The text "name" would match any of the rows, so false here is due to the closed table; the
    // search has to report that without raising.
    EXPECT_FALSE(LocateDatasetTextEh(Grid, "", "name", {}, ltdAllEh, ltmAnyPartEh,
                                     lttInAllNodesEh));
}

} // namespace
