// The "Data" block of a series' points byte for byte, what its flags say,
// blocks that end early or promise too much, long labels, late colours and
// labels, marks' "Items", custom axes; and a whole form with a chart and
// three series written, turned to text, read back and compared.

#include "EngineDataSupport.h"

#include "chart/TeEngine/Marks.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <cstring>
#include <functional>

namespace {

// Turns a series' points into bytes and back and checks what survives. DataOf captures what
// WriteData puts out; ReadInto feeds ReadData a block, whether written by a series, built by hand
// with Bytes or cut short. Damaged blocks must raise EReadError and leave the series empty. Some
// tests go through component descriptions, as text or binary, and rely on the classes registered
// in SetUp. The last one writes a form of linked series, reads a second form from those bytes and
// compares the two.
String DataOf(TChartSeries* Series)
{
    TStringStream stream;
    Series->WriteData(&stream);
    return stream.GetDataString();
}

// Lets whatever ReadData throws pass to the caller, which the tests of damaged blocks rely on.
void ReadInto(TChartSeries* Series, const String& Data)
{
    TStringStream stream(Data);
    Series->ReadData(&stream);
}

// Copies the value's memory as it stands, so T must be trivially copyable and its size decides the
// length. Counts are therefore spelled Bytes<Integer>, while Bytes(1.5) gives the 8 bytes of a
// double.
template <class T> String Bytes(T Value)
{
    String s(sizeof(T), '\0');
    std::memcpy(s.data(), &Value, sizeof(T));
    return s;
}

class DataStream : public TEngineFixture {
protected:
    // The base fixture goes first, since the tests use the Form and Panel it provides.
    void SetUp() override
    {
        TEngineFixture::SetUp();
        RegisterEngineTestClasses();
    }
};

} // namespace

TEST_F(DataStream, BlockLayoutAndFlags)
{
    // X is 0, 1, 2, the same as the indexes, so the block leaves X out: one flag byte, a four-byte
    // count and three Y values of 8 bytes make 1 + 4 + 24 = 29.
    auto* plain = AddSeries<TTestPointSeries>({{0, 1.5}, {1, 2.5}, {2, 3.5}});
    const String data = DataOf(plain);
    EXPECT_EQ(data.size(), 29u) << "5 + 8 per point";
    EXPECT_EQ(data, String(1, '\0') + Bytes<Integer>(3) + Bytes(1.5) + Bytes(2.5) + Bytes(3.5));

    // Each case changes one thing in three plain points and names the whole flag byte expected, so
    // a flag too many fails as well. A null sets the colour flag because it is kept as the point
    // colour clNone; a point given the series' own colour sets nothing.
    struct Case {
        const char* What;
        std::function<void(TChartSeries*)> Change;
        Byte Flags;
    } cases[] = {
        {"X = 1, 2, 3", [](TChartSeries* S) { for (Integer i = 0; i < 3; ++i) S->SetXValue(i, i + 1); },
         TeeDataHasX},
        {"a null", [](TChartSeries* S) { S->SetNull(1); }, TeeDataHasColors},
        {"the series colour only", [](TChartSeries* S) { S->SetValueColor(1, S->GetSeriesColor()); }, 0},
        {"a label", [](TChartSeries* S) { S->SetXLabel(2, "c"); }, TeeDataHasLabels},
        {"a dragged mark", [](TChartSeries* S) {
             TSeriesMarkPosition p;
             p.IsCustom = true;
             S->GetMarks()->GetPositions().Put(1, p);
         }, TeeDataHasMarks},
    };
    for (const Case& c : cases) {
        auto* series = AddSeries<TTestPointSeries>({{0, 1}, {1, 2}, {2, 3}});
        c.Change(series);
        const String bytes = DataOf(series);
        EXPECT_EQ(Byte(bytes[0]), c.Flags) << c.What;
        // Starts without points, so what it holds afterwards came from the block.
        auto* back = AddSeries<TTestPointSeries>({});
        ReadInto(back, bytes);
        EXPECT_EQ(PointsOf(back), PointsOf(series)) << c.What;
        EXPECT_TRUE(back->GetPointsFromCode());
        for (Integer i = 0; i < 3; ++i) {
            EXPECT_EQ(back->IsNull(i), series->IsNull(i)) << c.What;
            EXPECT_EQ(back->GetXLabel(i), series->GetXLabel(i)) << c.What;
        }
        // Compares just whether some position is custom; where the mark was dragged to is not
        // looked at here.
        EXPECT_EQ(back->GetMarks()->GetPositions().ExistCustom(),
                  series->GetMarks()->GetPositions().ExistCustom());
    }

    // A horizontal series stores Y (its other value) first and reads back unchanged.
    auto* horizontal = new TTestPointSeries(Form);
    // The direction decides which list comes first in the block, so it is set before points are
    // added, and on the reading series before it reads. X 10, 20 and Y 7, 3 share no value, so
    // lists read the wrong way round would show.
    horizontal->SetHorizontal();
    horizontal->SetParentChart(Panel);
    horizontal->AddXY(10, 7);
    horizontal->AddXY(20, 3);
    auto* back = new TTestPointSeries(Form);
    back->SetHorizontal();
    ReadInto(back, DataOf(horizontal));
    EXPECT_EQ(PointsOf(back), PointsOf(horizontal));

    // Count 0: empty, and its points count as its own.
    ReadInto(back, String(1, '\0') + Bytes<Integer>(0));
    // The series still held the two points of the read before, so this also shows that a block
    // replaces points instead of adding to them.
    EXPECT_EQ(back->Count(), 0);
    EXPECT_TRUE(back->GetPointsFromCode());
}

