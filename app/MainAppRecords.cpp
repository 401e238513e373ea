// The record table DataTab: an acquisition appends a value row and a
// judgement row; timed acquisition counts Timer1's ticks; the delete buttons.

#include "app/MainApp.h"

#include "app/ComSet.h"
#include "app/SharedState.h"
#include "platform/controls/Application.h"
#include "platform/controls/MessageLoop.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Clock.h"

#include <functional>
#include <iterator>
#include <limits>
#include <tuple>

namespace {

String ChannelField(Integer k)
{
    return "C" + IntToStr(k);
}

// "N-", "OK" or "N+" for a channel's shown value. "OK" is the one limit
// test, so a red bar is never judged "OK"; an undecided comparison (NaN) is
// judged "N-".
const char* Judgement(Integer slot)
{
    const double value = ShownValue(slot);
    if (WithinLimits(value, LowerLimit[slot], UpperLimit[slot]))
        return "OK";
    if (value < static_cast<double>(LowerLimit[slot]))
        return "N-";
    return value > static_cast<double>(UpperLimit[slot]) ? "N+" : "N-";
}

// Posts the row being appended; a row that fails to post is taken back, so
// the next acquisition does not post it again on its way to the last row.
void PostOrCancel(TDataSet* table)
{
    try {
        table->Post();
    } catch (...) {
        if (table->GetState() == dsInsert || table->GetState() == dsEdit)
            table->Cancel();
        throw;
    }
}

} // namespace

void TFormMain::AcquireRecord()
{
    // Once a device has answered, a record is a new measurement: readings
    // already recorded, or older than the start of timed acquisition or
    // than a loss (a silent, garbled or lost device leaves them on show),
    // give no row; the caption says so until readings come again.
    if (ReadingReplies > 0 && !ShowsFreshReadings()) {
        NoteSkippedRecord();
        return;
    }
    try {
        AppendRecordRows();
    } catch (const EDatabaseError& e) {
        RaiseNamingDatabaseFile(e);
    }
    StaleReadings = ShownReadings;
    RecordSkipped = false;
}

void TFormMain::AppendRecordRows()
{
    // The time is read before the date, as designed.
    const TDateTime time = Time();
    const TDateTime date = Date();

    const Integer sn = NextSerialNumber();
    ADOTable1->Last();
    ADOTable1->Append();
    ADOTable1->Edit();
    ADOTable1->FieldByName("SN")->SetAsInteger(sn);
    ADOTable1->FieldByName("Time")->SetAsString(DateToStr(date) + "  " + TimeToStr(time));
    for (Integer k = 1; k <= MainChannelCount; ++k) {
        const bool shown = k >= TableFrom && k <= TableTo && k <= ProbeCount;
        ADOTable1->FieldByName(ChannelField(k))->SetAsString(shown ? Edit[k]->GetText() : "-");
    }
    PostOrCancel(ADOTable1);
    FLargestSerial = sn; // taken, even when the judgement row is refused

    ADOTable1->Last();
    ADOTable1->Append();
    ADOTable1->Edit();
    ADOTable1->FieldByName("SN")->SetAsInteger(sn + 1);
    ADOTable1->FieldByName("Time")->SetAsString(LanguageFlag == 0 ? "检测结果" : "Result");
    for (Integer k = 1; k <= MainChannelCount; ++k) {
        const bool judged = k <= ProbeCount && k >= TableFrom && k <= TableTo;
        ADOTable1->FieldByName(ChannelField(k))->SetAsString(judged ? Judgement(k - 1) : "-");
    }
    PostOrCancel(ADOTable1);
    FLargestSerial = sn + 1;
}

Integer TFormMain::NextSerialNumber()
{
    // Serial numbers follow the largest stored, wherever its row lies: rows
    // another program wrote need not be in SN order, so the last row's SN
    // (the designed source) gave numbers already taken. The file is read
    // once (a whole scan), then the number is kept as records are made.
    TSqliteDatabase& file = *ADOConnection1->GetDatabase();
    if (FLargestSerial < 0) {
        TSqliteStatement largest(file, "SELECT max(CAST(SN AS INTEGER)) FROM DataTab");
        FLargestSerial = largest.Step() ? std::max<Int64>(largest.ColumnInt64(0), 0) : 0;
    }
    // A record is two rows, each given the rowid after the table's largest.
    // With no rowid left after it, SQLite puts rows at random rowids, among
    // the old ones and out of their order: the table is full for the
    // station, as a full disk is.
    // The refusal is said in the station's language, as its boxes are.
    TSqliteStatement lastRow(file, "SELECT max(rowid) FROM DataTab");
    if (lastRow.Step() && lastRow.ColumnInt64(0) > std::numeric_limits<Int64>::max() - 2)
        throw EDatabaseError(LanguageFlag == 0
                                 ? "DataTab 不能再添加记录: 行号已用完."
                                 : "DataTab can take no more rows: its row ids are used up.");
    if (FLargestSerial > std::numeric_limits<Integer>::max() - 2) // SN is a 32-bit field
        throw EDatabaseError(
            LanguageFlag == 0 ? "DataTab 不能再添加记录: 序号已用完."
                              : "DataTab can take no more rows: its serial numbers are used up.");
    return static_cast<Integer>(FLargestSerial + 1);
}

