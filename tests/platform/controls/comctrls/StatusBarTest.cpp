// The status bar: panels side by side with the last one taking the rest,
// the simple panel, owner-drawn panels, panels from a description.

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/ComCtrls.h"
#include "platform/rtl/Streams.h"

#include "ComCtrlsTestSupport.h"

#include <vector>

namespace {

using TStatusBarTest = TComCtrlsFixture;

// The third panel's own width of 20 does not count: it starts at 100 + 50 = 150 and runs to the
// grip, or to the client edge once the grip is off.
TEST_F(TStatusBarTest, PanelsLieSideBySideAndTheLastTakesTheRest)
{
    auto* bar = Add<TStatusBar>(Bounds(0, 0, 300, 19));
    EXPECT_EQ(bar->GetAlign(), alBottom);
    for (Integer width : {100, 50, 20})
        bar->GetPanels()->Add()->SetWidth(width);
    ShowHost();
    const Integer right = Host->GetClientWidth() - 15; // the grip
    EXPECT_EQ(bar->PanelRect(0).Left, 0);
    EXPECT_EQ(bar->PanelRect(0).Right, 100);
    EXPECT_EQ(bar->PanelRect(1).Left, 100);
    EXPECT_EQ(bar->PanelRect(1).Right, 150);
    EXPECT_EQ(bar->PanelRect(2).Left, 150);
    EXPECT_EQ(bar->PanelRect(2).Right, right);
    bar->SetSizeGrip(false);
    EXPECT_EQ(bar->PanelRect(2).Right, Host->GetClientWidth());
    // Index 3 is one past the last panel and gives an empty rectangle, not an exception.
    EXPECT_EQ(bar->PanelRect(3), TRect{});
    bar->SetSimplePanel(true);
    EXPECT_EQ(bar->PanelRect(0), TRect{}) << "the simple panel hides the panels";
}

TEST_F(TStatusBarTest, OwnerDrawnPanelsAreDrawnByTheEventAndTextIsPainted)
{
    auto* bar = Add<TStatusBar>(Bounds(0, 0, 300, 19));
    bar->SetSizeGrip(false);
    bar->GetPanels()->Add()->SetText("Port");
    TStatusPanel* drawn = bar->GetPanels()->Add();
    drawn->SetStyle(psOwnerDraw);
    // Painting may call the event more than once, so the checks below use the last rectangle.
    std::vector<TRect> rects;
    bar->OnDrawPanel = [&](TStatusBar* Sender, TStatusPanel* Panel, const TRect& Rect) {
        EXPECT_EQ(Panel, drawn);
        rects.push_back(Rect);
        Sender->GetCanvas()->GetBrush()->SetColor(clRed);
        Sender->GetCanvas()->FillRect(Rect);
    };
    ShowHost();
    auto picture = Harness.Capture(bar);
    // Stops here if nothing was drawn, as back() on an empty vector is undefined.
    ASSERT_FALSE(rects.empty());
    // The first panel is given no width, so 51 depends on the default one.
    EXPECT_EQ(rects.back().Left, 51);
    EXPECT_EQ(picture->GetCanvas()->GetPixel(rects.back().Left + 5, 10), clRed);
    // Some of the first panel's text is in the text colour.
    bool text = false;
    // Looks inside the first panel, x 2 to 47 and y 3 to 16, and stops at the first match. One
    // pixel is enough, which keeps the check independent of glyph shapes.
    for (Integer x = 2; x < 48 && !text; ++x)
        for (Integer y = 3; y < 17 && !text; ++y)
            text = static_cast<COLORREF>(picture->GetCanvas()->GetPixel(x, y)) ==
                   ColorToRGB(clBtnText);
    EXPECT_TRUE(text);
}

TEST(StatusBarDescription, PanelsAreReadAsACollection)
{
    // Declared before the host, so that it is destroyed after it.
    TTestHarness harness;
    RegisterClasses({TStatusBar::StaticClass()});
    TComHost host;
    auto* bar = new TStatusBar(&host);
    static_cast<TComponent*>(bar)->SetName("StatusBar1");
    bar->SetParent(&host);
    TStringStream text("object StatusBar1: TStatusBar\n"
                       "  SimpleText = 'ready'\n"
                       "  Panels = <\n"
                       "    item\n      Text = 'COM1'\n      Width = 80\n    end\n"
                       "    item\n      Alignment = taCenter\n      Text = '9600'\n"
                       "      Width = 60\n    end>\n"
                       "end\n");
    // Reads into the bar made above, whose class and name match the first line of the description.
    ReadComponentFromStream(&text, bar);
    // The index checks below need both items, so a wrong count ends the test.
    ASSERT_EQ(bar->GetPanels()->GetCount(), 2);
    EXPECT_EQ(bar->GetPanels()->GetItems(0)->GetText(), "COM1");
    EXPECT_EQ(bar->GetPanels()->GetItems(1)->GetAlignment(), taCenter);
    EXPECT_EQ(bar->GetPanels()->GetItems(1)->GetWidth(), 60);
    EXPECT_EQ(bar->GetSimpleText(), "ready");
}

} // namespace