TEST_F(DataStream, LateColoursLabelsAndLongLabelsSurvive)
{
    auto* series = AddSeries<TTestPointSeries>({});
    // Keeps the series from notifying at each of the 20001 adds; EndUpdate sends one refresh.
    series->BeginUpdate();
    for (Integer i = 0; i < 20001; ++i)
        series->AddY(i % 7);
    series->EndUpdate();
    // Index 20000 is the last point, so 20000 points without a colour of their own come before the
    // first one that has it. The labels likewise start late, at 500.
    series->SetValueColor(20000, TColor(0x123456));
    series->SetXLabel(500, "late");
    const String utf8 = "\xC3\xA9"; // one two-byte character
    String longLabel;
    // Grows by two bytes a turn and so stops at exactly 300 bytes, 150 characters. A cut at 255
    // would split the 128th character; the last whole one ends at 127 * 2 = 254.
    while (longLabel.size() < 300)
        longLabel += utf8;
    series->SetXLabel(600, longLabel);
    // 256 is the length that a count kept modulo 256 would turn into 0, an empty label.
    series->SetXLabel(601, String(256, 'x'));

    auto* back = AddSeries<TTestPointSeries>({});
    ReadInto(back, DataOf(series));
    // Stops here on a wrong count, because the checks below use indexes up to 20000.
    ASSERT_EQ(back->Count(), 20001);
    EXPECT_EQ(back->InternalColor(20000), TColor(0x123456));
    EXPECT_EQ(back->GetXLabel(500), "late");
    // Clipped at 255 bytes where a character starts, not modulo 256.
    EXPECT_EQ(back->GetXLabel(600), longLabel.substr(0, 254));
    // With one-byte characters the full 255 bytes fit.
    EXPECT_EQ(back->GetXLabel(601), String(255, 'x'));
}

