#include "app/ComSet.h"

#include "app/Fifo.h"
#include "app/SharedState.h"
#include "platform/controls/Application.h"
#include "platform/graphics/Graphics.h"
#include "platform/devices/Registry.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>
#include <memory>

TComSetForm* ComSetForm = nullptr;

const std::array<String, SerialSettingCount> SerialSettingTable = [] {
    static const char* const bauds[] = {"9600", "19200", "38400", "57600", "115200", "4800"};
    static const char* const framings[] = {"N,8,2", "O,8,1", "E,8,1", "N,8,1", "O,8,2", "E,8,2"};
    std::array<String, SerialSettingCount> table;
    for (Integer i = 0; i < SerialSettingCount; ++i)
        table[i] = String(bauds[i / 6]) + "," + framings[i % 6];
    return table;
}();

Cardinal ReadTimerInterval(Single ReadIntervalMs)
{
    constexpr double longest = 4294967295.0;
    if (!(ReadIntervalMs >= 1.0f)) // NaN too
        return 1;
    return static_cast<Cardinal>(std::min<double>(std::trunc(ReadIntervalMs), longest));
}

bool ReadingIsCurrent(UInt64 NowMs)
{
    const UInt64 period = ReadTimerInterval(ReadInterval);
    UInt64 cycle = period;
    if (ComSetForm != nullptr) {
        if (ComSetForm->UnansweredSince(ComSetForm->GetReadingRequests()))
            return false;
        cycle = std::max<UInt64>(cycle, ComSetForm->PollReplyTimeout());
    }
    return NowMs - ReadingTick <= cycle + std::max<UInt64>(period, LateTickMs);
}

Cardinal LineTimeMs(const String& Settings, Int64 Bytes)
{
    const TCommSettings line = ParseCommSettings(Settings);
    const Integer bitsPerByte =
        1 + line.DataBits + (line.Parity == 'N' ? 0 : 1) + line.StopBits; // with the start bit
    return static_cast<Cardinal>(
        (std::max<Int64>(Bytes, 0) * bitsPerByte * 1000 + line.BaudRate - 1) / line.BaudRate);
}

Cardinal ReplyTimeoutMs(const String& Settings, Integer RequestBytes, Integer Probes,
                        Cardinal ReadPeriodMs)
{
    const Int64 bytes = Int64(std::max(RequestBytes, 0)) + 5 + 4 * Int64(std::max(Probes, 0));
    return std::max<Cardinal>(LineTimeMs(Settings, bytes), ReadPeriodMs / 2);
}

TComSetForm::TComSetForm(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
    CrnGetCommPortList(CBComN->GetItems());
    ReadTimer->SetInterval(ReadTimerInterval(ReadInterval));
    SetCaptions();
}

void TComSetForm::Publish(TPublisher<TComSetForm>& p)
{
    STATION_FIELD(p, GroupBox2);
    STATION_FIELD(p, Label7);
    STATION_FIELD(p, Label8);
    STATION_FIELD(p, Label9);
    STATION_FIELD(p, Label76);
    STATION_FIELD(p, EditAddr);
    STATION_FIELD(p, CBComN);
    STATION_FIELD(p, CBBaudRate);
    STATION_FIELD(p, ComboBox1);
    STATION_FIELD(p, Button2);
    STATION_FIELD(p, Button3);
    STATION_FIELD(p, Button4);
    STATION_FIELD(p, Button1);
    STATION_FIELD(p, MSComm1);
    STATION_FIELD(p, ProgressBar1);
    STATION_FIELD(p, ComInitTimer);
    STATION_FIELD(p, ReadTimer);
    STATION_METHOD(p, FormShow);
    STATION_METHOD(p, ComInitTimerTimer);
    STATION_METHOD(p, ReadTimerTimer);
    STATION_METHOD(p, MSComm1Comm);
    STATION_METHOD(p, Button2Click);
    STATION_METHOD(p, Button3Click);
    STATION_METHOD(p, Button4Click);
    STATION_METHOD(p, Button1Click);
}

// ---- Captions and boxes ------------------------------------------------------------

