/*
 * Builds the main window and restores the state it was left in, and holds the conversions between
 * stored text, millimetres and whole range units. The constructor runs the steps in a fixed order:
 * components first, then the scrolling pages, the record database, the settings in set.txt and the
 * display values in xs.txt. The loaders write to variables shared with the rest of the program,
 * and the steps after them read those back to fill boxes, charts and the language choice. The
 * language choice comes last because it sets off a handler that writes xs.txt again.
 */
#include "app/MainApp.h"

#include "app/ScreenFit.h"
#include "app/SharedState.h"
#include "app/StoredLines.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/Application.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

TFormMain* FormMain = nullptr;

STATION_MESSAGE_MAP_BEGIN(TFormMain)
STATION_MESSAGE(WM_RECORDSCLEARED, WMRecordsCleared)
STATION_MESSAGE_MAP_END

// ---- Files beside the program --------------------------------------------------

String DisplayFilePath()
{
    return ExtractFilePath(Application->GetExeName()) + "xs.txt";
}

String DatabaseFilePath()
{
    return ExtractFilePath(Application->GetExeName()) + "Db.mdb";
}

// Call this only from inside a catch block: the bare throw below passes on the exception being
// handled, and with none in hand it would end the program. It never returns normally.
void RaiseNamingDatabaseFile(const EDatabaseError& error)
{
    const String path = DatabaseFilePath();
    // A message that already holds the path is passed on with its own exception type; otherwise a
    // new EDatabaseError is raised with the path in front.
    if (error.GetMessage().find(path) != String::npos)
        throw; // the one being handled, as it is
    throw EDatabaseError(path + ": " + error.GetMessage());
}

String StationConnectionString()
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=" +
           ExtractFilePath(Application->GetExeName()) + "Db.mdb;Persist Security Info=True;";
}

String RecordTableSql()
{
    // Time is in brackets because it is a reserved word in Jet SQL.
    String sql = "CREATE TABLE DataTab (SN INTEGER, [Time] NVARCHAR(50)";
    // Every column but SN is text. The loop adds ", C1 NVARCHAR(50)" up to ", C64 NVARCHAR(50)",
    // and the closing bracket is added on return.
    for (Integer k = 1; k <= 64; ++k)
        sql += ", C" + IntToStr(k) + " NVARCHAR(50)";
    return sql + ")";
}

// ---- Numbers -------------------------------------------------------------------------

Integer TruncToInteger32(Extended value)
{
    // NaN fails both limit tests below and would reach the cast, whose result is undefined for it.
    if (std::isnan(value))
        return 0;
    const Extended t = std::trunc(value);
    // Values at or past a limit stop at that limit, because casting a float outside the integer's
    // range is undefined. So 3e9 gives 2147483647, while -0.5 truncates to 0.
    if (t <= -2147483648.0L)
        return INT32_MIN;
    if (t >= 2147483647.0L)
        return INT32_MAX;
    return static_cast<Integer>(t);
}

namespace {

// Millimetres x 10000, truncated toward zero. The millimetres are the double
// nearest the operator's decimal text, a few units of 2^-53 away from it: a
// product that close to a whole count is that count ("0.0031" is 31, where
// its double times 10000 is 30.999...).
Extended ScaledRangeUnits(Extended millimetres)
{
    const Extended scaled = millimetres * 10000.0L;
    const Extended nearest = std::round(scaled);
    // The tolerance grows with the value: near 31 it is about 3e-14, enough to absorb the error of
    // a decimal text and far too small to catch a real fraction. 0.00315 scales to 31.5, lies 0.5
    // from 32 and is truncated to 31. NaN and infinities fail the test and come through the
    // truncation unchanged.
    if (std::fabs(scaled - nearest) <= std::fabs(scaled) * 4 * DBL_EPSILON)
        return nearest;
    return std::trunc(scaled);
}

} // namespace

// For values where no refusal is possible, such as those read from xs.txt: a number too large is
// held at the 32-bit limit and NaN becomes 0.
Integer RangeUnitsLimited(Extended millimetres)
{
    return TruncToInteger32(ScaledRangeUnits(millimetres));
}

// Unlike RangeUnitsLimited this refuses what does not fit and leaves units untouched. "1.5" gives
// 15000; "300000" would be 3000000000 units, past the 32-bit limit, and answers false.
bool RangeUnits(const String& text, Integer& units)
{
    const Extended value = ScaledRangeUnits(StrToFloat(text));
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(value >= -2147483648.0L && value <= 2147483647.0L))
        return false;
    units = static_cast<Integer>(value);
    return true;
}

