// TView3DOptions: repainting its parent, events, rounding of the published
// integers, the oblique ratio, Assign and storage.

#include "chart/TeCanvas/View3D.h"

#include "platform/classes/Classes.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/WinControl.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Stands in for the chart panel: records its invalidations in the log the
// events write to, so the order of repaint and event shows.
class TView3DRecorder : public TWinControl {
    STATION_CLASS(TView3DRecorder, TWinControl)

public:
    explicit TView3DRecorder(TComponent* AOwner) : TWinControl(AOwner) {}
    // Does not call the inherited method, so a repaint leaves one log entry and nothing else.
    void Invalidate() override { Log.push_back("Invalidate"); }
    std::vector<String> Log;
};

// A component publishing the options as a panel does.
class TView3DHolder : public TComponent {
    STATION_CLASS(TView3DHolder, TComponent)

public:
    // The members are initialised in the order of their declaration, so Recorder exists before the
    // options receive it as their parent.
    explicit TView3DHolder(TComponent* AOwner)
        : TComponent(AOwner), Recorder(new TView3DRecorder(this)),
          FOptions(std::make_unique<TView3DOptions>(Recorder))
    {
    }
    // Lists the property for the streaming code; the text tests below write and read the options
    // through it.
    static void Publish(TPublisher<TView3DHolder>& p) { STATION_PROPERTY(p, View3DOptions); }
    TView3DOptions* GetView3DOptions() const { return FOptions.get(); }
    // Copies the values into the existing object instead of taking over the pointer, so pointers
    // from GetView3DOptions stay valid.
    void SetView3DOptions(TView3DOptions* Value) { FOptions->Assign(Value); }

    // Must stay declared before FOptions, whose initialiser uses it. On destruction FOptions goes
    // first, before the base class frees the components it owns, so the options never outlive
    // their parent.
    TView3DRecorder* Recorder; // owned as a component

private:
    std::unique_ptr<TView3DOptions> FOptions;
};

class View3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Holder->SetName("Panel1");
        // Both handlers write to the recorder's log, which puts events and repaints into one
        // sequence.
        Options->OnOffsetChanged = [this](bool horizontal) {
            Log().push_back(horizontal ? "Offset(True)" : "Offset(False)");
        };
        Options->OnZoomChanging = [this](Integer old) {
            Log().push_back("ZoomChanging(" + std::to_string(old) + ")");
            // Reads the zoom from inside the event, to show which value is stored at that moment.
            ZoomWhenChanging = Options->GetZoomFloat();
        };
    }
    std::vector<String>& Log() { return Holder->Recorder->Log; }
    // Returns what lies between the header line and the closing "end", that is, just the written
    // properties. With none written the header is directly followed by "end", and the result is
    // empty. The last "end" is searched for, so the same letters inside a property do no harm.
    String Body()
    {
        const String text = ComponentToText(Holder.get());
        const auto first = text.find('\n') + 1;
        return text.substr(first, text.rfind("end") - first);
    }

    std::unique_ptr<TView3DHolder> Holder = std::make_unique<TView3DHolder>(nullptr);
    // Initialised from Holder, so it must stay declared after it.
    TView3DOptions* Options = Holder->GetView3DOptions();
    Double ZoomWhenChanging = 0;
};

