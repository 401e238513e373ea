// The published properties of the grid, its columns, titles, footers,
// defaults and bars: what a fresh grid writes, and a form description
// written, read back and written again unchanged.

#include "DBGridTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

// Checks which properties a grid writes to its text description and that the description survives
// a round trip. A fresh grid shows which defaults stay unwritten; the same grid is then changed
// widely, written, and searched for expected and forbidden entries. A second grid reads that text,
// and has to write the same text again and hold the same values. The text taken after the changes
// serves as both the input and the expected result, so no property may change after it is taken.
TEST(PublishedGrid, ADescriptionReadsBackAsItWasWritten)
{
    // Declared first so that it outlives both grids, which are destroyed in reverse order of
    // declaration.
    TTestHarness harness;
    std::unique_ptr<TDBGridEh> grid(new TDBGridEh(nullptr));
    static_cast<TComponent*>(grid.get())->SetName("Grid1");
    const String fresh = ComponentToText(grid.get());
    // Each of these is at its default in a fresh grid, so finding one means that a default is
    // being written. The entry "Visible =" carries its equals sign to keep it apart from
    // VisibleMode, which is searched for separately.
    for (const char* name : {"Options", "OptionsEh", "AllowedOperations", "Columns",
                             "Visible =", "VisibleMode", "Tracking", "FixedColor", "BorderStyle",
                             "Title.", "ParentColor", "VTitleMargin", "EvenRowColor"})
        EXPECT_EQ(fresh.find(name), String::npos) << name << " in\n" << fresh;

    // One option is added and another removed, so the set differs from its default in both
    // directions.
    grid->SetOptions(grid->GetOptions() + dgAlwaysShowSelection - dgTabs);
    grid->SetOptionsEh(grid->GetOptionsEh() + dghMultiSortMarking);
    grid->SetFooterRowCount(2);
    grid->SetFlat(true);
    grid->SetFixedColor(clTeal);
    grid->SetEvenRowColor(clWindow);
    grid->SetUseMultiTitle(true);
    grid->SetVTitleMargin(6);
    grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowEh);
    grid->GetVertScrollBar()->SetTracking(true);
    grid->GetHorzScrollBar()->SetVisible(false);
    // These defaults apply to columns that set nothing themselves. Column a below goes against two
    // of them, the title orientation and the footer tips, to show how an override is written.
    TColumnDefValuesEh* defaults = grid->GetColumnDefValues();
    defaults->SetEndEllipsis(true);
    defaults->GetTitle()->SetColor(clYellow);
    defaults->GetTitle()->SetOrientation(tohVertical);
    defaults->GetFooter()->SetToolTips(true);
    grid->GetSumList()->SetVirtualRecords(true);

    TColumnEh* a = grid->GetColumns()->Add();
    a->SetFieldName("SN");
    a->SetWidth(90);
    a->SetAlignment(taRightJustify);
    a->SetDropDownRows(12);
    a->SetIncrement(0.5);
    a->SetNotInKeyListIndex(0);
    // A line break separates the items, so both lists get two entries and item 1 of the pick list
    // is "High", as checked after reading.
    a->GetKeyList()->SetText("L\nH");
    a->GetPickList()->SetText("Low\nHigh");
    a->SetToolTips(true);
    a->SetHideDuplicates(true);
    a->GetTitle()->SetCaption("Channels|SN");
    a->GetTitle()->SetAlignment(taRightJustify);
    // The defaults say vertical, so this horizontal setting is a real override and has to appear
    // in the text.
    a->GetTitle()->SetOrientation(tohHorizontal);
    a->GetTitle()->SetTitleButton(true);
    a->GetTitle()->SetHint("serial number");
    a->GetFooter()->SetValueType(fvtCount);
    a->GetFooter()->SetAlignment(taCenter);
    // This also goes against the defaults, yet the expectation below is that no entry is written
    // for it.
    a->GetFooter()->SetToolTips(false);
    TColumnEh* b = grid->GetColumns()->Add();
    b->SetFieldName("C1");
    b->SetCheckboxes(true);
    b->SetButtonStyle(cbsEllipsis);
    b->GetTitle()->SetColor(clRed);
    // Column b uses the footer collection where column a uses its single footer. Add returns the
    // general item type, hence the cast.
    static_cast<TColumnFooterEh*>(b->GetFooters()->Add())->SetValue("OK");
    // A column with nothing but a field name shows that an almost bare column survives the round
    // trip too.
    grid->GetColumns()->Add()->SetFieldName("C2");
    grid->SetFrozenCols(1);

    const String text = ComponentToText(grid.get());
    // The search is for plain substrings anywhere in the text, so it shows that an entry was
    // written but not by which column. The checks on the copy look at individual columns.
    for (const char* written : {"Flat = True",
                                "FixedColor = clTeal",
                                "VertScrollBar.VisibleMode = sbAlwaysShowEh",
                                "VertScrollBar.Tracking = True",
                                "HorzScrollBar.Visible = False",
                                "ColumnDefValues.EndEllipsis = True",
                                "ColumnDefValues.Title.Color = clYellow",
                                "ColumnDefValues.Title.Orientation = tohVertical",
                                "ColumnDefValues.Footer.ToolTips = True",
                                "SumList.VirtualRecords = True",
                                "EvenRowColor",
                                "KeyList.Strings",
                                "PickList.Strings",
                                "Increment = 0.5",
                                "DropDownRows = 12",
                                "NotInKeyListIndex = 0",
                                "Title.Caption = 'Channels|SN'",
                                "Title.Hint = 'serial number'",
                                "Title.TitleButton = True",
                                "Checkboxes = True",
                                "ButtonStyle = cbsEllipsis",
                                "Title.Color = clRed",
                                "Footer.ValueType = fvtCount",
                                "Footer.Alignment = taCenter",
                                "HideDuplicates = True",
                                "ToolTips = True"})
        EXPECT_NE(text.find(written), String::npos) << written << " not in\n" << text;
    // The vertical bar streams its mode only; a false footer tip writes
    // nothing; a title against the defaults' orientation writes its own.
    EXPECT_NE(text.find("Title.Orientation = tohHorizontal"), String::npos);
    for (const char* absent : {"VertScrollBar.Visible =", "Footer.ToolTips = False"})
        EXPECT_EQ(text.find(absent), String::npos) << absent << " in\n" << text;

    // The copy gets no name here; it takes Grid1 from the description, without which the two texts
    // would differ.
    std::unique_ptr<TDBGridEh> copy(new TDBGridEh(nullptr));
    TStringStream stream(text);
    ReadComponentFromStream(&stream, copy.get());
    // Comparing whole texts covers every written property at once, including those that have no
    // check of their own below.
    EXPECT_EQ(ComponentToText(copy.get()), text);
    // Asserted, because the lines below index the columns and would reach past the end if some
    // were missing.
    ASSERT_EQ(copy->GetColumns()->GetCount(), 3);
    EXPECT_EQ(copy->GetFrozenCols(), 1);
    TColumnEh* readA = copy->GetColumns()->GetColumn(0);
    EXPECT_EQ(readA->GetPickList()->GetStrings(1), "High");
    EXPECT_EQ(readA->GetTitle()->GetCaption(), "Channels|SN");
    // The count footer has to be connected to a sum value again after reading, not merely carry
    // the right value type.
    EXPECT_EQ(readA->GetFooter()->GetSumValue() != nullptr, true);
    EXPECT_EQ(copy->GetVertScrollBar()->GetVisibleMode(), sbAlwaysShowEh);
    EXPECT_FALSE(copy->GetHorzScrollBar()->GetVisible());
    EXPECT_EQ(copy->GetColumns()->GetColumn(1)->GetFooters()->GetCount(), 1);
}
