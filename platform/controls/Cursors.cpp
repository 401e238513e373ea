// Cursors: the standard shapes, cursors made from bitmaps or read from
// CURSOR resources (.cur files), the screen's cursor table and the screen
// cursor, and showing a cursor on the windows' widgets.

#include "platform/controls/Cursors.h"

#include "platform/controls/WinInternal_p.h"
#include "platform/graphics/GraphicsImages_p.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Resources.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>

#include <map>
#include <memory>

// Keeps cursors as heap handles and shows the current one on the widgets of the windows. Built-in
// shapes are made on first request and shared; cursors read from CURSOR resources or built from
// bitmaps are new handles owned by the caller until the screen's table takes them. One state
// object holds both collections, the screen cursor index and the current handle. An index resolves
// through the program's table first, then to a built-in id, and SetCursor passes a changed handle
// on to the widgets. DestroyCursor removes a handle from that state before freeing it.
class TCursorHandle {
public:
    Qt::CursorShape Shape = Qt::ArrowCursor;
    QImage Image; // custom cursors
    QPoint HotSpot;
    String Name; // the standard shape's name, or "custom"
    bool Stock = false;

    QCursor ToQCursor() const
    {
        if (Shape == Qt::BitmapCursor && !Image.isNull())
            return QCursor(QPixmap::fromImage(Image), HotSpot.x(), HotSpot.y());
        return QCursor(Shape);
    }
};

namespace {

struct TStockCursor {
    int Id;
    Qt::CursorShape Shape;
    const char* Name;
};

// Maps the IDC_ ids to Qt shapes. The names tell apart cursors that share a shape: the "no" entry
// here and the extra "nodrop" both use ForbiddenCursor.
const TStockCursor StockCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor, "arrow"},
    {IDC_IBEAM, Qt::IBeamCursor, "ibeam"},
    {IDC_WAIT, Qt::WaitCursor, "wait"},
    {IDC_CROSS, Qt::CrossCursor, "cross"},
    {IDC_UPARROW, Qt::UpArrowCursor, "uparrow"},
    {IDC_SIZENWSE, Qt::SizeFDiagCursor, "sizenwse"},
    {IDC_SIZENESW, Qt::SizeBDiagCursor, "sizenesw"},
    {IDC_SIZEWE, Qt::SizeHorCursor, "sizewe"},
    {IDC_SIZENS, Qt::SizeVerCursor, "sizens"},
    {IDC_SIZEALL, Qt::SizeAllCursor, "sizeall"},
    {IDC_NO, Qt::ForbiddenCursor, "no"},
    {IDC_HAND, Qt::PointingHandCursor, "hand"},
    {IDC_APPSTARTING, Qt::BusyCursor, "appstarting"},
    {IDC_HELP, Qt::WhatsThisCursor, "help"},
};

// Cursors of the class library that the window manager does not have.
enum TExtraCursor { ecNone = 1, ecDrag, ecNoDrop, ecHSplit, ecVSplit, ecMultiDrag, ecSQLWait };

struct TCursorState {
    std::map<int, std::unique_ptr<TCursorHandle>> Stock; // by IDC_ id or extra id
    // A null value stands for a handle destroyed while still in the table; lookups treat it as a
    // missing entry.
    std::map<TCursor, HCURSOR> Table;                    // program cursors (owned)
    TCursor ScreenCursor = crDefault;
    HCURSOR Current = nullptr;
};

TCursorState& Cursors()
{
    static TCursorState state;
    return state;
}

