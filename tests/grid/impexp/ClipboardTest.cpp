// The grid's copy, paste, cut and delete commands over the desktop's
// clipboard.

#include "ImportSupport.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/GlobalMemory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using namespace std::string_literals;
using Rows = std::vector<String>;

String BlockOf(const char* Name)
{
    const Word format = static_cast<Word>(RegisterClipboardFormat(Name));
    const HANDLE block = Clipboard()->GetAsHandle(format);
    if (!block)
        return "(none)";
    String bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

class GridClipboard : public TImportFixture {
protected:
    void SetUp() override
    {
        TImportFixture::SetUp();
        Clipboard()->Clear();
    }
    // Records 1 .. 3 of A, F, S, B; the rectangle is columns F .. S of
    // records 2 and 3.
    void OpenThree()
    {
        Open({{10, 1.5, "x", 1}, {20, 2.5, "y", 2}, {30, 3.5, "z", 3}});
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
    }
    void SelectRectangle()
    {
        TDBGridEhSelectionRect* rect = Grid->GetSelection()->GetRect();
        rect->Select(1, Mark(2), false);
        rect->Select(2, Mark(3), true);
    }
    TBookmark Mark(Integer RecNo)
    {
        const TBookmark keep = Table->GetBookmark();
        Table->First();
        for (Integer i = 1; i < RecNo; ++i)
            Table->Next();
        const TBookmark mark = Table->GetBookmark();
        Table->SetBookmark(keep);
        return mark;
    }
    String ExportOf(TDBGridEhExportClass Class)
    {
        TStringStream stream;
        WriteDBGridEhToExportStream(Class, Grid, &stream, false);
        return stream.GetDataString();
    }
};

TEST_P(GridClipboard, CopiedRectangleGivesFourRenderings)
{
    OpenThree();
    SelectRectangle();
    DBGridEh_DoCopyAction(Grid, false);

    EXPECT_EQ(Clipboard()->GetAsText(), "F\tS\r\n2.5\ty\r\n3.5\tz");
    EXPECT_EQ(BlockOf("Csv"), ExportOf(ExportClassEh<TDBGridEhExportAsCSV>) + '\0');
    EXPECT_EQ(BlockOf("Rich Text Format"), ExportOf(ExportClassEh<TDBGridEhExportAsRTF>) + '\0');
    EXPECT_EQ(BlockOf("VCLDBIF"), ExportOf(ExportClassEh<TDBGridEhExportAsVCLDBIF>));
    const QMimeData* desktop = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(desktop->hasFormat("text/rtf"));
    EXPECT_EQ(desktop->data("text/csv").toStdString(),
              ExportOf(ExportClassEh<TDBGridEhExportAsCSV>));
    EXPECT_EQ(Table->FieldByName("A")->GetAsInteger(), 10); // the position stays
}

TEST_P(GridClipboard, PasteTakesTheTypedFormatOverText)
{
    OpenThree();
    SelectRectangle();
    DBGridEh_DoCopyAction(Grid, false);
    // Text of the same copy says otherwise: the typed values win.
    Clipboard()->Open();
    Clipboard()->SetAsText("9\t9");
    const Word vcldbif = static_cast<Word>(CF_VCLDBIF);
    TStringStream typed;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, Grid, &typed, false);
    Clipboard()->SetBuffer(vcldbif, typed.GetDataString().data(),
                           static_cast<Integer>(typed.GetDataString().size()));
    Clipboard()->Close();
    ASSERT_TRUE(Clipboard()->HasFormat(CF_TEXT));

    Grid->GetSelection()->Clear();
    Table->First();
    Grid->SetSelectedIndex(1);
    DBGridEh_DoPasteAction(Grid, false);
    EXPECT_EQ(Records(), (Rows{"10|2.5|y|1", "20|3.5|z|2", "30|3.5|z|3"}));

    // Text alone, as another program places i
    Clipboard()->SetAsText("7\tq");
    Table->First();
    DBGridEh_DoPasteAction(Grid, false);
    EXPECT_EQ(Records(), (Rows{"10|7|q|1", "20|3.5|z|2", "30|3.5|z|3"}));
}

