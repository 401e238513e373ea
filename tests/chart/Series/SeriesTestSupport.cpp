/*
 * Draws chart series on a small test panel and keeps a text log of the drawing calls, so tests can
 * check both pixels and geometry. The panel installs the recording canvas, whose overrides log a
 * call and then pass it to the base canvas. Picture empties the log and draws the panel onto a new
 * bitmap; Of and Path then read back the calls of that draw. The fixture builds the form and panel
 * for each test.
 */
#include "SeriesTestSupport.h"

#include "platform/rtl/Math.h"

#include <cstdlib>

namespace {

std::string PointText(Integer X, Integer Y)
{
    return std::to_string(X) + "," + std::to_string(Y);
}

} // namespace

void TRecordingSeriesCanvas::MoveTo(Integer X, Integer Y)
{
    // Recording switches off only the log; the drawing below happens either way.
    if (Recording)
        Calls.push_back("M " + PointText(X, Y));
    TTeeCanvas3D::MoveTo(X, Y);
}

void TRecordingSeriesCanvas::LineTo(Integer X, Integer Y)
{
    if (Recording)
        Calls.push_back("L " + PointText(X, Y));
    TTeeCanvas3D::LineTo(X, Y);
}

void TRecordingSeriesCanvas::Polyline(const TPoint* Points, Integer High)
{
    if (Recording) {
        std::string text = "P";
        // High is the last index, not a count: 2 logs three points.
        for (Integer i = 0; i <= High; ++i)
            text += " " + PointText(Points[i].X, Points[i].Y);
        Calls.push_back(text);
    }
    TTeeCanvas3D::Polyline(Points, High);
}

void TRecordingSeriesCanvas::Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1)
{
    if (Recording)
        Calls.push_back("R " + PointText(X0, Y0) + "," + PointText(X1, Y1));
    TTeeCanvas3D::Rectangle(X0, Y0, X1, Y1);
}

void TRecordingSeriesCanvas::Arrow(bool Filled, const TPoint& FromPoint, const TPoint& ToPoint,
                                   Integer HeadWidth, Integer HeadHeight, Integer Z,
                                   double ArrowPercent)
{
    // Only the end points are logged; head size, Z and ArrowPercent show up in the pixels alone.
    if (Recording)
        Calls.push_back("A " + PointText(FromPoint.X, FromPoint.Y) + ">" +
                        PointText(ToPoint.X, ToPoint.Y));
    TTeeCanvas3D::Arrow(Filled, FromPoint, ToPoint, HeadWidth, HeadHeight, Z, ArrowPercent);
}

std::vector<std::string> TRecordingSeriesCanvas::Of(char Kind) const
{
    std::vector<std::string> result;
    for (const std::string& call : Calls)
        if (call[0] == Kind)
            result.push_back(call.substr(2));
    return result;
}

std::string TRecordingSeriesCanvas::Path() const
{
    std::string result;
    for (const std::string& call : Calls)
        if (call[0] == 'M' || call[0] == 'L')
            result += (result.empty() ? "" : " ") + call;
    return result;
}

TSeriesTestPanel::TSeriesTestPanel(TComponent* AOwner) : TCustomAxisPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetColor(clWhite);
    // Recorder casts the panel's canvas to this type without a check, so the canvas must stay a
    // TRecordingSeriesCanvas.
    SetInternalCanvas(new TRecordingSeriesCanvas);
}

bool TSeriesTestPanel::IsFreeSeriesColor(TColor Color, bool, TChartSeries*)
{
    for (Integer i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->GetSeriesColor() == Color)
            return false;
    return true;
}

void TSeriesTestPanel::CalcWallsRect()
{
    const Integer depth = GetView3D() ? Depth3D : 0;
    SetWidth3D(depth);
    SetHeight3D(depth);
    // Splits the depth evenly among the Z orders: 40 pixels with a highest order of 1 give 20
    // each. Max keeps the divisor at 1 or more if the highest order is negative.
    SetSeriesDepth(depth / Max(1, GetMaxZOrder() + 1));
    TRect chart = GetChartRect();
    // The depth is taken off the right and top, leaving room for the 3D offset; in 2D it is 0 and
    // the rectangle stays as it was.
    chart.Right -= depth;
    chart.Top += depth;
    SetChartRect(chart);
}

std::unique_ptr<TBitmap> TSeriesTestPanel::Picture()
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(GetWidth(), GetHeight());
    Recorder()->Calls.clear();
    Draw(bitmap->GetCanvas(), TRect{0, 0, GetWidth(), GetHeight()});
    return bitmap;
}

void TSeriesFixture::SetUp()
{
    Form = new TForm(nullptr);
    Panel = new TSeriesTestPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 400, 300);
    Panel->SetView3D(false);
}

void TSeriesFixture::TearDown()
{
    // The panel and the series from AddSeries have the form as owner, so they go with it and need
    // no delete of their own.
    delete Form;
}

void TSeriesFixture::FixAxes(double XMax, double YMin, double YMax)
{
    Panel->GetBottomAxis()->SetMinMax(0, XMax);
    Panel->GetLeftAxis()->SetMinMax(YMin, YMax);
}

Integer TSeriesFixture::CountColor(TBitmap* Picture, const TRect& R, TColor Color)
{
    Integer count = 0;
    // Right and Bottom are exclusive: {0, 0, 10, 5} checks 50 pixels.
    for (Integer y = R.Top; y < R.Bottom; ++y)
        for (Integer x = R.Left; x < R.Right; ++x)
            count += Picture->GetCanvas()->GetPixel(x, y) == Color;
    return count;
}

String SeriesCaptureName(const char* Name)
{
    const char* dir = std::getenv("STATION_CAPTURE_DIR");
    // The temporary string from TempDir lives until the end of this full expression, long enough
    // for String to read its characters.
    return String(dir ? dir : ::testing::TempDir().c_str()) + "/" + Name;
}
