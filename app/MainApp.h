#pragma once
// The main window: live values of 60 channels, zero commands, the display
// ranges and the display file xs.txt, the language switch, start-up (the
// record table's connection, set.txt and xs.txt into the shared state), the
// record table with its acquisition, and the spreadsheet export.
//
// Sources by job: MainApp.cpp (start-up, the description's components),
// MainAppDisplay.cpp (the display tick and the open button), MainAppRanges.cpp
// (xs.txt and the range submits), MainAppCommands.cpp (zero commands, window
// buttons), MainAppLanguage.cpp (captions), MainAppRecords.cpp (the record
// table and acquisition), MainAppExport.cpp (the spreadsheet export),
// MainAppCharts.cpp (what the bar chart, the curve chart and the record grid
// are handed; the charts join later, see docs/station.md).

#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ScrollBox.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/ADODB.h"
#include "platform/db/DataLinks.h"
#include "platform/db/FieldKinds.h"
#include "platform/graphics/Graphics.h"

#include "chart/Chart.h"
#include "chart/Series.h"
#include "grid/DBGridEh.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

constexpr Integer MainChannelCount = 60;
constexpr Integer DisplayLineCount = 7;

// ---- Files beside the program --------------------------------------------------

String DisplayFilePath();  // xs.txt
String DatabaseFilePath(); // Db.mdb
// In a handler of `error`: raises it again naming Db.mdb, as the database
// layer's words ("attempt to write a readonly database") name no file.
[[noreturn]] void RaiseNamingDatabaseFile(const EDatabaseError& error);
// The designed connection string of the record table.
String StationConnectionString();
// SQL that makes the record table DataTab (SN, Time, C1 .. C64).
String RecordTableSql();

// ---- Numbers from files and boxes ------------------------------------------------

// Truncated toward zero within the 32-bit range (NaN gives 0).
Integer TruncToInteger32(Extended value);
// Millimetres to 0.1 um: the value x 10000 truncated toward zero (a product
// within a few double units of a whole count is that count, so a text's
// four decimals are its count), limited to the 32-bit range (start-up reads
// the file so).
Integer RangeUnitsLimited(Extended millimetres);
// The same for a submit: false when the value leaves the 32-bit range.
// StrToFloat's conversion error passes out.
bool RangeUnits(const String& text, Integer& units);
// A stored range as start-up fills its box: "-1.5000", "1000.0000".
String RangeBoxText(Integer units);

// A chart's left axis refuses a maximum below its minimum. Setting the
// maximum first is right unless the new maximum lies below the axis' current
// minimum; then the minimum goes first. Any range with min <= max is reached.
bool AxisMaximumFirst(double currentMinimum, double newMaximum);

// The channels whose record-grid columns a table range shows (grid column =
// channel + 1): the range within 1 .. 60, whatever the file held.
std::vector<Integer> TableChannels(Integer from, Integer to);

// ---- Live values -------------------------------------------------------------------

// The one limit test of the station: lower <= v <= upper, the 32-bit limits
// widened, no tolerance; an undecided comparison (NaN) is outside.
bool WithinLimits(double value, Single lower, Single upper);
// Channel slot's shown value in millimetres, its box text, and its bar.
double ShownValue(Integer slot);
String ShownText(Integer slot);
struct TBarPoint {
    Integer Channel = 0; // 1 ..
    double Value = 0;    // 0.1 um
    String Label;        // "1.234mm"
    TColor Color = clLime;
};
TBarPoint LiveBarPoint(Integer slot);
// The bars of one tick: channels 1 .. 32 (first page) or 33 .. 63, as far
// as ProbeCount reaches, at x = 0, 1, 2 ...
std::vector<TBarPoint> LiveBars(bool firstPage);
// The window's caption at a display tick.
String StatusCaption();
// The readings on show came after StaleReadings: a record may take them.
bool ShowsFreshReadings();
// How long the caption says at least that an acquisition recorded nothing:
// readings that come again at once do not take the note away before the
// operator has seen it.
constexpr UInt64 SkipNoteMs = 3000;

// Posted to the main window from the thread of "Clear all data" once its
// statement has ended.
constexpr Cardinal WM_RECORDSCLEARED = WM_APP + 1;

