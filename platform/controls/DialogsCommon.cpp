// The common dialogs' base, the file dialogs, and the colour and font
// dialogs on Qt's widget dialogs. Printing dialogs: DialogsPrint.cpp;
// message dialogs and the input query: DialogsMessage.cpp.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Dialogs_p.h"
#include "platform/controls/MessageLoop.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

TCommonDialogHandler& InstalledCommonDialogHandler()
{
    static TCommonDialogHandler handler;
    return handler;
}

// Sixteen slots, as the system colour dialog has.
constexpr Integer CustomColorSlots = 16;
constexpr TColor UnsetCustomColor = 0xFFFFFF;

QColor DialogQColor(TColor Color)
{
    const COLORREF rgb = ColorToRGB(Color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor DialogTColor(const QColor& Color)
{
    return TColor(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

// Qt reads a filter's masks from the parentheses at its end; the details
// are hidden in the list, so the description shows as written.
QStringList QtNameFilters(const std::vector<TDialogFilterEntry>& Entries)
{
    QStringList filters;
    for (const TDialogFilterEntry& e : Entries) {
        QString masks = DialogQString(e.Masks).trimmed();
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (masks.isEmpty())
            masks = QStringLiteral("*");
        filters << DialogQString(e.Description) + QStringLiteral(" (") + masks +
                       QStringLiteral(")");
    }
    return filters;
}

// 1-based index of the filter Qt reports as selected: the whole filter, or
// only its description while the details are hidden; 0 when none.
Integer QtNameFilterIndex(const QStringList& Filters,
                          const std::vector<TDialogFilterEntry>& Entries, const QString& Selected)
{
    for (qsizetype i = 0; i < Filters.size(); ++i)
        if (Filters[i] == Selected ||
            DialogQString(Entries[std::size_t(i)].Description).trimmed() == Selected.trimmed())
            return Integer(i) + 1;
    return 0;
}

} // namespace

// ---- Pure helpers --------------------------------------------------------------------------

std::vector<TDialogFilterEntry> ParseDialogFilter(const String& Filter)
{
    std::vector<TDialogFilterEntry> entries;
    if (Filter.empty())
        return entries;
    std::vector<String> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = Filter.find('|', start);
        parts.push_back(Filter.substr(start, bar == String::npos ? String::npos : bar - start));
        if (bar == String::npos)
            break;
        start = bar + 1;
    }
    // A trailing '|' closes the last pair; it makes no entry of its own.
    if (parts.size() % 2 == 1 && parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    for (std::size_t i = 0; i < parts.size(); i += 2)
        entries.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : String()});
    return entries;
}

String AddDefaultExt(const String& FileName, const String& DefaultExt)
{
    String ext = DefaultExt;
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    const String name = ExtractFileName(FileName);
    if (ext.empty() || name.empty() || !ExtractFileExt(name).empty())
        return FileName;
    return FileName + "." + ext;
}

bool ParseCustomColor(const String& Line, Integer& Slot, TColor& Color)
{
    const std::size_t eq = Line.find('=');
    if (eq == String::npos)
        return false;
    const String name = Trim(Line.substr(0, eq));
    const String value = Trim(Line.substr(eq + 1));
    if (name.size() != 6 || !SameText(name.substr(0, 5), "Color"))
        return false;
    const char letter = char(std::toupper(static_cast<unsigned char>(name[5])));
    if (letter < 'A' || letter >= 'A' + CustomColorSlots)
        return false;
    if (value.empty() || value.size() > 6 || !std::all_of(value.begin(), value.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return false;
    Slot = letter - 'A';
    Color = TColor(std::stoul(value, nullptr, 16));
    return true;
}

String FormatCustomColor(Integer Slot, TColor Color)
{
    return Format("Color%s=%.6x", {String(1, char('A' + Slot)), Integer(Color & 0xFFFFFF)});
}

TCommonDialogHandler SetCommonDialogHandler(TCommonDialogHandler Handler)
{
    return std::exchange(InstalledCommonDialogHandler(), std::move(Handler));
}

// ---- Running Qt's dialogs ----------------------------------------------------------------------

bool CanShowQtDialog()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

namespace {

// What Qt has queued for the X server goes out now (nothing to do on
// another platform).
void FlushToDisplayServer()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        xcb_flush(x11->connection());
}

// The window a window manager framed Window in (its ancestor below the
// root window); Window itself when nobody framed it, none when it is gone.
xcb_window_t FrameOf(xcb_connection_t* Connection, xcb_window_t Window)
{
    xcb_window_t top = Window;
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(Connection, xcb_query_tree(Connection, top), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return top;
        top = parent;
    }
}

// Where a window lies on the screen, in the server's pixels; empty when it
// is gone.
QRect ScreenArea(xcb_connection_t* Connection, xcb_window_t Window)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr);
    if (!geometry)
        return {};
    const QRect area(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                     geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return area;
}

// Returns when a window manager's frame is off the screen (unmapped, or
// gone), up to three seconds: a manager held up by a busy machine took more
// than one. A closed dialog's window is only gone from its frame; the
// frame, its caption and border, stays on the screen until the manager
// gets to it, and a paint of the windows beneath before then is cut away
// where the frame lies. A manager's answer to a request sent after the
// dialog hid did not say so: openbox answered with the frame still there
// at times. Without a frame (no manager, or a manager killed, whose names
// stay on the root window) nothing is waited for.
void WaitUntilOffScreen(xcb_connection_t* Connection, xcb_window_t Frame)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        // A frame that is gone answers with an error, kept from Qt's event
        // queue (which would report it).
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            Connection, xcb_get_window_attributes(Connection, Frame), &error);
        std::free(error);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!shown || std::chrono::steady_clock::now() >= end)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The screen area a dialog covered with the frame a window manager put
