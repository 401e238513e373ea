// TChartAxis: label texts, the label style, label sizes, and the drawing of
// one label or the title (alignment by side and angle, lines, a framing
// shape, the raised exponent and the user's OnDrawLabel).

#include "chart/TeEngine/Axis.h"

#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Integer AlignLeft = 0;
constexpr Integer AlignRight = 2;
constexpr Integer AlignCenter = 6;
constexpr Integer AlignBottom = 8;

// The alignment of a label at angle 0 by the axis' side.
Integer SideAlign(bool Horizontal, bool OtherSide)
{
    if (Horizontal)
        return OtherSide ? AlignCenter + AlignBottom : AlignCenter;
    return OtherSide ? AlignLeft : AlignRight;
}

// Whether a date can be written: inside the calendar the platform formats,
// 1 January of year 1 to 31 December 9999 (before 30 December 1899 the
// values are negative). NaN fails both comparisons.
bool WritableDate(double Value)
{
    return Value > MinDateTime - 1 && Value < 2958466.0;
}

} // namespace

namespace {

// A value whose whole digits a format without an exponent would write out
// one by one (up to 309 of them: no label fits, so none showed); such a
// value takes the general form ("1E300"), as a float with more digits
// before the point than it holds (18) always did.
bool HugeForFormat(const String& Format, double Value)
{
    return std::fabs(Value) >= 1e18 && Format.find_first_of("Ee") == String::npos;
}

// Whether a label's text reads as Value to within Tolerance. A text that is
// no plain number (a unit, a percent sign) is the format's own and stands.
bool ReadsAs(const String& Text, double Value, double Tolerance)
{
    const Char separator = FormatSettings().ThousandSeparator;
    String plain;
    for (const Char c : Text)
        if (c != separator)
            plain += c;
    Double read = 0;
    if (!TryStrToFloat(plain, read))
        return true;
    return std::fabs(read - Value) <= Tolerance;
}

} // namespace

// What one pixel spans at Value (0 before the axis has pixels): a label
// must be written to within a fraction of it.
double TChartAxis::PixelValueAt(double Value) const
{
    if (FPixelLength <= 0)
        return 0;
    const double span = FLogarithmic ? std::fabs(Value) * FLogRange / FPixelLength
                                     : FWorkRange / FPixelLength;
    return std::isfinite(span) ? std::fabs(span) : 0;
}

String TChartAxis::LabelValue(double Value)
{
    String text;
    if (!FDateTimeAxis) {
        text = HugeForFormat(FAxisValuesFormat, Value) ? FloatToStr(Value)
                                                        : FormatFloat(FAxisValuesFormat, Value);
        // A format that writes a label further from its value than a
        // quarter of a pixel would write two labels alike ("0" nine times
        // from 1e-6 to 9e-6, "1" from 1.0001 to 1.0009); on a logarithmic
        // axis also one further than a quarter of the value (a small power
        // "0"). The label takes the general form, with the digits the axis
        // resolves there and one more, no residue beyond them (a subnormal
        // power read "9.99999999999997E-311").
        // Where the pixels ask for more than the 15 digits a format writes
        // (1e15 .. 1e15 + 50), every label takes the general form, not only
        // those the format happens to miss ("1,000,000,000,000,050" beside
        // "1000000000000045").
        const double pixel = PixelValueAt(Value);
        const double tolerance =
            (FLogarithmic ? std::min(pixel, std::fabs(Value)) : pixel) * 0.25;
        if (pixel > 0 && Value != 0 && std::isfinite(Value)) {
            const double digits = std::floor(std::log10(std::fabs(Value) / pixel)) + 2;
            if (digits > 15 || !ReadsAs(text, Value, tolerance))
                text = FloatToStrF(Value, ffGeneral,
                                   static_cast<Integer>(std::clamp(digits, 1.0, 17.0)), 0);
        }
        // A logarithmic axis has no 0: a small power its format rounds to 0
        // ("1E-20" under "#,##0.###") takes the general form, as the huge ones do.
        if (FLogarithmic && Value > 0 && text == FormatFloat(FAxisValuesFormat, 0.0))
            text = FloatToStr(Value);
    }
    else if (WritableDate(Value))
        text = FormatDateTime(
            FDateTimeFormat.empty() ? DateTimeDefaultFormat(FWorkRange) : FDateTimeFormat, Value);
    if (FParentChart && FParentChart->OnGetAxisLabel)
        FParentChart->OnGetAxisLabel(this, nullptr, -1, text);
    if (FLabelsMultiLine)
        text = ReplaceChar(text, ' ', TeeLineSeparator);
    return text;
}