// Returns the same handle for an Id on every call; the map keeps ownership. An unknown Id gives
// nullptr and leaves nothing in the map.
HCURSOR StockCursor(int Id)
{
    auto& stock = Cursors().Stock;
    auto it = stock.find(Id);
    if (it != stock.end())
        return it->second.get();
    auto cursor = std::make_unique<TCursorHandle>();
    cursor->Stock = true;
    bool found = false;
    for (const TStockCursor& s : StockCursors) {
        if (s.Id == Id) {
            cursor->Shape = s.Shape;
            cursor->Name = s.Name;
            found = true;
        }
    }
    if (!found) {
        switch (Id) {
        case ecNone:
            cursor->Shape = Qt::BlankCursor;
            cursor->Name = "none";
            break;
        case ecDrag:
            cursor->Shape = Qt::DragMoveCursor;
            cursor->Name = "drag";
            break;
        case ecNoDrop:
            cursor->Shape = Qt::ForbiddenCursor;
            cursor->Name = "nodrop";
            break;
        case ecHSplit:
            cursor->Shape = Qt::SplitHCursor;
            cursor->Name = "hsplit";
            break;
        case ecVSplit:
            cursor->Shape = Qt::SplitVCursor;
            cursor->Name = "vsplit";
            break;
        case ecMultiDrag:
            cursor->Shape = Qt::DragCopyCursor;
            cursor->Name = "multidrag";
            break;
        case ecSQLWait:
            cursor->Shape = Qt::WaitCursor;
            cursor->Name = "sqlwait";
            break;
        default:
            return nullptr;
        }
    }
    // The pointer is taken before the move empties the unique_ptr; it stays valid because the map
    // owns the heap object.
    HCURSOR result = cursor.get();
    stock.emplace(Id, std::move(cursor));
    return result;
}

// Returns 0 for an index without a built-in shape, such as a positive program index. crSize has
// the same value as crSizeAll and so needs no case of its own.
int StockIdOf(TCursor Index)
{
    switch (Index) {
    case crDefault:
    case crArrow:
        return IDC_ARROW;
    case crNone:
        return ecNone;
    case crCross:
        return IDC_CROSS;
    case crIBeam:
        return IDC_IBEAM;
    case crSizeNESW:
        return IDC_SIZENESW;
    case crSizeNS:
        return IDC_SIZENS;
    case crSizeNWSE:
        return IDC_SIZENWSE;
    case crSizeWE:
        return IDC_SIZEWE;
    case crUpArrow:
        return IDC_UPARROW;
    case crHourGlass:
        return IDC_WAIT;
    case crDrag:
        return ecDrag;
    case crNoDrop:
        return ecNoDrop;
    case crHSplit:
        return ecHSplit;
    case crVSplit:
        return ecVSplit;
    case crMultiDrag:
        return ecMultiDrag;
    case crSQLWait:
        return ecSQLWait;
    case crNo:
        return IDC_NO;
    case crAppStart:
        return IDC_APPSTARTING;
    case crHelp:
        return IDC_HELP;
    case crHandPoint:
        return IDC_HAND;
    case crSizeAll:
        return IDC_SIZEALL;
    default:
        return 0;
    }
}

Word ReadWord(const Byte* P)
{
    return static_cast<Word>(P[0] | (P[1] << 8));
}

// Little-endian like ReadWord. Each byte is widened to unsigned before the shift, since a top byte
// of 0x80 or more shifted by 24 would not fit a signed int.
LongWord ReadLong(const Byte* P)
{
    return static_cast<LongWord>(P[0]) | (static_cast<LongWord>(P[1]) << 8) |
           (static_cast<LongWord>(P[2]) << 16) | (static_cast<LongWord>(P[3]) << 24);
}

// A .cur file: a directory whose entries carry the hot spot; the image is
// decoded by Qt's icon reader. nullptr for anything that is not one.
HCURSOR CursorFromCurFile(const Byte* Data, std::size_t Size)
{
    // The 6-byte header and one 16-byte entry must be present, so at least 22 bytes. The header
    // words must be 0, then 2 (the cursor type), then a nonzero image count.
    if (!Data || Size < 6 + 16 || ReadWord(Data) != 0 || ReadWord(Data + 2) != 2 ||
        ReadWord(Data + 4) == 0)
        return nullptr;
    const Byte* entry = Data + 6;
    // Only the first entry is read: the hot spot at bytes 4 and 6, the data size at 8, the data
    // offset at 12.
    const QPoint hot(ReadWord(entry + 4), ReadWord(entry + 6));
    const LongWord bytes = ReadLong(entry + 8);
    const LongWord offset = ReadLong(entry + 12);
    // The offset is tested first so that the unsigned subtraction cannot wrap. With Size 100 and
    // offset 22, up to 78 bytes are accepted.
    if (offset >= Size || bytes > Size - offset)
        return nullptr;
    QImage image;
    if (!image.loadFromData(Data, static_cast<int>(Size), "CUR") &&
        !image.loadFromData(Data, static_cast<int>(Size), "ICO"))
        return nullptr;
    auto* cursor = new TCursorHandle; // owned by the caller (DestroyCursor / the table)
    cursor->Shape = Qt::BitmapCursor;
    cursor->Image = image.convertToFormat(QImage::Format_ARGB32);
    cursor->HotSpot = hot;
    cursor->Name = "custom";
    return cursor;
}