void TFormMain::Timer1Timer(TObject*)
{
    if (DeviceLost) { // the device link said so with its box
        DeviceLost = false;
        Timer1->SetEnabled(false);
        SetAcquisitionCaption(false);
        RecordSkipped = false;
        return;
    }
    Integer period = 5;
    if (!TryStrToInt(EditTime->GetText(), period)) {
        // The text is mended before the box: ticks under the box read "5".
        EditTime->SetText("5");
        period = 5;
        if (LanguageFlag == 0)
            Application->MessageBox("采集时间设置出错, 可能是出现小数点", "采集时间设置恢复默认值5秒",
                                    MB_ICONERROR);
        else if (LanguageFlag == 1)
            Application->MessageBox(
                "Setting error, possibly decimal point",
                "The acquisition time setting is restored to the default value of 5 seconds",
                MB_ICONERROR);
    }
    ++AcquireTicks;
    // While every row is being cleared the record waits: the next tick
    // after the clear makes it.
    if (AcquireTicks >= period && !FClearing) {
        AcquireTicks = 0;
        try {
            AcquireRecord();
        } catch (...) {
            // A file that refuses a row (read-only, the disk full) refuses the
            // next one too: acquisition stops, as on a loss, and the one box
            // says why.
            Timer1->SetEnabled(false);
            SetAcquisitionCaption(false);
            throw;
        }
    }
}

// The caption names the state just entered: "Stop acquisition" once stopped.
void TFormMain::SetAcquisitionCaption(bool started)
{
    FAcquisitionStopped = !started; // the language switch names it again
    if (LanguageFlag == 0)
        Button6->SetCaption(started ? "开启定时采集" : "停止定时采集");
    else if (LanguageFlag == 1)
        Button6->SetCaption(started ? "Start acquisition" : "Stop acquisition");
}

void TFormMain::Button6Click(TObject*)
{
    const bool start = !Timer1->GetEnabled();
    DeviceLost = false; // an old loss does not stop what the operator starts now
    RecordSkipped = false;
    FPressWaiting = false;
    if (start)
        StaleReadings = ReadingReplies; // what came before the start is not recorded
    Timer1->SetEnabled(start);
    SetAcquisitionCaption(start);
}

void TFormMain::Button9Click(TObject*)
{
    Timer1->SetEnabled(false);
    SetAcquisitionCaption(false);
    FPressWaiting = false;
    RecordSkipped = false; // the last press's note has been seen
    // A press records what the device measures now: its latest reading when
    // that is current (ReadingIsCurrent) and not recorded yet, shown first
    // when the display tick has not yet shown it. Otherwise the next reading,
    // however long the device and a busy station take for it: what is on
    // show becomes stale, as at a timed start, and the display tick that
    // shows the next reading records it. Only when none comes (a request
    // sent after the press goes unanswered, or nothing polls) no row, and
    // the note.
    if (ReadingReplies > 0) {
        if (ShownReadings != ReadingReplies && ShowTimer->GetEnabled())
            ShowTimerTimer(this);
        if (!ReadingIsCurrent(GetTickCount64()) || !ShowsFreshReadings()) {
            StaleReadings = ReadingReplies;
            FPressWaiting = true;
            if (ComSetForm != nullptr) {
                FPressRequests = ComSetForm->GetRequestsSent();
                FPressUnanswered = ComSetForm->GetUnansweredCount();
                FPressReplies = ComSetForm->GetRepliesSeen();
            }
            if (!Polling()) {
                FPressWaiting = false;
                NoteSkippedRecord();
            }
            return;
        }
    }
    AcquireRecord();
}

void TFormMain::TakeWaitingPress()
{
    if (FClearing)
        return; // the next display tick after the clear takes it
    if (ShowsFreshReadings()) {
        FPressWaiting = false;
        AcquireRecord();
    } else if (!Polling() || PressUnanswered()) {
        FPressWaiting = false; // the next reading never came: the device fell silent
        NoteSkippedRecord();
    }
}

bool TFormMain::PressUnanswered() const
{
    const Cardinal unanswered = ComSetForm->GetUnansweredCount() - FPressUnanswered;
    return (ComSetForm->UnansweredSince(FPressRequests) &&
            ComSetForm->GetRepliesSeen() == FPressReplies) ||
           unanswered >= 3;
}