TAxisLabelStyle TChartAxis::CalcLabelStyle()
{
    return FLabelStyle != talAuto ? FLabelStyle : InternalCalcLabelStyle();
}

TAxisLabelStyle TChartAxis::InternalCalcLabelStyle()
{
    TAxisLabelStyle result = talNone;
    for (TChartSeries* series : FParentChart->GetSeriesList()) {
        if (!series->GetActive() || !series->AssociatedToAxis(this))
            continue;
        result = talValue;
        if (FHorizontal != series->GetYIsMandatory())
            continue;
        for (Integer i = 0; i < series->GetLabels().Count(); ++i)
            if (!series->GetLabels().GetLabel(i).empty())
                return talText;
    }
    return result;
}

Integer TChartAxis::InternalLabelSize(double Value, bool IsWidth)
{
    const String text = LabelValue(Value);
    Integer lines = 0;
    const Integer width = FParentChart->MultiLineTextWidth(text, lines);
    const bool rotated = FLabelsAngle == 90 || FLabelsAngle == 270;
    const bool flat = FLabelsAngle == 0 || FLabelsAngle == 180;
    if ((IsWidth && rotated) || (!IsWidth && flat))
        return Canvas()->GetFontHeight() * lines;
    return width;
}

Integer TChartAxis::MaxLabelsWidth()
{
    if (!FItems->GetAutomatic()) {
        Integer widest = 0;
        for (Integer i = 0; i < FItems->Count(); ++i) {
            TAxisItem* item = FItems->Get(i);
            Canvas()->AssignFont(item->GetFont());
            widest = Max(widest, FParentChart->MultiLineTextWidth(item->GetText()));
        }
        return widest;
    }
    switch (CalcLabelStyle()) {
    case talMark: return FParentChart->MaxMarkWidth();
    case talText: return FParentChart->MaxTextWidth();
    case talValue: break;
    default: return 0;
    }
    double low = FWorkMinimum;
    double high = FWorkMaximum;
    if ((IsDateTime() && FExactDateTime) || FRoundFirstLabel) {
        const double inc = CalcIncrement();
        low = std::trunc(FWorkMinimum / inc) * inc;
        high = std::trunc(FWorkMaximum / inc) * inc;
    }
    const TAxisOnGetLabel saved = FParentChart->OnGetAxisLabel;
    FParentChart->OnGetAxisLabel = TAxisOnGetLabel();
    Integer widest = 0;
    try {
        // The ends, and every label the axis draws: one in between may be
        // wider ("0.95" beside "1" and "0", "1,000,000" on a logarithmic axis
        // from "1E-20" to "1E20") and was cut at the chart's edge.
        widest = Max(Max(FParentChart->MultiLineTextWidth(LabelValue(high)),
                         FParentChart->MultiLineTextWidth(LabelValue(low))),
                     WidestValueLabel());
    } catch (...) {
        FParentChart->OnGetAxisLabel = saved;
        throw;
    }
    FParentChart->OnGetAxisLabel = saved;
    return widest + Canvas()->TextWidth(String(" "));
}

// ---- Drawing a label ---------------------------------------------------------------------------