void TComSetForm::SetCaptions()
{
    struct TCaption {
        TControl* Control;
        const char* Chinese;
        const char* English;
    };
    const TCaption captions[] = {
        {this, "设备参数设置", "Device parameter Set"},
        {GroupBox2, "设备参数设置", "Device parameter Set"},
        {Label7, "设备地址:", "Address:"},
        {Label8, "校验位:", "Check bit:"},
        {Label9, "波特率:", "Baud rate:"},
        {Label76, "串口:", "Serial:"},
        {Button3, "修改", "modify"},
        {Button1, "修改", "modify"},
        {Button4, "修改", "modify"},
        {Button2, "查询", "polling"},
    };
    if (LanguageFlag != 0 && LanguageFlag != 1)
        return;
    const bool chinese = LanguageFlag == 0;
    for (const TCaption& c : captions)
        c.Control->SetText(chinese ? c.Chinese : c.English);
    for (TLabel* label : {Label7, Label8, Label9, Label76})
        label->GetFont()->SetSize(chinese ? 11 : 8);
}

void TComSetForm::StopBox(const char* Chinese, const char* ChineseTitle, const char* English,
                          const char* EnglishTitle)
{
    if (LanguageFlag == 0)
        Application->MessageBox(Chinese, ChineseTitle, MB_ICONSTOP);
    else if (LanguageFlag == 1)
        Application->MessageBox(English, EnglishTitle, MB_ICONSTOP);
}

// ---- Port and frames -------------------------------------------------------------------

void TComSetForm::CrnGetCommPortList(TStrings* Strings)
{
    Strings->Clear();
    auto reg = std::make_unique<TRegistry>();
    auto names = std::make_unique<TStringList>();
    reg->SetRootKey(HKEY_LOCAL_MACHINE);
    reg->OpenKey("HARDWARE\\DEVICEMAP\\SERIALCOMM", true);
    reg->GetValueNames(names.get());
    for (Integer i = 0; i < names->GetCount(); ++i)
        Strings->Add(reg->ReadString(names->Get(i)));
}

void TComSetForm::ComSendBuff(const Byte* Data, Integer N)
{
    // A port that closed under us (the device went) is the lost device, not
    // an error box at every tick.
    if (!MSComm1->GetPortOpen()) {
        LinkLost();
        return;
    }
    // Address 0 is the broadcast: every device on the line would act on the
    // frame. The station speaks to one device at a time, so nothing goes there.
    if (N <= 0 || Data[0] == BroadcastAddress)
        return;
    MSComm1->SetOutput(VarArrayOfBytes(std::span<const Byte>(Data, static_cast<std::size_t>(N))));
    FAwaitingReply = MSComm1->GetPortOpen(); // not when the write found the device gone
    FRequestTick = GetTickCount64();
    FRequestBytes = N;
    if (++FRequestsSent == 0)
        FRequestsSent = 1; // 0 stands for none in FUnanswered
}

void TComSetForm::SendReadRequest(Word FirstRegister, Word Count, Byte Address)
{
    const ReadRequestFrame frame = BuildReadRequest(FirstRegister, Count, Address);
    ComSendBuff(frame.data(), static_cast<Integer>(frame.size()));
}

void TComSetForm::SendWriteSingle(Word Register, Word Value, Byte Address)
{
    const WriteSingleFrame frame = BuildWriteSingle(Register, Value, Address);
    ComSendBuff(frame.data(), static_cast<Integer>(frame.size()));
}

void TComSetForm::SendWriteMultiple(Word Register, DeviceValue First, DeviceValue Second,
                                    DeviceValue Third, Byte Address)
{
    const WriteMultipleFrame frame = BuildWriteMultiple(Register, First, Second, Third, Address);
    ComSendBuff(frame.data(), static_cast<Integer>(frame.size()));
}

void TComSetForm::SendPoll()
{
    SendReadRequest(RegProbeReadings, PollRegisterCount, static_cast<Byte>(DeviceAddress));
}