TEST_F(DataStream, BadBlocksRaiseAndLeaveTheSeriesEmpty)
{
    // X 0, 5, 9 differs from the indexes and point 1 has a label, so the good block carries X and
    // labels besides Y.
    auto* source = AddSeries<TTestPointSeries>({{0, 1}, {5, 2}, {9, 3}});
    source->SetXLabel(1, "b");
    const String good = DataOf(source);
    // Begins with a point, so a count of 0 after the first failure means the old point went too.
    auto* series = AddSeries<TTestPointSeries>({{0, 4}});
    Integer refreshes = 0;
    series->OnClearValues = [&refreshes](TChartSeries*) { ++refreshes; };
    // Cuts the block before the flags, inside the count (1 + 2 bytes), right after the header, and
    // one byte short of the end. The same series is read into each time, so a failure must leave
    // it fit for the next read.
    for (std::size_t n : {std::size_t(0), std::size_t(3), std::size_t(5), good.size() - 1}) {
        EXPECT_THROW(ReadInto(series, good.substr(0, n)), EReadError) << n;
        EXPECT_EQ(series->Count(), 0) << n;
        EXPECT_EQ(series->GetUpdateCount(), 0) << "EndUpdate ran";
    }
    // A count far beyond the bytes is never allocated up front.
    EXPECT_THROW(ReadInto(series, String(1, '\0') + Bytes<Integer>(0x7FFFFFFF) + Bytes(1.0)),
                 EReadError);
    // One whole Y value was there to read before the bytes ran out; it must not stay behind as a
    // point.
    EXPECT_EQ(series->Count(), 0);

    // Through a description: a truncated "Items" block, a custom axis
    // index naming no custom axis. The reader names the property.
    struct Case {
        // A complete line of the description, set between the object line and its end.
        const char* Property;
        const char* Reason;
    } cases[] = {{"Marks.Items = {05000000}", "Stream read error"},
                 {"Data = {0003000000000000000000F03F}", "Stream read error"},
                 {"CustomHorizAxis = 3", "List index out of bounds (3)"}};
    for (const Case& c : cases) {
        const String text = String("object S: TTestPointSeries\n  ") + c.Property + "\nend\n";
        TStringStream textStream(text);
        TMemoryStream binary;
        ObjectTextToBinary(&textStream, &binary);
        // The conversion leaves the position behind the last byte written; reading has to start at
        // the first.
        binary.SetPosition(0);
        auto* target = new TTestPointSeries(Form);
        target->SetParentChart(Panel);
        // The message is checked too, so the exception is caught by hand. ADD_FAILURE does not
        // leave the test, and the target is still deleted after a missing exception.
        try {
            ReadComponentFromStream(&binary, target);
            ADD_FAILURE() << c.Property;
        } catch (const EReadError& e) {
            // Searches for the reason inside the message, since the reader puts the property's
            // name into it as well.
            EXPECT_NE(e.GetMessage().find(c.Reason), String::npos) << e.GetMessage();
        }
        EXPECT_EQ(target->Count(), 0) << c.Property;
        delete target;
    }

    // A DrawEvery below 1 from a description is stored as 1.
    TStringStream textStream("object S: TTestPointSeries\n  Marks.DrawEvery = 0\nend\n");
    TMemoryStream binary;
    ObjectTextToBinary(&textStream, &binary);
    binary.SetPosition(0);
    auto* target = new TTestPointSeries(Form);
    ReadComponentFromStream(&binary, target);
    EXPECT_EQ(target->GetMarks()->GetDrawEvery(), 1);
}