// around it, and that frame. Qt does not always know the frame: its frame
// geometry was at times the client area alone, and the frame's border and
// caption stayed on the screen. Nor does the server once the dialog hides:
// the manager can take the dialog out of its frame before it takes the
// frame off the screen (openbox did, on a busy machine). So the frame is
// found while the dialog shows (its first paint comes once the manager has
// framed and mapped it), and its place is read again when it moves, and as
// the dialog hides while the frame is still there.
class TCoveredArea : public QObject {
public:
    explicit TCoveredArea(QDialog& Dialog) : FDialog(Dialog) { Dialog.installEventFilter(this); }
    ~TCoveredArea() override { FDialog.removeEventFilter(this); }
    QRect Area() const { return FArea.united(FDialog.frameGeometry()); }
    // The window manager's frame the dialog was in; none without one.
    std::uint32_t Frame() const { return FFrame; }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Object != &FDialog)
            return false;
        switch (Event->type()) {
        case QEvent::Paint:
            if (!std::exchange(FPainted, true))
                Take();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (FDialog.isVisible())
                Take();
            break;
        case QEvent::Hide:
            Take();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Take()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QWindow* window = FDialog.windowHandle();
        if (!x11 || !x11->connection() || !window || !window->handle())
            return;
        xcb_connection_t* connection = x11->connection();
        const auto own = static_cast<xcb_window_t>(window->winId());
        const xcb_window_t top = FrameOf(connection, own);
        if (top != own && top != XCB_WINDOW_NONE)
            FFrame = top;
        // Out of its frame already, the dialog's place is the frame's while
        // that stays; a frame gone left its picture where it was read last.
        const QRect area = ScreenArea(connection, FFrame ? FFrame : own);
        if (area.isEmpty())
            return;
        const qreal ratio = FDialog.devicePixelRatioF();
        FArea = QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio).toAlignedRect();
    }
    QDialog& FDialog;
    QRect FArea;
    std::uint32_t FFrame = 0;
    bool FPainted = false;
};

// The program's windows where a dialog was, painted again at once and sent
// to the display server: the work the caller starts after the dialog (an
// export, a long save) runs before the event loop would repaint them, and
// the dialog's picture would stay on the screen until it ends. The dialog
// was shown: its OK, Cancel or Esc hid it already (QDialog::done hides
// before the loop sees it finished), and its place is painted all the same,
// once the window manager has taken the dialog's frame away.
void HideAndRepaintBeneath(QDialog& Dialog, const TCoveredArea& Covered)
{
    Dialog.hide();
    const QRect area = Covered.Area();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection() && !area.isEmpty() && Covered.Frame())
        WaitUntilOffScreen(x11->connection(), Covered.Frame());
    if (area.isEmpty())
        return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &Dialog || !top->isVisible() || top->isMinimized())
            continue;
        const QRect inTop =
            QRect(top->mapFromGlobal(area.topLeft()), area.size()).intersected(top->rect());
        if (inTop.isEmpty())
            continue;
        top->repaint(inTop);
        // Child windows too: the top's repaint leaves them as they were.
        for (QWidget* child : top->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            const QRect inChild =
                QRect(child->mapFrom(top, inTop.topLeft()), inTop.size()).intersected(child->rect());
            if (!inChild.isEmpty())
                child->repaint(inChild);
        }
    }
    FlushToDisplayServer();
}

} // namespace