bool TComSetForm::OpenSelectedPort()
{
    if (MSComm1->GetPortOpen())
        MSComm1->SetPortOpen(false);
    for (;;) {
        const String t = CBComN->GetText();
        if (t.size() < 4) {
            StopBox("无法打开指定端口", "错误", "Unable to open the specified port", "Error");
            ComInitTimer->SetEnabled(false);
            return false;
        }
        try {
            // The device map's items are paths; "COM" and a number keeps the
            // designed port number.
            Integer number = 0;
            if (t.compare(0, 3, "COM") == 0 && TryStrToInt(t.substr(3), number)) {
                MSComm1->SetCommPortName("");
                // Out of 1 .. 255 it raises, not wraps onto another port.
                MSComm1->SetCommPort(static_cast<SmallInt>(std::clamp(number, 0, 256)));
            } else {
                MSComm1->SetCommPortName(t);
            }
            MSComm1->SetPortOpen(true);
            return true;
        } catch (const Exception&) {
            CBComN->SetItemIndex(CBComN->GetItemIndex() + 1);
        }
    }
}

void TComSetForm::ApplySerialSetting()
{
    if (MSComm1->GetPortOpen())
        MSComm1->SetPortOpen(false);
    if (SearchIndex < SerialSettingCount) {
        MSComm1->SetSettings(SerialSettingTable[SearchIndex]);
        CBBaudRate->SetItemIndex(SearchIndex / 6);
        ComboBox1->SetItemIndex(SearchIndex % 6);
    }
    MSComm1->SetInputMode(comInputModeBinary);
    MSComm1->SetPortOpen(true);
    SearchState = 1;
    SendParameterQuery();
}

void TComSetForm::SendParameterQuery()
{
    // Only the answer to this query counts: whatever is on its way already (a
    // poll's answer, a late answer to the last setting) is dropped.
    MSComm1->SetInBufferCount(0);
    RxFifo = TFifo{};
    DataArrived = false;
    const ReadRequestFrame query = ParameterQuery();
    ComSendBuff(query.data(), static_cast<Integer>(query.size()));
}

// ---- Receiving -------------------------------------------------------------------------

void TComSetForm::ReceiveStep()
{
    // The port is asked at every step, not only after its receive event: a
    // station held up by other work can run this tick before that event, and
    // a reply already at the port then counted as none.
    DataArrived = false;
    const Integer n = MSComm1->GetInBufferCount();
    if (n <= 0)
        return;
    const Variant input = MSComm1->GetInput();
    if (VarArrayDimCount(input) != 1)
        return;
    const std::span<const Byte> bytes = VarArrayBytes(input);
    const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t i = 0; i < count; ++i)
        FifoPut(RxFifo, bytes[i]);
}

bool TComSetForm::DrainStep(TReadReplyKind Asked)
{
    FLastDrain.clear();
    FDeviceReplied = false;
    FReplyComing = Asked == rrReadings && ReplyStillComing();
    if (RxFifo.Count <= 6 || FReplyComing)
        return false;
    while (RxFifo.Count > 0) {
        FPart.fill(0);
        const Integer length = std::min(RxFifo.Count, DrainPartSize);
        for (Integer i = 0; i < length; ++i)
            FPart[i] = FifoGet(RxFifo);
        // Only the device's own answer to a poll holds readings: one from
        // 255 is a late answer to a parameter query of the detection.
        const bool poll = Asked == rrReadings && FPart[0] == DeviceAddress;
        const Cardinal readings = ReadingReplies;
        FLastRejected =
            ParseReply(FPart.data(), static_cast<Word>(length), poll ? rrReadings : rrParameters);
        if (ReadingReplies != readings) {
            ReadingTick = GetTickCount64();
            FReadingRequests = FRequestsSent;
        }
        FDeviceReplied =
            FDeviceReplied ||
            (!FLastRejected && (FPart[0] == DeviceAddress || FPart[0] == ParameterQueryAddress));
        FLastDrain.push_back(length);
    }
    return true;
}

bool TComSetForm::ReplyStillComing()
{
    std::array<Byte, 3> head{};
    const Integer available = std::min<Integer>(RxFifo.Count, head.size());
    for (Integer i = 0; i < available; ++i)
        head[i] = RxFifo.Buffer[(RxFifo.ReadIndex + i) % FifoSize];
    const Integer length = AnnouncedReplyLength(head.data(), available);
    const Integer before = FUnfinishedBytes;
    FUnfinishedBytes = 0;
    if (!FAwaitingReply || available == 0 || head[0] != DeviceAddress ||
        (available == static_cast<Integer>(head.size()) && length <= RxFifo.Count))
        return false;
    // A reply from the device has begun and not all of it is here: at a slow
    // setting a long one takes several ticks to arrive. It is waited for
    // within its time on the line, and after that while it still grows from
    // one tick to the next (a device's turnaround, an adapter's latency). A
    // reply that stopped coming before it was whole is parsed as it is (and
    // refused), as is one that only began after its time.
    FUnfinishedBytes = RxFifo.Count;
    const Cardinal lineMs = LineTimeMs(MSComm1->GetSettings(), Int64(FRequestBytes) + length);
    return GetTickCount64() - FRequestTick < std::max(lineMs, ReplyTimeout()) ||
           (before > 0 && RxFifo.Count > before);
}

