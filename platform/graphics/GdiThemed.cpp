// Themed pieces of the device-context API.
//
// DrawEdge draws the classic edges line by line in the system colours, so
// its pixels are exact:
//
//   layer          left and top       right and bottom
//   raised outer   cl3DLight          cl3DDkShadow
//   raised inner   clBtnHighlight     clBtnShadow
//   sunken outer   clBtnShadow        clBtnHighlight
//   sunken inner   cl3DDkShadow       cl3DLight
//
// The right and bottom lines run the full length of their side, so the
// top-right and bottom-left corner pixels take the right-and-bottom colour.
// BF_SOFT exchanges the left-and-top colours of the two layers; BF_FLAT
// draws clBtnShadow outside and clBtnFace inside on every side, BF_MONO
// clWindowFrame and clWindow.
//
// DrawFrameControl paints buttons, scroll arrows and caption buttons with
// Qt's Fusion style over a palette made of the system colours: one style
// object for the whole program, so every machine draws the same pixels.

#include "platform/graphics/GdiThemed.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/DeviceContext_p.h"
#include "platform/rtl/Resources.h"

#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <array>

namespace {

// ---------------------------------------------------------------------------
// DrawEdge

struct TEdgeLayer {
    COLORREF TopLeft = 0;
    COLORREF BottomRight = 0;
};

// The layers from the outside in (none, one or two).
std::vector<TEdgeLayer> EdgeLayers(UINT Edge, UINT Flags)
{
    std::vector<TEdgeLayer> layers;
    // Each mask covers the raised and the sunken bit of its layer, so either one asks for the
    // layer. Where both are set, the tests below let raised win.
    const bool outer = Edge & BDR_OUTER, inner = Edge & BDR_INNER;
    // Flat and mono replace the raised and sunken colours altogether and return early, so BF_SOFT
    // has no effect on them. With both flags set, mono wins.
    if (Flags & (BF_FLAT | BF_MONO)) {
        const bool mono = Flags & BF_MONO;
        if (outer)
            layers.push_back({GetSysColor(mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW),
                              GetSysColor(mono ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW)});
        if (inner)
            layers.push_back({GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE),
                              GetSysColor(mono ? COLOR_WINDOW : COLOR_BTNFACE)});
        return layers;
    }
    if (outer) {
        if (Edge & BDR_RAISEDOUTER)
            layers.push_back({GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)});
        else
            layers.push_back({GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)});
    }
    if (inner) {
        if (Edge & BDR_RAISEDINNER)
            layers.push_back({GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)});
        else
            layers.push_back({GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)});
    }
    // Needs two layers to exchange between. A raised edge then has clBtnHighlight outside and
    // cl3DLight inside at the left and top, while its right and bottom stay as they were.
    if ((Flags & BF_SOFT) && layers.size() == 2)
        std::swap(layers[0].TopLeft, layers[1].TopLeft);
    return layers;
}

QRect EdgeDeviceRect(TDeviceContext* DC, const RECT& Rect)
{
    // The mapping may flip an axis, so the corners are sorted afterwards. The right and bottom of
    // a RECT are exclusive but a QRect built from two points includes both, hence the - 1: device
    // x from 10 to 20 becomes 10 to 19, ten pixels. Equal corners give an empty QRect.
    const TPoint a = DC->ToDevicePoint(Rect.Left, Rect.Top);
    const TPoint b = DC->ToDevicePoint(Rect.Right, Rect.Bottom);
    return QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
                 QPoint(std::max(a.X, b.X) - 1, std::max(a.Y, b.Y) - 1));
}

void FillSpan(TDeviceContext* DC, int Left, int Top, int Right, int Bottom, COLORREF Color)
{
    // Takes exclusive right and bottom edges, like a RECT. Spans without width or height are
    // skipped, which happens when an earlier layer has used up a tiny rectangle.
    if (Right > Left && Bottom > Top)
        FillDeviceRect(DC, QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)), Color);
}