class TFormMain : public TForm {
    STATION_CLASS(TFormMain, TForm)
    STATION_MESSAGES(TFormMain)

public:
    explicit TFormMain(TComponent* AOwner);
    static void Publish(TPublisher<TFormMain>& p);
    // A control the keyboard focuses is scrolled into ScrollBox1's view.
    bool SetFocusedControl(TWinControl* Control) override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr; // live page
    TTabSheet* TabSheet2 = nullptr; // record page
    TTabSheet* TabSheet5 = nullptr; // curve page
    TPanel* Panel3 = nullptr;
    TPageControl* PageControl2 = nullptr;
    TTabSheet* TabSheet3 = nullptr; // channels 1 .. 32
    TTabSheet* TabSheet4 = nullptr; // channels 33 .. 60
    TLabel* Label68 = nullptr;
    TLabel* TTLabel = nullptr;  // probe count
    TButton* Button3 = nullptr; // open the device
    TButton* Button4 = nullptr; // limit settings
    TButton* Button7 = nullptr; // zero all
    TButton* SetBut = nullptr;  // device parameters
    TLabel* Label51 = nullptr;
    TEdit* Edit61 = nullptr; // bar chart range, mm
    TLabel* Label7 = nullptr;
    TEdit* Edit62 = nullptr;
    TLabel* Label52 = nullptr;
    TButton* Button2 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* EditTime = nullptr;
    TLabel* Label4 = nullptr;
    TButton* Button6 = nullptr;
    TButton* Button9 = nullptr;
    TButton* Button5 = nullptr;
    TButton* Button8 = nullptr;
    TButton* Button1 = nullptr;
    TLabel* Label76 = nullptr;
    TEdit* Edit70 = nullptr; // table range, channels
    TLabel* Label77 = nullptr;
    TEdit* Edit71 = nullptr;
    TLabel* Label78 = nullptr;
    TButton* Button10 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label65 = nullptr;
    TEdit* Edit63 = nullptr;
    TLabel* Label70 = nullptr;
    TEdit* Edit66 = nullptr;
    TLabel* Label71 = nullptr;
    TLabel* Label66 = nullptr;
    TEdit* Edit64 = nullptr;
    TLabel* Label69 = nullptr;
    TEdit* Edit65 = nullptr;
    TLabel* Label75 = nullptr;
    TEdit* Edit69 = nullptr;
    TButton* start_btn = nullptr;
    TButton* stop_btn = nullptr;
    TButton* restart_btn = nullptr;
    TButton* clean_btn = nullptr;
    TLabel* Label72 = nullptr;
    TEdit* Edit67 = nullptr; // curve range, mm
    TLabel* Label73 = nullptr;
    TEdit* Edit68 = nullptr;
    TLabel* Label74 = nullptr;
    TButton* Button15 = nullptr;
    TPanel* Panel2 = nullptr;
    TRadioButton* RadioButton2 = nullptr; // Chinese
    TRadioButton* RadioButton1 = nullptr; // English
    // Not in the description: holds PageControl1 and Panel2, and scrolls them
    // where the window is smaller than they were designed (MainApp.cpp).
    TScrollBox* ScrollBox1 = nullptr;
    TTimer* ShowTimer = nullptr;
    TTimer* Timer1 = nullptr;
    TTimer* Timer2 = nullptr;
    TADOConnection* ADOConnection1 = nullptr;
    TADOTable* ADOTable1 = nullptr;
    TIntegerField* ADOTable1SN = nullptr;
    TWideStringField* ADOTable1Time = nullptr;
    TWideStringField* ADOTable1C1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TDBGridEh* DBGridEh1 = nullptr; // the record table
    TChart* Chart1 = nullptr;         // live bars, 0.1 um
    TBarSeries* Series2 = nullptr;    // one bar per probe
    TChart* Chart2 = nullptr;         // the curve, 0.1 um
    TFastLineSeries* Series1 = nullptr; // the channel's values
    TFastLineSeries* Series3 = nullptr; // its upper limit
    TFastLineSeries* Series4 = nullptr; // its lower limit

    // The designed controls by number: channel k's value box Edit[k]
    // (1 .. 60), the zero buttons BitBtn[n] (n of the description, 1 .. 64;
    // 34, 35, 37 and 38 are none).
    std::array<TEdit*, MainChannelCount + 1> Edit{};
    std::array<TBitBtn*, 65> BitBtn{};
    // The channel a zero button zeroes (0 for a number without a button).
    static Integer ZeroButtonChannel(Integer n);

    // Live display
    void ShowTimerTimer(TObject* Sender);
    void Button3Click(TObject* Sender);
    // The bars the last display tick handed to the bar chart.
    const std::vector<TBarPoint>& GetLastBars() const { return FLastBars; }