// Turns units back into millimetres with four decimals, one decimal place per power of ten in the
// unit: 31 gives "0.0031", which RangeUnits reads as 31 again.
String RangeBoxText(Integer units)
{
    // Fixed, not number format: "1,000.0000" would not read back.
    return FloatToStrF(units * 0.0001, ffFixed, 6, 4);
}

// Tells which end of an axis to move first so that its minimum never passes its maximum on the
// way. From 0..10 to 20..30 the maximum goes first, by way of 0..30; from 20..30 to 0..10 the new
// maximum 10 lies below the current minimum 20, so the minimum must go first.
bool AxisMaximumFirst(double currentMinimum, double newMaximum)
{
    return !(newMaximum < currentMinimum);
}

std::vector<Integer> TableChannels(Integer from, Integer to)
{
    std::vector<Integer> channels;
    // Both ends are included and cut to the channels that exist, so 0 to 3 gives 1, 2, 3. A
    // reversed pair such as 5 to 4 gives an empty list.
    for (Integer k = std::max(from, 1); k <= std::min(to, MainChannelCount); ++k)
        channels.push_back(k);
    return channels;
}

// ---- Construction ------------------------------------------------------------------

TFormMain::TFormMain(TComponent* AOwner) : TForm(AOwner)
{
    // Must come first: the lookups below and the page layout work on the components this creates.
    LoadFormDescription();
    // A missing component stops the construction here with its name, rather than leaving a null
    // pointer to be met later.
    const auto find = [this](const String& name) {
        TComponent* component = FindComponent(name);
        if (!component)
            throw EComponentError(Format("The form description has no %s", {name}));
        return component;
    };
    // The numbered boxes and buttons live in arrays indexed from 1, so they are not among the
    // fields in Publish and are looked up by name instead.
    for (Integer k = 1; k <= MainChannelCount; ++k)
        Edit[k] = dynamic_cast<TEdit*>(find("Edit" + IntToStr(k)));
    // Only numbers that ZeroButtonChannel maps to a channel are looked up, so the description may
    // lack the others without an error.
    for (Integer n = 1; n < static_cast<Integer>(BitBtn.size()); ++n)
        if (ZeroButtonChannel(n) != 0)
            BitBtn[n] = dynamic_cast<TBitBtn*>(find("BitBtn" + IntToStr(n)));
    HoldPagesInScrollBox();

    // A database that does not open raises out of the constructor, and none of the steps below
    // run.
    ConnectRecordTable();
    LoadSettingsFile();
    // The negated test also catches NaN, which MainToSingle lets through from the file. Without
    // this, ReadTimerInterval would turn a zero, negative or NaN interval into a period of 1 ms.
    if (!(ReadInterval > 0.0f))
        ReadInterval = 100.0f;
    // The display values must be loaded before the next two calls, which read them from the shared
    // variables.
    LoadDisplayFile();
    ApplyStoredRanges();
    SelectStoredLanguage();
}

// The window is 1298 x 835 inside, wider than a 1280-pixel screen: the
// platform fits a form to the screen's work area, and what the window then
// lacks of the pages (the language switch, the right-hand buttons) is
// reached by the box's scroll bars. The controls lie where they were
// designed, none is shrunk over another. At the designed size or more the
// pages fill the box, as the designed alClient did, and no bar shows.
void TFormMain::HoldPagesInScrollBox()
{
    // The designed size has to be noted before the alignment is released and the pages move into
    // the box, since FitPagesToScrollBox uses it as the smallest size from then on.
    FDesignedPages = {PageControl1->GetWidth(), PageControl1->GetHeight()};
    // With no alignment the size set by FitPagesToScrollBox stands; alClient would keep shrinking
    // the pages to the box.
    PageControl1->SetAlign(alNone);
    // Panel2 (the language switch) over the tab row, as designed.
    ScrollBox1 = HoldInScrollBox(this, {PageControl1, Panel2});
    ScrollBox1->OnResize = [this](TObject*) { FitPagesToScrollBox(); };
    // The handler above only answers later size changes, so the first fit is made here.
    FitPagesToScrollBox();
}

