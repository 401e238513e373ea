// Columns: widths and their limits, assigned-or-default values, Assign,
// the collection's state and streams, and its change reaction.

#include "DBGridTestSupport.h"

#include "platform/rtl/Streams.h"
#include "tests/platform/rtl/FifoReleaser.h"

#include <filesystem>

#include <sys/stat.h>

using Columns = TDBGridFixture;

TEST_F(Columns, WidthLimitsWinInOrder)
{
    struct Case {
        Integer Min, Max, Asked, Stored;
    };
    for (Case c : {Case{50, 30, 40, 50}, Case{0, 30, 40, 30}, Case{20, 0, 10, 20},
                   Case{0, 0, 40, 40}}) {
        TColumnEh* column = Grid->GetColumns()->Add();
        column->SetMinWidth(c.Min);
        column->SetMaxWidth(c.Max);
        column->SetWidth(c.Asked);
        EXPECT_EQ(column->GetWidth(), c.Stored) << c.Min << " " << c.Max << " " << c.Asked;
    }
    // -1 stores nothing.
    TColumnEh* column = Grid->GetColumns()->Add();
    column->SetWidth(-1);
    EXPECT_FALSE(column->IsAssigned(cvWidth));
}

TEST_F(Columns, StateFollowsTheFirstColumn)
{
    TDBGridColumnsEh* columns = Grid->GetColumns();
    EXPECT_EQ(columns->GetState(), csDefault);
    Grid->BeginLayout();
    columns->InternalAdd();
    columns->Add();
    EXPECT_EQ(columns->GetState(), csDefault);
    // The layout does not keep generated columns before stored ones.
    Grid->EndLayout();
    EXPECT_EQ(columns->GetCount(), 1);
    EXPECT_EQ(columns->GetState(), csCustomized);
    columns->Clear();
    columns->Add();
    EXPECT_EQ(columns->GetState(), csCustomized);
    EXPECT_TRUE(Grid->StoreColumns());
    EXPECT_THROW(columns->GetColumn(5), EListError);
}

TEST_F(Columns, GeneratedColumnsWriteThroughToTheirFields)
{
    OpenTable(2);
    Grid->SetDataSource(Source);
    TColumnEh* column = Column(0);
    ASSERT_FALSE(column->GetStored());
    column->SetAlignment(taRightJustify);
    EXPECT_EQ(Table->FieldByName("F1")->GetAlignment(), taRightJustify);
    EXPECT_FALSE(column->IsAssigned(cvAlignment));
    // Inactive link: alignment does nothing, read-only keeps its own value.
    Table->Close();
    TColumnEh* loose = Grid->GetColumns()->InternalAdd();
    loose->SetAlignment(taCenter);
    EXPECT_FALSE(loose->IsAssigned(cvAlignment));
    loose->SetReadOnly(true);
    EXPECT_TRUE(loose->IsAssigned(cvReadOnly));
    EXPECT_TRUE(loose->GetReadOnly());
}

TEST_F(Columns, AssignFreezesTheEffectiveDefaults)
{
    TColumnEh* source = Grid->GetColumns()->Add();
    source->SetFieldName("F1");
    source->SetWidth(90);
    source->GetTitle()->SetCaption("Probe");
    Grid->GetColumnDefValues()->EndEllipsis = true;
    TColumnEh* copy = Grid->GetColumns()->Add();
    copy->Assign(source);
    for (TColumnEhValue v : {cvEndEllipsis, cvAutoDropDown, cvAlwaysShowEditButton, cvToolTips,
                             cvDblClickNextVal, cvDropDownSizing, cvDropDownShowTitles, cvLayout})
        EXPECT_TRUE(copy->IsAssigned(v)) << static_cast<int>(v);
    EXPECT_FALSE(copy->IsAssigned(cvColor));
    EXPECT_EQ(copy->GetWidth(), 90);
    EXPECT_EQ(copy->GetTitle()->GetCaption(), "Probe");
    Grid->GetColumnDefValues()->EndEllipsis = false;
    EXPECT_TRUE(copy->GetEndEllipsis());
    EXPECT_FALSE(source->GetEndEllipsis());
    EXPECT_THROW(copy->Assign(Grid->GetTitleFont()), EConvertError);
}

TEST_F(Columns, StreamRoundTripCustomizes)
{
    TColumnEh* a = Grid->GetColumns()->Add();
    a->SetFieldName("SN");
    a->SetWidth(70);
    a->GetTitle()->SetCaption("Channels|C1");
    a->SetVisible(false);
    TMemoryStream stream;
    Grid->GetColumns()->SaveToStream(&stream);
    ASSERT_GE(stream.GetSize(), 4);
    EXPECT_EQ(String(static_cast<const char*>(stream.GetMemory()), 4), "TPF0");

    auto* other = new TProbeDBGrid(Form);
    stream.SetPosition(0);
    other->GetColumns()->LoadFromStream(&stream);
    ASSERT_EQ(other->GetColumns()->GetCount(), 1);
    TColumnEh* b = other->GetColumns()->GetColumn(0);
    EXPECT_EQ(b->GetFieldName(), "SN");
    EXPECT_EQ(b->GetWidth(), 70);
    EXPECT_EQ(b->GetTitle()->GetCaption(), "Channels|C1");
    EXPECT_FALSE(b->GetVisible());
    EXPECT_EQ(other->GetColumns()->GetState(), csCustomized);

    // A stream without the wrapper leaves the columns as they were.
    TMemoryStream junk;
    junk.Write("TPF0garbage", 11);
    junk.SetPosition(0);
    EXPECT_ANY_THROW(other->GetColumns()->LoadFromStream(&junk));
    EXPECT_EQ(other->GetColumns()->GetCount(), 1);
}

