/*
 * Implements the chart pens and brush on top of the platform's, and turns a chart pen into a
 * device pen. Setters compare first and call Changed only on a difference, apart from the brush
 * picture, which has no such test. The derived pens add no behaviour: each constructor puts in
 * other starting values with the change handler unplugged, and its Publish declares the same
 * values as defaults. At drawing time TeeSetTeePen reads the chart pen and loads a platform pen,
 * building a GDI handle itself for small dots and wide lines.
 */
#include "chart/TeCanvas/Pens.h"

#include "platform/graphics/Colors.h"
#include "platform/graphics/Picture.h"

bool TeeCheckPenWidth = false;

// ---- TChartPen ----------------------------------------------------------------

TChartPen::TChartPen(TNotifyEvent OnChangeEvent)
{
    OnChange = OnChangeEvent;
}

void TChartPen::Publish(TPublisher<TChartPen>& p)
{
    // EndStyle and Visible are compared with defaults held in each pen, so an owner can move value
    // and default together and nothing extra is written.
    STATION_PROPERTY(p, EndStyle).Stored(&TChartPen::IsEndStored);
    STATION_PROPERTY(p, SmallDots).Default(false);
    STATION_PROPERTY(p, SmallSpace).Default(0);
    STATION_PROPERTY(p, Visible).Stored(&TChartPen::IsVisibleStored);
}

void TChartPen::Assign(TPersistent* Source)
{
    // A source that is a plain TPen leaves the chart fields as they are. The storage defaults are
    // not copied, so a TChartHiddenPen assigned from a visible pen writes Visible as True.
    if (auto* source = dynamic_cast<TChartPen*>(Source)) {
        FVisible = source->FVisible;
        FSmallDots = source->FSmallDots;
        FSmallSpace = source->FSmallSpace;
        FEndStyle = source->FEndStyle;
    }
    inherited::Assign(Source);
}

void TChartPen::SetEndStyle(TPenEndStyle Value)
{
    if (FEndStyle == Value)
        return;
    FEndStyle = Value;
    Changed();
}

void TChartPen::SetSmallDots(bool Value)
{
    if (FSmallDots == Value)
        return;
    FSmallDots = Value;
    Changed();
}

void TChartPen::SetSmallSpace(Integer Value)
{
    if (FSmallSpace == Value)
        return;
    FSmallSpace = Value;
    Changed();
}

void TChartPen::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

// ---- Pens with other defaults ---------------------------------------------------

namespace {

// Sets a new pen's own defaults without telling the owner.
template <class F> void PensQuietly(TChartPen& Pen, F Change)
{
    // The setters called by Change find an empty OnChange, so the owner hears nothing while its
    // pen is being built.
    const TNotifyEvent handler = Pen.OnChange;
    Pen.OnChange = TNotifyEvent();
    Change();
    Pen.OnChange = handler;
}

} // namespace

TChartHiddenPen::TChartHiddenPen(TNotifyEvent OnChangeEvent) : TChartPen(OnChangeEvent)
{
    // The default moves with the value; with only the value changed, IsVisibleStored would be true
    // for each untouched hidden pen.
    SetVisibleDefault(false);
    PensQuietly(*this, [this] { SetVisible(false); });
}

void TChartHiddenPen::Publish(TPublisher<TChartHiddenPen>& p)
{
    STATION_PROPERTY(p, Visible).Default(false).Stored(&TChartPen::IsVisibleStored);
}

TDottedGrayPen::TDottedGrayPen(TNotifyEvent OnChangeEvent) : TChartPen(OnChangeEvent)
{
    PensQuietly(*this, [this] {
        SetColor(clGray);
        SetStyle(psDot);
    });
}

void TDottedGrayPen::Publish(TPublisher<TDottedGrayPen>& p)
{
    // An unwritten colour is not set on loading, so this default must stay equal to the one the
    // constructor sets.
    p.Property("Color", &TPen::GetColor, &TPen::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clGray);
    STATION_PROPERTY(p, Style).Default(psDot);
}

TDarkGrayPen::TDarkGrayPen(TNotifyEvent OnChangeEvent) : TChartPen(OnChangeEvent)
{
    PensQuietly(*this, [this] { SetColor(clGray); });
}

void TDarkGrayPen::Publish(TPublisher<TDarkGrayPen>& p)
{
    p.Property("Color", &TPen::GetColor, &TPen::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clGray);
}

TWhitePen::TWhitePen(TNotifyEvent OnChangeEvent) : TChartPen(OnChangeEvent)
{
    PensQuietly(*this, [this] { SetColor(clWhite); });
}

