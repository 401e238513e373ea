// The page control: switching pages by a click on a tab, by ActivePageIndex
// and by Ctrl+Tab; OnChanging refusing; hidden tabs; sheets read from a
// description as the page control's children.

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Streams.h"

#include "ComCtrlsTestSupport.h"

#include <string>
#include <vector>

namespace {

// Three sheets in a page control on a shown host. The events write to Log, and AllowChange decides
// whether OnChanging lets a switch through.
class TPageControlTest : public TComCtrlsFixture {
protected:
    TPageControlTest()
    {
        Pages = Add<TPageControl>(Bounds(10, 10, 300, 200));
        for (const char* caption : {"One", "Two", "Three"}) {
            auto* sheet = new TTabSheet(Host.get());
            sheet->SetCaption(caption);
            sheet->SetPageControl(Pages);
            Sheets.push_back(sheet);
        }
        // Attached after the sheets are in, so that adding them leaves nothing in Log. Both
        // handlers read the active page without a null check and so need one to be active:
        // OnChanging still sees the page being left, OnChange already the new one.
        Pages->OnChanging = [this](TObject*, bool& Allow) {
            Log.push_back("changing from " + Pages->GetActivePage()->GetCaption());
            Allow = AllowChange;
        };
        Pages->OnChange = [this](TObject*) {
            Log.push_back("change to " + Pages->GetActivePage()->GetCaption());
        };
        ShowHost();
    }
    // Takes a tab index, which differs from the page index as soon as a hidden tab comes before
    // it.
    TPoint TabCenter(Integer TabIndex)
    {
        const TRect r = Pages->TabRect(TabIndex);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Which sheets are visible, as "1 0 0".
    std::string Shown()
    {
        std::string s;
        // The comma joins two appends into the loop's one statement: a blank unless the text is
        // still empty, then the digit.
        for (TTabSheet* sheet : Sheets)
            s += s.empty() ? "" : " ", s += sheet->GetVisible() ? "1" : "0";
        return s;
    }

    TPageControl* Pages = nullptr;
    // In the order of creation, not of the pages. The host owns the sheets, so a test that deletes
    // one must also erase it here, or Shown would read a freed sheet.
    std::vector<TTabSheet*> Sheets;
    std::vector<std::string> Log;
    bool AllowChange = true;
};

TEST_F(TPageControlTest, ClickOnATabShowsItsSheetAfterOnChanging)
{
    EXPECT_EQ(Pages->GetActivePage(), Sheets[0]) << "the first sheet added becomes active";
    EXPECT_EQ(Shown(), "1 0 0");
    Harness.Click(Pages, TabCenter(1));
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
    EXPECT_EQ(Shown(), "0 1 0");
    EXPECT_EQ(Log, (std::vector<std::string>{"changing from One", "change to Two"}));
    EXPECT_EQ(Sheets[1]->GetBoundsRect(), Pages->GetDisplayRect());
    // Sheet and tab may overlap by one pixel, no more.
    EXPECT_GT(Pages->GetDisplayRect().Top, Pages->TabRect(1).Bottom - 2)
        << "the sheet lies under the tabs";
    Log.clear();
    // Time passes on the virtual clock so that the two clicks on the page control stand apart
    // instead of counting as a double click.
    Harness.Advance(1000);
    Harness.Click(Pages, TabCenter(1));
    EXPECT_TRUE(Log.empty()) << "a click on the active tab changes nothing";
}

TEST_F(TPageControlTest, OnChangingRefusesAndTheProgramChangesWithoutEvents)
{
    AllowChange = false;
    Harness.Click(Pages, TabCenter(2));
    EXPECT_EQ(Pages->GetActivePage(), Sheets[0]);
    // A refused switch ends after OnChanging; OnChange does not follow.
    EXPECT_EQ(Log, (std::vector<std::string>{"changing from One"}));
    EXPECT_EQ(Shown(), "1 0 0");
    Log.clear();

    // AllowChange is still false here, and the switch goes through: the program is not asked.
    Pages->SetActivePageIndex(2);
    EXPECT_EQ(Pages->GetActivePage(), Sheets[2]);
    EXPECT_EQ(Shown(), "0 0 1");
    EXPECT_TRUE(Log.empty()) << "the program's change raises no event";
    // The setter takes an index past the last page as no page at all, while GetPages throws for
    // one.
    Pages->SetActivePageIndex(7);
    EXPECT_EQ(Pages->GetActivePage(), nullptr) << "out of range: no page";
    EXPECT_EQ(Pages->GetActivePageIndex(), -1);
    EXPECT_EQ(Shown(), "0 0 0");
    EXPECT_THROW(Pages->GetPages(3), EListError);
}

TEST_F(TPageControlTest, CtrlTabCyclesThroughTheVisibleTabsFromAControlOnASheet)
{
    // The sheet stays a page but loses its tab: its tab index becomes -1, and the third sheet
    // moves up to tab 1.
    Sheets[1]->SetTabVisible(false);
    EXPECT_EQ(Sheets[2]->GetTabIndex(), 1);
    EXPECT_EQ(Sheets[1]->GetTabIndex(), -1);
    // The focus sits on a child of the sheet, so the key has to travel up to the page control.
    auto* edit = Add<TEdit>(Bounds(5, 5, 80, 21), Sheets[0]);
    edit->SetFocus();
    Harness.Key(VK_TAB, {ssCtrl});
    EXPECT_EQ(Pages->GetActivePage(), Sheets[2]) << "the hidden tab is skipped";
    Harness.Key(VK_TAB, {ssCtrl});
    EXPECT_EQ(Pages->GetActivePage(), Sheets[0]) << "round the end";
    Harness.Key(VK_TAB, {ssCtrl, ssShift});
    EXPECT_EQ(Pages->GetActivePage(), Sheets[2]);
    // Ctrl+Tab acts as the user and raises both events each time, unlike SetActivePage.
    EXPECT_EQ(Log, (std::vector<std::string>{"changing from One", "change to Three",
                                             "changing from Three", "change to One",
                                             "changing from One", "change to Three"}));
}

TEST_F(TPageControlTest, RemovingTheActiveSheetActivatesTheNextOne)
{
    Pages->SetActivePage(Sheets[1]);
    // The page control lets go of the sheet by itself, but the vector does not. After the erase
    // Sheets holds One and Three, so Sheets[1] below is the sheet that followed the deleted one.
    delete Sheets[1];
    Sheets.erase(Sheets.begin() + 1);
    EXPECT_EQ(Pages->GetPageCount(), 2);
    EXPECT_EQ(Pages->GetActivePage(), Sheets[1]);
    // Moving One to index 1 puts Three in front of it.
    Sheets[0]->SetPageIndex(1);
    EXPECT_EQ(Pages->GetPages(0), Sheets[1]);
    EXPECT_EQ(Sheets[0]->GetPageIndex(), 1);
}

class TPagesForm : public TComHost {
    STATION_CLASS(TPagesForm, TComHost)

public:
    using TComHost::TComHost;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TEdit* Edit1 = nullptr;
    static void Publish(TPublisher<TPagesForm>& p)
    {
        STATION_FIELD(p, PageControl1);
        STATION_FIELD(p, TabSheet1);
        STATION_FIELD(p, TabSheet2);
        STATION_FIELD(p, Edit1);
    }
};

TEST(PageControlDescription, SheetsAreReadAsThePageControlsChildren)
{
    TTestHarness harness;
    // The reader makes objects from the class names in the text, so each class must be registered
    // before reading.
    RegisterClasses({TPagesForm::StaticClass(), TPageControl::StaticClass(),
                     TTabSheet::StaticClass(), TEdit::StaticClass()});
    TPagesForm form(nullptr);
    // ActivePage names a sheet that comes only later in the text, so the reference has to wait
    // until the children are read.
    TStringStream text("object PagesForm: TPagesForm\n"
                       "  Width = 400\n  Height = 300\n"
                       "  object PageControl1: TPageControl\n"
                       "    Left = 0\n    Top = 40\n    Width = 300\n    Height = 200\n"
                       "    ActivePage = TabSheet2\n"
                       "    object TabSheet1: TTabSheet\n      Caption = '1-32'\n"
                       "      object Edit1: TEdit\n        Left = 4\n        Top = 4\n      end\n"
                       "    end\n"
                       "    object TabSheet2: TTabSheet\n      Caption = '33-60'\n    end\n"
                       "  end\n"
                       "end\n");
    ReadComponentFromStream(&text, &form);
    ASSERT_NE(form.PageControl1, nullptr);
    EXPECT_EQ(form.PageControl1->GetPageCount(), 2);
    EXPECT_EQ(form.PageControl1->GetPages(0), form.TabSheet1);
    EXPECT_EQ(form.TabSheet1->GetPageControl(), form.PageControl1);
    EXPECT_EQ(form.PageControl1->GetActivePage(), form.TabSheet2);
    EXPECT_EQ(form.Edit1->GetParent(), form.TabSheet1);
    EXPECT_FALSE(form.TabSheet1->GetVisible());

    const String written = ComponentToText(&form);
    EXPECT_NE(written.find("ActivePage = TabSheet2"), String::npos) << written;
    EXPECT_LT(written.find("object TabSheet1"), written.find("object TabSheet2"));
    // The order of the child objects carries the page order, so no index is written.
    EXPECT_EQ(written.find("PageIndex"), String::npos);
}

} // namespace