// One layer on the device rectangle [L, R) x [T, B); returns it shrunk on the drawn sides.
QRect DrawEdgeLayer(TDeviceContext* DC, QRect Area, const TEdgeLayer& Layer, UINT Flags)
{
    // QRect reports inclusive edges; the + 1 makes r and b exclusive for FillSpan.
    const int l = Area.left(), t = Area.top(), r = Area.right() + 1, b = Area.bottom() + 1;
    // Stops one pixel short when a right line follows, leaving it the corner: in a rectangle 10
    // wide the top covers x 0 to 8 and the right line takes 9. The left line below does the same
    // for the bottom one.
    if (Flags & BF_TOP)
        FillSpan(DC, l, t, (Flags & BF_RIGHT) ? r - 1 : r, t + 1, Layer.TopLeft);
    if (Flags & BF_LEFT)
        FillSpan(DC, l, t, l + 1, (Flags & BF_BOTTOM) ? b - 1 : b, Layer.TopLeft);
    if (Flags & BF_BOTTOM)
        FillSpan(DC, l, b - 1, r, b, Layer.BottomRight);
    if (Flags & BF_RIGHT)
        FillSpan(DC, r - 1, t, r, b, Layer.BottomRight);
    // A side without a line does not move in, so the next layer's lines run right up to that edge.
    return Area.adjusted((Flags & BF_LEFT) ? 1 : 0, (Flags & BF_TOP) ? 1 : 0,
                         (Flags & BF_RIGHT) ? -1 : 0, (Flags & BF_BOTTOM) ? -1 : 0);
}

// BF_DIAGONAL: one line across the rectangle, from the corner the side
// flags leave out to the corner they name, in the outer layer's dark colour.
void DrawEdgeDiagonal(TDeviceContext* DC, const QRect& Area, const std::vector<TEdgeLayer>& Layers,
                      UINT Flags)
{
    // The colour comes from the first layer, so without a layer there is nothing to draw with.
    if (Layers.empty() || Area.isEmpty())
        return;
    // Unlike in DrawEdgeLayer, r and b are the last pixels inside the area here, usable as start
    // points.
    const int l = Area.left(), t = Area.top(), r = Area.right(), b = Area.bottom();
    // Each step goes one pixel both ways, so the line runs at 45 degrees and is as long as the
    // shorter side: 20 x 10 gives min(19, 9) = 9 and thus ten pixels.
    const int size = std::min(r - l, b - t);
    const bool endTop = Flags & BF_TOP, endRight = Flags & BF_RIGHT;
    // Starts at the corner opposite to the named one: BF_TOP with BF_RIGHT starts at the bottom
    // left and goes up and to the right.
    const int x0 = endRight ? l : r, y0 = endTop ? b : t;
    const int dx = endRight ? 1 : -1, dy = endTop ? -1 : 1;
    for (int i = 0; i <= size; ++i)
        FillSpan(DC, x0 + i * dx, y0 + i * dy, x0 + i * dx + 1, y0 + i * dy + 1,
                 Layers.front().BottomRight);
}

// ---------------------------------------------------------------------------
// DrawFrameControl

QStyle& FrameControlStyle()
{
    // Made once and kept for the life of the program (never deleted: it may
    // be needed while statics are torn down).
    static QStyle* const style = QStyleFactory::create(QStringLiteral("Fusion"));
    return *style;
}

QPalette SystemPalette(UINT State)
{
    const auto color = [](int Index) { return ToQColor(GetSysColor(Index)); };
    // Roles not set below keep Fusion's own colours. The system colours are read anew on every
    // call, so a change shows at the next drawing.
    QPalette palette(FrameControlStyle().standardPalette());
    // The same colours in both groups, so a control looks alike whether or not its window is
    // active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, color(COLOR_BTNFACE));
        palette.setColor(group, QPalette::Button, color(COLOR_BTNFACE));
        palette.setColor(group, QPalette::ButtonText, color(COLOR_BTNTEXT));
        palette.setColor(group, QPalette::WindowText, color(COLOR_WINDOWTEXT));
        palette.setColor(group, QPalette::Base, color(COLOR_WINDOW));
        palette.setColor(group, QPalette::Text, color(COLOR_WINDOWTEXT));
        palette.setColor(group, QPalette::Light, color(COLOR_BTNHIGHLIGHT));
        palette.setColor(group, QPalette::Dark, color(COLOR_BTNSHADOW));
        palette.setColor(group, QPalette::Shadow, color(COLOR_3DDKSHADOW));
        palette.setColor(group, QPalette::Highlight, color(COLOR_HIGHLIGHT));
        palette.setColor(group, QPalette::HighlightedText, color(COLOR_HIGHLIGHTTEXT));
    }
    // Inactive pieces: grey marks on the button face, as classic check boxes.
    palette.setColor(QPalette::Disabled, QPalette::Window, color(COLOR_BTNFACE));
    palette.setColor(QPalette::Disabled, QPalette::Button, color(COLOR_BTNFACE));
    palette.setColor(QPalette::Disabled, QPalette::Base, color(COLOR_BTNFACE));
    palette.setColor(QPalette::Disabled, QPalette::Text, color(COLOR_GRAYTEXT));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color(COLOR_GRAYTEXT));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, color(COLOR_GRAYTEXT));
    // Code that asks the palette for a role without naming a group gets this one; that is how the
    // menu bullet turns grey with DFCS_INACTIVE.
    palette.setCurrentColorGroup((State & DFCS_INACTIVE) ? QPalette::Disabled : QPalette::Active);
    return palette;
}