bool RunQtDialogModal(QDialog& Dialog)
{
    // No parent window: a parent freed while the dialog is open would take
    // the dialog (on our stack) with it.
    Dialog.setWindowModality(Qt::ApplicationModal);
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(&Dialog, &QDialog::finished, [&finished](int) { finished = true; });
    const TCoveredArea covered(Dialog);
    Dialog.show();
    try {
        Application->RunModalLoop(nullptr,
                                  [&Dialog, &finished] { return finished || !Dialog.isVisible(); });
    } catch (...) {
        QObject::disconnect(connection);
        Dialog.hide();
        throw;
    }
    QObject::disconnect(connection);
    HideAndRepaintBeneath(Dialog, covered);
    return Dialog.result() == QDialog::Accepted;
}

// ---- TCommonDialog
// ---------------------------------------------------------------------------------

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

TCommonDialog::~TCommonDialog() = default;

void TCommonDialog::Publish(TPublisher<TCommonDialog>& p)
{
    p.Property("Ctl3D", &TCommonDialog::GetCtl3D, &TCommonDialog::SetCtl3D).Default(true);
    p.Property("HelpContext", &TCommonDialog::GetHelpContext, &TCommonDialog::SetHelpContext)
        .Default(0);
    STATION_EVENT(p, OnClose);
    STATION_EVENT(p, OnShow);
}

bool TCommonDialog::Execute()
{
    // A modal window: a drag under way ends before it shows.
    CancelMouseMode();
    DoShow();
    bool confirmed = false;
    try {
        // A copy: the handler may install another one while it runs.
        const TCommonDialogHandler handler = InstalledCommonDialogHandler();
        const TCommonDialogAnswer answer = handler ? handler(this) : daShow;
        if (answer == daShow)
            confirmed = CanShowQtDialog() && RunDialog();
        else
            confirmed = answer == daOk;
        if (confirmed)
            confirmed = Accept();
    } catch (...) {
        DoClose();
        throw;
    }
    DoClose();
    return confirmed;
}

void TCommonDialog::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCommonDialog::DoClose()
{
    if (OnClose)
        OnClose(this);
}