    // Display ranges and the display file
    void Button2Click(TObject* Sender);
    void Button15Click(TObject* Sender);
    void Button10Click(TObject* Sender);
    // Rewrites xs.txt from the boxes and LanguageFlag when it exists.
    void RewriteDisplayFile();

    // Zero commands and window buttons
    void Button7Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void SetButClick(TObject* Sender);
    // clang-format off
    void BitBtn1Click(TObject*) { ZeroClick(1); }   void BitBtn2Click(TObject*) { ZeroClick(2); }
    void BitBtn3Click(TObject*) { ZeroClick(3); }   void BitBtn4Click(TObject*) { ZeroClick(4); }
    void BitBtn5Click(TObject*) { ZeroClick(5); }   void BitBtn6Click(TObject*) { ZeroClick(6); }
    void BitBtn7Click(TObject*) { ZeroClick(7); }   void BitBtn8Click(TObject*) { ZeroClick(8); }
    void BitBtn9Click(TObject*) { ZeroClick(9); }   void BitBtn10Click(TObject*) { ZeroClick(10); }
    void BitBtn11Click(TObject*) { ZeroClick(11); } void BitBtn12Click(TObject*) { ZeroClick(12); }
    void BitBtn13Click(TObject*) { ZeroClick(13); } void BitBtn14Click(TObject*) { ZeroClick(14); }
    void BitBtn15Click(TObject*) { ZeroClick(15); } void BitBtn16Click(TObject*) { ZeroClick(16); }
    void BitBtn17Click(TObject*) { ZeroClick(17); } void BitBtn18Click(TObject*) { ZeroClick(18); }
    void BitBtn19Click(TObject*) { ZeroClick(19); } void BitBtn20Click(TObject*) { ZeroClick(20); }
    void BitBtn21Click(TObject*) { ZeroClick(21); } void BitBtn22Click(TObject*) { ZeroClick(22); }
    void BitBtn23Click(TObject*) { ZeroClick(23); } void BitBtn24Click(TObject*) { ZeroClick(24); }
    void BitBtn25Click(TObject*) { ZeroClick(25); } void BitBtn26Click(TObject*) { ZeroClick(26); }
    void BitBtn27Click(TObject*) { ZeroClick(27); } void BitBtn28Click(TObject*) { ZeroClick(28); }
    void BitBtn29Click(TObject*) { ZeroClick(29); } void BitBtn30Click(TObject*) { ZeroClick(30); }
    void BitBtn31Click(TObject*) { ZeroClick(31); } void BitBtn32Click(TObject*) { ZeroClick(32); }
    void BitBtn33Click(TObject*) { ZeroClick(33); } void BitBtn36Click(TObject*) { ZeroClick(36); }
    void BitBtn39Click(TObject*) { ZeroClick(39); } void BitBtn40Click(TObject*) { ZeroClick(40); }
    void BitBtn41Click(TObject*) { ZeroClick(41); } void BitBtn42Click(TObject*) { ZeroClick(42); }
    void BitBtn43Click(TObject*) { ZeroClick(43); } void BitBtn44Click(TObject*) { ZeroClick(44); }
    void BitBtn45Click(TObject*) { ZeroClick(45); } void BitBtn46Click(TObject*) { ZeroClick(46); }
    void BitBtn47Click(TObject*) { ZeroClick(47); } void BitBtn48Click(TObject*) { ZeroClick(48); }
    void BitBtn49Click(TObject*) { ZeroClick(49); } void BitBtn50Click(TObject*) { ZeroClick(50); }
    void BitBtn51Click(TObject*) { ZeroClick(51); } void BitBtn52Click(TObject*) { ZeroClick(52); }
    void BitBtn53Click(TObject*) { ZeroClick(53); } void BitBtn54Click(TObject*) { ZeroClick(54); }
    void BitBtn55Click(TObject*) { ZeroClick(55); } void BitBtn56Click(TObject*) { ZeroClick(56); }
    void BitBtn57Click(TObject*) { ZeroClick(57); } void BitBtn58Click(TObject*) { ZeroClick(58); }
    void BitBtn59Click(TObject*) { ZeroClick(59); } void BitBtn60Click(TObject*) { ZeroClick(60); }
    void BitBtn61Click(TObject*) { ZeroClick(61); } void BitBtn62Click(TObject*) { ZeroClick(62); }
    void BitBtn63Click(TObject*) { ZeroClick(63); } void BitBtn64Click(TObject*) { ZeroClick(64); }
    // clang-format on

