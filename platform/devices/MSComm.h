#pragma once
// TMSComm: the serial-port control the device link drives, with the members
// and behaviour of the communications control it was designed around, on a
// real serial port (or a pseudo-terminal) of this machine.
//
//   MSComm1->SetCommPort(3);             // /dev/ttyS2, or SetCommPortName("/dev/ttyUSB0")
//   MSComm1->SetSettings("19200,E,8,1");
//   MSComm1->SetInputMode(comInputModeBinary);
//   MSComm1->SetPortOpen(true);          // raises ECommError when it cannot be opened
//   MSComm1->SetOutput(VarArrayOfBytes(frame));
//   ... OnComm: CommEvent() == comEvReceive, InBufferCount() bytes wait ...
//   Variant bytes = MSComm1->GetInput();  // all waiting bytes, removed
//
// Events come from the event loop of the thread that made the control (the GUI
// thread); the control runs no thread of its own. OnComm is raised:
//
// | CommEvent          | when                                                        |
// |--------------------|-------------------------------------------------------------|
// | comEvReceive       | bytes arrived and at least RThreshold wait (RThreshold > 0) |
// | comEvSend          | the transmit buffer fell below SThreshold (SThreshold > 0)  |
// | comEventRxOver     | bytes arrived with InBufferSize already waiting: dropped    |
// | comEventTxFull     | an Output did not fit in OutBufferSize: nothing was sent    |
// | comEventDeviceLost | the port went away (adapter unplugged, pseudo-terminal      |
// |                    | closed): the control has closed; waiting bytes stay readable |

#include "platform/classes/Component.h"
#include "platform/classes/Events.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <memory>
#include <vector>

// Errors of the control: a malformed setting, a port that cannot be opened,
// an operation the port's state does not allow.
STATION_DECLARE_EXCEPTION(ECommError, EOleError);

// CommEvent: communication events ...
inline constexpr SmallInt comEvSend = 1;
inline constexpr SmallInt comEvReceive = 2;
inline constexpr SmallInt comEvCTS = 3;
inline constexpr SmallInt comEvDSR = 4;
inline constexpr SmallInt comEvCD = 5;
inline constexpr SmallInt comEvRing = 6;
inline constexpr SmallInt comEvEOF = 7;
// ... and errors. Linux's serial layer reports no framing, parity or break
// errors to the control, so those codes are never raised; they are kept for
// code that names them.
inline constexpr SmallInt comEventBreak = 1001;
inline constexpr SmallInt comEventFrame = 1004;
inline constexpr SmallInt comEventOverrun = 1006;
inline constexpr SmallInt comEventRxOver = 1008;
inline constexpr SmallInt comEventRxParity = 1009;
inline constexpr SmallInt comEventTxFull = 1010;
// The port vanished while open. The control this one stands in for had no
// code for it; this one closes the port and says so.
inline constexpr SmallInt comEventDeviceLost = 1100;

// Handshaking.
inline constexpr Integer comNone = 0;
inline constexpr Integer comXOnXoff = 1;
inline constexpr Integer comRTS = 2;
inline constexpr Integer comRTSXOnXOff = 3;

// InputMode.
inline constexpr Integer comInputModeText = 0;
inline constexpr Integer comInputModeBinary = 1;

// A Settings string taken apart: "baud,P,D,S".
struct TCommSettings {
    Integer BaudRate = 9600; // bits per second, > 0
    Char Parity = 'N';       // 'N', 'O', 'E', 'M' (mark) or 'S' (space)
    Integer DataBits = 8;    // 7 or 8
    Integer StopBits = 1;    // 1 or 2
};

// Parses "baud,P,D,S" (blanks around the fields allowed, parity letters in
// either case). Raises ECommError naming the value and the field at fault.
TCommSettings ParseCommSettings(const String& Settings);

// The device a port number opens: COMn is /dev/ttyS<n-1>.
String CommPortPath(Integer CommPort);

class TMSCommPort;

class TMSComm : public TComponent {
    STATION_CLASS(TMSComm, TComponent)

public:
    explicit TMSComm(TComponent* AOwner);
    ~TMSComm() override;

    static void Publish(TPublisher<TMSComm>& p);

    // Port number 1 .. 255; raises while the port is open or out of range.
    SmallInt GetCommPort() const { return FCommPort; }
    void SetCommPort(SmallInt Value);
    // A system name ("ttyUSB0") or a path; when not empty it wins over CommPort.
    // Raises while the port is open.
    const String& GetCommPortName() const { return FCommPortName; }
    void SetCommPortName(const String& Value);
    // The device the next opening uses.
    String GetPortPath() const;