Cardinal TComSetForm::ReplyTimeout() const
{
    return ReplyTimeoutMs(MSComm1->GetSettings(), FRequestBytes, ProbeCount,
                          ReadTimer->GetInterval());
}

bool TComSetForm::UnansweredSince(Cardinal Requests) const
{
    // The numbers wrap: later means a positive distance.
    return FUnanswered != 0 && static_cast<Integer>(FUnanswered - Requests) > 0;
}

Cardinal TComSetForm::PollReplyTimeout() const
{
    return ReplyTimeoutMs(MSComm1->GetSettings(), static_cast<Integer>(BuildPoll(1).size()),
                          ProbeCount, ReadTimer->GetInterval());
}

void TComSetForm::MSComm1Comm(TObject*)
{
    if (MSComm1->GetCommEvent() == comEventDeviceLost) {
        LinkLost();
        return;
    }
    DataArrived = true;
}

void TComSetForm::LinkLost()
{
    const bool active = ReadTimer->GetEnabled() || ComInitTimer->GetEnabled();
    ReadTimer->SetEnabled(false);
    ComInitTimer->SetEnabled(false);
    if (MSComm1->GetPortOpen())
        MSComm1->SetPortOpen(false);
    if (!active)
        return; // idle already: nothing was running on the port
    // Nothing of the old link carries over to the next one: its bytes, its
    // outstanding request, and writes the operator asked of that device.
    RxFifo = TFifo{};
    DataArrived = false;
    FAwaitingReply = false;
    FReplyComing = false;
    FUnfinishedBytes = 0;
    WriteSinglePending = false;
    WriteSingleRetries = 0;
    WriteMultiplePending = false;
    WriteMultipleRetries = 0;
    EditAddr->SetText("****");
    ProgressBar1->SetPosition(0);
    DeviceLost = true;
    StaleReadings = ReadingReplies; // what came before the loss is never recorded
    StopBox("与设备的连接已断开", "错误", "The connection to the device was lost", "Error");
}

// ---- Detection -----------------------------------------------------------------------

void TComSetForm::StartDetection()
{
    SearchIndex = 0;
    ApplySerialSetting();
    ComInitTimer->SetEnabled(true);
    ReadTimer->SetEnabled(false);
}

void TComSetForm::FormShow(TObject*)
{
    SetCaptions();
    if (EditAddr->GetText() != "****")
        return;
    CrnGetCommPortList(CBComN->GetItems());
    CBComN->SetItemIndex(0);
    Button2Click(this);
}

void TComSetForm::Button2Click(TObject*)
{
    if (OpenSelectedPort()) {
        StartDetection();
        return;
    }
    // No openable port: the box said so. Nothing to detect on, and nothing
    // to poll on either: the port is closed.
    ReadTimer->SetEnabled(false);
}

