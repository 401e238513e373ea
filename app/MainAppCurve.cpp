// The curve page: one channel over time on Chart2 (series 0 the values,
// 1 and 2 its upper and lower limit), with its current, largest and smallest
// value coloured by the limits.

#include "app/MainApp.h"

#include "app/SharedState.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The curve channel a typed number names: slots 0 .. 59 are channels
// 1 .. 60; anything beyond is held at the nearest end, so no reading past
// the 64 slots and no zero command to a register that is not a channel.
Integer CurveChannelOf(Integer typed)
{
    return std::clamp(typed, 0, MainChannelCount - 1);
}

// A box's number as the operator reads it: its text without the thousands
// separators, so the colour follows exactly what is shown.
double ShownNumber(const String& text)
{
    String plain;
    for (char c : text)
        if (c != FormatSettings().ThousandSeparator)
            plain += c;
    return StrToFloat(plain);
}

void ShowCurveBox(TEdit* box, double value, bool typeZero, Integer slot)
{
    box->SetText(typeZero ? FloatToStrF(value, ffNumber, 6, 3) : FloatToStrF(value, ffNumber, 7, 4));
    const bool within = WithinLimits(ShownNumber(box->GetText()), LowerLimit[slot], UpperLimit[slot]);
    box->GetFont()->SetColor(within ? clLime : clRed);
}

} // namespace

void TFormMain::start_btnClick(TObject*)
{
    CurveSamples = 0;
    const Integer typed = StrToInt(Edit63->GetText());
    const Integer channel = CurveChannelOf(typed);
    if (channel != typed)
        Edit63->SetText(IntToStr(channel));
    CurveChannel = static_cast<Byte>(channel);
    CurveMax = CurveMin = static_cast<Integer>(std::trunc(LiveValue[CurveChannel]));
    for (Integer i = 0; i < 3; ++i)
        Chart2->GetSeries(i)->Clear();
    CurveRunning = 1;
    FCurvePaused = false;
    if (LanguageFlag == 0)
        stop_btn->SetCaption("停止测量");
    else if (LanguageFlag == 1)
        stop_btn->SetCaption("Stop");
    Timer2->SetEnabled(true);
}

void TFormMain::restart_btnClick(TObject* Sender)
{
    start_btnClick(Sender);
}

void TFormMain::stop_btnClick(TObject*)
{
    const bool pause = CurveRunning == 1;
    CurveRunning = pause ? 0 : 1;
    FCurvePaused = pause;
    if (LanguageFlag == 0)
        stop_btn->SetCaption(pause ? "继续测量" : "停止测量");
    else if (LanguageFlag == 1)
        stop_btn->SetCaption(pause ? "Continue" : "Stop");
    Timer2->SetEnabled(!pause);
}

void TFormMain::clean_btnClick(TObject*)
{
    WriteSingleRegister = static_cast<Word>(2 * CurveChannel);
    WriteSingleValue = ZeroCommand;
    WriteSinglePending = true;
}

void TFormMain::Timer2Timer(TObject*)
{
    Integer period = 2;
    try {
        period = StrToInt(Edit66->GetText());
    } catch (const EConvertError&) {
        // The text is repaired before the box: ticks that come while it is
        // open read "2" and go on sampling.
        Edit66->SetText("2");
        if (LanguageFlag == 0)
            Application->MessageBox("采集时间设置出错, 可能是出现小数点", "采集时间设置恢复默认值100毫秒",
                                    MB_ICONERROR);
        else if (LanguageFlag == 1)
            Application->MessageBox(
                "Setting error, possibly decimal point",
                "The acquisition time setting is restored to the default value of 100ms", MB_ICONERROR);
    }
    if (++CurveTicks < period)
        return;
    CurveTicks = 0;
    if (CurveRunning != 1)
        return;

    const Integer c = CurveChannel;
    const double r = LiveValue[c];
    const bool typeZero = ProbeType[c] == 0;
    const double preset = SendMode != 1 ? static_cast<double>(PresetValue[c]) : 0.0;

    const Integer precision = SendMode != 1 && !typeZero ? 7 : 6;
    const String label = FloatToStrF(static_cast<double>(static_cast<Cardinal>(CurveSamples)), ffNumber,
                                     precision, 0);
    const double plotted = (typeZero ? r * 10.0 : r) + preset * 10000.0;
    Chart2->GetSeries(0)->AddY(plotted, label, clLime);
    Chart2->GetSeries(1)->AddY(static_cast<double>(UpperLimit[c]) * 10000.0, label, clLime);
    Chart2->GetSeries(2)->AddY(static_cast<double>(LowerLimit[c]) * 10000.0, label, clLime);
    ++CurveSamples;

    if (r > CurveMax)
        CurveMax = static_cast<Integer>(std::trunc(r));
    if (r < CurveMin)
        CurveMin = static_cast<Integer>(std::trunc(r));

    const double scale = typeZero ? 0.001 : 0.0001;
    ShowCurveBox(Edit69, r * scale + preset, typeZero, c);
    ShowCurveBox(Edit64, CurveMax * scale + preset, typeZero, c);
    ShowCurveBox(Edit65, CurveMin * scale + preset, typeZero, c);
}