    // "baud,P,D,S"; a malformed value raises and changes nothing. Applies at
    // once to an open port.
    const String& GetSettings() const { return FSettingsText; }
    void SetSettings(const String& Value);

    // Setting true opens the port with the current settings and raises
    // ECommError when it cannot be opened (missing, busy, no permission) or
    // is open already; setting false closes it and empties both buffers.
    bool GetPortOpen() const;
    void SetPortOpen(bool Value);

    Integer GetHandshaking() const { return FHandshaking; }
    void SetHandshaking(Integer Value);
    // Receive and transmit buffer sizes in bytes; fixed while the port is open.
    Integer GetInBufferSize() const { return FInBufferSize; }
    void SetInBufferSize(Integer Value);
    Integer GetOutBufferSize() const { return FOutBufferSize; }
    void SetOutBufferSize(Integer Value);
    // Bytes one Input read takes; 0 takes all.
    Integer GetInputLen() const { return FInputLen; }
    void SetInputLen(Integer Value);
    // comInputModeText: Input answers a string; comInputModeBinary: a byte array.
    Integer GetInputMode() const { return FInputMode; }
    void SetInputMode(Integer Value);
    // Waiting bytes that raise comEvReceive; 0 raises none. 1 unless a form
    // description says otherwise, since the device link relies on the event.
    Integer GetRThreshold() const { return FRThreshold; }
    void SetRThreshold(Integer Value);
    Integer GetSThreshold() const { return FSThreshold; }
    void SetSThreshold(Integer Value);
    // Modem lines asserted while open; a line the port does not have (a
    // pseudo-terminal has none) is left alone.
    bool GetDTREnable() const { return FDTREnable; }
    void SetDTREnable(bool Value);
    bool GetRTSEnable() const { return FRTSEnable; }
    void SetRTSEnable(bool Value);

    // Received bytes waiting; 0 when the port is closed and nothing waits.
    // Setting 0 discards them.
    Integer GetInBufferCount();
    void SetInBufferCount(Integer Value);
    Integer GetOutBufferCount() const;
    // Takes the waiting bytes (InputLen of them when set) out of the buffer: a
    // byte array indexed from 0 in binary mode, a string in text mode.
    Variant GetInput();
    // Sends exactly these bytes, in order: a byte array, or a string's bytes.
    // Raises ECommError when the port is closed or the value is neither.
    void SetOutput(const Variant& Value);
    SmallInt GetCommEvent() const { return FCommEvent; }

    TNotifyEvent OnComm;

private:
    friend class TMSCommPort;

    void ApplySettings();
    void CheckClosed(const char* Property) const;
    // Called from the event loop by the port.
    void DataReceived();
    void BytesSent();
    void PortError(SmallInt Event, bool Lost);
    // Moves what the port has read into the receive buffer; false when bytes
    // had to be dropped for want of room.
    bool DrainPort();
    void FireComm(SmallInt Event);
    // Raises the event from the event loop, for events found outside it (in a
    // property read or an Output), as the driver would report them.
    void PostComm(SmallInt Event);

    std::unique_ptr<TMSCommPort> FPort; // the Qt side
    SmallInt FCommPort = 1;
    String FCommPortName;
    String FSettingsText = "9600,N,8,1";
    TCommSettings FSettings;
    Integer FHandshaking = comNone;
    Integer FInBufferSize = 1024; // bytes
    Integer FOutBufferSize = 512; // bytes
    Integer FInputLen = 0;        // bytes per Input; 0 all
    Integer FInputMode = comInputModeText;
    Integer FRThreshold = 1; // bytes
    Integer FSThreshold = 0; // bytes
    bool FDTREnable = true;
    bool FRTSEnable = false;
    std::vector<Byte> FInBuffer; // received, not yet taken by Input
    SmallInt FCommEvent = 0;
    bool FPulling = false; // DrainPort is reading what the system holds
};

// Where an exception raised by an OnComm handler goes. The event comes from
// the event loop, which must not unwind, so the control catches it and calls
// this handler inside the catch block (std::current_exception() is the
// exception). The application installs its exception handler here; without
// one the message goes to standard error.
void SetCommExceptionHandler(TNotifyEvent Handler);
