/*
 * Turns the device's raw registers into what the operator sees: the channel boxes, the bars and
 * the window caption. Each display tick first decodes register pairs into LiveValue, and the text,
 * bar heights and colours are then derived from that array, so they agree within a tick. The tick
 * also marks which readings are on show, which decides whether a record may be made from them.
 */
#include "app/MainApp.h"

#include "app/ComSet.h"
#include "app/SharedState.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"

// ---- Values of a channel --------------------------------------------------------------

bool WithinLimits(double value, Single lower, Single upper)
{
    // Both limits count as inside; a NaN value fails the comparisons and so counts as outside.
    return static_cast<double>(lower) <= value && value <= static_cast<double>(upper);
}

double ShownValue(Integer slot)
{
    // A raw 12345 reads 12.345 for probe type 0 and 1.2345 for the others.
    const double scale = ProbeType[slot] == 0 ? 0.001 : 0.0001;
    double value = static_cast<double>(LiveValue[slot]) * scale;
    if (SendMode != 1)
        value += static_cast<double>(PresetValue[slot]);
    return value;
}

String ShownText(Integer slot)
{
    const double value = ShownValue(slot);
    return ProbeType[slot] == 0 ? FloatToStrF(value, ffNumber, 6, 3)
                                : FloatToStrF(value, ffNumber, 7, 4);
}

TBarPoint LiveBarPoint(Integer slot)
{
    TBarPoint bar;
    bar.Channel = slot + 1;
    // Bars are plotted in ten-thousandths for both probe kinds: raw 12345 of type 0 (12.345)
    // becomes 123450, and a preset of 1 adds 10000.
    bar.Value = ProbeType[slot] == 0 ? static_cast<double>(LiveValue[slot]) * 10.0
                                     : static_cast<double>(LiveValue[slot]);
    if (SendMode != 1)
        bar.Value += static_cast<double>(PresetValue[slot]) * 10000.0;
    bar.Label = ShownText(slot) + "mm";
    bar.Color = WithinLimits(ShownValue(slot), LowerLimit[slot], UpperLimit[slot]) ? clLime : clRed;
    return bar;
}

std::vector<TBarPoint> LiveBars(bool firstPage)
{
    std::vector<TBarPoint> bars;
    const Integer first = firstPage ? 0 : 32;
    const Integer end = firstPage ? 32 : ChannelSlots;
    // With 40 probes the second page gets slots 32 to 39; with 32 or fewer it gets none.
    for (Integer i = first; i < ProbeCount && i < end; ++i)
        bars.push_back(LiveBarPoint(i));
    return bars;
}

String StatusCaption()
{
    const String blanks(18, ' ');
    const String clock = DateToStr(Date()) + " " + TimeToStr(Time());
    if (LanguageFlag == 0)
        return "VeltranoV1.0.12" + blanks + "传感器数量:" + IntToStr(ProbeCount) +
               "  当前系统时间:" + clock + (RecordSkipped ? "  无新读数, 未记录" : "");
    return "Veltrano V1.0.12" + blanks + "NUM:" + IntToStr(ProbeCount) + "  Time:" + clock +
           (RecordSkipped ? "  No new readings: not recorded" : "");
}

bool ShowsFreshReadings()
{
    // The counters wrap: later means a positive distance.
    return static_cast<Integer>(ShownReadings - StaleReadings) > 0;
}

// ---- The display tick and the open button ------------------------------------------------

void TFormMain::ShowTimerTimer(TObject*)
{
    ShownReadings = ReadingReplies; // what the boxes show from here on
    // The note was about readings that had stopped coming; it stays until
    // the operator has had time to see it.
    if (ShowsFreshReadings() && GetTickCount64() - FSkipNoteTick >= SkipNoteMs)
        RecordSkipped = false;
    SetCaption(StatusCaption());
    TTLabel->SetCaption(IntToStr(ProbeCount));
    // The parser keeps ProbeCount within the registers' reach (63).
    for (Integer i = 0; i < ProbeCount && i < ChannelSlots && 2 * i + 1 < HoldingRegCount; ++i)
        LiveValue[i] =
            static_cast<Single>(DecodeDeviceValue(HoldingRegs[2 * i], HoldingRegs[2 * i + 1]));
    ShowTableColumns(TableFrom, TableTo);
    for (Integer k = 1; k <= MainChannelCount; ++k)
        Edit[k]->SetText(ShownText(k - 1));
    FLastBars = LiveBars(PageControl2->GetActivePage() == TabSheet3);
    ShowBars(FLastBars);
    // Last in the tick, because a record copies its values from the boxes' text and must find the
    // new reading there.
    if (FPressWaiting)
        TakeWaitingPress();
}

void TFormMain::Button3Click(TObject*)
{
    // SetButClick opens the same dialog with this flag false; in both, the display timer is
    // enabled only after the dialog has closed.
    CloseAfterPoll = true;
    ComSetForm->ShowModal();
    ShowTimer->SetEnabled(true);
    SetBut->SetEnabled(true);
}