void TChartAxis::DrawAxisLabel(Integer X, Integer Y, Integer Angle, const String& Text,
                               TTeeCustomShape* Format, Integer Z)
{
    TCanvas3D* canvas = Canvas();
    const Integer half = canvas->GetFontHeight() / 2;
    Integer align = AlignLeft;
    switch (Angle) {
    case 0:
    case 360:
        align = SideAlign(FHorizontal, FOtherSide);
        if (!FHorizontal && FLabelsAlign == alOpposite) {
            align = FOtherSide ? AlignRight : AlignLeft;
            X += FOtherSide ? SizeLabels() : -SizeLabels();
        }
        if (!FHorizontal && !FIsDepth)
            Y -= half;
        break;
    case 90:
        if (FHorizontal) {
            align = SideAlign(false, FOtherSide);
            X -= half;
        } else {
            align = SideAlign(true, !FOtherSide);
            if (FIsDepth)
                Y += half;
        }
        break;
    case 180:
        align = SideAlign(FHorizontal, !FOtherSide);
        if (!FHorizontal)
            Y += half;
        if (FIsDepth)
            Y += half;
        break;
    case 270:
        if (FHorizontal) {
            align = SideAlign(false, !FOtherSide);
            X += half;
        } else {
            align = SideAlign(true, FOtherSide);
            if (FIsDepth)
                Y += half;
        }
        break;
    case 45:
        if (FHorizontal) {
            if (FOtherSide) {
                const Integer d = canvas->TextWidth(String("Wj"));
                X -= d;
                Y -= d;
            } else {
                const Integer d =
                    static_cast<Integer>(Round(canvas->TextWidth(Text) * std::sin(M_PI / 4)));
                X -= d;
                Y += d;
            }
        }
        break;
    default: break;
    }
    Integer zPos = FIsDepth ? Z : FZPixels;
    Integer lines = TeeNumTextLines(Text);
    Integer h = canvas->GetFontHeight();
    if (Angle == 180 || Angle == 270)
        h = -h;
    const Integer t = h * lines;
    if (FHorizontal) {
        if (Angle == 0)
            Y -= FOtherSide ? t : h;
        else if (Angle == 180)
            Y -= FOtherSide ? h : t;
        else if (Angle == 90 || Angle == 270)
            X -= static_cast<Integer>(Round(h * 0.5 * (lines + 1)));
    } else if (Angle == 0 || Angle == 180)
        Y -= static_cast<Integer>(Round(h * 0.5 * (lines + 1)));
    else if (Angle == 90)
        X -= FOtherSide ? h : t;
    else if (Angle == 270)
        X -= FOtherSide ? t : h;

    TTeeShape* labelFormat = FItems->GetFormat();
    if (!Format)
        Format = labelFormat;
    if (dynamic_cast<TChartAxisTitle*>(Format) || Format != labelFormat) {
        const Integer ww = canvas->TextWidth(String("W"));
        const Integer hw = ww / 2;
        Integer n = 0;
        const Integer width = FParentChart->MultiLineTextWidth(Text, n);
        const Integer th = canvas->GetFontHeight() * n;
        Integer left = X;
        Integer top = Y + h;
        Integer a = align;
        if (a >= AlignBottom) {
            top -= th;
            a -= AlignBottom;
        }
        if (Angle == 90) {
            if (a == AlignCenter) {
                left = FOtherSide ? X + th + hw : X + th / 2;
                top = Y - width / 2 + th + hw;
            } else if (a == AlignRight) {
                left = X + width - ww;
                top = Y + th + ww;
            } else {
                left = X - th / 2 + hw;
                top = Y - 2 * th;
            }
        } else if (Angle == 180) {
            if (a == AlignCenter)
                top = align >= AlignBottom ? Y - th : Y - 2 * th;
            else if (a == AlignRight) {
                left = X + width + hw / 2;
                top = Y - 2 * th;
            } else {
                left = X - width;
                top = Y - 2 * th;
            }
        } else if (Angle == 270) {
            if (a == AlignCenter) {
                left = FOtherSide ? X - th / 2 : X - width / 2;
                top = Y - ww;
            } else if (a == AlignRight)
                top = Y - width / 2 - ww;
            else {
                left = X - width + ww;
                top = Y + th + ww;
            }
        }
        TRect bounds{left, top, left + width, top + th};
        if (a == AlignRight) {
            bounds.Right = bounds.Left;
            bounds.Left -= width;
        } else if (a == AlignCenter) {
            bounds.Left -= width / 2;
            bounds.Right -= width / 2;
        }
        bounds.Left -= hw;
        bounds.Right += hw;
        if (zPos != 0)
            bounds = canvas->CalcRect3D(bounds, zPos);
        Format->SetShapeBounds(bounds);
    }
    if (!Format->GetTransparent()) {
        Format->DrawRectRotated(Format->GetShapeBounds(), Angle, zPos);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetStyle(bsClear);
    }
    // Text never paints a background: the axis drawn before leaves the
    // canvas opaque, and a box in the device's background colour would
    // cover the panel and the neighbouring label.
    canvas->SetBackMode(cbmTransparent);
    canvas->SetTextAlign(align);
    String text = Text;
    bool drawIt = true;
    if (OnDrawLabel) {
        OnDrawLabel(this, X, Y, zPos, text, drawIt);
        if (drawIt)
            lines = TeeNumTextLines(text);
    }
    if (drawIt) {
        std::size_t start = 0;
        for (Integer line = 0; line < Max(lines, 1) && start <= text.size(); ++line) {
            const std::size_t stop = text.find(TeeLineSeparator, start);
            const String piece =
                text.substr(start, stop == String::npos ? String::npos : stop - start);
            start = stop == String::npos ? text.size() + 1 : stop + 1;
            if (Angle == 0) {
                Y += h;
                if (FLabelsExponent)
                    DrawExponentLine(X, Y, zPos, piece, align);
                else
                    canvas->TextOut3D(X, Y, zPos, piece);
            } else if (Angle == 180) {
                Y += h;
                canvas->RotateLabel3D(X, Y, zPos, piece, 180);
            } else if (Angle == 90 || Angle == 270) {
                X += h;
                canvas->RotateLabel3D(X, Y, zPos, piece, Angle);
            } else
                canvas->RotateLabel3D(X, Y, zPos, piece, Angle);
        }
    }
    canvas->SetTextAlign(AlignLeft);
}