const struct {
    TCursor Value;
    const char* Name;
} CursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

} // namespace

// Ident is left unchanged when no name has this value.
bool CursorToIdent(Integer Value, String& Ident)
{
    for (const auto& c : CursorNames)
        if (c.Value == Value) {
            Ident = c.Name;
            return true;
        }
    return false;
}

bool IdentToCursor(const String& Ident, Integer& Value)
{
    for (const auto& c : CursorNames)
        if (SameText(Ident, c.Name)) {
            Value = c.Value;
            return true;
        }
    return false;
}

void GetCursorValues(const TGetStrProc& Proc)
{
    for (const auto& c : CursorNames)
        Proc(c.Name);
}

// A Name of at most 0xFFFF is a numeric id and yields a shared stock cursor; anything above is a
// pointer to a resource name, and each successful load makes a new handle.
HCURSOR LoadCursor(HINSTANCE /*Instance*/, LPCSTR Name)
{
    const auto value = reinterpret_cast<std::uintptr_t>(Name);
    if (value <= 0xFFFF)
        return StockCursor(static_cast<int>(value));
    const TResourceEntry* entry = FindResourceEntry(Name, "CURSOR");
    if (!entry)
        return nullptr;
    return CursorFromCurFile(entry->Data, entry->Size);
}

HCURSOR CreateCursorFromBitmap(HBITMAP Color, HBITMAP Mask, int HotX, int HotY)
{
    const TGdiBitmapObject* color = BitmapData(Color);
    if (!color || color->Image.isNull())
        return nullptr;
    QImage image = color->Image.convertToFormat(QImage::Format_ARGB32);
    const TGdiBitmapObject* mask = BitmapData(Mask);
    // Read before the loop, because the loop may clear this very pixel. Without a mask, every
    // pixel of the top-left colour becomes transparent.
    const QRgb transparent = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A set mask bit is transparent, as an AND mask.
            const bool clear =
                mask && !mask->Image.isNull() && x < mask->Image.width() && y < mask->Image.height()
                    ? qGray(mask->Image.pixel(x, y)) > 127
                    : !mask && image.pixel(x, y) == transparent;
            // Where a mask exists but does not cover the pixel, the pixel keeps its colour; the
            // colour key applies only when there is no mask at all.
            if (clear)
                image.setPixel(x, y, 0);
        }
    }
    auto* cursor = new TCursorHandle; // owned by the caller (DestroyCursor / the table)
    cursor->Shape = Qt::BitmapCursor;
    cursor->Image = image;
    cursor->HotSpot = QPoint(HotX, HotY);
    cursor->Name = "custom";
    return cursor;
}

// Stock cursors are left alive and still report TRUE, since other callers share them; a null
// handle reports FALSE.
BOOL DestroyCursor(HCURSOR Cursor)
{
    if (!Cursor || Cursor->Stock)
        return Cursor ? TRUE : FALSE;
    // The arrow replaces a current cursor before the delete, so the state does not keep a dangling
    // handle.
    if (Cursors().Current == Cursor)
        SetCursor(StockCursor(IDC_ARROW));
    // The same handle may sit under several indexes, so the whole table is searched. Entries are
    // set to null rather than erased, which sends later lookups to the built-in shape.
    for (auto& entry : Cursors().Table)
        if (entry.second == Cursor)
            entry.second = nullptr;
    delete Cursor;
    return TRUE;
}

// Returns the previous handle, which is null before the first call. Widgets are touched only when
// the handle changes.
HCURSOR SetCursor(HCURSOR Cursor)
{
    TCursorState& state = Cursors();
    HCURSOR old = state.Current;
    state.Current = Cursor;
    if (Cursor != old)
        StationWin::ApplyCursorToWidgets(Cursor);
    return old;
}

HCURSOR GetCursor()
{
    return Cursors().Current;
}