TEST_P(GridClipboard, DeletePromptsBySelectionAndCancelChangesNothing)
{
    struct Case {
        const char* Name;
        std::function<void()> Select;
        const char* Asked; // "" for no prompt
        Rows Done;
    };
    const Case cases[] = {
        {"one selected record",
         [this] { Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true); },
         "Delete record?",
         {"20|2.5|y|2", "30|3.5|z|3"}},
        {"two selected records",
         [this] {
             Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true);
             Table->Next();
             Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true);
         },
         "Delete all selected records?",
         {"30|3.5|z|3"}},
        {"a rectangle",
         [this] { SelectRectangle(); },
         "Clear selected cells?",
         {"10|1.5|x|1", "20|-|-|2", "30|-|-|3"}},
        {"columns: no prompt",
         [this] { Grid->GetSelection()->GetColumns()->Select(Column(3), false); },
         "",
         {"10|1.5|x|-", "20|2.5|y|-", "30|3.5|z|-"}},
    };
    for (const Case& c : cases) {
        for (const TModalResult answer : {mrCancel, mrOk}) {
            Fresh();
            OpenThree();
            Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgConfirmDelete});
            c.Select();
            Harness.SetMessageDlgAnswer(answer);
            const Rows before = Records();
            DBGridEh_DoDeleteAction(Grid, false);
            if (*c.Asked) {
                ASSERT_EQ(Harness.GetMessageDlgs().size(), 1u) << c.Name;
                EXPECT_EQ(Harness.GetMessageDlgs()[0].Msg, c.Asked) << c.Name;
                EXPECT_EQ(Harness.GetMessageDlgs()[0].Buttons, mbOKCancel) << c.Name;
            } else {
                EXPECT_TRUE(Harness.GetMessageDlgs().empty()) << c.Name;
            }
            EXPECT_EQ(Records(), answer == mrCancel && *c.Asked ? before : c.Done)
                << c.Name << " " << answer;
        }
    }
}

TEST_P(GridClipboard, CutCopiesTheRectangleThenClearsIt)
{
    OpenThree();
    SelectRectangle();
    DBGridEh_DoCutAction(Grid, false);
    EXPECT_EQ(Clipboard()->GetAsText(), "F\tS\r\n2.5\ty\r\n3.5\tz");
    EXPECT_EQ(Records(), (Rows{"10|1.5|x|1", "20|-|-|2", "30|-|-|3"}));
    // Everything: no prompt, every record goes.
    DBGridEh_DoDeleteAction(Grid, true);
    EXPECT_TRUE(Records().empty());
}

// Text another program placed in bytes that are not UTF-8 is refused as the
// text import refuses it: a clear error, no cell written with U+FFFD.
TEST_P(GridClipboard, PasteOfAnotherProgramsTextThatIsNotUtf8ChangesNothing)
{
    OpenThree();
    auto* mime = new QMimeData;
    mime->setData("text/plain", QByteArray("ei\xff\xfeght\t7"));
    QGuiApplication::clipboard()->setMimeData(mime);
    Table->First();
    Grid->SetSelectedIndex(2);
    try {
        DBGridEh_DoPasteAction(Grid, false);
        ADD_FAILURE() << "pasted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), SClipboardTextNotUtf8);
    }
    EXPECT_EQ(Records(), (Rows{"10|1.5|x|1", "20|2.5|y|2", "30|3.5|z|3"}));
}

// A copy made its four renderings at once, each in a walk of its own: four
// walks of the records, and several times the text in memory. The text's
// walk is now the only one; the others are made from what it kept when a
// program asks for them.
TEST_P(GridClipboard, ACopyWalksTheRecordsOnce)
{
    OpenThree();
    Integer scrolls = 0;
    Table->AfterScroll = [&](TDataSet*) { ++scrolls; };
    TStringStream text;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsText>, Grid, &text, true);
    const Integer oneWalk = scrolls;
    ASSERT_GT(oneWalk, 3);
    scrolls = 0;
    DBGridEh_DoCopyAction(Grid, true);
    EXPECT_EQ(scrolls, oneWalk);
    EXPECT_EQ(Clipboard()->GetAsText(), text.GetDataString());
    Table->AfterScroll = nullptr;
}