void TWhitePen::Publish(TPublisher<TWhitePen>& p)
{
    p.Property("Color", &TPen::GetColor, &TPen::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    STATION_PROPERTY(p, Visible).Stored(true);
}

// ---- TChartBrush ----------------------------------------------------------------

TChartBrush::TChartBrush(TNotifyEvent OnChangeEvent)
{
    // The colour is set before OnChange is connected, so construction notifies nobody.
    SetColor(clDefault);
    OnChange = OnChangeEvent;
}

// Defined here because destroying FImage needs the complete TPicture, which the header only
// declares.
TChartBrush::~TChartBrush() = default;

void TChartBrush::Publish(TPublisher<TChartBrush>& p)
{
    p.Property("Color", &TBrush::GetColor, &TBrush::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clDefault);
    STATION_PROPERTY(p, Style).Default(bsSolid);
    p.Property("BackColor", &TChartBrush::GetBackColor, &TChartBrush::SetBackColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clNone);
    STATION_PROPERTY(p, Image);
}

void TChartBrush::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TChartBrush*>(Source)) {
        if (source != this) {
            // The field is read directly: GetImage would create a picture in a source that has
            // none.
            SetImage(source->FImage.get());
            FBackColor = source->FBackColor;
        }
    }
    inherited::Assign(Source);
}

void TChartBrush::SetBackColor(TColor Value)
{
    if (FBackColor == Value)
        return;
    FBackColor = Value;
    Changed();
}

TPicture* TChartBrush::GetImage()
{
    // The picture copies the handler the brush has at this moment; a handler given to the brush
    // later does not reach a picture that already exists.
    if (!FImage) {
        FImage = std::make_unique<TPicture>();
        FImage->OnChange = OnChange;
    }
    return FImage.get();
}

void TChartBrush::SetImage(TPicture* Value)
{
    // Passing null to a brush without a picture still notifies.
    if (Value)
        GetImage()->Assign(Value);
    else
        FImage.reset();
    Changed();
}

void TChartBrush::Clear()
{
    SetStyle(bsClear);
    SetImage(nullptr);
}

// ---- Device pens ------------------------------------------------------------------

HPEN TeeCreatePenSmallDots(TColor Color, Integer Space)
{
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    // GDI needs a real RGB value, so system colours are resolved first.
    brush.lbColor = ColorToRGB(Color);
    brush.lbHatch = 0;
    if (Space > 0) {
        // Zero-length dashes with round caps: one dot, then the gap.
        const DWORD style[2] = {0, static_cast<DWORD>(Space) + 1};
        // PS_ENDCAP_ROUND is zero, so the round caps apply without being named. A Space of 3 gives
        // the pattern {0, 4}.
        return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &brush, 2, style);
    }
    // GDI accepts PS_ALTERNATE only for cosmetic pens, whose width must be 1.
    return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
}

namespace {

DWORD PensEndStyleFlags(TPenEndStyle Style)
{
    // A value outside the enumeration falls in with esRound.
    switch (Style) {
    case esSquare:
        return PS_ENDCAP_SQUARE | PS_JOIN_BEVEL;
    case esFlat:
        return PS_ENDCAP_FLAT | PS_JOIN_MITER;
    case esRound:
    default:
        return PS_ENDCAP_ROUND | PS_JOIN_ROUND;
    }
}

} // namespace

void TeeSetTeePen(TPen* Pen, TChartPen* ChartPen, TColor Color, HDC DC)
{
    // Small dots win over width and style: a dotted pen 5 wide still gets the dot handle. The mode
    // is copied by hand because this path returns before Assign.
    if (ChartPen->GetSmallDots()) {
        Pen->SetHandle(TeeCreatePenSmallDots(Color, ChartPen->GetSmallSpace()));
        Pen->SetMode(ChartPen->GetMode());
        return;
    }
    Pen->Assign(ChartPen);
    if (ChartPen->GetWidth() <= 1) {
        // Assign brought in the chart pen's own colour; Color replaces it only where the two
        // differ.
        if (Pen->GetColor() != Color)
            Pen->SetColor(Color);
        if (TeeCheckPenWidth && Pen->GetStyle() != psSolid && Pen->GetWidth() == 1)
            Pen->SetWidth(0);
        return;
    }
    Pen->SetColor(Color);
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = ColorToRGB(Color);
    brush.lbHatch = 0;
    // Style and ends come from the chart pen. Width 3 with esFlat, for example, gives a geometric
    // pen with flat caps and mitred joins.
    const DWORD style = PS_GEOMETRIC | static_cast<DWORD>(PenStyleToGdi(ChartPen->GetStyle())) |
                        PensEndStyleFlags(ChartPen->GetEndStyle());
    Pen->SetHandle(
        ExtCreatePen(style, static_cast<DWORD>(ChartPen->GetWidth()), &brush, 0, nullptr));
    // A GDI pen carries no raster operation, so the mode has to go to the device context; with a
    // null DC this step is skipped.
    if (DC)
        SetROP2(DC, PenModeToRop2(ChartPen->GetMode()));
}

TRGB RGBValue(TColor Color)
{
    // TColor keeps red in its lowest byte, so 0x00102030 becomes Blue 0x10, Green 0x20, Red 0x30.
    // The top byte is dropped.
    const auto value = static_cast<Cardinal>(Color);
    return TRGB{static_cast<Byte>(value >> 16), static_cast<Byte>(value >> 8),
                static_cast<Byte>(value)};
}
