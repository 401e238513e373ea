/*
 * Drives a serial port through QSerialPort and reports to the program through one event, OnComm,
 * whose code is left in FCommEvent. TMSCommPort owns the QSerialPort and passes its signals on to
 * TMSComm. Received bytes go through DrainPort into FInBuffer, where GetInput takes them; output
 * goes to QSerialPort's own write buffer. DataReceived and BytesSent fire the event directly,
 * while a buffer overflow found by a property access is queued, so that the accessing code goes on
 * first. ApplySettings hands the line settings over, both before opening and when they change on
 * an open port.
 */
#include "platform/devices/MSComm.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <cstdio>

#include <sys/ioctl.h>

namespace {

// One handler shared by all controls. As a local static it is built on first use, so it does not
// depend on the order in which other statics are set up.
TNotifyEvent& CommExceptionHandler()
{
    static TNotifyEvent handler;
    return handler;
}

[[noreturn]] void RaiseBadSettings(const String& settings, const char* problem)
{
    throw ECommError(Format("Invalid Settings '%s': %s (expected baud,parity,data bits,stop "
                            "bits such as 9600,N,8,1)",
                            {settings, problem}));
}

// The fields of "baud,P,D,S" with the blanks around them removed.
std::vector<String> SettingsFields(const String& settings)
{
    // "9600,N,8,1" gives four fields, and a trailing comma adds an empty fifth, which the caller's
    // count then refuses. Without a further comma the length is huge, and substr stops at the end
    // of the text.
    std::vector<String> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = settings.find(',', start);
        fields.push_back(Trim(settings.substr(start, comma - start)));
        if (comma == String::npos)
            return fields;
        start = comma + 1;
    }
}

