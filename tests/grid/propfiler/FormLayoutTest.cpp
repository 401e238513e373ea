// A form's own layout through the filer: normal bounds and window state
// scaled from the resolution they were saved at, the position mode of a
// centred form, and the active control set without taking the focus.

#include "PropFilerTestSupport.h"

#include "platform/controls/Screen.h"
#include "platform/controls/WinUser.h"

namespace {

using FormLayout = TPropFilerFixture;

// The window placement keeps the restored rectangle even while the window is maximized, when the
// form's current bounds would give the maximized size.
TRect NormalRect(TForm* Form)
{
    WINDOWPLACEMENT placement;
    EXPECT_TRUE(GetWindowPlacement(Form->GetHandle(), &placement));
    return placement.rcNormalPosition;
}

// Bounds saved at 120 pixels per inch and read at 96 shrink by 96 / 120 = 0.8: left 100 becomes
// 80, top 50 becomes 40, and the size 500 by 400 becomes 400 by 320. The expected rectangle is
// therefore (80, 40, 480, 360).
TEST_F(FormLayout, AMaximizedFormComesBackMaximizedWithItsNormalBoundsScaled)
{
    // The expected numbers below hold only for a screen of 96 pixels per inch.
    ASSERT_EQ(Screen->GetPixelsPerInch(), 96);
    auto saved = std::make_unique<TForm>(nullptr);
    NameComponent(saved.get(), "Form1");
    saved->SetPixelsPerInch(120);
    // These bounds are set before maximizing and become the normal bounds. The saved text must
    // hold them and not the maximized size.
    saved->SetBounds(100, 50, 500, 400);
    saved->Show();
    saved->SetWindowState(wsMaximized);
    Harness.ProcessMessages();
    ASSERT_TRUE(IsZoomed(saved->GetHandle()));
    const String bytes = SaveProps(saved.get(), {"<P>.Left", "<P>.Top", "<P>.Width", "<P>.Height",
                                                 "<P>.PixelsPerInch", "<P>.WindowState"});
    saved.reset();
    const String text = PropsAsText(bytes);
    for (const char* line : {"Left = 100", "Top = 50", "Width = 500", "Height = 400",
                             "PixelsPerInch = 120", "WindowState = wsMaximized"})
        EXPECT_NE(text.find(line), String::npos) << line << " in\n" << text;

    // Loading has to work both on a live window and on a form whose window is shown only later.
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "read while shown" : "read, then shown");
        auto restored = std::make_unique<TForm>(nullptr);
        restored->SetBounds(10, 10, 200, 150);
        if (shownFirst)
            restored->Show();
        LoadProps(restored.get(), bytes);
        restored->Show();
        Harness.ProcessMessages();
        EXPECT_EQ(restored->GetWindowState(), wsMaximized);
        EXPECT_TRUE(IsZoomed(restored->GetHandle()));
        EXPECT_EQ(NormalRect(restored.get()), Rect(80, 40, 480, 360));
        // Leaving the maximized state must land on the scaled bounds, not on the 200 by 150 the
        // form had before loading.
        restored->SetWindowState(wsNormal);
        Harness.ProcessMessages();
        EXPECT_EQ(restored->GetBoundsRect(), Rect(80, 40, 480, 360));
    }
}

// Reading Left or Top switches poScreenCenter to poDesigned, since centring on show would
// otherwise discard the position read. Reading only Width leaves the form centred.
TEST_F(FormLayout, ACentredFormStaysWhereTheStreamPutsItOnceLeftOrTopIsRead)
{
    Form->SetBounds(30, 20, 400, 300);
    const struct {
        const char* Path;
        TPosition Position;
    } cases[] = {
        {"<P>.Left", poDesigned},
        {"<P>.Top", poDesigned},
        {"<P>.Width", poScreenCenter},
    };
    for (const auto& c : cases) {
        const String bytes = SaveProps(Form, {c.Path});
        auto restored = std::make_unique<TForm>(nullptr);
        restored->SetPosition(poScreenCenter);
        // Left and top already equal the saved values, so the mode has to change because the
        // property was read, not because the form moved.
        restored->SetBounds(30, 20, 200, 150);
        LoadProps(restored.get(), bytes);
        EXPECT_EQ(restored->GetPosition(), c.Position) << c.Path;
        restored->Show();
        Harness.ProcessMessages();
        // A form that is still centred is placed by the screen size when shown, so its position is
        // not compared.
        if (c.Position == poDesigned) {
            EXPECT_EQ(restored->GetBoundsRect().TopLeft(), Point(30, 20)) << c.Path;
        }
    }
}

// The stream holds the control by name, so it must resolve to the Grid1 of the form being loaded,
// not to the saved form's grid. The target form is never shown, and loading must neither show it
// nor move the focus.
TEST_F(FormLayout, TheActiveControlIsSetWithoutTakingTheFocus)
{
    Form->Show();
    Form->SetActiveControl(Grid);
    const String bytes = SaveProps(Form, {"<P>.ActiveControl"});
    EXPECT_NE(PropsAsText(bytes).find("ActiveControl = Grid1"), String::npos)
        << PropsAsText(bytes);

    TForm* restored = MakeForm();
    // Taken after the second form is made, so that the comparison covers the loading alone.
    TWinControl* focused = Harness.Focused();
    LoadProps(restored, bytes);
    EXPECT_EQ(restored->GetActiveControl(), restored->FindComponent("Grid1"));
    EXPECT_FALSE(restored->GetVisible());
    EXPECT_EQ(Harness.Focused(), focused) << "the focus stayed where it was";
    delete restored;
}

} // namespace
