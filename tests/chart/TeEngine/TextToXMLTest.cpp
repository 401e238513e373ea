// Form text to XML: the shapes of the document, escaping, the stream it is
// written over, malformed text, and the declared encoding.

#include "chart/TeeProcs.h"

#include "platform/classes/Streaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

namespace {

// The converter replaces the stream's text with the XML, so the result is read back from the same
// stream. An exception from it passes through to the caller.
String TextToXML(const String& Text, bool Header = false)
{
    TStringStream stream(Text);
    ConvertTextToXML(&stream, Header);
    return stream.GetDataString();
}

// A component whose long caption the form text breaks into "+" lines.
class TTextToXMLCaptioned : public TComponent {
    STATION_CLASS(TTextToXMLCaptioned, TComponent)

public:
    explicit TTextToXMLCaptioned(TComponent* AOwner) : TComponent(AOwner) {}
    // Publishing Caption is what makes it appear in the form text that ComponentToText writes.
    static void Publish(TPublisher<TTextToXMLCaptioned>& p) { STATION_PROPERTY(p, Caption); }
    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }

private:
    String FCaption;
};

// Sets an environment variable for the test's life.
class TTextToXMLEnvironment {
public:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    TTextToXMLEnvironment(const String& Name, const String& Value)
        : FName(Name), FOld(GetEnvironmentVariable(Name))
    {
        SetEnvironmentVariable(Name, Value);
    }
    // Objects of this class in one scope are undone in reverse order, so nested settings of the
    // same variable unwind correctly.
    ~TTextToXMLEnvironment() { SetEnvironmentVariable(FName, FOld); }

private:
    String FName;
    String FOld;
};

} // namespace

TEST(TextToXMLTest, ShapesOfTheDocument)
{
    // In the dotted case, Title.Font.Size reuses the open Title and Font, Title.Visible closes
    // only Font, and Left closes Title as well. String values keep the quotes of the form text
    // inside the attribute. ObjectName starts with the word "object", so the keyword has to be
    // matched as a whole word.
    struct {
        const char* Name;
        const char* Text;
        const char* Xml;
    } const cases[] = {
        {"an object with no properties is one self-closing element",
         "object Series1: TBarSeries\nend\n", "<TBarSeries Name=\"Series1\"/>\n"},
        {"an unnamed object", "object TBarSeries\n  Left = 1\nend\n",
         "<TBarSeries>\n  <Left value=\"1\"/>\n</TBarSeries>\n"},
        {"an empty collection has an empty value", "object A: TX\n  Items = <>\nend\n",
         "<TX Name=\"A\">\n  <Items value=\"\"/>\n</TX>\n"},
        {"dotted names keep their open parts",
         "object A: TX\n  Title.Font.Color = clRed\n  Title.Font.Size = 10\n"
         "  Title.Visible = True\n  Left = 2\nend\n",
         "<TX Name=\"A\">\n  <Title>\n    <Font>\n      <Color value=\"clRed\"/>\n"
         "      <Size value=\"10\"/>\n    </Font>\n    <Visible value=\"True\"/>\n  </Title>\n"
         "  <Left value=\"2\"/>\n</TX>\n"},
        {"the example chart: ten lines",
         "object Chart1: TChart\n  Left = 0\n  Title.Text.Strings = (\n    'TChart')\nend\n",
         "<TChart Name=\"Chart1\">\n  <Left value=\"0\"/>\n  <Title>\n    <Text>\n      <Strings>\n"
         "        <String value=\"'TChart'\"/>\n      </Strings>\n    </Text>\n  </Title>\n"
         "</TChart>\n"},
        {"a data block", "object A: TX\n  Data = {\n    0A0B\n    0C}\nend\n",
         "<TX Name=\"A\">\n  <Data>\n    <String value=\"0A0B\"/>\n    <String value=\"0C\"/>\n"
         "  </Data>\n</TX>\n"},
        {"a collection",
         "object A: TX\n  FilterItems = <\n    item\n      ItemClass = 'TColorFilter'\n"
         "      Red = 10\n    end>\nend\n",
         "<TX Name=\"A\">\n  <FilterItems>\n    <item>\n"
         "      <ItemClass value=\"'TColorFilter'\"/>\n      <Red value=\"10\"/>\n    </item>\n"
         "  </FilterItems>\n</TX>\n"},
        {"an object after a dotted property closes its parts first",
         "object A: TX\n  Legend.Visible = False\n  object B: TY\n    Marks.Visible = True\n"
         "  end\nend\n",
         "<TX Name=\"A\">\n  <Legend>\n    <Visible value=\"False\"/>\n  </Legend>\n"
         "  <TY Name=\"B\">\n    <Marks>\n      <Visible value=\"True\"/>\n    </Marks>\n"
         "  </TY>\n</TX>\n"},
        {"nested objects and blank lines", "object A: TX\n\n  object B: TY\n  end\n\nend\n",
         "<TX Name=\"A\">\n  <TY Name=\"B\"/>\n</TX>\n"},
        {"markup in values is escaped", "object A: TX\n  Caption = '&Visible <a> \"b\"'\nend\n",
         "<TX Name=\"A\">\n  <Caption value=\"'&amp;Visible &lt;a&gt; &quot;b&quot;'\"/>\n</TX>\n"},
        {"Chinese text as character references",
         "object A: TX\n  Caption = '\xE6\xB5\x8B\xE8\xAF\x95'\nend\n",
         "<TX Name=\"A\">\n  <Caption value=\"'&#x6D4B;&#x8BD5;'\"/>\n</TX>\n"},
        {"ObjectName is a property", "object A: TX\n  ObjectName = 1\nend\n",
         "<TX Name=\"A\">\n  <ObjectName value=\"1\"/>\n</TX>\n"},
        {"a property without blanks keeps its value", "object A: TX\n  Left=10\nend\n",
         "<TX Name=\"A\">\n  <Left value=\"10\"/>\n</TX>\n"},
    };
    // A failed case is reported by its name and the remaining ones still run.
    for (const auto& c : cases)
        EXPECT_EQ(TextToXML(c.Text), c.Xml) << c.Name;
}