// The pages take the box's room beyond their designed size; a side that
// does not fit keeps the designed size and its bar, which takes room from
// the other side.
void TFormMain::FitPagesToScrollBox()
{
    const Integer width = ScrollBox1->GetWidth(); // no border: the room without bars
    const Integer height = ScrollBox1->GetHeight();
    const Integer barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const Integer barHeight = GetSystemMetrics(SM_CYHSCROLL);
    bool horizontal = width < FDesignedPages.X;
    bool vertical = height < FDesignedPages.Y;
    // One bar can make the other necessary. With pages of 1298 x 835, a box of 1290 x 840 and bars
    // 17 thick, the width falls short, the horizontal bar leaves 823 of the height, and the
    // vertical bar is needed too. One pass over both sides is enough, as each can only be set off
    // by the other.
    vertical = vertical || (horizontal && height - barHeight < FDesignedPages.Y);
    horizontal = horizontal || (vertical && width - barWidth < FDesignedPages.X);
    // The position is passed back as it is, so a resize changes only the size of the pages.
    PageControl1->SetBounds(PageControl1->GetLeft(), PageControl1->GetTop(),
                            std::max(FDesignedPages.X, width - (vertical ? barWidth : 0)),
                            std::max(FDesignedPages.Y, height - (horizontal ? barHeight : 0)));
}

// Tab brings a control scrolled out of view into it.
bool TFormMain::SetFocusedControl(TWinControl* Control)
{
    // The focus moves first and the scrolling follows whatever the answer was; the base class's
    // answer is returned unchanged.
    const bool focused = TForm::SetFocusedControl(Control);
    ScrollFocusedIntoView(ScrollBox1, Control);
    return focused;
}

void TFormMain::ConnectRecordTable()
{
    ADOConnection1->SetLoginPrompt(false);
    // ADO accepts a new connection string only while the connection is closed, so anything the
    // form description left open is closed first.
    ADOConnection1->Close();
    ADOTable1->Close();
    ADOConnection1->SetConnectionString(Utf8ToUtf16(StationConnectionString()));
    try {
        ADOConnection1->Open();
        ADOTable1->Open();
    } catch (const EDatabaseError& e) {
        // The operator is told which file: a missing column or a damaged
        // page comes in the database layer's words without it.
        RaiseNamingDatabaseFile(e);
    }
}

namespace {

// A float of a settings line as a 32-bit float, limited to its range.
Single MainToSingle(Extended value)
{
    // fmin and fmax prefer a number over NaN, so without this test a NaN would come out as FLT_MAX
    // and look like a real setting.
    if (std::isnan(value))
        return static_cast<Single>(value);
    return static_cast<Single>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, value)));
}

} // namespace

// Each kind of value has a block of 60 indices, whatever the channel count: channel index 4 has
// its upper limit at 4, lower limit at 64, preset at 124 and probe type at 184. These arrays count
// from 0, while Edit counts from 1. Without the file the variables keep the values they had.
void TFormMain::LoadSettingsFile()
{
    TStoredLines lines;
    if (!lines.Load(ExtractFilePath(Application->GetExeName()) + "set.txt"))
        return;
    for (Integer k = 0; k < MainChannelCount; ++k)
        UpperLimit[k] = MainToSingle(lines.Number(k));
    for (Integer k = 0; k < MainChannelCount; ++k)
        LowerLimit[k] = MainToSingle(lines.Number(60 + k));
    for (Integer k = 0; k < MainChannelCount; ++k)
        PresetValue[k] = MainToSingle(lines.Number(120 + k));
    for (Integer k = 0; k < MainChannelCount; ++k)
        ProbeType[k] = TruncToInteger32(lines.Number(180 + k));
    SendMode = TruncToInteger32(lines.Number(240));
    ReadInterval = MainToSingle(lines.Number(241));
}

void TFormMain::LoadDisplayFile()
{
    TStoredLines lines;
    if (!lines.Load(DisplayFilePath()))
        return;
    // The file holds the ranges in millimetres, while the shared variables hold units of 0.0001
    // mm: a stored 1.5 becomes 15000.
    Chart1Min = RangeUnitsLimited(lines.Number(0));
    Chart1Max = RangeUnitsLimited(lines.Number(1));
    Chart2Min = RangeUnitsLimited(lines.Number(2));
    Chart2Max = RangeUnitsLimited(lines.Number(3));
    // Only the low byte is kept, so 256 becomes 0 and -1 becomes 255.
    LanguageFlag = static_cast<Byte>(TruncToInteger32(lines.Number(4)) & 0xFF);
    TableFrom = TruncToInteger32(lines.Number(5));
    TableTo = TruncToInteger32(lines.Number(6));
    // The boxes get the stored text itself, not the numbers truncated from it above.
    Edit70->SetText(lines.Get(5));
    Edit71->SetText(lines.Get(6));
}

void TFormMain::ApplyStoredRanges()
{
    // The boxes are filled from the units rather than from the file's text, so a stored 1.5 shows
    // as "1.5000" and the box agrees with the range given to the chart.
    Edit61->SetText(RangeBoxText(Chart1Min));
    Edit62->SetText(RangeBoxText(Chart1Max));
    SetChartRange(1, Chart1Min, Chart1Max);
    Edit67->SetText(RangeBoxText(Chart2Min));
    Edit68->SetText(RangeBoxText(Chart2Max));
    SetChartRange(2, Chart2Min, Chart2Max);
}