QStyle::State StyleState(UINT State)
{
    // Translates the flags that the pieces share. Checked marks are left to the callers, since
    // push buttons, check boxes and three-state boxes each express them differently.
    QStyle::State state = QStyle::State_Active;
    if (!(State & DFCS_INACTIVE))
        state |= QStyle::State_Enabled;
    if (State & DFCS_PUSHED)
        state |= QStyle::State_Sunken;
    else
        state |= QStyle::State_Raised;
    if (State & DFCS_HOT)
        state |= QStyle::State_MouseOver;
    return state;
}

// A square of the rectangle's shorter side, centred in it.
QRect CentredSquare(const QRect& Area)
{
    // An area of 20 x 13 gives a side of 13, placed (20 - 13) / 2 = 3 pixels in from the left.
    const int side = std::min(Area.width(), Area.height());
    return QRect(Area.left() + (Area.width() - side) / 2, Area.top() + (Area.height() - side) / 2,
                 side, side);
}

void DrawBevel(QPainter& Painter, const QRect& Area, UINT State, const QPalette& Palette)
{
    // The button face without text or icon. Scroll and caption buttons use it too and draw their
    // glyph on top, so it has to come first.
    QStyleOptionButton option;
    option.rect = Area;
    option.palette = Palette;
    option.state = StyleState(State);
    if (State & DFCS_CHECKED)
        option.state |= QStyle::State_On;
    if (State & (DFCS_FLAT | DFCS_MONO))
        option.features |= QStyleOptionButton::Flat;
    FrameControlStyle().drawControl(QStyle::CE_PushButtonBevel, &option, &Painter, nullptr);
}

void DrawButton(QPainter& Painter, const QRect& Area, UINT State, const QPalette& Palette)
{
    // The low five bits name the piece as one value and are compared whole; flags such as
    // DFCS_PUSHED and DFCS_CHECKED lie above them.
    const UINT kind = State & 0x1F;
    if (kind == DFCS_BUTTONPUSH) {
        DrawBevel(Painter, Area, State, Palette);
        return;
    }
    const QRect box = CentredSquare(Area);
    // The mask uses fixed black and white: neither the palette nor the state flags change it.
    if (kind == DFCS_BUTTONRADIOMASK) {
        // The mask of a radio button: black where it is, white around it.
        Painter.fillRect(box, Qt::white);
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(Qt::black);
        Painter.drawEllipse(box.adjusted(0, 0, -1, -1));
        return;
    }
    QStyleOptionButton option;
    option.rect = box;
    option.palette = Palette;
    // An indicator that is not pressed carries neither Sunken nor Raised.
    option.state = StyleState(State) & ~QStyle::State_Raised;
    const bool checked = State & DFCS_CHECKED;
    // A checked three-state box shows the undecided mark; unchecked, it is drawn as an ordinary
    // empty check box.
    if (kind == DFCS_BUTTON3STATE && checked)
        option.state |= QStyle::State_NoChange;
    else
        option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    // Every kind left that is not a radio button is drawn as a check box.
    const bool radio = kind == DFCS_BUTTONRADIO || kind == DFCS_BUTTONRADIOIMAGE;
    FrameControlStyle().drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton
                                            : QStyle::PE_IndicatorCheckBox,
                                      &option, &Painter, nullptr);
}

void DrawArrow(QPainter& Painter, const QRect& Area, QStyle::PrimitiveElement Arrow, UINT State,
               const QPalette& Palette)
{
    QStyleOption option;
    // A quarter of the shorter side, but at least 2: a 16 x 16 button leaves an 8 x 8 arrow, while
    // 6 x 6 would give 1 and is raised to 2.
    const int inset = std::max(2, std::min(Area.width(), Area.height()) / 4);
    option.rect = Area.adjusted(inset, inset, -inset, -inset);
    // The glyph moves by a pixel with the pressed face; the bevel itself stays in place.
    if (State & DFCS_PUSHED)
        option.rect.translate(1, 1);
    option.palette = Palette;
    option.state = StyleState(State);
    FrameControlStyle().drawPrimitive(Arrow, &option, &Painter, nullptr);
}

