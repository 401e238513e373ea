// The check itself, on a form with faults planted: each is found with the
// widths it concerns, and a whole caption beside them is not. Graphic
// controls come first, as a parent lists them.

#include "tests/app/captions/CaptionCheck.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TestHarness.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A label that writes on its canvas's device context without selecting
// its font there first.
class TForgetfulLabel : public TLabel {
public:
    using TLabel::TLabel;

protected:
    void DoDrawText(TRect& Rect, Integer Flags) override
    {
        TCanvas* canvas = GetCanvas();
        canvas->GetFont()->Assign(GetFont());
        const String text = GetCaption();
        // Assign changed only the canvas's font object. This call writes straight to the device
        // context, so the run carries the font the context already holds, which the check reads
        // back and compares with the label's own.
        DrawText(canvas->GetHandle(), text.c_str(), -1, &Rect, static_cast<UINT>(Flags));
    }
};

// Form is owner as well as parent, so the tests keep no pointer for deletion. The parent is set
// before the bounds and the caption.
template <typename TKind>
TKind* Place(TForm* Form, const char* Name, const char* Caption, TRect Bounds)
{
    auto* control = new TKind(Form);
    static_cast<TComponent*>(control)->SetName(Name);
    control->SetParent(Form);
    control->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    control->SetCaption(Caption); // a label sizes itself to it
    return control;
}

TEST(CaptionCheck, FindsEachPlantedFaultWithItsWidths)
{
    TTestHarness harness;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 200);
    auto* under = Place<TLabel>(form.get(), "Under", "A label running on", Bounds(8, 8, 10, 13));
    auto* edit = new TEdit(form.get());
    static_cast<TComponent*>(edit)->SetName("Beside");
    edit->SetParent(form.get());
    // Starts 40 - 8 = 32 px right of the label's left edge, the width left to the label's text.
    // Its rows 4 to 25 take in the label's top at 8, so the two meet.
    edit->SetBounds(40, 4, 80, 21);
    Place<TCheckBox>(form.get(), "Narrow", "A check box too narrow", Bounds(8, 40, 60, 17));
    Place<TButton>(form.get(), "Wide", "A caption wider than its face", Bounds(8, 70, 50, 25));
    Place<TForgetfulLabel>(form.get(), "Forgetful", "Some font", Bounds(8, 140, 10, 13));
    // The control case: wide enough for its text and clear of the others, it must add no offence.
    Place<TCheckBox>(form.get(), "Whole", "Fits", Bounds(8, 110, 120, 17));
    auto* frame = Place<TPanel>(form.get(), "Frame", "", Bounds(200, 8, 100, 40));
    auto* past = new TButton(form.get());
    static_cast<TComponent*>(past)->SetName("Past");
    past->SetParent(frame);
    // Reaches from 60 to 140 in a panel 100 wide, so the button's own painting is whole and only
    // the panel's edge cuts the text.
    past->SetBounds(60, 8, 80, 25);
    past->SetCaption("Past");
    form->Show();
    harness.ProcessMessages();

    TBitmap measure;
    TCanvas* canvas = measure.GetCanvas();
    canvas->GetFont()->Assign(form->GetFont());
    const Integer labelWidth = canvas->TextWidth(under->GetCaption());
    const Integer boxText = canvas->TextWidth("A check box too narrow");
    const Integer buttonText = canvas->TextWidth("A caption wider than its face");
    const Integer fontText = canvas->TextWidth("Some font");
    const Integer pastText = canvas->TextWidth("Past");
    // With a text of 24 px this gives 64 + 24 = 88, leaving 12 px before the panel's edge at 100.
    const Integer pastLeft = 60 + 4 + (80 - 8 - pastText) / 2; // centred in its face
    // Replaces the canvas's font, so the widths in the form's font have to be taken before this.
    canvas->GetFont()->SetHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    const Integer systemText = canvas->TextWidth("Some font");

    struct TExpected {
        const char* Control;
        const char* Fault;
        Integer Needed;
        Integer Available;
    };
    // In the order of the walk: both labels come before the windowed controls, although Forgetful
    // is placed after Wide, and Past is reached through Frame.
    const TExpected expected[] = {
        {"Under", "runs under Beside", labelWidth, 32},
        {"Forgetful", "drawn in System 16 bold", fontText, systemText},
        {"Narrow", "cut at its right edge", boxText, 60 - 17},
        {"Wide", "cut at both edges", buttonText, 50 - 8},
        {"Past", "cut by the edge of Frame", pastText, 100 - pastLeft},
    };
    const std::vector<TCaptionOffence> found = FindCaptionOffences(form.get(), "planted");
    // Stops the test on a different count, since the loop indexes expected by found's size; an
    // offence for Whole would show here too.
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(DescribeCaptionOffence(found[i]));
        EXPECT_EQ(found[i].Window, "planted");
        EXPECT_EQ(found[i].Control, expected[i].Control);
        // Only the start is compared, as the font fault goes on with a measured width and the name
        // of the label's own font.
        EXPECT_EQ(found[i].Fault.rfind(expected[i].Fault, 0), 0u);
        EXPECT_EQ(found[i].Needed, expected[i].Needed);
        EXPECT_EQ(found[i].Available, expected[i].Available);
    }
}

} // namespace