TEST_F(View3DTest, EveryOptionRepaintsOnceAndOnlyOnChange)
{
    // The new values must differ from the defaults, or the first call would not repaint and the
    // count would be 0.
    const struct {
        const char* Name;
        std::function<void(TView3DOptions&)> Change;
    } cases[] = {
        {"Elevation", [](TView3DOptions& o) { o.SetElevation(300.25); }},
        {"ElevationInteger", [](TView3DOptions& o) { o.SetElevationInteger(10); }},
        {"Rotation", [](TView3DOptions& o) { o.SetRotation(0); }},
        {"Zoom", [](TView3DOptions& o) { o.SetZoom(150); }},
        {"FontZoom", [](TView3DOptions& o) { o.SetFontZoom(150); }},
        {"Orthogonal", [](TView3DOptions& o) { o.SetOrthogonal(false); }},
        {"OrthoAngle", [](TView3DOptions& o) { o.SetOrthoAngle(30); }},
        {"Perspective", [](TView3DOptions& o) { o.SetPerspective(0); }},
        {"Tilt", [](TView3DOptions& o) { o.SetTilt(-5); }},
        {"ZoomText", [](TView3DOptions& o) { o.SetZoomText(false); }},
        {"HorizOffset", [](TView3DOptions& o) { o.SetHorizOffset(7); }},
        {"VertOffset", [](TView3DOptions& o) { o.SetVertOffset(-7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new holder per case starts from the defaults with an empty log. No handlers are
        // attached, so the log holds repaints alone.
        auto holder = std::make_unique<TView3DHolder>(nullptr);
        TView3DOptions& options = *holder->GetView3DOptions();
        c.Change(options);
        EXPECT_EQ(holder->Recorder->Log.size(), 1u);
        c.Change(options);
        EXPECT_EQ(holder->Recorder->Log.size(), 1u) << "an equal value must not repaint";
    }
}

TEST_F(View3DTest, EqualValuesFireNoEvents)
{
    // These are the default values. The empty log shows that neither a repaint nor an event
    // happens, for the integer setter of the zoom as well.
    Options->SetZoom(100);
    Options->SetZoomInteger(100);
    Options->SetHorizOffset(0);
    Options->SetVertOffset(0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(View3DTest, OffsetsRepaintThenTellWhichOffsetChanged)
{
    Options->SetHorizOffset(5);
    Options->SetVertOffset(6);
    // The repaint is requested before the event. The event's argument is true for the horizontal
    // offset and false for the vertical one.
    EXPECT_EQ(Log(),
              (std::vector<String>{"Invalidate", "Offset(True)", "Invalidate", "Offset(False)"}));
}

TEST_F(View3DTest, ZoomChangingSeesTheOldZoomBeforeTheNewIsStored)
{
    Options->SetZoom(150);
    // Unlike the offset events, this one comes before the repaint, and it passes the old zoom.
    EXPECT_EQ(Log(), (std::vector<String>{"ZoomChanging(100)", "Invalidate"}));
    EXPECT_EQ(ZoomWhenChanging, 100);
    EXPECT_EQ(Options->GetZoom(), 150);
}

TEST_F(View3DTest, PublishedIntegersRoundHalvesToEven)
{
    // A tie goes to the even neighbour, so 100.5 reads as 100 but 101.5 as 102. A value that is no
    // tie, such as 345.49, goes to the nearest integer.
    const struct {
        Double Value;
        Integer Read;
    } cases[] = {{2.5, 2}, {3.5, 4}, {100.5, 100}, {101.5, 102}, {-2.5, -2}, {345.49, 345}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        Options->SetElevation(c.Value);
        Options->SetRotation(c.Value);
        Options->SetZoom(c.Value);
        EXPECT_EQ(Options->GetElevation(), c.Read);
        EXPECT_EQ(Options->GetRotation(), c.Read);
        EXPECT_EQ(Options->GetZoom(), c.Read);
        // The double itself is kept.
        EXPECT_EQ(Options->GetZoomFloat(), c.Value);
    }
}

TEST_F(View3DTest, OrthoRatioIsTheSlopeOfTheDepthAxis)
{
    // Without the orthogonal view the angle is ignored and the ratio is 1. Above 90 degrees the
    // ratio stays positive: tan(150) is about -0.577, but the expected value is tan(180 - 150),
    // about 0.577.
    const struct {
        bool Orthogonal;
        Integer Angle;
        Double Ratio;
    } cases[] = {
        {false, 30, 1.0},
        {true, 45, 1.0},
        {true, 30, std::tan(30 * M_PI / 180)},
        {true, 150, std::tan(30 * M_PI / 180)},
        {true, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Angle);
        // The same options serve all rows, so both values are set each time.
        Options->SetOrthogonal(c.Orthogonal);
        Options->SetOrthoAngle(c.Angle);
        EXPECT_NEAR(Options->CalcOrthoRatio(), c.Ratio, 1e-12);
    }
    // A right angle: the sine over the tiny cosine left by the rounding of
    // the degree step, a finite ratio in the order of 10^16.
    Options->SetOrthogonal(true);
    Options->SetOrthoAngle(90);
    EXPECT_GT(Options->CalcOrthoRatio(), 1e15);
    EXPECT_LT(Options->CalcOrthoRatio(), 1e17);
}

TEST_F(View3DTest, AssignCopiesValuesWithoutRepaintOrEvents)
{
    TView3DHolder other(nullptr);
    TView3DOptions* source = other.GetView3DOptions();
    source->SetElevation(10.5);
    source->SetRotation(20);
    source->SetZoom(80);
    source->SetFontZoom(120);
    source->SetHorizOffset(3);
    source->SetVertOffset(4);
    source->SetOrthogonal(false);
    source->SetOrthoAngle(60);
    source->SetPerspective(50);
    source->SetTilt(9);
    source->SetZoomText(false);

    Options->Assign(source);
    // Assign stores the values directly instead of going through the setters. The changes to the
    // source were logged by its own recorder, so they do not show here.
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Options->GetElevationFloat(), 10.5);
    EXPECT_EQ(Options->GetRotation(), 20);
    EXPECT_EQ(Options->GetZoom(), 80);
    EXPECT_EQ(Options->GetFontZoom(), 120);
    EXPECT_EQ(Options->GetHorizOffset(), 3);
    EXPECT_EQ(Options->GetVertOffset(), 4);
    EXPECT_FALSE(Options->GetOrthogonal());
    EXPECT_EQ(Options->GetOrthoAngle(), 60);
    EXPECT_EQ(Options->GetPerspective(), 50);
    EXPECT_EQ(Options->GetTilt(), 9);
    EXPECT_FALSE(Options->GetZoomText());
    // Parent and events stay this object's.
    EXPECT_EQ(Options->GetParent(), Holder->Recorder);
    Options->SetZoom(81);
    // The old zoom is the assigned 80, and the handler attached in SetUp still fires, so Assign
    // has replaced the value but not the event.
    EXPECT_EQ(Log().front(), "ZoomChanging(80)");
}

TEST_F(View3DTest, AssignFromAnotherClassIsIgnored)
{
    TView3DHolder other(nullptr);
    // The holder is a persistent object too, but not a set of options. It must be passed over
    // silently, as must null.
    EXPECT_NO_THROW(Options->Assign(&other));
    EXPECT_NO_THROW(Options->Assign(nullptr));
    // 345 is the default rotation, so nothing was changed.
    EXPECT_EQ(Options->GetRotation(), 345);
}

TEST_F(View3DTest, OnlyValuesThatDifferFromTheDefaultsAreWritten)
{
    EXPECT_EQ(Body(), "");
    Options->SetRotation(0);
    // Zero is written because it differs from the default 345; being zero does not make a value a
    // default.
    EXPECT_EQ(Body(), "  View3DOptions.Rotation = 0\n");
}

TEST_F(View3DTest, WrittenOptionsReadBackEqual)
{
    Options->SetElevation(315);
    Options->SetZoom(101.5); // written rounded: 102
    Options->SetOrthogonal(false);
    Options->SetPerspective(15);
    Options->SetHorizOffset(-20);
    Options->SetZoomText(false);
    const String text = ComponentToText(Holder.get());

    TView3DHolder copy(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, &copy);
    // Compares the written texts rather than the objects: the original still holds a zoom of 101.5
    // while the copy has read 102, yet both are written as 102. The header is compared too, so the
    // copy must also have taken over the name.
    EXPECT_EQ(ComponentToText(&copy), text);
    EXPECT_EQ(copy.GetView3DOptions()->GetZoomFloat(), 102);
    EXPECT_EQ(copy.GetView3DOptions()->GetHorizOffset(), -20);
}
