#pragma once
// The state the station's three windows share: plain variables of static
// lifetime, used directly by name on the GUI thread, with no accessors and no
// lock. They live in one TSharedState instance so their initial values stand
// in one place; each has a reference of its own name for the code that uses it.
// The receive buffer RxFifo lives with its unit (app/Fifo.h).

#include "app/Fifo.h"
#include "app/Modbus.h"
#include "platform/rtl/System.h"

#include <array>

constexpr Integer ChannelSlots = 64;     // slot k belongs to channel k + 1
constexpr Integer HoldingRegCount = 128; // registers of the largest function-3 reply

struct TSharedState {
    // Device link
    Integer DeviceAddress = 128; // address of every request; beside 255 the only reply address
    Integer ProbeCount = 4;      // byte count of the last function-3 reply / 4, 0..63
    std::array<Word, HoldingRegCount> HoldingRegs{}; // last function-3 reply, in reply order
    bool DataArrived = false;    // the receive event saw bytes; the next tick takes them
    Byte SearchIndex = 0;        // serial setting under test, 0..35 (baud * 6 + framing)
    Byte SearchState = 0;        // 1 first query sent, 2 and 3 query again, 0 next setting
    Integer SearchPort = 0;      // ports stepped past in this detection sweep
    bool CloseAfterPoll = false; // the device-link window closes after each read tick
    Cardinal ReadingReplies = 0; // function-3 replies applied since start (wraps): fresh readings
    UInt64 ReadingTick = 0;      // GetTickCount64 when the last of them was applied (ms)
    bool DeviceLost = false; // the port went away; the next acquisition tick stops and clears it

    // Write mailboxes
    bool WriteSinglePending = false;
    Word WriteSingleRegister = 0;
    Word WriteSingleValue = ZeroCommand;
    Byte WriteSingleRetries = 0; // sends so far, back to 0 at the fifth
    bool WriteMultiplePending = false;
    Integer WriteMultipleRegister = 0; // 0x0300 + 6 * (channel - 1) or 0x0801; low 16 bits sent
    std::array<DeviceValue, 3> WriteMultipleValues{}; // preset, upper limit, lower limit
    Byte WriteMultipleRetries = 0;

    // Live values and channel settings
    std::array<Single, ChannelSlots> LiveValue{};   // device counts
    std::array<Single, ChannelSlots> UpperLimit{};  // millimetres
    std::array<Single, ChannelSlots> LowerLimit{};  // millimetres
    std::array<Single, ChannelSlots> PresetValue{}; // millimetres
    std::array<Integer, ChannelSlots> ProbeType{};  // 0: 0.001 mm per count; else 0.0001 mm
    Integer SendMode = 0;    // 1 ON: limits go to the device, shown values omit the preset
    Single ReadInterval = 0; // read-timer period, milliseconds
    Byte SaveMode = 0;       // settings writer: 1 each channel its own, 0 all like channel 1

    // Display and language
    Byte LanguageFlag = 0; // 0 Chinese, 1 English
    Integer TableFrom = 0; // first channel of the record grid, 1..60
    Integer TableTo = 0;   // last channel of the record grid, 1..60
    Integer Chart1Min = 0; // bar chart left axis, 0.1 um
    Integer Chart1Max = 0;
    Integer Chart2Min = 0; // curve chart left axis, 0.1 um
    Integer Chart2Max = 0;

    // Counters of the main window's timers
    Integer AcquireTicks = 0;      // acquisition ticks since the last timed record
    Cardinal ShownReadings = 0;    // ReadingReplies the last display tick decoded
    // ReadingReplies up to here never become a row: those of the last record,
    // those before timed acquisition started and before the device was lost.
    Cardinal StaleReadings = 0;
    bool RecordSkipped = false;    // the last acquisition found no fresh readings: no row
    Byte CurveRunning = 0;         // 1 while the curve takes points
    Byte CurveChannel = 0;         // curve channel, from 0
    Integer CurveSamples = 0;      // number of the next curve point
    Integer CurveMax = 0;          // device counts, truncated toward zero
    Integer CurveMin = 0;
    Integer CurveTicks = 0; // curve-timer ticks since the last point

    friend bool operator==(const TSharedState&, const TSharedState&) = default;
};

// The one instance every window sees.
extern TSharedState SharedState;

// clang-format off
inline Integer& DeviceAddress = SharedState.DeviceAddress;
inline Integer& ProbeCount = SharedState.ProbeCount;
inline std::array<Word, HoldingRegCount>& HoldingRegs = SharedState.HoldingRegs;
inline bool& DataArrived = SharedState.DataArrived;
inline Byte& SearchIndex = SharedState.SearchIndex;
inline Byte& SearchState = SharedState.SearchState;
inline Integer& SearchPort = SharedState.SearchPort;
inline bool& CloseAfterPoll = SharedState.CloseAfterPoll;
inline Cardinal& ReadingReplies = SharedState.ReadingReplies;
inline UInt64& ReadingTick = SharedState.ReadingTick;
inline bool& DeviceLost = SharedState.DeviceLost;

inline bool& WriteSinglePending = SharedState.WriteSinglePending;
inline Word& WriteSingleRegister = SharedState.WriteSingleRegister;
inline Word& WriteSingleValue = SharedState.WriteSingleValue;
inline Byte& WriteSingleRetries = SharedState.WriteSingleRetries;
inline bool& WriteMultiplePending = SharedState.WriteMultiplePending;
inline Integer& WriteMultipleRegister = SharedState.WriteMultipleRegister;
inline std::array<DeviceValue, 3>& WriteMultipleValues = SharedState.WriteMultipleValues;
inline Byte& WriteMultipleRetries = SharedState.WriteMultipleRetries;

inline std::array<Single, ChannelSlots>& LiveValue = SharedState.LiveValue;
inline std::array<Single, ChannelSlots>& UpperLimit = SharedState.UpperLimit;
inline std::array<Single, ChannelSlots>& LowerLimit = SharedState.LowerLimit;
inline std::array<Single, ChannelSlots>& PresetValue = SharedState.PresetValue;
inline std::array<Integer, ChannelSlots>& ProbeType = SharedState.ProbeType;
inline Integer& SendMode = SharedState.SendMode;
inline Single& ReadInterval = SharedState.ReadInterval;
inline Byte& SaveMode = SharedState.SaveMode;

inline Byte& LanguageFlag = SharedState.LanguageFlag;
inline Integer& TableFrom = SharedState.TableFrom;
inline Integer& TableTo = SharedState.TableTo;
inline Integer& Chart1Min = SharedState.Chart1Min;
inline Integer& Chart1Max = SharedState.Chart1Max;
inline Integer& Chart2Min = SharedState.Chart2Min;
inline Integer& Chart2Max = SharedState.Chart2Max;

inline Integer& AcquireTicks = SharedState.AcquireTicks;
inline Cardinal& ShownReadings = SharedState.ShownReadings;
inline Cardinal& StaleReadings = SharedState.StaleReadings;
inline bool& RecordSkipped = SharedState.RecordSkipped;
inline Byte& CurveRunning = SharedState.CurveRunning;
inline Byte& CurveChannel = SharedState.CurveChannel;
inline Integer& CurveSamples = SharedState.CurveSamples;
inline Integer& CurveMax = SharedState.CurveMax;
inline Integer& CurveMin = SharedState.CurveMin;
inline Integer& CurveTicks = SharedState.CurveTicks;
// clang-format on