    // Language
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);

    // Record table and acquisition
    void AcquireRecord();
    void Timer1Timer(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button6Click(TObject* Sender);
    void Button8Click(TObject* Sender);
    void Button9Click(TObject* Sender);

    // Curve view
    void start_btnClick(TObject* Sender);
    void stop_btnClick(TObject* Sender);
    void restart_btnClick(TObject* Sender);
    void clean_btnClick(TObject* Sender);
    void Timer2Timer(TObject* Sender);

    // Spreadsheet export
    void Button1Click(TObject* Sender);
    void ExportToExcel(TDBGridEh* Grid, const String& FileName);

private:
    void HoldPagesInScrollBox();
    void FitPagesToScrollBox();
    void ConnectRecordTable();
    // The value row and the judgement row of one acquisition.
    void AppendRecordRows();
    void DeleteRecords(bool all);
    void ClearAllRecords();
    // The clear's end, handled once (by its message, or by the click's
    // wait, whichever loop sees it first): the hold ends, the grid follows,
    // a refusal is said. Nothing while the statement still runs.
    void EndClear();
    void WMRecordsCleared(TMessage& Message);
    void ReleaseClearHold();
    void ReleasingClearHoldOnFailure(const std::function<void()>& work);
    // Input to the controls that write or walk the record table held off
    // while every row is cleared aside (true), or given back (false).
    void HoldRecordInput(bool hold);
    void LoadSettingsFile();
    void LoadDisplayFile();
    void ApplyStoredRanges();
    void SelectStoredLanguage();
    void ZeroClick(Integer n);
    void SetLanguage(Byte flag);
    void RangeBox();
    void TableBox(bool outOfRange);

    // MainAppCharts.cpp: what Chart1, Chart2 and DBGridEh1 are handed.
    void SetChartRange(Integer chart, Integer minimum, Integer maximum);
    void SetBarAxisForProbes(Integer probes);
    void ShowBars(const std::vector<TBarPoint>& bars);
    void ShowTableColumns(Integer from, Integer to);
    void ShowOnlyTableColumns(Integer from, Integer to);
    // MainAppRecords.cpp
    void SetAcquisitionCaption(bool started);
    // The display tick's part of a manual acquisition that waits for the
    // device's next reading (FPressWaiting).
    void TakeWaitingPress();
    // The device link polls and the display tick shows what it reads: a
    // waiting press gets its reading or learns that none comes.
    bool Polling() const;
    // No row: the caption says so from now, for SkipNoteMs at least.
    void NoteSkippedRecord();
    // The serial number of the next record's value row: one after the
    // largest stored. Raises when the table can take no more rows after
    // its last one, or the SN no number after it.
    Integer NextSerialNumber();

    std::vector<TBarPoint> FLastBars;
    // Button6 names the stopped state (after a stop, a manual acquisition or
    // a loss); until the first of them it shows the description's "start".
    bool FAcquisitionStopped = false;
    // A manual acquisition found no current reading to record while the
    // device link polls: the next reading becomes its row, unless a request
    // sent after the first FPressRequests goes unanswered.
    bool FPressWaiting = false;
    Cardinal FPressRequests = 0;
    Cardinal FPressUnanswered = 0; // the link's counts at the press
    Cardinal FPressReplies = 0;
    // The next reading is not coming: a request after the press went
    // unanswered and the device has answered nothing since (an answer come
    // late, after its request's timeout, may have met the next one's and
    // both been refused), or three requests went unanswered.
    bool PressUnanswered() const;
    UInt64 FSkipNoteTick = 0; // when RecordSkipped was last set
    // The largest SN stored, read from the file at the first record after
    // it was opened or rows deleted, then kept (-1: not read yet).
    Int64 FLargestSerial = -1;
    // Every row is being cleared on a connection aside (ClearAllRecords):
    // records wait, the record page's table controls take no input.
    bool FClearing = false;
    std::unique_ptr<TSqliteWriteAside> FClearAside; // its statement, until its end is handled
    std::array<bool, 5> FEnabledBeforeClear{}; // HoldRecordInput's controls
    // stop_btn names the paused curve ("Continue") from its press until the
    // curve runs again; a language switch keeps what it names.
    bool FCurvePaused = false;
    TPoint FDesignedPages; // PageControl1's size in the description
};

extern TFormMain* FormMain;