bool TFormMain::Polling() const
{
    return ComSetForm != nullptr && ComSetForm->ReadTimer->GetEnabled() &&
           ShowTimer->GetEnabled();
}

void TFormMain::NoteSkippedRecord()
{
    RecordSkipped = true;
    FSkipNoteTick = GetTickCount64();
    SetCaption(StatusCaption());
}

// The designed test for a row, SN read as text, raised for an SN another
// program stored that the integer field cannot read (2.5, 'abc') and
// stopped at a Null: the buttons delete rows whatever SN holds.
void TFormMain::Button5Click(TObject*)
{
    DeleteRecords(false);
}

void TFormMain::Button8Click(TObject*)
{
    DeleteRecords(true);
}

// The current row in one transaction of the connection: a refusal (another
// program holding the file) leaves the row, and the box names the file.
// One row by its rowid takes milliseconds, so it stays on this thread.
void TFormMain::DeleteRecords(bool all)
{
    if (FClearing)
        return; // the clear under way takes this row too
    FLargestSerial = -1; // read again: the next record follows what stays
    if (ADOTable1->IsEmpty())
        return;
    if (all) {
        ClearAllRecords();
        return;
    }
    ADOTable1->DisableControls();
    try {
        ADOConnection1->BeginTrans();
        try {
            ADOTable1->Delete();
            ADOConnection1->CommitTrans();
        } catch (...) {
            ADOConnection1->RollbackTrans();
            throw;
        }
    } catch (const EDatabaseError& e) {
        ADOTable1->EnableControls();
        RaiseNamingDatabaseFile(e);
    } catch (...) {
        ADOTable1->EnableControls();
        throw;
    }
    ADOTable1->EnableControls();
}

// Every row goes in one DELETE (SQLite frees the table's pages instead of
// visiting its rows) on a connection of its own in another thread, while
// this thread goes on handling the window's events and paints: row by row
// here, a million rows held the window 13.6 s in WAL and 19 s in
// rollback-journal mode. One statement is one transaction: a refusal
// (another program holding the file past the busy timeout) changes
// nothing, and the box names the file. Meanwhile what would write or walk
// the table takes no input (HoldRecordInput), and an acquisition that falls
// due waits for the end; the grid follows once, at the end.
//
// The end comes as a message when the statement ends, whatever loop runs
// then: a window opened meanwhile (the limit window, a box) keeps this
// click's loop until it closes, and the records that fall due while it
// stays open are made all the same.
void TFormMain::ClearAllRecords()
{
    ADOTable1->CheckBrowseMode();
    HoldRecordInput(true);
    ADOTable1->DisableControls();
    ReleasingClearHoldOnFailure([&] {
        FClearAside = ADOConnection1->StartAside("DELETE FROM DataTab", [window = GetHandle()] {
            PostMessage(window, WM_RECORDSCLEARED, 0, 0);
        });
    });
    // The click returns once the clear has ended, as before: a close meanwhile
    // ends the program after it.
    while (FClearAside) {
        if (FClearAside->Wait(TADOConnection::WaitSliceMs)) {
            EndClear();
            break;
        }
        Application->ProcessMessages();
        UpdateAllWindows();
    }
}

void TFormMain::WMRecordsCleared(TMessage&)
{
    EndClear();
}

void TFormMain::EndClear()
{
    if (!FClearAside || !FClearAside->Wait(0))
        return; // handled already, or a later clear still runs
    const std::unique_ptr<TSqliteWriteAside> aside = std::move(FClearAside);
    ReleasingClearHoldOnFailure([&] {
        aside->Result();
        ADOTable1->Refresh();
    });
    ReleaseClearHold();
}

// A refusal gives the hold back, and its box names the file.
void TFormMain::ReleasingClearHoldOnFailure(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EDatabaseError& e) {
        ReleaseClearHold();
        RaiseNamingDatabaseFile(e);
    } catch (...) {
        ReleaseClearHold();
        throw;
    }
}

void TFormMain::ReleaseClearHold()
{
    ADOTable1->EnableControls();
    HoldRecordInput(false);
}

// The controls that write or walk the record table: the grid, both delete
// buttons, the manual acquisition and the export. Each gets back the state
// it had.
void TFormMain::HoldRecordInput(bool hold)
{
    TWinControl* const controls[] = {DBGridEh1, Button5, Button8, Button9, Button1};
    static_assert(std::size(controls) == std::tuple_size_v<decltype(FEnabledBeforeClear)>);
    FClearing = hold;
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        if (hold)
            FEnabledBeforeClear[i] = controls[i]->GetEnabled();
        controls[i]->SetEnabled(hold ? false : FEnabledBeforeClear[i]);
    }
}
