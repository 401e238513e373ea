// End to end: a form whose chart has a filtered back image, drawn offscreen,
// written as form text and read back with its filters, and that text
// converted to XML which an XML reader accepts.

#include "ChartTestSupport.h"

#include "chart/Series.h"
#include "chart/TeeFilters.h"
#include "chart/TeeProcs.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/TestHarness.h"
#include "platform/rtl/Streams.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The text names no filter and no back image: the tests add both in code, so filters found after a
// round trip can only have come from the writer. The "&" in the title is there for the XML test,
// which needs a character that must be escaped.
const char* const FilteredFormText = R"(object FilteredForm: TForm
  Left = 0
  Top = 0
  Caption = 'Filtered'
  ClientHeight = 300
  ClientWidth = 400
  object Chart1: TChart
    Left = 0
    Top = 0
    Width = 400
    Height = 300
    BevelOuter = bvNone
    Title.Text.Strings = (
      'Probes & limits')
    View3D = False
    object Series1: TBarSeries
      Marks.Visible = True
    end
  end
end
)";

// The forms are locals of each test, so they are destroyed before the fixture's harness is.
class FilteredForm : public ::testing::Test {
protected:
    // The form has no owner, so the returned pointer alone frees it, together with the components
    // read into it.
    static std::unique_ptr<TForm> Read(const String& Text)
    {
        auto form = std::make_unique<TForm>(nullptr);
        TStringStream stream(Text);
        ReadComponentFromStream(&stream, form.get());
        return form;
    }
    static TChart* ChartOf(TForm* Form)
    {
        // Null when no Chart1 was read or it is of another class, so callers assert on the result
        // before using it.
        return dynamic_cast<TChart*>(Form->FindComponent("Chart1"));
    }
    // A back image whose left half is pure red and right half pure blue,
    // through a gray filter.
    static void GiveFilteredBackImage(TChart* Chart)
    {
        TBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(40, 30);
        TCanvas* canvas = picture.GetCanvas();
        canvas->GetBrush()->SetColor(clRed);
        // Right edges are exclusive: columns 0 to 19 become red and 20 to 39 blue, with no gap and
        // no overlap.
        canvas->FillRect(TRect{0, 0, 20, 30});
        canvas->GetBrush()->SetColor(clBlue);
        canvas->FillRect(TRect{20, 0, 40, 30});
        Chart->GetBackImage()->SetGraphic(&picture);
        auto* gray = static_cast<TGrayScaleFilter*>(
            Chart->GetBackImage()->GetFilters()->Add(TGrayScaleFilter::StaticClass()));
        // This is the setting the round trip looks for in the second form.
        gray->SetMethod(gmEye);
    }

    TTestHarness Harness;
};

} // namespace

// Two checks in one: the filter changes what is painted, and the filter with its method survives
// form text. The second form is never shown, and its series gets no points, since only its filter
// list is compared.
TEST_F(FilteredForm, BackImageIsDrawnFilteredAndComesBackFromItsText)
{
    auto form = Read(FilteredFormText);
    TChart* chart = ChartOf(form.get());
    ASSERT_NE(chart, nullptr);
    for (const double v : {5.0, 9.0, 3.0, 7.0})
        chart->GetSeries(0)->Add(v, "", clGreen);
    GiveFilteredBackImage(chart);
    form->Show();
    // The queued paint has to run before the captures below.
    Harness.ProcessMessages();
    Harness.SaveCapture(chart, ChartCaptureName("chart-filtered-back-image.png"));
    const auto picture = Harness.Capture(chart);
    // The panel's left and right edges show the two halves in gray: red
    // gives 76, blue 28.
    EXPECT_EQ(Pixel(picture.get(), 2, 150), static_cast<TColor>(RGB(76, 76, 76)));
    // Weighted gray is what tells the halves apart: a plain average would give 255 / 3 = 85 for
    // both pure red and pure blue.
    EXPECT_EQ(Pixel(picture.get(), 397, 150), static_cast<TColor>(RGB(28, 28, 28)));

    const String text = ComponentToText(form.get());
    auto other = Read(text);
    TChart* copy = ChartOf(other.get());
    ASSERT_NE(copy, nullptr) << text;
    // Asserted, not expected, because the next line reads item 0.
    ASSERT_EQ(copy->GetBackImage()->GetFilters()->GetCount(), 1) << text;
    auto* gray = dynamic_cast<TGrayScaleFilter*>(copy->GetBackImage()->GetFilters()->Get(0));
    ASSERT_NE(gray, nullptr) << text;
    EXPECT_EQ(gray->GetMethod(), gmEye);
}

// Checks the conversion twice: a whole form must be well-formed XML, and a single caption must
// come back byte for byte.
TEST_F(FilteredForm, FormTextAsXMLIsReadByAnXMLReader)
{
    // The shell's command -v exits with 0 when the tool is found; a machine without it skips the
    // test rather than failing it.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed (scripts/setup installs it)";
    auto form = Read(FilteredFormText);
    GiveFilteredBackImage(ChartOf(form.get()));
    TStringStream stream(ComponentToText(form.get()));
    // The conversion works in place: the stream that held form text holds XML afterwards.
    ConvertTextToXML(&stream, true);
    const String xml = stream.GetDataString();
    EXPECT_NE(xml.find("<FilterItems>"), String::npos) << xml;
    EXPECT_NE(xml.find("'Probes &amp; limits'"), String::npos) << xml;
    const String file = ChartCaptureName("chart-filtered-form.xml");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before xmllint opens it.
    std::ofstream(file, std::ios::binary) << xml;
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0) << xml;

    // "&" and Chinese written by hand come back from the reader as they were.
    TStringStream text("object A: TX\n  Caption = '&\xE6\xB5\x8B\xE8\xAF\x95'\nend\n");
    ConvertTextToXML(&text, true);
    const String small = ChartCaptureName("chart-filtered-caption.xml");
    const String value = ChartCaptureName("chart-filtered-caption.txt");
    std::ofstream(small, std::ios::binary) << text.GetDataString();
    // The root element is named after the object's class, TX, and the property's text sits in a
    // value attribute. The result goes to a file so that its bytes can be compared without a
    // console in between.
    ASSERT_EQ(std::system(
                  ("xmllint --xpath 'string(/TX/Caption/@value)' '" + small + "' > '" + value + "'")
                      .c_str()),
              0);
    std::ifstream read(value, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const String caption((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    // Trailing newlines added by the reader's output are cut off first. The quotes belong to the
    // value, because the XML keeps the string as form text writes it.
    EXPECT_EQ(caption.substr(0, caption.find_last_not_of('\n') + 1), "'&\xE6\xB5\x8B\xE8\xAF\x95'");
}