// The renderings made when a program asks for them are the exports of the
// moment of the copy, also after the records changed and the grid went:
// every kind of selection, with titles, footers, a Null, and cells holding
// the text's own TAB and line break; with a cell event the RTF is made at
// the copy.
TEST_P(GridClipboard, RenderingsAskedForLaterAreWhatTheCopySaw)
{
    struct Case {
        const char* Name;
        bool All;
        std::function<void()> Prepare;
    };
    const Case cases[] = {
        {"all records", true, [] {}},
        {"a rectangle", false, [this] { SelectRectangle(); }},
        {"selected rows", false,
         [this] {
             Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true);
             Table->Last();
             Grid->GetSelection()->GetRows()->SetCurrentRowSelected(true);
         }},
        {"selected columns", false,
         [this] {
             Grid->GetSelection()->GetColumns()->Select(Column(2), false);
             Grid->GetSelection()->GetColumns()->Select(Column(0), true);
         }},
        {"a cell event", true,
         [this] {
             Grid->OnGetCellParams = [](TObject*, TColumnEh* Column, TFont* Font, TColor& Background,
                                        TGridDrawState) {
                 if (Column->GetField()->GetDataSet()->FieldByName("A")->GetAsInteger() == 20) {
                     Background = clYellow;
                     Font->SetStyle(TFontStyles{fsBold});
                 }
             };
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!first)
            Fresh();
        first = false;
        Clipboard()->Clear();
        Open({{10, 1.5, "tab\there", 1}, {20, Variant(), "line\r\nbreak", 2},
              {30, 3.25, "q\"uote;\xE9\x80\x9A\xE9\x81\x93", Variant()}});
        Grid->SetOptions(Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
        Grid->SetFooterRowCount(1);
        Column(0)->GetFooter()->SetValueType(fvtSum);
        Column(3)->GetFooter()->SetValueType(fvtCount);
        c.Prepare();
        DBGridEh_DoCopyAction(Grid, c.All);
        const auto exportOf = [&](TDBGridEhExportClass Class) {
            TStringStream stream;
            WriteDBGridEhToExportStream(Class, Grid, &stream, c.All);
            return stream.GetDataString();
        };
        const String csv = exportOf(ExportClassEh<TDBGridEhExportAsCSV>);
        const String rtf = exportOf(ExportClassEh<TDBGridEhExportAsRTF>);
        const String typed = exportOf(ExportClassEh<TDBGridEhExportAsVCLDBIF>);

        Table->First();
        Table->Edit();
        Table->FieldByName("S")->SetAsString("changed");
        Table->Post();
        Table->Last();
        Table->Delete();
        delete Grid;
        Grid = nullptr;

        const QMimeData* desktop = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(desktop->data("text/csv").toStdString(), csv);
        EXPECT_EQ(desktop->data("text/rtf").toStdString(), rtf);
        EXPECT_EQ(BlockOf("Csv"), csv + '\0');
        EXPECT_EQ(BlockOf("Rich Text Format"), rtf + '\0');
        EXPECT_EQ(BlockOf("VCLDBIF"), typed);
    }
}

// A rendering is made at the first request and kept: a program asking again
// (a second paste) is handed the same bytes, not a rendering or copy made
// anew while the window waits.
TEST_P(GridClipboard, ARenderingAskedForAgainIsTheOneMade)
{
    OpenThree();
    DBGridEh_DoCopyAction(Grid, true);
    const QMimeData* desktop = QGuiApplication::clipboard()->mimeData();
    for (const char* mime : {"text/rtf", "text/csv", "application/x-station-clipboard;format=VCLDBIF"}) {
        SCOPED_TRACE(mime);
        const QByteArray first = desktop->data(mime);
        const QByteArray again = desktop->data(mime);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(again.constData(), first.constData());
    }
}

// Where a typed value comes from is kept per column while the column's cells
// agree, and per cell from the first that differs: a string column whose
// Nulls come after strings, and an empty string (its text), read back as
// the typed export of the copy's moment.
TEST_P(GridClipboard, TypedValuesOfAColumnWhoseCellsDiffer)
{
    Open({{1, 0.5, "a", 1},
          {2, Variant(), "", 2},
          {3, 2.5, Variant(), Variant()},
          {4, 3.5, "d", 4},
          {Variant(), 4.5, "e", 5},
          {6, 5.5, Variant(), 6}});
    DBGridEh_DoCopyAction(Grid, true);
    TStringStream typed;
    WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, Grid, &typed, true);
    Table->First();
    Table->Edit();
    Table->FieldByName("S")->SetAsString("changed");
    Table->Post();
    EXPECT_EQ(BlockOf("VCLDBIF"), typed.GetDataString());
}

// An integer whose text is its digits is read back from the text; one
// shown otherwise (a display format), a Null among integers, the ends of
// the 32-bit range and beyond it keep the value the typed export writes.
TEST_P(GridClipboard, TypedValuesOfIntegerCellsReadBackFromTheText)
{
    const Variant wide = GetParam() == TTableKind::Sqlite ? Variant(Int64(1) << 40) : Variant(7);
    Open({{-5, 0.5, "a", 1000},
          {2147483647, 1.5, "b", -2147483647 - 1},
          {Variant(), 2.5, "c", 0},
          {wide, 3.5, "d", 12},
          {-0, 4.5, "e", Variant()}});
    const auto typedNow = [&] {
        TStringStream typed;
        WriteDBGridEhToExportStream(ExportClassEh<TDBGridEhExportAsVCLDBIF>, Grid, &typed, true);
        return typed.GetDataString();
    };
    for (const char* format : {"", "#,##0"}) {
        SCOPED_TRACE(format);
        Column(3)->SetDisplayFormat(format);
        DBGridEh_DoCopyAction(Grid, true);
        EXPECT_EQ(BlockOf("VCLDBIF"), typedNow());
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, GridClipboard,
                         ::testing::Values(TTableKind::Memory, TTableKind::Sqlite), KindName);

} // namespace