TEST_F(Columns, AddAllColumnsMakesStoredColumnsForEveryField)
{
    OpenTable(3, {2});
    Grid->SetDataSource(Source);
    Grid->GetColumns()->AddAllColumns(true);
    ASSERT_EQ(Grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(Grid->GetColumns()->GetState(), csCustomized);
    EXPECT_EQ(Column(1)->GetField(), Table->FieldByName("F2"));
}

// Auto-fit: a column widened in code takes the share from its right
// neighbour, whose base never goes below 0.
TEST_F(Columns, AutoFitWidthChangeMovesBaseToTheNeighbour)
{
    Form->Show();
    Harness.ProcessMessages();
    Grid->SetOptions(TDBGridOptions{dgTitles, dgColLines});
    for (Integer i = 0; i < 3; ++i)
        Grid->GetColumns()->Add()->SetWidth(100);
    Grid->SetAutoFitColWidths(true);
    Harness.ProcessMessages();
    Integer shown = Grid->GetColWidths(1);
    ASSERT_GT(shown, 0);
    Integer before1 = Column(1)->GetBaseWidth(), before2 = Column(2)->GetBaseWidth();
    Column(1)->SetWidth(shown * 2);
    EXPECT_EQ(Column(1)->GetBaseWidth(), before1 * 2);
    EXPECT_EQ(Column(2)->GetBaseWidth(), std::max(0, before2 - before1));
}

// A hidden column without column lines has a grid width of 0: its base is
// left alone and the neighbour gains nothing.
TEST_F(Columns, HiddenColumnWithoutLinesKeepsItsBase)
{
    Form->Show();
    Harness.ProcessMessages();
    Grid->SetOptions(TDBGridOptions{dgTitles});
    for (Integer i = 0; i < 3; ++i)
        Grid->GetColumns()->Add()->SetWidth(100);
    Grid->SetAutoFitColWidths(true);
    Column(1)->SetVisible(false);
    ASSERT_EQ(Grid->GetColWidths(1), 0);
    Integer base1 = Column(1)->GetBaseWidth(), base2 = Column(2)->GetBaseWidth();
    Column(1)->SetColor(clRed); // any change of the column
    EXPECT_EQ(Column(1)->GetBaseWidth(), base1);
    EXPECT_EQ(Column(2)->GetBaseWidth(), base2);
    Column(1)->SetVisible(true);
    EXPECT_GT(Grid->GetColWidths(1), 0);
}

// The column keeps the grid it found; a move to another grid's columns, or
// out of any, must not leave the old one behind.
TEST_F(Columns, AMovedColumnBelongsToItsNewGrid)
{
    auto* other = new TDBGridEh(Form);
    other->SetParent(Form);
    TColumnEh* column = Grid->GetColumns()->Add();
    EXPECT_EQ(column->GetGrid(), Grid);
    column->SetCollection(other->GetColumns());
    EXPECT_EQ(column->GetGrid(), other);
    column->SetCollection(nullptr);
    EXPECT_EQ(column->GetGrid(), nullptr);
    delete column;
}

// Saving the columns where a FIFO stands was not refused: the stream opened
// it for writing before its check, so a small layout was reported saved
// and lost in the pipe, and one of 1,600 columns filled the pipe and waited
// for a reader for ever. Refused by name before the open, as loading is.
TEST_F(Columns, AFifoInPlaceOfTheLayoutFileIsRefusedByNameForSavingAndLoading)
{
    char pattern[] = "/tmp/columns-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const String fifo = String(pattern) + "/layout";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        Integer Columns;
        bool Save;
        String Message;
    };
    const Case cases[] = {
        {3, true, "Cannot create file " + fifo + ": not a regular file (a FIFO)"},
        {1600, true, "Cannot create file " + fifo + ": not a regular file (a FIFO)"},
        {3, false, "Cannot open file " + fifo + ": not a regular file (a FIFO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(IntToStr(c.Columns) + (c.Save ? " saved" : " loaded"));
        TDBGridColumnsEh* columns = Grid->GetColumns();
        columns->Clear();
        for (Integer i = 0; i < c.Columns; ++i)
            columns->Add()->SetWidth(40 + i % 7);
        const TFifoDrainer drainer(fifo);   // a writer that fills the pipe goes on
        const TFifoReleaser releaser(fifo); // so does a reader waiting for a writer
        try {
            c.Save ? columns->SaveToFile(fifo) : columns->LoadFromFile(fifo);
            ADD_FAILURE() << "no exception";
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.GetMessage(), c.Message);
        }
        EXPECT_FALSE(drainer.Drained()) << "the layout was written into the FIFO";
        EXPECT_EQ(columns->GetCount(), c.Columns);
    }
    std::filesystem::remove_all(pattern);
}