// At most nine digits, so the value stays below 1000000000: std::stol cannot overflow and the
// result fits 32 bits.
bool IsDecimal(const String& text)
{
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ParseCommSettings lets through N, O, E, M and S, so the default stands for N.
QSerialPort::Parity QtParity(Char parity)
{
    switch (parity) {
    case 'O':
        return QSerialPort::OddParity;
    case 'E':
        return QSerialPort::EvenParity;
    case 'M':
        return QSerialPort::MarkParity;
    case 'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

QSerialPort::FlowControl QtFlowControl(Integer handshaking)
{
    switch (handshaking) {
    case comXOnXoff:
        return QSerialPort::SoftwareControl;
    case comRTS:
    case comRTSXOnXOff:
        return QSerialPort::HardwareControl; // the line cannot do both
    default:
        return QSerialPort::NoFlowControl;
    }
}

// The path is resolved first, so a link that points into /dev/pts counts too. A path that does not
// exist resolves to an empty string and gives false.
bool IsPseudoTerminal(const QString& path)
{
    return QFileInfo(path).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"));
}

} // namespace

// Works on a local result and raises at the first bad field, so a caller that assigns the result
// keeps its old settings on failure. Parity may be given in lower case.
TCommSettings ParseCommSettings(const String& Settings)
{
    const std::vector<String> fields = SettingsFields(Settings);
    if (fields.size() != 4)
        RaiseBadSettings(Settings, "four fields are needed");
    TCommSettings result;
    // IsDecimal must come first: std::stol would throw its own exception on text without digits.
    if (!IsDecimal(fields[0]) || std::stol(fields[0]) <= 0)
        RaiseBadSettings(Settings, "the baud rate is not a positive number");
    result.BaudRate = Integer(std::stol(fields[0]));
    const String parity = UpperCase(fields[1]);
    if (parity.size() != 1 || String("NOEMS").find(parity[0]) == String::npos)
        RaiseBadSettings(Settings, "the parity is not N, O, E, M or S");
    result.Parity = parity[0];
    if (fields[2] != "7" && fields[2] != "8")
        RaiseBadSettings(Settings, "the data bits are not 7 or 8");
    result.DataBits = fields[2][0] - '0';
    if (fields[3] != "1" && fields[3] != "2")
        RaiseBadSettings(Settings, "the stop bits are not 1 or 2");
    result.StopBits = fields[3][0] - '0';
    return result;
}

// Ports count from 1, the system's devices from 0: port 1 is /dev/ttyS0.
String CommPortPath(Integer CommPort)
{
    return "/dev/ttyS" + std::to_string(CommPort - 1);
}

void SetCommExceptionHandler(TNotifyEvent Handler)
{
    CommExceptionHandler() = std::move(Handler);
}

// ---- The Qt side ---------------------------------------------------------------

class TMSCommPort {
public:
    // FSerial is also the context object of the connections, so they end with it. The owner holds
    // this object and outlives it, which keeps the FOwner pointer valid in the handlers.
    explicit TMSCommPort(TMSComm* owner) : FOwner(owner)
    {
        QObject::connect(&FSerial, &QSerialPort::readyRead, &FSerial,
                         [this] { FOwner->DataReceived(); });
        QObject::connect(&FSerial, &QSerialPort::bytesWritten, &FSerial,
                         [this](qint64) { FOwner->BytesSent(); });
        QObject::connect(&FSerial, &QSerialPort::errorOccurred, &FSerial,
                         [this](QSerialPort::SerialPortError error) { ErrorOccurred(error); });
    }

    void ErrorOccurred(QSerialPort::SerialPortError error)
    {
        if (error == QSerialPort::NoError) // clearError() says so too
            return;
        // Kept before clearError() below wipes it: open() reports through
        // this signal, and its caller asks for the reason afterwards.
        FLastError = error;
        FLastErrorText = FSerial.errorString().toStdString();
        switch (error) {
        case QSerialPort::ResourceError: // the device went away (EIO, hang-up)
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
            // An open() that fails also arrives here, with the port not open. It raises no event,
            // as SetPortOpen throws with the reason kept above.
            if (FSerial.isOpen())
                FOwner->PortError(comEventDeviceLost, true);
            break;
        default:
            // Modem-line requests a pseudo-terminal refuses, timeouts of
            // waits the control never makes: nothing the user must hear of.
            break;
        }
        FSerial.clearError();
    }

    // The reason of the last error the port reported, "" after Forget.
    String Reason() const
    {
        // A permission error can mean missing rights or a lock held by another program; the word
        // "lock" in Qt's text tells the two apart.
        if (FLastError == QSerialPort::PermissionError && FLastErrorText.find("lock") != String::npos)
            return "the port is already in use (" + FLastErrorText + ")";
        return FLastErrorText;
    }
    // Called before an attempt to open, so that Reason does not give back an older error.
    void ForgetError()
    {
        FLastError = QSerialPort::NoError;
        FLastErrorText.clear();
    }

    QSerialPort FSerial;

private:
    TMSComm* FOwner;
    QSerialPort::SerialPortError FLastError = QSerialPort::NoError;
    String FLastErrorText;
};

// ---- TMSComm -------------------------------------------------------------------

TMSComm::TMSComm(TComponent* AOwner)
    : TComponent(AOwner), FPort(std::make_unique<TMSCommPort>(this))
{
}

// Closed while the members are still whole, since a signal raised by closing would call back into
// this object.
TMSComm::~TMSComm()
{
    if (FPort->FSerial.isOpen())
        FPort->FSerial.close();
}

void TMSComm::Publish(TPublisher<TMSComm>& p)
{
    STATION_PROPERTY(p, CommPort).Default(SmallInt(1));
    STATION_PROPERTY(p, CommPortName);
    STATION_PROPERTY(p, Settings);
    STATION_PROPERTY(p, Handshaking).Default(comNone);
    STATION_PROPERTY(p, InBufferSize).Default(1024);
    STATION_PROPERTY(p, OutBufferSize).Default(512);
    STATION_PROPERTY(p, InputLen).Default(0);
    STATION_PROPERTY(p, InputMode).Default(comInputModeText);
    STATION_PROPERTY(p, RThreshold).Default(1);
    STATION_PROPERTY(p, SThreshold).Default(0);
    STATION_PROPERTY(p, DTREnable).Default(true);
    STATION_PROPERTY(p, RTSEnable).Default(false);
    STATION_EVENT(p, OnComm);
}

// Setters call this after comparing with the current value, so assigning the same value to an open
// port is accepted.
void TMSComm::CheckClosed(const char* Property) const
{
    if (GetPortOpen())
        throw ECommError(Format("%s cannot change while the port is open", {Property}));
}

void TMSComm::SetCommPort(SmallInt Value)
{
    if (Value == FCommPort)
        return;
    CheckClosed("CommPort");
    if (Value < 1 || Value > 255)
        throw ECommError(Format("Invalid port number %d (1 to 255)", {Integer(Value)}));
    FCommPort = Value;
}

// An empty name hands the choice of port back to CommPort.
void TMSComm::SetCommPortName(const String& Value)
{
    if (Value == FCommPortName)
        return;
    CheckClosed("CommPortName");
    FCommPortName = Value;
}

// CommPortName wins over CommPort. "ttyUSB0" becomes "/dev/ttyUSB0", while a name with a slash is
// used as it stands.
String TMSComm::GetPortPath() const
{
    if (FCommPortName.empty())
        return CommPortPath(FCommPort);
    return FCommPortName.find('/') == String::npos ? "/dev/" + FCommPortName : FCommPortName;
}

// Parsed before anything is stored, so invalid text leaves both the parsed settings and the text
// as they were. Both are set before ApplySettings, which reads them.
void TMSComm::SetSettings(const String& Value)
{
    FSettings = ParseCommSettings(Value);
    FSettingsText = Value;
    if (GetPortOpen())
        ApplySettings();
}

// On a closed port this only stores the values in QSerialPort, which uses them when it opens; a
// refusal raises just when the port is open.
void TMSComm::ApplySettings()
{
    QSerialPort& serial = FPort->FSerial;
    const QSerialPort::DataBits dataBits =
        FSettings.DataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8;
    const QSerialPort::StopBits stopBits =
        FSettings.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
    const bool open = serial.isOpen();
    const bool line = serial.setBaudRate(FSettings.BaudRate) && serial.setStopBits(stopBits) &&
                      serial.setFlowControl(QtFlowControl(FHandshaking));
    // Kept apart from the checks above, as a refusal of data bits or parity is forgiven on a
    // pseudo-terminal, while one of baud rate, stop bits or flow control is not.
    const bool dataBitsSet = serial.setDataBits(dataBits);
    const bool paritySet = serial.setParity(QtParity(FSettings.Parity));
    // A pseudo-terminal always carries 8 bits without parity, and the C library
    // reports a request for anything else as refused: not an error there.
    const bool applied = line && ((dataBitsSet && paritySet) ||
                                  IsPseudoTerminal(QString::fromStdString(GetPortPath())));
    if (open && !applied) {
        const String reason = serial.errorString().toStdString();
        serial.clearError();
        throw ECommError(Format("Cannot apply the settings %s to %s: %s",
                                {FSettingsText, GetPortPath(), reason}));
    }
    // A refusal forgiven above must not remain as the port's current error.
    serial.clearError();
}

// Asks QSerialPort itself, so a port closed by PortError reads as closed at once.
bool TMSComm::GetPortOpen() const
{
    return FPort->FSerial.isOpen();
}

// Closing discards the received bytes. After a lost device they stay readable until PortOpen is
// set again, to either value.
void TMSComm::SetPortOpen(bool Value)
{
    QSerialPort& serial = FPort->FSerial;
    if (!Value) {
        if (serial.isOpen())
            serial.close();
        FInBuffer.clear();
        return;
    }
    if (serial.isOpen())
        throw ECommError(Format("Port already open: %s", {GetPortPath()}));

    const String path = GetPortPath();
    serial.setPortName(QString::fromStdString(path));
    // Done before open(), so the line starts with the right settings. ForgetError follows, so that
    // the reason given below stems from this attempt.
    ApplySettings();
    FPort->ForgetError();
    // The reason is copied before ForgetError wipes it, and the port is closed before the throw,
    // so a failed opening does not leave it half open.
    const auto fail = [&](const char* fallback) {
        const String reason = FPort->Reason().empty() ? String(fallback) : FPort->Reason();
        FPort->ForgetError();
        serial.clearError();
        if (serial.isOpen())
            serial.close();
        throw ECommError(Format("Cannot open serial port %s: %s", {path, reason}));
    };
    if (!serial.open(QIODevice::ReadWrite))
        fail("the port cannot be opened");
    // What reached the line while no one had the port open is not ours.
    serial.clear(QSerialPort::Input);
    // May still hold bytes kept from a device that was lost earlier.
    FInBuffer.clear();
    serial.setDataTerminalReady(FDTREnable);
    // Under hardware flow control the driver moves RTS itself, and QSerialPort refuses a request
    // to set it.
    if (FHandshaking != comRTS && FHandshaking != comRTSXOnXOff)
        serial.setRequestToSend(FRTSEnable);
    // A pseudo-terminal refuses the modem-line requests above; that error must not linger.
    serial.clearError();
    // The device may go in the very first moments (the lost-device handler
    // closes it): the caller must not go on with a closed port.
    if (!serial.isOpen())
        fail("the device went away while the port was being opened");
    FPort->ForgetError();
}

// Unlike the buffer sizes, this may change while the port is open and takes effect at once.
void TMSComm::SetHandshaking(Integer Value)
{
    if (Value < comNone || Value > comRTSXOnXOff)
        throw ECommError(Format("Invalid Handshaking %d (0 to 3)", {Value}));
    FHandshaking = Value;
    if (GetPortOpen())
        ApplySettings();
}

// A limit that DrainPort applies to FInBuffer; nothing is allocated here.
void TMSComm::SetInBufferSize(Integer Value)
{
    if (Value == FInBufferSize)
        return;
    CheckClosed("InBufferSize");
    if (Value < 1)
        throw ECommError(Format("Invalid InBufferSize %d", {Value}));
    FInBufferSize = Value;
}

// The limit SetOutput checks against the bytes still waiting to be written.
void TMSComm::SetOutBufferSize(Integer Value)
{
    if (Value == FOutBufferSize)
        return;
    CheckClosed("OutBufferSize");
    if (Value < 1)
        throw ECommError(Format("Invalid OutBufferSize %d", {Value}));
    FOutBufferSize = Value;
}

// 0 makes GetInput return all that has arrived.
void TMSComm::SetInputLen(Integer Value)
{
    if (Value < 0)
        throw ECommError(Format("Invalid InputLen %d", {Value}));
    FInputLen = Value;
}

// Decides the form GetInput returns from the next read on; bytes already buffered are not altered.
void TMSComm::SetInputMode(Integer Value)
{
    if (Value != comInputModeText && Value != comInputModeBinary)
        throw ECommError(Format("Invalid InputMode %d (0 text, 1 binary)", {Value}));
    FInputMode = Value;
}

// 0 turns the receive event off.
void TMSComm::SetRThreshold(Integer Value)
{
    if (Value < 0)
        throw ECommError(Format("Invalid RThreshold %d", {Value}));
    FRThreshold = Value;
}

// 0 turns the send event off.
void TMSComm::SetSThreshold(Integer Value)
{
    if (Value < 0)
        throw ECommError(Format("Invalid SThreshold %d", {Value}));
    FSThreshold = Value;
}

// Kept for the next opening as well. On an open port the request may be refused, as by a
// pseudo-terminal, so the error is cleared.
void TMSComm::SetDTREnable(bool Value)
{
    FDTREnable = Value;
    if (GetPortOpen()) {
        FPort->FSerial.setDataTerminalReady(Value);
        FPort->FSerial.clearError();
    }
}

void TMSComm::SetRTSEnable(bool Value)
{
    FRTSEnable = Value;
    if (GetPortOpen()) {
        FPort->FSerial.setRequestToSend(Value);
        FPort->FSerial.clearError();
    }
}

// Moves what has arrived into FInBuffer, up to InBufferSize. False means bytes were dropped for
// lack of room, which the property reads and DataReceived report as comEventRxOver. A closed port
// gives true, so bytes kept in FInBuffer stay readable.
bool TMSComm::DrainPort()
{
    QSerialPort& serial = FPort->FSerial;
    if (!serial.isOpen())
        return true;
    // What the system holds for the port has been received, whether or not
    // the port's read event has come up in the event loop yet: a timer that
    // runs first sees it too, as the driver's receive buffer would show it.
    // The port reads it now, and the receive event it would have raised
    // comes from the event loop all the same.
    int waiting = 0;
    bool pulled = false;
    // FPulling makes DataReceived ignore the signal raised by the wait below. It also stops a
    // second wait when an error in the wait leads through PortError back into this method.
    if (!FPulling && ::ioctl(int(serial.handle()), FIONREAD, &waiting) == 0 && waiting > 0) {
        FPulling = true;
        // A timeout of 0 takes what is there without waiting.
        pulled = serial.waitForReadyRead(0);
        FPulling = false;
        if (!serial.isOpen())
            return true; // the read found the device gone (PortError)
    }
    if (serial.bytesAvailable() == 0)
        return true;
    const QByteArray data = serial.readAll();
    // The comparison keeps the unsigned subtraction from wrapping. With a size of 1024 and 1000
    // bytes held, room is 24: of 100 new bytes 24 are taken, 76 are lost and the result is false.
    const std::size_t room = FInBuffer.size() < std::size_t(FInBufferSize)
                                 ? std::size_t(FInBufferSize) - FInBuffer.size()
                                 : 0;
    const std::size_t taken = std::min(room, std::size_t(data.size()));
    FInBuffer.insert(FInBuffer.end(), data.begin(), data.begin() + taken);
    if (pulled && FRThreshold > 0 && FInBuffer.size() >= std::size_t(FRThreshold))
        PostComm(comEvReceive); // the read event these bytes would have raised
    return taken == std::size_t(data.size());
}

// Drains first, so the count includes bytes whose read event has not come up yet. An overflow is
// queued, not fired, so OnComm does not run inside the read.
Integer TMSComm::GetInBufferCount()
{
    if (!DrainPort())
        PostComm(comEventRxOver);
    return Integer(FInBuffer.size());
}

void TMSComm::SetInBufferCount(Integer Value)
{
    if (Value != 0)
        throw ECommError("InBufferCount can only be set to 0, which discards the received bytes");
    if (FPort->FSerial.isOpen())
        FPort->FSerial.clear(QSerialPort::Input); // what the system holds too
    FInBuffer.clear();
}

// Counts what QSerialPort still holds; bytes already handed to the system are no longer in it.
Integer TMSComm::GetOutBufferCount() const
{
    return GetPortOpen() ? Integer(FPort->FSerial.bytesToWrite()) : 0;
}

// Takes the oldest bytes out of FInBuffer. With InputLen 10 and 25 bytes held, three reads give
// 10, 10 and 5; with nothing held the result is empty. It works on a closed port too.
Variant TMSComm::GetInput()
{
    if (!DrainPort())
        PostComm(comEventRxOver);
    const std::size_t count =
        FInputLen == 0 ? FInBuffer.size() : std::min(FInBuffer.size(), std::size_t(FInputLen));
    const std::vector<Byte> taken(FInBuffer.begin(), FInBuffer.begin() + count);
    FInBuffer.erase(FInBuffer.begin(), FInBuffer.begin() + count);
    if (FInputMode == comInputModeBinary)
        return VarArrayOfBytes(taken);
    // Each byte becomes one char, with no conversion of character sets.
    return Variant(String(taken.begin(), taken.end()));
}

// Accepts a byte array, an array whose elements convert to bytes, or a string, sent byte for byte.
// All is gathered before the write, so a bad element sends nothing.
void TMSComm::SetOutput(const Variant& Value)
{
    if (!GetPortOpen())
        throw ECommError(Format("Output: the port %s is not open", {GetPortPath()}));
    std::vector<Byte> bytes;
    // The mask takes the array flag off the type and leaves the element type. Byte arrays are
    // copied in one go, others element by element between their own bounds.
    if (VarIsArray(Value) && (VarType(Value) & varTypeMask) == varByte) {
        const std::span<const Byte> data = VarArrayBytes(Value);
        bytes.assign(data.begin(), data.end());
    } else if (VarIsArray(Value)) {
        try {
            for (Integer i = VarArrayLowBound(Value); i <= VarArrayHighBound(Value); ++i)
                bytes.push_back(Byte(VarArrayGet(Value, i)));
        } catch (const EVariantError&) {
            throw ECommError("Output: every element of the array must be a byte (0 to 255)");
        }
    } else if (VarIsStr(Value)) {
        const String text = Value.AsString();
        bytes.assign(text.begin(), text.end());
    } else {
        throw ECommError("Output takes a byte array or a string");
    }

    QSerialPort& serial = FPort->FSerial;
    // Output is taken whole or not at all. With a size of 512 and 500 bytes waiting, 12 more fit,
    // while 20 are dropped and comEventTxFull is queued. A single output larger than OutBufferSize
    // therefore never goes out.
    if (serial.bytesToWrite() + qint64(bytes.size()) > FOutBufferSize) {
        PostComm(comEventTxFull);
        return;
    }
    serial.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // Starts sending now, as far as the system takes it, instead of at the next turn of the event
    // loop.
    serial.flush();
}

// Fires whenever new bytes arrive and the buffer holds at least RThreshold, so bytes left unread
// count again next time. The size is read after the overflow event, whose handler may have emptied
// the buffer.
void TMSComm::DataReceived()
{
    if (FPulling)
        return; // DrainPort is taking the bytes, and raises the event itself
    if (!DrainPort())
        FireComm(comEventRxOver);
    if (FRThreshold > 0 && FInBuffer.size() >= std::size_t(FRThreshold))
        FireComm(comEvReceive);
}

// With SThreshold 1 the event comes when the write buffer is empty, as 0 is the only count below
// 1.
void TMSComm::BytesSent()
{
    if (FSThreshold > 0 && FPort->FSerial.bytesToWrite() < FSThreshold)
        FireComm(comEvSend);
}

// Draining must come before close(), which discards what QSerialPort has buffered. The port is
// closed before the event, so OnComm finds PortOpen false.
void TMSComm::PortError(SmallInt Event, bool Lost)
{
    if (Lost) {
        // Keep what arrived before the port went: it is still the caller's.
        DrainPort();
        FPort->FSerial.close();
    }
    if (FPulling) // found by a property read: its caller goes on first
        PostComm(Event);
    else
        FireComm(Event);
}

// The code travels with the queued call, so several waiting events each arrive with their own.
void TMSComm::PostComm(SmallInt Event)
{
    // Queued on the port, so it is dropped if the control goes first.
    QMetaObject::invokeMethod(
        &FPort->FSerial, [this, Event] { FireComm(Event); }, Qt::QueuedConnection);
}

// The code is set before OnComm, which reads it from the control, and it is set even when no
// handler is assigned.
void TMSComm::FireComm(SmallInt Event)
{
    FCommEvent = Event;
    if (!OnComm)
        return;
    try {
        OnComm(this);
    } catch (...) {
        try {
            // Called inside the catch block, so the handler can rethrow the current exception to
            // learn what it was.
            if (CommExceptionHandler()) {
                CommExceptionHandler()(this);
            } else {
                // Rethrown to get at its type: a std::exception is printed with its message,
                // others are dropped by the outer catch.
                try {
                    throw;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "OnComm: %s\n", e.what());
                }
            }
        } catch (...) {
            // The event loop must not unwind, whatever the handler does.
        }
    }
}