// "1.5E+003" as 1.5 followed by a smaller, raised +003.
void TChartAxis::DrawExponentLine(Integer X, Integer Y, Integer Z, const String& Line,
                                  Integer Align)
{
    TCanvas3D* canvas = Canvas();
    const std::size_t e = UpperCase(Line).find('E');
    if (e == String::npos) {
        canvas->TextOut3D(X, Y, Z, Line);
        return;
    }
    const String base = Line.substr(0, e);
    const String exponent = Line.substr(e + 1);
    const Integer hf = canvas->GetFontHeight() - 1;
    TFont* font = canvas->GetFont();
    const Integer size = font->GetSize();
    const auto small = [&] { font->SetSize(size - size / 4); };
    const auto normal = [&] { font->SetSize(size); };
    if ((Align & AlignCenter) == AlignLeft) {
        canvas->TextOut3D(X, Y, Z, base);
        const Integer w = canvas->TextWidth(base);
        small();
        canvas->TextOut3D(X + w + 1, Y - hf / 2 + 2, Z, exponent);
        normal();
        return;
    }
    small();
    const Integer w = canvas->TextWidth(exponent) + 1;
    const Integer o = (Align & AlignCenter) == AlignCenter ? w / 2 : 0;
    canvas->TextOut3D(X + o, Y - hf / 2 + 2, Z, exponent);
    normal();
    canvas->TextOut3D(X - w, Y, Z, base);
}

void TChartAxis::DrawTitle(Integer X, Integer Y)
{
    TCanvas3D* canvas = Canvas();
    canvas->BeginEntity("title");
    canvas->AssignFont(FTitle->GetFont());
    canvas->SetBackMode(cbmTransparent);
    if (FIsDepth) {
        canvas->SetTextAlign(DepthAxisAlign());
        canvas->RotateLabel3D(X, Y, FParentChart->GetWidth3D() / 2, FTitle->GetCaption(),
                              FTitle->GetAngle());
    } else {
        const bool exponent = FLabelsExponent;
        FLabelsExponent = false;
        try {
            DrawAxisLabel(X, Y, FTitle->GetAngle(), FTitle->GetCaption(), FTitle.get(), 0);
        } catch (...) {
            FLabelsExponent = exponent;
            throw;
        }
        FLabelsExponent = exponent;
    }
    canvas->EndEntity();
}
