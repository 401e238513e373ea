// Every control of this family writes nothing but what differs from its
// defaults, and reads back what it wrote.

#include "ComCtrlsTestSupport.h"

#include "platform/classes/Streaming.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ScrollBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Streams.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Each case runs a control through its text twice: at its defaults, where the listed names must be
// absent, and after one change, which must appear and survive being read into a new control.
TEST(ComCtrlsPublished, DefaultsAreNotWrittenAndChangesRoundTrip)
{
    TTestHarness harness;
    struct TCase {
        const char* Class;
        // Called twice per case, for the control and for its copy. The caller owns what it
        // returns.
        std::function<TComponent*()> Make;
        // Plain substrings sought in the whole text, so "Increment" would also catch
        // "VertScrollBar.Increment".
        std::vector<const char*> NeverWritten; // at their defaults
        // Casts without a check to the class that Make in the same row creates, so the two must be
        // changed together.
        std::function<void(TComponent*)> Change;
        const char* Written; // after Change
    };
    const TCase cases[] = {
        {"TScrollBar",
         [] { return new TScrollBar(nullptr); },
         {"Kind", "Max =", "Min =", "Position", "SmallChange", "LargeChange"},
         [](TComponent* c) { static_cast<TScrollBar*>(c)->SetParams(5, 0, 50); },
         "Max = 50"},
        {"TProgressBar",
         [] { return new TProgressBar(nullptr); },
         {"Max =", "Min =", "Position", "Step", "Smooth", "Orientation"},
         [](TComponent* c) { static_cast<TProgressBar*>(c)->SetStep(3); },
         "Step = 3"},
        {"TUpDown",
         [] { return new TUpDown(nullptr); },
         {"Max =", "Min =", "Position", "Increment", "Wrap", "Thousands", "ArrowKeys"},
         [](TComponent* c) { static_cast<TUpDown*>(c)->SetWrap(true); },
         "Wrap = True"},
        {"TSplitter",
         [] { return new TSplitter(nullptr); },
         {"MinSize", "ResizeStyle", "AutoSnap", "Beveled"},
         [](TComponent* c) { static_cast<TSplitter*>(c)->SetResizeStyle(rsUpdate); },
         "ResizeStyle = rsUpdate"},
        {"TStatusBar",
         [] { return new TStatusBar(nullptr); },
         {"SimplePanel", "SizeGrip", "SimpleText"},
         [](TComponent* c) { static_cast<TStatusBar*>(c)->SetSimplePanel(true); },
         "SimplePanel = True"},
        {"TPageControl",
         [] { return new TPageControl(nullptr); },
         {"TabPosition", "Style", "MultiLine", "TabHeight", "ActivePageIndex"},
         [](TComponent* c) { static_cast<TPageControl*>(c)->SetTabHeight(30); },
         "TabHeight = 30"},
        {"TToolBar",
         [] { return new TToolBar(nullptr); },
         {"ButtonWidth", "ButtonHeight", "Flat", "ShowCaptions", "Wrapable"},
         [](TComponent* c) { static_cast<TToolBar*>(c)->SetFlat(true); },
         "Flat = True"},
        {"TScrollBox",
         [] { return new TScrollBox(nullptr); },
         {"AutoScroll", "BorderStyle", "Increment", "Range"},
         [](TComponent* c) { static_cast<TScrollBox*>(c)->GetVertScrollBar()->SetIncrement(20); },
         "VertScrollBar.Increment = 20"},
    };
    for (const TCase& c : cases) {
        // Names the class in a failure, as all cases share the same checks.
        SCOPED_TRACE(c.Class);
        std::unique_ptr<TComponent> control(c.Make());
        const String text = ComponentToText(control.get());
        for (const char* name : c.NeverWritten)
            EXPECT_EQ(text.find(name), String::npos) << name << " in\n" << text;
        // One value away from the default is enough to be written; for the scroll box it lies in a
        // sub-object and appears under a dotted name.
        c.Change(control.get());
        const String changed = ComponentToText(control.get());
        EXPECT_NE(changed.find(c.Written), String::npos) << changed;
        // A new control starts at its defaults, so whatever differs in it afterwards came from the
        // text.
        std::unique_ptr<TComponent> copy(c.Make());
        TStringStream stream(changed);
        ReadComponentFromStream(&stream, copy.get());
        // Comparing the whole text, not just the changed line, also catches a property that
        // reading disturbs.
        EXPECT_EQ(ComponentToText(copy.get()), changed);
    }
}

} // namespace