TEST(TextToXMLTest, HeaderDeclaresTheLocalesEncoding)
{
    // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale order, so both are
    // blanked to let LANG decide.
    const TTextToXMLEnvironment lcAll("LC_ALL", "");
    const TTextToXMLEnvironment messages("LC_MESSAGES", "");
    {
        // The inner scope puts LANG back before the next value is set.
        const TTextToXMLEnvironment lang("LANG", "ja_JP.UTF-8");
        // The language part selects the encoding; the UTF-8 suffix of the locale does not.
        EXPECT_EQ(TeeDefaultXMLEncoding(), "shift_jis");
    }
    const TTextToXMLEnvironment lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(TextToXML("object TX\nend\n", true),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<TX/>\n");
}

// A shorter document left the end of the text behind it.
TEST(TextToXMLTest, StreamEndsWhereTheXMLEnds)
{
    TMemoryStream stream;
    // The 2000 blank lines make the input 2017 bytes long against 20 bytes of XML, so anything not
    // cut off would show. They also separate the header from its end, which is why the element has
    // a closing tag here instead of closing itself.
    const String text = "object A: TX\n" + String(2000, '\n') + "end\n";
    // Writing leaves the position at the end of the text, so the converter has to go back to the
    // start by itself.
    stream.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
    ConvertTextToXML(&stream, false);
    const String xml = "<TX Name=\"A\">\n</TX>\n";
    EXPECT_EQ(stream.GetSize(), static_cast<Int64>(xml.size()));
    EXPECT_EQ(stream.GetPosition(), static_cast<Int64>(xml.size()));
    // The stream's memory has no terminating zero, so the length is passed explicitly.
    EXPECT_EQ(String(static_cast<const char*>(stream.GetMemory()), xml.size()), xml);
}

TEST(TextToXMLTest, MalformedTextRaisesAndLeavesTheStream)
{
    struct {
        const char* Name;
        const char* Text;
        const char* Message; // the start of it
    } const cases[] = {
        {"a stray line", "object A: TX\n  stray\nend\n", "Wrong DFM format: stray"},
        {"an end without its object", "object A: TX\nend\nend\n", "Wrong DFM format: end"},
        {"a list without its closing line", "object A: TX\n  S.Strings = (\n    'a'\n",
         "List index out of bounds (3)"},
        {"a header on the last line", "object A: TX", "List index out of bounds (1)"},
        {"an object without its end", "object A: TX\n  Left = 1\n", "List index out of bounds (2)"},
    };
    for (const auto& c : cases) {
        TStringStream stream(c.Text);
        // A position that is neither the start nor the end shows whether it is put back after the
        // error.
        stream.SetPosition(4);
        try {
            // A header is requested, so the stream would also show a declaration written before
            // the text had been fully converted.
            ConvertTextToXML(&stream, true);
            // Records the failure without leaving the loop, so the checks below and the other
            // cases still run.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const Exception& e) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix and leaves the rest of the message free.
            EXPECT_EQ(e.GetMessage().rfind(c.Message, 0), 0u) << c.Name << ": " << e.GetMessage();
        }
        EXPECT_EQ(stream.GetDataString(), c.Text) << c.Name;
        EXPECT_EQ(stream.GetPosition(), 4) << c.Name;
    }
}

// The platform's form text breaks a string over 64 characters into lines
// joined by "+"; the converter does not join them back and says so.
TEST(TextToXMLTest, LongStringOnPlusLinesIsWrongFormat)
{
    TTextToXMLCaptioned captioned(nullptr);
    captioned.SetName("Captioned1");
    // 70 characters are six more than fit on one line of form text, so the string is split in two.
    captioned.SetCaption(String(70, 'x'));
    const String text = ComponentToText(&captioned);
    // Checks the premise first: if the platform did not split the string, the conversion below
    // would prove nothing. The text is printed on failure.
    ASSERT_NE(text.find("' +"), String::npos) << text;
    try {
        TextToXML(text);
        ADD_FAILURE() << "no error for\n" << text;
    } catch (const EAssertionFailed& e) {
        // The message quotes the first piece of the string, 64 characters and the plus sign, and
        // not the Caption line above it. The property name with nothing after its equals sign is
        // accepted, and the error comes on the following line.
        EXPECT_EQ(e.GetMessage().rfind("Wrong DFM format: '" + String(64, 'x') + "' +", 0), 0u)
            << e.GetMessage();
    }
}
