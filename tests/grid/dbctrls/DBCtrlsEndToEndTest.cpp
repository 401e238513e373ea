// An edit and a check box bound to a table of a real SQLite file: typing,
// taking a remembered text, toggling, posting, and the row read back with
// the sqlite3 library itself. Also the pictures: offscreen always, and the
// screen of the real display.

#include "DBCtrlsTestSupport.h"

#include "platform/classes/StreamingText.h"
#include "platform/db/ADODB.h"
#include "platform/graphics/ImgList.h"
#include "tests/platform/controls/harness/RealDisplay.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

// Takes an edit and a check box from simulated keys to a row stored in a temporary SQLite file.
// SetUp creates the file with one row, opens it through the ADO components and binds both controls
// to the same data source. The first test picks a remembered text, toggles the box, posts, and
// closes table and connection before it reads the file with SQLite directly. The second opens the
// same list on a real display and compares the screen with the list as drawn.
class DBCtrlsEndToEnd : public TDBCtrlsFileFixture {
protected:
    void SetUp() override
    {
        TDBCtrlsFileFixture::SetUp();
        OpenFile("dbctrls", "Parts.mdb",
                 {"CREATE TABLE Parts (ID INTEGER PRIMARY KEY, Name VARCHAR(40) NOT NULL, Done BOOLEAN)",
                  "INSERT INTO Parts VALUES (1, 'start', 0)"},
                 u"Parts");
        // Set on the field itself, so that the edit's highlight for required fields has one to act
        // on.
        AdoTable->FieldByName("Name")->SetRequired(true);
        Source = new TDataSource(Form);
        Source->SetDataSet(AdoTable);

        Images = new TCustomImageList(Form, 16, 16);
        TBitmap picture;
        picture.SetWidth(16);
        picture.SetHeight(16);
        picture.GetCanvas()->GetBrush()->SetColor(clGreen);
        picture.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        picture.GetCanvas()->GetBrush()->SetColor(clYellow);
        // A yellow square of 8 by 8 pixels in the middle of the green 16 by 16 picture, easy to
        // make out in the saved captures.
        picture.GetCanvas()->FillRect(Rect(4, 4, 12, 12));
        Images->Add(&picture, nullptr);

        Form->SetBounds(40, 40, 320, 150);
        Form->SetCaption("Data-aware controls");
        Edit = new TDBEditEh(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(12, 12, 220, 21);
        Edit->SetFlat(true);
        Edit->SetHighlightRequired(true);
        Edit->SetImages(Images);
        Edit->OnGetImageIndex = [](TObject*, Integer& Index) { Index = 0; };
        // Called once the handler is in place, so that the edit asks it and gets index 0, the one
        // picture in the list.
        Edit->UpdateImageIndex();
        TEditButtonEh* glyph = Edit->GetEditButtons()->Add();
        glyph->SetStyle(ebsGlyphEh);
        glyph->SetVisible(true);
        glyph->SetWidth(16);
        TBitmap mark;
        mark.SetWidth(9);
        mark.SetHeight(9);
        mark.GetCanvas()->GetBrush()->SetColor(clWhite); // the corner colour is transparent
        mark.GetCanvas()->FillRect(Rect(0, 0, 9, 9));
        mark.GetCanvas()->GetBrush()->SetColor(clRed);
        // Leaves a white margin one pixel wide, so all four corners keep the transparent colour
        // around the red square.
        mark.GetCanvas()->FillRect(Rect(1, 1, 8, 8));
        glyph->SetGlyph(&mark);
        Edit->GetEditButton()->SetVisible(true);
        // Two of the four texts start with "b", which gives the filtered list its two entries.
        // "bravo" is at index 2 for now.
        for (const char* text : {"alpha", "beta", "bravo", "charlie"})
            Edit->GetMRUList()->Add(text);
        Edit->GetMRUList()->SetActive(true);
        Edit->SetDataSource(Source);
        Edit->SetDataField("Name");

        Box = new TDBCheckBoxEh(Form);
        Box->SetParent(Form);
        Box->SetBounds(12, 60, 120, 17);
        Box->SetCaption("Done");
        Box->SetDataSource(Source);
        Box->SetDataField("Done");
    }
    // Type b, take the second remembered text that starts with it.
    void TypeAndPick()
    {
        // Only opens the list; picking an entry is left to the caller. SelectAll makes the "b"
        // replace "start" instead of adding to it.
        Edit->SetFocus();
        Edit->SelectAll();
        Harness.Type("b");
        ASSERT_TRUE(Edit->GetMRUList()->GetDroppedDown());
        ASSERT_EQ(Edit->GetMRUListItems()->GetCount(), 2);
    }

    TCustomImageList* Images = nullptr;
    TDBEditEh* Edit = nullptr;
    TDBCheckBoxEh* Box = nullptr;
};

} // namespace

TEST_F(DBCtrlsEndToEnd, EditsAndTogglesReachTheFile)
{
    ShowForm();
    EXPECT_EQ(Edit->GetText(), "start");
    EXPECT_EQ(Box->GetState(), cbUnchecked);
    TypeAndPick();
    Harness.SaveCapture(Form, "dbctrls-offscreen.png");
    Harness.SaveCapture(Edit->GetMRUListbox(), "dbctrls-offscreen-mru.png");
    // The first Down reaches "beta", the second "bravo", and Return takes it.
    Harness.Key(VK_DOWN);
    Harness.Key(VK_DOWN);
    Harness.Key(VK_RETURN);
    EXPECT_FALSE(Edit->GetMRUList()->GetDroppedDown());
    EXPECT_EQ(Edit->GetText(), "bravo");
    Box->SetFocus();
    EXPECT_EQ(AdoTable->FieldByName("Name")->GetAsString(), "bravo") << "written on leaving";
    Harness.Key(VK_SPACE);
    EXPECT_EQ(Box->GetState(), cbChecked);
    AdoTable->Post();
    Harness.SaveCapture(Form, "dbctrls-offscreen-posted.png");
    // Table and connection are closed before the file is read, so the query sees what was stored
    // and nothing held by the controls or the dataset.
    AdoTable->Close();
    Connection->Close();
    EXPECT_EQ(DBCtrlsSql(File, "SELECT Name || ',' || Done FROM Parts"), "bravo,1");
    // The list now runs alpha, beta, charlie, bravo. Had the text been left in place, or added a
    // second time at the end, index 3 would still be "charlie".
    EXPECT_EQ(Edit->GetMRUList()->GetItems()->GetStrings(3), "bravo")
        << "the text written went to the end of the list";
}

// On a real display: the list of recent texts opened by typing and walked
// with the real keyboard (STATION_SCREENSHOT names a file to keep the
// screen in).
using DBCtrlsEndToEndRealDisplayTest = DBCtrlsEndToEnd;

// The alias names the same fixture, so the table and controls are the same, but the test runs
// under a suite name of its own that a filter can select.
TEST_F(DBCtrlsEndToEndRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    Edit->SetFocus();
    Edit->SelectAll();
    display.Type("b");
    ASSERT_TRUE(Edit->GetMRUList()->GetDroppedDown());
    ASSERT_EQ(Edit->GetMRUListItems()->GetCount(), 2);
    // Moves into the list first, so the picture compared is that of a list already walked with the
    // keyboard.
    display.Key(VK_DOWN);
    EXPECT_EQ(display.ScreenDifference(Edit->GetMRUListbox()), 0)
        << "the list is on the screen as drawn";
    display.SaveScreen(ScreenshotPath());
}