// Points that all take the same bytes are read a run at a time; the series
// must end as reading them one by one leaves it (a handler of OnBeforeAdd
// keeps a series on that path): values, order, colours, capacity, the values
// waiting to be added, and the failure of a block that ends early.
TEST_F(DataStream, RunsOfPointsEndAsPointByPoint)
{
    struct Case {
        const char* What;
        // Decides which values the loop below writes for each point. X is called just when
        // TeeDataHasX is set, so cases without it may leave X null.
        Byte Flags;
        Integer Count;
        bool Horizontal;
        bool ThirdList;
        // The value stored ahead of the main one; for a horizontal series that is its Y.
        std::function<double(Integer)> X;
        std::function<Integer(Integer)> Color;
        std::size_t Cut; // bytes of the block kept, 0 for all
    };
    // Mostly a filler for cases without the colour flag. The last case does set the flag, so there
    // each point carries an explicit clDefault.
    const auto noColor = [](Integer) { return Integer(clDefault); };
    // Counts above 1000 make the points span more than one run. In the case that turns back, X
    // climbs to 1500 at i = 1500 and is 1499 again at i = 1501, so from there on points belong
    // between earlier ones.
    const Case cases[] = {
        {"plain", 0, 2500, false, false, nullptr, noColor, 0},
        {"X ascending, equal runs", TeeDataHasX, 2500, false, false,
         [](Integer i) { return double(i / 10); }, noColor, 0},
        {"X turning back in the second run", TeeDataHasX, 2500, false, false,
         [](Integer i) { return i < 1500 ? double(i) : double(3000 - i); }, noColor, 0},
        {"colours from the middle of a run", TeeDataHasColors, 2500, false, false, nullptr,
         [](Integer i) { return i < 1500 ? Integer(clDefault) : (i * 37) & 0xFFFFFF; }, 0},
        {"a null and a third list", TeeDataHasColors, 1100, false, true, nullptr,
         [](Integer i) { return i == 3 ? Integer(clNone) : Integer(clDefault); }, 0},
        {"horizontal", 0, 1500, true, false, nullptr, noColor, 0},
        {"horizontal with X", TeeDataHasX, 2100, true, false,
         [](Integer i) { return 0.5 * i; }, noColor, 0},
        {"ends inside the second run", TeeDataHasX | TeeDataHasColors, 2500, false, false,
         [](Integer i) { return double(i); }, noColor, 5 + 20 * 1500 + 7},
    };
    for (const Case& c : cases) {
        // Builds two series that differ in nothing but the handler, so a difference found later
        // comes from the way the points were read.
        const auto make = [&](bool pointByPoint) {
            auto* series = new TTestPointSeries(Form);
            if (c.Horizontal)
                series->SetHorizontal();
            // Has to exist before the read, since the block then holds one more value per point.
            if (c.ThirdList)
                new TChartValueList(series, "Z");
            // Returning true accepts each point; false would refuse it and change the result
            // instead of just the path.
            if (pointByPoint)
                series->OnBeforeAdd = [](TChartSeries*) { return true; };
            return series;
        };
        // Put together by hand and not by WriteData, so that a case can hold what a writer might
        // leave out, such as colours that are all clDefault.
        String block = String(1, char(c.Flags)) + Bytes<Integer>(c.Count);
        for (Integer i = 0; i < c.Count; ++i) {
            if (c.Flags & TeeDataHasX)
                block += Bytes(c.X(i));
            // Multiples of a quarter are exact in a double, so the lists can be compared with !=
            // and no tolerance.
            block += Bytes(i * 0.25 - 7);
            if (c.Flags & TeeDataHasColors)
                block += Bytes<Integer>(c.Color(i));
            if (c.ThirdList)
                block += Bytes(1e6 - i);
        }
        // With X, Y and a colour a point takes 8 + 8 + 4 = 20 bytes. 5 + 20 * 1500 + 7 = 30012
        // bytes keep the header, 1500 whole points and 7 bytes of the next point's X.
        if (c.Cut)
            block.resize(c.Cut);
        TChartSeries* runs = make(false);
        TChartSeries* points = make(true);
        for (TChartSeries* series : {runs, points}) {
            if (c.Cut)
                EXPECT_THROW(ReadInto(series, block), EReadError) << c.What;
            else
                ReadInto(series, block);
        }
        // The loops below index both series by the count of one, so they must not run on unequal
        // counts.
        ASSERT_EQ(runs->Count(), points->Count()) << c.What;
        EXPECT_EQ(runs->Count(), c.Cut ? 0 : c.Count) << c.What;
        for (Integer v = 0; v < points->GetValuesList()->Count(); ++v) {
            const TChartValueList* a = runs->GetValuesList()->Get(v);
            const TChartValueList* b = points->GetValuesList()->Get(v);
            // Checked after a failure too: reading by runs must grow the lists just as single adds
            // do.
            EXPECT_EQ(a->GetCapacity(), b->GetCapacity()) << c.What << ", list " << v;
            if (!c.Cut) { // after a failure they hold whatever was read last
                EXPECT_EQ(a->GetPendingValue(), b->GetPendingValue()) << c.What << ", list " << v;
            }
            // Counts the differences and reports them once per list, where a check per point could
            // print thousands of lines.
            Integer differing = 0;
            for (Integer i = 0; i < points->Count(); ++i)
                differing += a->GetValue(i) != b->GetValue(i);
            EXPECT_EQ(differing, 0) << c.What << ", list " << v;
        }
        Integer colours = 0;
        for (Integer i = 0; i < points->Count(); ++i)
            colours += runs->InternalColor(i) != points->InternalColor(i);
        EXPECT_EQ(colours, 0) << c.What;
    }
}

// ---- A whole form ---------------------------------------------------------------------------