void TComSetForm::ComInitTimerTimer(TObject*)
{
    if (!MSComm1->GetPortOpen()) {
        LinkLost(); // the port went between two ticks
        return;
    }
    ReceiveStep();
    if (DrainStep(rrParameters) && !FLastRejected) {
        const TParameterAnswer answer = ReadParameterAnswer(FPart.data(), FLastDrain.back());
        if (answer.Valid && answer.BaudIndex * 6 + answer.FramingIndex == SearchIndex) {
            ComInitTimer->SetEnabled(false);
            DeviceAddress = answer.Address;
            EditAddr->SetText(IntToStr(DeviceAddress));
            CBBaudRate->SetItemIndex(answer.BaudIndex);
            ComboBox1->SetItemIndex(answer.FramingIndex);
            DeviceLost = false;
            ReadTimer->SetEnabled(true);
            SendPoll();
            return;
        }
        if (answer.Valid)
            return; // another setting's answer: this one is tried on
    }

    if (SearchState == 0)
        ++SearchIndex;
    if (SearchIndex >= SerialSettingCount) {
        SearchIndex = 0;
        ++SearchPort;
        if (SearchPort < CBComN->GetItems()->GetCount()) {
            CBComN->SetItemIndex(CBComN->GetItemIndex() + 1);
            if (!OpenSelectedPort())
                return;
        } else {
            SearchPort = 0;
            ComInitTimer->SetEnabled(false);
            StopBox("设备未正确连接", "警告", "The device is not connected correctly", "warning");
        }
    }

    Integer position = ProgressBar1->GetPosition() + 1;
    ProgressBar1->SetPosition(position >= 100 ? 0 : position);

    switch (SearchState) {
    case 1:
        SearchState = 2;
        break;
    case 2:
        SendParameterQuery();
        SearchState = 3;
        break;
    case 3:
        SendParameterQuery();
        SearchState = 0;
        break;
    default:
        try {
            ApplySerialSetting();
        } catch (const ECommError&) {
            LinkLost(); // the port no longer opens: gone, not a box per setting
        }
        break;
    }
}

// ---- Linked ----------------------------------------------------------------------------

void TComSetForm::ReadTimerTimer(TObject*)
{
    ReadTimer->SetInterval(ReadTimerInterval(ReadInterval));
    ReceiveStep();
    DrainStep(rrReadings);
    if (FDeviceReplied) {
        FAwaitingReply = false;
        ++FRepliesSeen;
    }
    if (!RequestOutstanding() && !FReplyComing) {
        if (FAwaitingReply) { // its timeout passed with no answer
            FUnanswered = FRequestsSent;
            ++FUnansweredCount;
        }
        // Nothing received so far answers the request about to go: what is
        // left (an exception answer, too short for the drain; the end of an
        // answer cut short) would come before its answer and spoil it, and
        // the end of that one the next, and so on.
        RxFifo = TFifo{};
        MSComm1->SetInBufferCount(0);
        SendNextRequest();
    }
    if (!ReadTimer->GetEnabled())
        return; // the device went during the send: the link is down
    ProgressBar1->SetPosition(100);
    if (CloseAfterPoll)
        Close();
}

bool TComSetForm::RequestOutstanding() const
{
    return FAwaitingReply && GetTickCount64() - FRequestTick < ReplyTimeout();
}

void TComSetForm::SendNextRequest()
{
    const Byte address = static_cast<Byte>(DeviceAddress);
    if (WriteSinglePending) {
        SendWriteSingle(WriteSingleRegister, WriteSingleValue, address);
        if (++WriteSingleRetries >= 5) {
            WriteSingleRetries = 0;
            WriteSinglePending = false;
        }
    } else if (WriteMultiplePending) {
        SendWriteMultiple(static_cast<Word>(WriteMultipleRegister), WriteMultipleValues[0],
                          WriteMultipleValues[1], WriteMultipleValues[2], address);
        if (++WriteMultipleRetries >= 5) {
            WriteMultipleRetries = 0;
            WriteMultiplePending = false;
        }
    } else {
        WriteSingleRetries = 0;
        WriteMultipleRetries = 0;
        SendPoll();
    }
}

// ---- Parameter buttons -------------------------------------------------------------------

void TComSetForm::Button3Click(TObject*)
{
    const Integer address = StrToInt(EditAddr->GetText());
    WriteSingleRegister = RegDeviceAddress;
    WriteSingleValue = static_cast<Word>(address & 0xFFFF);
    WriteSinglePending = true;
}

void TComSetForm::Button4Click(TObject*)
{
    const Integer index = CBBaudRate->GetItemIndex();
    if (index < 0)
        return; // typed text selects nothing: there is no index to send
    WriteSingleRegister = RegBaudIndex;
    WriteSingleValue = static_cast<Word>(index);
    WriteSinglePending = true;
}

void TComSetForm::Button1Click(TObject*)
{
    const Integer index = ComboBox1->GetItemIndex();
    if (index < 0)
        return;
    WriteSingleRegister = RegFramingIndex;
    WriteSingleValue = static_cast<Word>(index);
    WriteSinglePending = true;
}
