// A child window styled WS_EX_TRANSPARENT shows its parent where it paints
// nothing, also after the parent painted again.

#include "platform/controls/CustomControl.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

namespace {

// Paints a red square in its corner and nothing else, not even a background.
class TCornerMark : public TCustomControl {
public:
    TCornerMark(TComponent* AOwner, bool SeeThrough) : TCustomControl(AOwner), FSeeThrough(SeeThrough)
    {
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        // The base class fills Params first; the extra style is then added to what it set, so the
        // other ExStyle bits survive.
        TCustomControl::CreateParams(Params);
        if (FSeeThrough)
            Params.ExStyle |= WS_EX_TRANSPARENT;
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_ERASEBKGND) {
            // A nonzero result reports the background as erased. Since the base handler is
            // skipped, the pixels outside the red square are left unpainted by both kinds of mark,
            // and only the style tells them apart.
            Message.Result = 1;
            return;
        }
        TCustomControl::WndProc(Message);
    }
    void Paint() override
    {
        GetCanvas()->GetBrush()->SetColor(clRed);
        GetCanvas()->FillRect(TRect{0, 0, 10, 10});
    }

private:
    bool FSeeThrough;
};

} // namespace

TEST(TransparentWindow, ShowsItsParentWhereItPaintsNothing)
{
    TTestHarness harness;
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    form.SetColor(clYellow);
    auto* clear = new TCornerMark(&form, true);
    // The form owns both marks and frees them. The harness is declared before the form and so
    // outlives it.
    auto* plain = new TCornerMark(&form, false);
    for (auto* mark : {clear, plain})
        mark->SetParent(&form);
    clear->SetBounds(10, 10, 60, 40);
    plain->SetBounds(100, 10, 60, 40);
    form.Show();
    harness.ProcessMessages();

    auto seen = harness.Capture(clear);
    // (5, 5) lies inside the 10 x 10 square; (30, 20) lies outside it but within the 60 x 40
    // control.
    EXPECT_EQ(seen->GetCanvas()->GetPixel(5, 5), clRed);
    EXPECT_EQ(seen->GetCanvas()->GetPixel(30, 20), clYellow) << "the parent shows through";
    EXPECT_NE(harness.Capture(plain)->GetCanvas()->GetPixel(30, 20), clYellow)
        << "an ordinary child keeps its own pixels";

    // Only the form is changed here; the test never invalidates the mark itself, so its new
    // picture must come from the parent's repaint.
    form.SetColor(clAqua);
    harness.ProcessMessages();
    seen = harness.Capture(clear);
    EXPECT_EQ(seen->GetCanvas()->GetPixel(30, 20), clAqua) << "painted again with its parent";
    EXPECT_EQ(seen->GetCanvas()->GetPixel(5, 5), clRed);
}