namespace {

// Holds plain pointers. The chart, the series and the function are created with Form as their
// owner, so deleting Form frees them.
struct TChartForm {
    TForm* Form;
    TMarksPanel* Chart;
    TTestPointSeries* S1;
    TTestPointSeries* S2;
    TTestPointSeries* S3;
};

// Builds S1 with points of its own, S2 fed by S1, and S3 as a sum over both. S1 is filled first,
// so the others have points to take when they are linked. The names matter: the description refers
// to a data source by name.
TChartForm BuildChartForm()
{
    TChartForm f{};
    f.Form = new TForm(nullptr);
    f.Chart = new TMarksPanel(f.Form);
    static_cast<TComponent*>(f.Chart)->SetName("Chart1");
    f.Chart->SetParent(f.Form);
    f.Chart->SetBounds(0, 0, 400, 300);
    f.S1 = new TTestPointSeries(f.Form);
    f.S1->SetName("Series1");
    f.S1->SetParentChart(f.Chart);
    // The four points mix the ways of storing: label and colour, label alone, a null, and a colour
    // without a label. X starts at 1, so it differs from the indexes and has to be written.
    f.S1->AddXY(1, 10, "one", clRed);
    f.S1->AddXY(2, 20, "two");
    f.S1->AddNullXY(3, 0, "gap");
    f.S1->AddXY(4, 40, "", clLime);
    f.S1->SetPointsFromCode(true);
    f.S1->GetMarks()->SetVisible(true);
    f.S1->GetMarks()->SetStyle(smsLabelValue);
    // An item at index 1 makes the list two long, counting the empty slot 0; the end of the round
    // trip checks that number.
    f.S1->GetMarks()->GetItem(1)->GetText()->Add("item");
    TSeriesMarkPosition dragged;
    dragged.IsCustom = true;
    dragged.TopLeft = TPoint{30, 40};
    dragged.Width = 50;
    dragged.Height = 16;
    f.S1->GetMarks()->GetPositions().Put(0, dragged);
    f.S2 = new TTestPointSeries(f.Form);
    f.S2->SetName("Series2");
    f.S2->SetParentChart(f.Chart);
    f.S2->SetDataSource(f.S1);
    f.S3 = new TTestPointSeries(f.Form);
    f.S3->SetName("Series3");
    f.S3->SetParentChart(f.Chart);
    auto* sum = new TSumFunction(f.Form);
    sum->SetName("Sum1");
    f.S3->SetFunction(sum);
    // After the two calls S3 has both series as its sources, which the round trip counts.
    f.S3->InternalSetDataSource(f.S1, true);
    f.S3->InternalSetDataSource(f.S2, false);
    return f;
}

} // namespace

TEST_F(DataStream, WholeFormRoundTrip)
{
    TChartForm f = BuildChartForm();
    // Makes sure the sum was calculated before anything is written, so that a later mismatch
    // points to the streaming.
    ASSERT_EQ(f.S3->Count(), 4);
    const String before = ComponentToText(f.Form);
    EXPECT_NE(before.find("DataSource = Series1"), String::npos) << before;
    EXPECT_NE(before.find("DataSources = ("), String::npos) << before;

    TMemoryStream binary;
    WriteComponentToStream(&binary, f.Form);
    binary.SetPosition(0);
    TStringStream text;
    // The binary form turned into text must equal the text written directly, so the two ways of
    // writing agree before reading is tested.
    ObjectBinaryToText(&binary, &text);
    EXPECT_EQ(text.GetDataString(), before);

    binary.SetPosition(0);
    auto* form = new TForm(nullptr);
    ReadComponentFromStream(&binary, form);
    const String after = ComponentToText(form);
    EXPECT_EQ(after, before);
    // Gives null both for a missing name and for a component of another kind; the assertion below
    // catches either before the pointers are used.
    auto* s1 = dynamic_cast<TChartSeries*>(form->FindComponent("Series1"));
    auto* s2 = dynamic_cast<TChartSeries*>(form->FindComponent("Series2"));
    auto* s3 = dynamic_cast<TChartSeries*>(form->FindComponent("Series3"));
    ASSERT_TRUE(s1 && s2 && s3);
    EXPECT_EQ(PointsOf(s1), PointsOf(f.S1));
    EXPECT_TRUE(s1->IsNull(2));
    EXPECT_EQ(s1->InternalColor(0), clRed);
    EXPECT_EQ(s1->GetMarkText(1), "item");
    ASSERT_NE(s1->GetMarks()->GetPositions().Get(0), nullptr);
    EXPECT_TRUE(s1->GetMarks()->GetPositions().Get(0)->IsCustom);
    // Both forms are alive and each has a Series1, so the name has to be resolved within the new
    // form and not to f.S1.
    EXPECT_EQ(s2->GetDataSource(), s1);
    EXPECT_EQ(PointsOf(s2), PointsOf(s1)) << "fed again after loading";
    EXPECT_EQ(s3->GetDataSources().Count(), 2);
    ASSERT_NE(s3->GetFunction(), nullptr);
    EXPECT_EQ(PointsOf(s3), PointsOf(f.S3));
    // The items read from the form survive a clear of the series.
    s1->Clear();
    EXPECT_EQ(s1->GetMarks()->GetItems().Count(), 2);
    delete form;
    delete f.Form;
}