bool DrawScroll(QPainter& Painter, const QRect& Area, UINT State, const QPalette& Palette)
{
    // Returns false for an unknown kind before anything is painted, and DrawFrameControl passes
    // that on as FALSE.
    const UINT kind = State & 0x1F;
    if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        QStyleOptionSizeGrip option;
        option.rect = Area;
        option.palette = Palette;
        option.state = StyleState(State);
        option.corner = kind == DFCS_SCROLLSIZEGRIP ? Qt::BottomRightCorner : Qt::BottomLeftCorner;
        // A size grip gets no bevel, so its background has to be filled here.
        Painter.fillRect(Area, Palette.color(QPalette::Window));
        FrameControlStyle().drawControl(QStyle::CE_SizeGrip, &option, &Painter, nullptr);
        return true;
    }
    QStyle::PrimitiveElement arrow;
    switch (kind) {
    case DFCS_SCROLLUP:
        arrow = QStyle::PE_IndicatorArrowUp;
        break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX:
        arrow = QStyle::PE_IndicatorArrowDown;
        break;
    case DFCS_SCROLLLEFT:
        arrow = QStyle::PE_IndicatorArrowLeft;
        break;
    case DFCS_SCROLLRIGHT:
        arrow = QStyle::PE_IndicatorArrowRight;
        break;
    default:
        return false;
    }
    // DFCS_CHECKED is taken out, so a scroll button's face does not look switched on.
    DrawBevel(Painter, Area, State & ~DFCS_CHECKED, Palette);
    DrawArrow(Painter, Area, arrow, State, Palette);
    return true;
}

bool DrawCaption(QPainter& Painter, const QRect& Area, UINT State, const QPalette& Palette)
{
    QStyle::StandardPixmap glyph;
    switch (State & 0x1F) {
    case DFCS_CAPTIONCLOSE:
        glyph = QStyle::SP_TitleBarCloseButton;
        break;
    case DFCS_CAPTIONMIN:
        glyph = QStyle::SP_TitleBarMinButton;
        break;
    case DFCS_CAPTIONMAX:
        glyph = QStyle::SP_TitleBarMaxButton;
        break;
    case DFCS_CAPTIONRESTORE:
        glyph = QStyle::SP_TitleBarNormalButton;
        break;
    case DFCS_CAPTIONHELP:
        glyph = QStyle::SP_TitleBarContextHelpButton;
        break;
    default:
        return false;
    }
    // Reached after the glyph is known, so an unknown kind leaves the area untouched.
    DrawBevel(Painter, Area, State, Palette);
    // Leaves about two pixels of bevel on each side: a button of 18 x 16 gets a glyph of 12 x 12.
    // The minimum of 1 keeps the size valid in tiny areas.
    const int side = std::max(1, std::min(Area.width(), Area.height()) - 4);
    const QIcon icon = FrameControlStyle().standardIcon(glyph, nullptr, nullptr);
    // QIcon may return a pixmap smaller than asked for; drawing it into target below stretches it
    // to the full size.
    const QPixmap pixmap =
        icon.pixmap(QSize(side, side), (State & DFCS_INACTIVE) ? QIcon::Disabled : QIcon::Normal);
    QRect target(QPoint(0, 0), QSize(side, side));
    target.moveCenter(Area.center());
    if (State & DFCS_PUSHED)
        target.translate(1, 1);
    Painter.drawPixmap(target, pixmap);
    return true;
}