void TFormMain::SelectStoredLanguage()
{
    // Selecting a button that was not selected runs its click: the
    // language handler runs once here and rewrites xs.txt.
    if (LanguageFlag == 1) {
        // The handler this sets off writes xs.txt, so the display values and the range boxes must
        // be in place by now. A LanguageFlag other than 0 or 1 takes neither branch and leaves
        // buttons and caption as they are.
        RadioButton1->SetChecked(true);
        RadioButton2->SetChecked(false);
        SetCaption("Veltrano V1.0.12");
    } else if (LanguageFlag == 0) {
        RadioButton1->SetChecked(false);
        RadioButton2->SetChecked(true);
        SetCaption("VeltranoV1.0.12");
    }
}

// ---- Published members ---------------------------------------------------------------

void TFormMain::Publish(TPublisher<TFormMain>& p)
{
    // These names tie the members to the form description, which refers to components and handlers
    // by text; a member renamed here must be renamed there as well.
    STATION_FIELD(p, PageControl1);
    STATION_FIELD(p, TabSheet1);
    STATION_FIELD(p, TabSheet2);
    STATION_FIELD(p, TabSheet5);
    STATION_FIELD(p, Panel3);
    STATION_FIELD(p, PageControl2);
    STATION_FIELD(p, TabSheet3);
    STATION_FIELD(p, TabSheet4);
    STATION_FIELD(p, Label68);
    STATION_FIELD(p, TTLabel);
    STATION_FIELD(p, Button3);
    STATION_FIELD(p, Button4);
    STATION_FIELD(p, Button7);
    STATION_FIELD(p, SetBut);
    STATION_FIELD(p, Label51);
    STATION_FIELD(p, Edit61);
    STATION_FIELD(p, Label7);
    STATION_FIELD(p, Edit62);
    STATION_FIELD(p, Label52);
    STATION_FIELD(p, Button2);
    STATION_FIELD(p, GroupBox1);
    STATION_FIELD(p, Label3);
    STATION_FIELD(p, EditTime);
    STATION_FIELD(p, Label4);
    STATION_FIELD(p, Button6);
    STATION_FIELD(p, Button9);
    STATION_FIELD(p, Button5);
    STATION_FIELD(p, Button8);
    STATION_FIELD(p, Button1);
    STATION_FIELD(p, Label76);
    STATION_FIELD(p, Edit70);
    STATION_FIELD(p, Label77);
    STATION_FIELD(p, Edit71);
    STATION_FIELD(p, Label78);
    STATION_FIELD(p, Button10);
    STATION_FIELD(p, GroupBox2);
    STATION_FIELD(p, Label65);
    STATION_FIELD(p, Edit63);
    STATION_FIELD(p, Label70);
    STATION_FIELD(p, Edit66);
    STATION_FIELD(p, Label71);
    STATION_FIELD(p, Label66);
    STATION_FIELD(p, Edit64);
    STATION_FIELD(p, Label69);
    STATION_FIELD(p, Edit65);
    STATION_FIELD(p, Label75);
    STATION_FIELD(p, Edit69);
    STATION_FIELD(p, start_btn);
    STATION_FIELD(p, stop_btn);
    STATION_FIELD(p, restart_btn);
    STATION_FIELD(p, clean_btn);
    STATION_FIELD(p, Label72);
    STATION_FIELD(p, Edit67);
    STATION_FIELD(p, Label73);
    STATION_FIELD(p, Edit68);
    STATION_FIELD(p, Label74);
    STATION_FIELD(p, Button15);
    STATION_FIELD(p, Panel2);
    STATION_FIELD(p, RadioButton2);
    STATION_FIELD(p, RadioButton1);
    STATION_FIELD(p, ShowTimer);
    STATION_FIELD(p, Timer1);
    STATION_FIELD(p, Timer2);
    STATION_FIELD(p, ADOConnection1);
    STATION_FIELD(p, ADOTable1);
    STATION_FIELD(p, ADOTable1SN);
    STATION_FIELD(p, ADOTable1Time);
    STATION_FIELD(p, ADOTable1C1);
    STATION_FIELD(p, DataSource1);
    STATION_FIELD(p, SaveDialog1);
    STATION_FIELD(p, DBGridEh1);
    STATION_FIELD(p, Chart1);
    STATION_FIELD(p, Series2);
    STATION_FIELD(p, Chart2);
    STATION_FIELD(p, Series1);
    STATION_FIELD(p, Series3);
    STATION_FIELD(p, Series4);
    STATION_METHOD(p, start_btnClick);
    STATION_METHOD(p, stop_btnClick);
    STATION_METHOD(p, restart_btnClick);
    STATION_METHOD(p, clean_btnClick);
    STATION_METHOD(p, Timer2Timer);
    STATION_METHOD(p, ShowTimerTimer);
    STATION_METHOD(p, Button3Click);
    STATION_METHOD(p, Button2Click);
    STATION_METHOD(p, Button15Click);
    STATION_METHOD(p, Button10Click);
    STATION_METHOD(p, Button7Click);
    STATION_METHOD(p, Button4Click);
    STATION_METHOD(p, SetButClick);
    STATION_METHOD(p, RadioButton1Click);
    STATION_METHOD(p, RadioButton2Click);
    STATION_METHOD(p, Timer1Timer);
    STATION_METHOD(p, Button5Click);
    STATION_METHOD(p, Button6Click);
    STATION_METHOD(p, Button8Click);
    STATION_METHOD(p, Button9Click);
    STATION_METHOD(p, Button1Click);
    // The zero buttons' handlers are listed one by one although the buttons themselves sit in the
    // BitBtn array. The numbers have gaps: 34, 35, 37 and 38 have no handler.
    STATION_METHOD(p, BitBtn1Click);
    STATION_METHOD(p, BitBtn2Click);
    STATION_METHOD(p, BitBtn3Click);
    STATION_METHOD(p, BitBtn4Click);
    STATION_METHOD(p, BitBtn5Click);
    STATION_METHOD(p, BitBtn6Click);
    STATION_METHOD(p, BitBtn7Click);
    STATION_METHOD(p, BitBtn8Click);
    STATION_METHOD(p, BitBtn9Click);
    STATION_METHOD(p, BitBtn10Click);
    STATION_METHOD(p, BitBtn11Click);
    STATION_METHOD(p, BitBtn12Click);
    STATION_METHOD(p, BitBtn13Click);
    STATION_METHOD(p, BitBtn14Click);
    STATION_METHOD(p, BitBtn15Click);
    STATION_METHOD(p, BitBtn16Click);
    STATION_METHOD(p, BitBtn17Click);
    STATION_METHOD(p, BitBtn18Click);
    STATION_METHOD(p, BitBtn19Click);
    STATION_METHOD(p, BitBtn20Click);
    STATION_METHOD(p, BitBtn21Click);
    STATION_METHOD(p, BitBtn22Click);
    STATION_METHOD(p, BitBtn23Click);
    STATION_METHOD(p, BitBtn24Click);
    STATION_METHOD(p, BitBtn25Click);
    STATION_METHOD(p, BitBtn26Click);
    STATION_METHOD(p, BitBtn27Click);
    STATION_METHOD(p, BitBtn28Click);
    STATION_METHOD(p, BitBtn29Click);
    STATION_METHOD(p, BitBtn30Click);
    STATION_METHOD(p, BitBtn31Click);
    STATION_METHOD(p, BitBtn32Click);
    STATION_METHOD(p, BitBtn33Click);
    STATION_METHOD(p, BitBtn36Click);
    STATION_METHOD(p, BitBtn39Click);
    STATION_METHOD(p, BitBtn40Click);
    STATION_METHOD(p, BitBtn41Click);
    STATION_METHOD(p, BitBtn42Click);
    STATION_METHOD(p, BitBtn43Click);
    STATION_METHOD(p, BitBtn44Click);
    STATION_METHOD(p, BitBtn45Click);
    STATION_METHOD(p, BitBtn46Click);
    STATION_METHOD(p, BitBtn47Click);
    STATION_METHOD(p, BitBtn48Click);
    STATION_METHOD(p, BitBtn49Click);
    STATION_METHOD(p, BitBtn50Click);
    STATION_METHOD(p, BitBtn51Click);
    STATION_METHOD(p, BitBtn52Click);
    STATION_METHOD(p, BitBtn53Click);
    STATION_METHOD(p, BitBtn54Click);
    STATION_METHOD(p, BitBtn55Click);
    STATION_METHOD(p, BitBtn56Click);
    STATION_METHOD(p, BitBtn57Click);
    STATION_METHOD(p, BitBtn58Click);
    STATION_METHOD(p, BitBtn59Click);
    STATION_METHOD(p, BitBtn60Click);
    STATION_METHOD(p, BitBtn61Click);
    STATION_METHOD(p, BitBtn62Click);
    STATION_METHOD(p, BitBtn63Click);
    STATION_METHOD(p, BitBtn64Click);
}
