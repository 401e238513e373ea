#pragma once
// The device-link window: owns the station's serial port, finds the device by
// trying every baud rate and framing on every listed port, polls it at the
// read interval, sends the writes waiting in the mailboxes instead of a poll,
// and lets the operator change the device's address, baud rate and framing.
//
// States: idle (both timers off), detecting (ComInitTimer), linked
// (ReadTimer). Hiding the window changes none of them: once linked, the
// read timer polls until the device goes away (the port is lost, or a
// write finds it closed): then one box says so, and the window is idle and
// not connected ("****") again, so the next showing detects anew.

#include "app/Modbus.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/devices/MSComm.h"

#include <array>
#include <vector>

// Entry i: baud rate i / 6 of 9600, 19200, 38400, 57600, 115200, 4800, then
// framing i % 6 of N,8,2 O,8,1 E,8,1 N,8,1 O,8,2 E,8,2 ("19200,E,8,1" is 8).
constexpr Integer SerialSettingCount = 36;
extern const std::array<String, SerialSettingCount> SerialSettingTable;

// The read timer's period for a read interval in milliseconds: truncated
// toward zero within 1 .. 2^32 - 1, so polling never stops for a value
// below 1 ms (an interval of 0 would never tick again).
Cardinal ReadTimerInterval(Single ReadIntervalMs);

// The last reading is current at `NowMs` (GetTickCount64): no request sent
// after it has gone unanswered, and the next one is not overdue by the
// line's own timing: due one poll cycle after the last (ReadingTick), the
// time a poll's answer takes on the line (the reply timeout) or one read
// period when that is longer, with a late tick of a read period, and at
// least LateTickMs, on top. How long the last reading took is no measure:
// one answer trickled in over seconds would keep a device fallen silent
// after it current as long. A reading that is not current is no refusal:
// a press waits for the next one (TFormMain::Button9Click).
bool ReadingIsCurrent(UInt64 NowMs);
constexpr UInt64 LateTickMs = 100;

// Work buffer of one drain step: a backlog larger than this is parsed in parts.
constexpr Integer DrainPartSize = 512;

// How long a request waits for its reply before the read timer sends the
// next one: the exchange's time on the line at `Settings` (the request, and
// a reply of 5 + 4 * ProbeCount bytes), but at least half the read timer's
// period, so that a tick that comes right after another one (late ticks
// run together after a modal box) never sends over an answer on its way.
Cardinal ReplyTimeoutMs(const String& Settings, Integer RequestBytes, Integer Probes,
                        Cardinal ReadPeriodMs);
// The time `Bytes` take on the line at `Settings` (start, data, parity and
// stop bits), rounded up to whole milliseconds.
Cardinal LineTimeMs(const String& Settings, Int64 Bytes);

class TComSetForm : public TForm {
    STATION_CLASS(TComSetForm, TForm)

public:
    explicit TComSetForm(TComponent* AOwner);
    static void Publish(TPublisher<TComSetForm>& p);

    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label7 = nullptr;  // address
    TLabel* Label8 = nullptr;  // framing
    TLabel* Label9 = nullptr;  // baud rate
    TLabel* Label76 = nullptr; // port
    TEdit* EditAddr = nullptr; // "****" until the device has been found
    TComboBox* CBComN = nullptr;
    TComboBox* CBBaudRate = nullptr; // item index = the device's baud index
    TComboBox* ComboBox1 = nullptr;  // item index = the device's framing index
    TButton* Button2 = nullptr;      // restart the detection
    TButton* Button3 = nullptr;      // write the address
    TButton* Button4 = nullptr;      // write the baud index
    TButton* Button1 = nullptr;      // write the framing index
    TMSComm* MSComm1 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TTimer* ComInitTimer = nullptr;
    TTimer* ReadTimer = nullptr;

    // The device map's ports (their paths) into Strings.
    void CrnGetCommPortList(TStrings* Strings);
    void ComSendBuff(const Byte* Data, Integer N);
    void SendReadRequest(Word FirstRegister, Word Count, Byte Address);
    void SendWriteSingle(Word Register, Word Value, Byte Address);
    void SendWriteMultiple(Word Register, DeviceValue First, DeviceValue Second, DeviceValue Third,
                           Byte Address);
    // Applies SerialSettingTable[SearchIndex] and sends the parameter query.
    void ApplySerialSetting();
    // Drops the input waiting at the port, then sends the parameter query.
    void SendParameterQuery();
    // Opens the port CBComN names, or the first openable one after it; false
    // (after the port box) when none opens.
    bool OpenSelectedPort();

    void FormShow(TObject* Sender);
    void ComInitTimerTimer(TObject* Sender);
    void ReadTimerTimer(TObject* Sender);
    void MSComm1Comm(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button1Click(TObject* Sender);

    // Sizes of the parts the last drain step took, in order (empty: none).
    const std::vector<Integer>& GetLastDrain() const { return FLastDrain; }
    // How long a poll's answer may take at the port's setting (ReplyTimeoutMs).
    Cardinal PollReplyTimeout() const;
    // Requests sent so far (wraps), and those sent when the last reading
    // came: a waiting press or a reading asks about the requests after them.
    Cardinal GetRequestsSent() const { return FRequestsSent; }
    Cardinal GetReadingRequests() const { return FReadingRequests; }
    // A request sent after the first `Requests` had its reply timeout pass
    // with no answer from the device: it fell silent, or answers only noise.
    bool UnansweredSince(Cardinal Requests) const;
    // Requests left unanswered so far, and frames the device answered while
    // linked (both wrap).
    Cardinal GetUnansweredCount() const { return FUnansweredCount; }
    Cardinal GetRepliesSeen() const { return FRepliesSeen; }

private:
    void SetCaptions();
    void StopBox(const char* Chinese, const char* ChineseTitle, const char* English,
                 const char* EnglishTitle);
    void StartDetection();
    void ReceiveStep();
    // Drains RxFifo in parts of at most DrainPartSize bytes, each parsed
    // alone, when more than 6 bytes wait; false when nothing was taken.
    // Asked: what the requests of this state ask for (the detection sends
    // only the parameter query, the linked state polls).
    bool DrainStep(TReadReplyKind Asked);
    void SendPoll();
    // Sends the mailboxes' write or the poll, as one read tick does.
    void SendNextRequest();
    bool RequestOutstanding() const;
    // The bytes waiting begin the device's reply and the rest is still on
    // its way: the drain leaves them, and no request goes over them.
    bool ReplyStillComing();
    // How long the request sent last waits for its reply (ReplyTimeoutMs).
    Cardinal ReplyTimeout() const;
    // The port went away: polling and detection stop, the window is not
    // connected again, and one box says so.
    void LinkLost();

    std::array<Byte, DrainPartSize> FPart{}; // the last part taken
    bool FLastRejected = true;               // the parser's word on it
    bool FDeviceReplied = false;             // the last drain held a frame from the device
    std::vector<Integer> FLastDrain;
    bool FAwaitingReply = false; // a request went and its reply has not come
    bool FReplyComing = false;   // part of its reply is here, the rest on its way
    Integer FUnfinishedBytes = 0; // what the last tick found of it
    UInt64 FRequestTick = 0;     // when it went (ms)
    Integer FRequestBytes = 0;   // its size
    Cardinal FRequestsSent = 0;  // requests so far, the last one's number (wraps)
    Cardinal FUnanswered = 0;    // the number of the last one left unanswered (0: none)
    Cardinal FReadingRequests = 0; // FRequestsSent when the last reading came
    Cardinal FUnansweredCount = 0;
    Cardinal FRepliesSeen = 0;
};

extern TComSetForm* ComSetForm;