bool DrawMenuGlyph(QPainter& Painter, const QRect& Area, UINT State, const QPalette& Palette)
{
    // Menu glyphs get no bevel and no background: they are drawn over what the DC already shows.
    switch (State & 0x1F) {
    case DFCS_MENUARROW:
        DrawArrow(Painter, Area, QStyle::PE_IndicatorArrowRight, State, Palette);
        return true;
    case DFCS_MENUARROWRIGHT:
        // The arrow of a right-to-left menu, whose submenus open to the left, so it points left
        // despite its name.
        DrawArrow(Painter, Area, QStyle::PE_IndicatorArrowLeft, State, Palette);
        return true;
    case DFCS_MENUCHECK: {
        QStyleOptionMenuItem option;
        option.rect = CentredSquare(Area);
        option.palette = Palette;
        option.state = StyleState(State) | QStyle::State_On;
        FrameControlStyle().drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &option, &Painter,
                                          nullptr);
        return true;
    }
    case DFCS_MENUBULLET: {
        const QRect box = CentredSquare(Area);
        // A third of the square, at least 2 pixels: a 13 pixel box gives a bullet of 4.
        const int side = std::max(2, box.width() / 3);
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(Palette.color(QPalette::WindowText));
        Painter.drawEllipse(QRect(box.center() - QPoint(side / 2, side / 2), QSize(side, side)));
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// System bitmaps

constexpr int CheckBoxCell = 13; // a classic check box: 13 x 13 pixels

// The 4 x 3 check-box strip: rows check box, radio button, three-state box;
// columns plain, checked, pushed, pushed and checked.
QImage CheckBoxesImage()
{
    // 52 x 39 pixels. The face colour goes in first because the indicators need not cover their
    // whole cell.
    QImage image(CheckBoxCell * 4, CheckBoxCell * 3, QImage::Format_RGB32);
    image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    HDC dc = CreateImageDC(&image);
    const std::array<UINT, 3> kinds = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
    const std::array<UINT, 4> states = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
    for (std::size_t row = 0; row < kinds.size(); ++row)
        for (std::size_t column = 0; column < states.size(); ++column) {
            // The column sets x and the row y: the pushed radio button, row 1 and column 2, lies
            // at (26, 13).
            RECT cell = Bounds(int(column) * CheckBoxCell, int(row) * CheckBoxCell, CheckBoxCell,
                               CheckBoxCell);
            DrawFrameControl(dc, &cell, DFC_BUTTON, kinds[row] | states[column]);
        }
    // The DC was given the address of the local image, so it has to go before the function
    // returns.
    DeleteDC(dc);
    return image;
}

QImage GlyphImage(int Id)
{
    QImage image(CheckBoxCell, CheckBoxCell, QImage::Format_RGB32);
    image.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    HDC dc = CreateImageDC(&image);
    RECT cell = Bounds(0, 0, CheckBoxCell, CheckBoxCell);
    // LoadBitmap passes OBM_CHECK or OBM_COMBO, so the other branch is the combo box arrow. It
    // goes through DFC_SCROLL and therefore comes with a button face.
    if (Id == OBM_CHECK)
        DrawFrameControl(dc, &cell, DFC_MENU, DFCS_MENUCHECK);
    else
        DrawFrameControl(dc, &cell, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    DeleteDC(dc);
    return image;
}

} // namespace

BOOL DrawEdge(HDC DC, RECT* Rect, UINT Edge, UINT Flags)
{
    if (!DC || !Rect)
        return FALSE;
    // Worked out before any drawing, because the number of layers also decides how far BF_ADJUST
    // moves the sides.
    const std::vector<TEdgeLayer> layers = EdgeLayers(Edge, Flags);
    QRect area = EdgeDeviceRect(DC, *Rect);
    if (Flags & BF_DIAGONAL) {
        DrawEdgeDiagonal(DC, area, layers, Flags);
        return TRUE;
    }
    // Each layer is drawn inside what the previous one left, so the order from the outside in
    // matters.
    for (const TEdgeLayer& layer : layers)
        area = DrawEdgeLayer(DC, area, layer, Flags);
    // Fills what lies inside the layers, or the whole rectangle if Edge names none.
    if ((Flags & BF_MIDDLE) && !area.isEmpty())
        FillDeviceRect(DC, area, GetSysColor((Flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    if (Flags & BF_ADJUST) {
        // One unit for each layer, on the named sides alone: a two-layer edge with BF_RECT turns
        // (0, 0, 20, 20) into (2, 2, 18, 18).
        const int width = int(layers.size());
        if (Flags & BF_LEFT)
            Rect->Left += width;
        if (Flags & BF_TOP)
            Rect->Top += width;
        if (Flags & BF_RIGHT)
            Rect->Right -= width;
        if (Flags & BF_BOTTOM)
            Rect->Bottom -= width;
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC DC, RECT* Rect, UINT Type, UINT State)
{
    if (!DC || !Rect)
        return FALSE;
    // An unknown type is refused before a painter is opened; the default branch below relies on
    // this and stands for the two menu types.
    if (Type != DFC_BUTTON && Type != DFC_SCROLL && Type != DFC_CAPTION && Type != DFC_MENU &&
        Type != DFC_POPUPMENU)
        return FALSE;
    const QRect area = EdgeDeviceRect(DC, *Rect);
    bool drawn = true;
    // An empty rectangle draws nothing and still counts as success.
    if (!area.isEmpty()) {
        TDCPainter painter(DC, area);
        if (!painter.IsActive())
            return FALSE;
        QPainter& p = painter.Painter();
        // The helpers change pen and brush and the clip is narrowed below; restore undoes this
        // before the painter is done. Intersecting keeps a clip that is already set on the
        // painter.
        p.save();
        p.setClipRect(area, Qt::IntersectClip);
        const QPalette palette = SystemPalette(State);
        switch (Type) {
        case DFC_BUTTON:
            DrawButton(p, area, State, palette);
            break;
        case DFC_SCROLL:
            drawn = DrawScroll(p, area, State, palette);
            break;
        case DFC_CAPTION:
            drawn = DrawCaption(p, area, State, palette);
            break;
        default:
            drawn = DrawMenuGlyph(p, area, State, palette);
            break;
        }
        p.restore();
        DC->MarkDrawn(area);
    }
    // Applies to push buttons alone, so (0, 0, 75, 25) comes back as (2, 2, 73, 23). Other
    // controls leave the caller's rectangle as it was.
    if (drawn && Type == DFC_BUTTON && (State & 0x1F) == DFCS_BUTTONPUSH &&
        (State & DFCS_ADJUSTRECT))
        InflateRect(Rect, -2, -2); // the face inside the button's frame
    return drawn ? TRUE : FALSE;
}

HBITMAP LoadBitmap(HINSTANCE Instance, LPCSTR Name)
{
    // A name can carry a number in place of a pointer, as MAKEINTRESOURCE makes it: values below
    // 0x10000 are numbers, and 0 is a null name, caught further down.
    const auto id = reinterpret_cast<std::uintptr_t>(Name);
    if (id != 0 && id < 0x10000) {
        if (Instance)
            return nullptr; // numbered resources of a module: we have none
        switch (int(id)) {
        case OBM_CHECKBOXES:
            return CreateBitmapFromImage(CheckBoxesImage());
        case OBM_CHECK:
        case OBM_COMBO:
            return CreateBitmapFromImage(GlyphImage(int(id)));
        default:
            return nullptr;
        }
    }
    if (!Name)
        return nullptr;
    // A bitmap compiled into the program (station_resources).
    const TResourceEntry* entry = FindResourceEntry(Name, "BITMAP");
    if (!entry)
        return nullptr;
    QImage image;
    // Qt's BMP reader expects a complete bitmap file, file header included. Data it cannot read
    // gives a null handle.
    if (!image.loadFromData(entry->Data, int(entry->Size), "BMP"))
        return nullptr;
    // Brings stored bitmaps into the same pixel format as the images drawn above.
    return CreateBitmapFromImage(image.convertToFormat(QImage::Format_RGB32));
}

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width)
{
    // The pen settings are not put back: the canvas keeps a solid pen of width 1 and, if a frame
    // was drawn, BottomColor.
    TPen* pen = Canvas->GetPen();
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    if (Width <= 0)
        return;
    // The right and bottom edges are exclusive, so the lines belong one pixel further in; the
    // increments at the end undo this. With Width 1, (0, 0, 10, 10) becomes (0, 0, 9, 9), then (1,
    // 1, 8, 8) after the loop, and returns as (1, 1, 9, 9), the area inside the frame.
    --Rect.Bottom;
    --Rect.Right;
    for (Integer i = 0; i < Width; ++i) {
        pen->SetColor(TopColor);
        const TPoint topLeft[] = {
            {Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}};
        Canvas->Polyline(topLeft, 3);
        pen->SetColor(BottomColor);
        // Drawn second, so the bottom-left pixel ends up in BottomColor. A GDI polyline leaves out
        // its last point, hence the end at Left - 1: the line then still covers Left.
        const TPoint bottomRight[] = {
            {Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}};
        Canvas->Polyline(bottomRight, 3);
        ++Rect.Left;
        ++Rect.Top;
        --Rect.Right;
        --Rect.Bottom;
    }
    ++Rect.Bottom;
    ++Rect.Right;
}