BOOL DrawIconEx(HDC DC, int X, int Y, HICON Icon, int Width, int Height, UINT /*Step*/,
                HBRUSH /*FlickerFreeBrush*/, UINT Flags)
{
    // Only cursors with a bitmap image can be drawn; the built-in shapes hold no image and give
    // FALSE.
    if (!DC || !Icon || Icon->Shape != Qt::BitmapCursor || Icon->Image.isNull())
        return FALSE;
    // A zero Width or Height takes the system cursor size independently of the other, while
    // DI_DEFAULTSIZE replaces both.
    if ((Flags & DI_DEFAULTSIZE) || Width == 0)
        Width = GetSystemMetrics(SM_CXCURSOR);
    if ((Flags & DI_DEFAULTSIZE) || Height == 0)
        Height = GetSystemMetrics(SM_CYCURSOR);
    if (Flags & DI_IMAGE)
        AlphaDrawImage(DC, TRect{X, Y, X + Width, Y + Height}, Icon->Image);
    return TRUE;
}

int ShowCursor(BOOL Show)
{
    static int count = 0;
    count += Show ? 1 : -1;
    return count;
}

// A live program cursor wins over the built-in shape, even for a negative index. An index known to
// neither gives the arrow.
HCURSOR GetCursorTableEntry(TCursor Index)
{
    TCursorState& state = Cursors();
    if (auto it = state.Table.find(Index); it != state.Table.end() && it->second)
        return it->second;
    const int stock = StockIdOf(Index);
    return StockCursor(stock ? stock : IDC_ARROW);
}

// The table takes ownership of Cursor and destroys the handle it replaces. A null Cursor removes
// the entry, so the index falls back to its built-in shape.
void SetCursorTableEntry(TCursor Index, HCURSOR Cursor)
{
    TCursorState& state = Cursors();
    auto it = state.Table.find(Index);
    if (it != state.Table.end()) {
        // Storing the same handle again must stop here, otherwise it would be destroyed below and
        // then put back.
        if (it->second == Cursor)
            return;
        HCURSOR old = it->second;
        state.Table.erase(it);
        DestroyCursor(old);
    }
    if (Cursor)
        state.Table[Index] = Cursor;
}

TCursor GetScreenCursor()
{
    return Cursors().ScreenCursor;
}

void SetScreenCursor(TCursor Value)
{
    TCursorState& state = Cursors();
    if (state.ScreenCursor == Value)
        return;
    // Stored before any message is sent, so a handler that asks for the screen cursor already sees
    // the new value.
    state.ScreenCursor = Value;
    if (Value != crDefault) {
        SetCursor(GetCursorTableEntry(Value));
        return;
    }
    // Back to the controls' own cursors: ask the window under the mouse.
    POINT p;
    GetCursorPos(&p);
    if (HWND window = WindowFromPoint(p)) {
        // The window's own hit-test code goes into the low word of WM_SETCURSOR and the mouse
        // message into the high word, as if the mouse had just moved there.
        const int hit = static_cast<int>(SendMessage(window, WM_NCHITTEST, 0, PointToLParam(p)));
        SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                    MAKELONG(static_cast<Word>(hit), static_cast<Word>(WM_MOUSEMOVE)));
    } else {
        SetCursor(GetCursorTableEntry(crDefault));
    }
}

String CursorShapeName(HCURSOR Cursor)
{
    return Cursor ? Cursor->Name : String();
}

HCURSOR CurrentCursor()
{
    return Cursors().Current;
}

namespace StationWin {

void ApplyCursorToWidgets(HCURSOR Cursor)
{
    // Without a QApplication there are no widgets, and the QPixmap behind a custom cursor needs a
    // GUI application, so this test comes before the conversion.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A null handle shows the arrow; hiding the pointer takes the blank shape of crNone.
    const QCursor shape = Cursor ? Cursor->ToQCursor() : QCursor(Qt::ArrowCursor);
    for (HWND top : TopLevelWindows()) {
        // A std::function because the lambda calls itself by name. A window without a widget is
        // skipped, but its children are still visited.
        std::function<void(TWindowHandle*)> apply = [&](TWindowHandle* h) {
            if (h->Widget)
                h->Widget->setCursor(shape);
            for (HWND child : h->Children)
                apply(child);
        };
        apply(top);
    }
}

} // namespace StationWin