// ---- TOpenDialog, TSaveDialog
// -----------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::Publish(TPublisher<TOpenDialog>& p)
{
    STATION_PROPERTY(p, DefaultExt).Default(String());
    STATION_PROPERTY(p, FileName).Default(String());
    STATION_PROPERTY(p, Filter).Default(String());
    STATION_PROPERTY(p, FilterIndex).Default(1);
    STATION_PROPERTY(p, InitialDir).Default(String());
    STATION_PROPERTY(p, Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    STATION_PROPERTY(p, Title).Default(String());
    STATION_EVENT(p, OnCanClose);
    STATION_EVENT(p, OnTypeChange);
}

bool TOpenDialog::Execute()
{
    FFiles->Clear();
    return TCommonDialog::Execute();
}

bool TOpenDialog::Accept()
{
    TakeOverChoice();
    bool canClose = true;
    if (OnCanClose)
        OnCanClose(this, canClose);
    return canClose;
}

void TOpenDialog::TakeOverChoice()
{
    if (FFiles->GetCount() == 0 && !FFileName.empty())
        FFiles->Add(FFileName);
    for (Integer i = 0; i < FFiles->GetCount(); ++i)
        FFiles->Put(i, AddDefaultExt(FFiles->Get(i), FDefaultExt));
    if (FFiles->GetCount() > 0)
        FFileName = FFiles->Get(0);
    String defaultExt = FDefaultExt;
    if (!defaultExt.empty() && defaultExt.front() == '.')
        defaultExt.erase(0, 1);
    const String ext = ExtractFileExt(ExtractFileName(FFileName));
    if (!defaultExt.empty() && !SameText(ext.empty() ? ext : ext.substr(1), defaultExt))
        FOptions.Include(ofExtensionDifferent);
    else
        FOptions.Exclude(ofExtensionDifferent);
}

bool TOpenDialog::RunDialog()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const bool save = IsSaveDialog();
    // Without a title of the program's, Qt's own in Qt's language.
    dialog.setWindowTitle(!FTitle.empty() ? DialogQString(FTitle)
                          : save          ? QFileDialog::tr("Save As")
                                          : QFileDialog::tr("Open"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (FOptions.Contains(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (FOptions.Contains(ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
    if (FOptions.Contains(ofForceShowHidden))
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    String defaultExt = FDefaultExt;
    if (!defaultExt.empty() && defaultExt.front() == '.')
        defaultExt.erase(0, 1);
    // Qt adds it too, so that the overwrite prompt asks about the right file.
    dialog.setDefaultSuffix(DialogQString(defaultExt));

    const std::vector<TDialogFilterEntry> entries = ParseDialogFilter(FFilter);
    const QStringList filters = QtNameFilters(entries);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const Integer index =
            FFilterIndex >= 1 && FFilterIndex <= filters.size() ? FFilterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected,
                     [this, &filters, &entries](const QString& f) {
                         if (const Integer index = QtNameFilterIndex(filters, entries, f))
                             FFilterIndex = index;
                         if (OnTypeChange)
                             OnTypeChange(this);
                     });
    if (!FInitialDir.empty())
        dialog.setDirectory(DialogQString(FInitialDir));
    if (!FFileName.empty())
        dialog.selectFile(DialogQString(FFileName));

    if (!RunQtDialogModal(dialog))
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    for (const QString& name : chosen)
        FFiles->Add(DialogString(name));
    FFileName = FFiles->Get(0);
    if (const Integer index = QtNameFilterIndex(filters, entries, dialog.selectedNameFilter()))
        FFilterIndex = index;
    return true;
}

// ---- TColorDialog
// ---------------------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>())
{
}

TColorDialog::~TColorDialog() = default;

void TColorDialog::Publish(TPublisher<TColorDialog>& p)
{
    p.Property("Color", &TColorDialog::GetColor, &TColorDialog::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clBlack);
    STATION_PROPERTY(p, Options).Default(TColorDialogOptions{});
}

void TColorDialog::SetCustomColors(TStrings* Value)
{
    if (Value)
        FCustomColors->Assign(Value);
    else
        FCustomColors->Clear();
}

bool TColorDialog::RunDialog()
{
    for (Integer slot = 0; slot < CustomColorSlots; ++slot)
        QColorDialog::setCustomColor(slot, DialogQColor(UnsetCustomColor));
    for (Integer i = 0; i < FCustomColors->GetCount(); ++i) {
        Integer slot = 0;
        TColor color = 0;
        if (ParseCustomColor(FCustomColors->Get(i), slot, color))
            QColorDialog::setCustomColor(slot, DialogQColor(color));
    }
    QColorDialog dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(QStringLiteral("Color"));
    dialog.setCurrentColor(DialogQColor(FColor));
    if (!RunQtDialogModal(dialog))
        return false;
    FColor = DialogTColor(dialog.currentColor());
    FCustomColors->Clear();
    for (Integer slot = 0; slot < CustomColorSlots; ++slot)
        FCustomColors->Add(FormatCustomColor(slot, DialogTColor(QColorDialog::customColor(slot))));
    return true;
}

// ---- TFontDialog
// ------------------------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFont(std::make_unique<TFont>())
{
}

TFontDialog::~TFontDialog() = default;

void TFontDialog::Publish(TPublisher<TFontDialog>& p)
{
    STATION_PROPERTY(p, Font);
    STATION_PROPERTY(p, MaxFontSize).Default(0);
    STATION_PROPERTY(p, MinFontSize).Default(0);
    STATION_PROPERTY(p, Options).Default(TFontDialogOptions{fdEffects});
}

void TFontDialog::SetFont(TFont* Value)
{
    if (Value)
        FFont->Assign(Value);
}

bool TFontDialog::Accept()
{
    if (!FOptions.Contains(fdLimitSize))
        return true;
    const Integer size = FFont->GetSize();
    if (FMinFontSize > 0 && size < FMinFontSize)
        FFont->SetSize(FMinFontSize);
    else if (FMaxFontSize > 0 && size > FMaxFontSize)
        FFont->SetSize(FMaxFontSize);
    return true;
}

bool TFontDialog::RunDialog()
{
    QFont initial(DialogQString(FFont->GetName()));
    if (FFont->GetSize() > 0)
        initial.setPointSize(FFont->GetSize());
    const TFontStyles style = FFont->GetStyle();
    initial.setBold(style.Contains(fsBold));
    initial.setItalic(style.Contains(fsItalic));
    initial.setUnderline(style.Contains(fsUnderline));
    initial.setStrikeOut(style.Contains(fsStrikeOut));

    QFontDialog dialog;
    QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
    if (FOptions.Contains(fdFixedPitchOnly))
        options |= QFontDialog::MonospacedFonts;
    if (FOptions.Contains(fdScalableOnly) || FOptions.Contains(fdTrueTypeOnly))
        options |= QFontDialog::ScalableFonts;
    dialog.setOptions(options);
    dialog.setWindowTitle(QStringLiteral("Font"));
    dialog.setCurrentFont(initial);
    if (!RunQtDialogModal(dialog))
        return false;
    const QFont chosen = dialog.selectedFont();
    FFont->SetName(DialogString(chosen.family()));
    if (chosen.pointSize() > 0)
        FFont->SetSize(chosen.pointSize());
    TFontStyles chosenStyle;
    if (chosen.bold())
        chosenStyle.Include(fsBold);
    if (chosen.italic())
        chosenStyle.Include(fsItalic);
    if (chosen.underline())
        chosenStyle.Include(fsUnderline);
    if (chosen.strikeOut())
        chosenStyle.Include(fsStrikeOut);
    FFont->SetStyle(chosenStyle);
    return true;
}
