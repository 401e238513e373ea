// The common dialogs' base, the file dialogs, and the colour and font
// dialogs on Qt's widget dialogs. Printing dialogs: DialogsPrint.cpp;
// message dialogs and the input query: DialogsMessage.cpp.

#include "platform/controls/Dialogs.h"

#include "platform/controls/Dialogs_p.h"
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

xcb_atom_t AtomNamed(xcb_connection_t* Connection, const char* Name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Up to Count 32-bit values of a window's property (none when it has none).
std::vector<std::uint32_t> PropertyValues(xcb_connection_t* Connection, xcb_window_t Window,
                                          xcb_atom_t Property, std::uint32_t Count)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        Connection,
        xcb_get_property(Connection, 0, Window, Property, XCB_ATOM_ANY, 0, Count), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Returns when the window manager has handled what the server told it so
// far, up to three seconds (a manager held up by a busy machine answered
// after more than one); at once without a manager that can say so. A
// closed dialog's window is only gone from its frame: the frame, with the
// dialog's picture on it, stays on the screen until the manager gets to
// it, which on a busy machine is a while, and a paint of the windows
// beneath before then is cut away where the frame lies (the screen kept
// the dialog until the event loop turned). The manager is asked for the
// frame extents of a window of ours it never sees mapped, and answers
// after everything it was sent before.
void SyncWithWindowManager(xcb_connection_t* Connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    if (!screen)
        return;
    static const xcb_atom_t supported = AtomNamed(Connection, "_NET_SUPPORTED");
    static const xcb_atom_t request = AtomNamed(Connection, "_NET_REQUEST_FRAME_EXTENTS");
    static const xcb_atom_t extents = AtomNamed(Connection, "_NET_FRAME_EXTENTS");
    static const xcb_atom_t check = AtomNamed(Connection, "_NET_SUPPORTING_WM_CHECK");
    if (PropertyValues(Connection, screen->root, check, 1).empty())
        return;
    const std::vector<std::uint32_t> features =
        PropertyValues(Connection, screen->root, supported, 1024);
    if (std::find(features.begin(), features.end(), request) == features.end())
        return;
    static const xcb_window_t probe = [Connection, screen] {
        const xcb_window_t window = xcb_generate_id(Connection);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(Connection, XCB_COPY_FROM_PARENT, window, screen->root, -10, -10, 1, 1,
                          0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        return window;
    }();
    xcb_delete_property(Connection, probe, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = request;
    xcb_send_event(Connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (PropertyValues(Connection, probe, extents, 4).size() < 4 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Where a window lies on the screen with the frame a window manager put
// around it (its ancestor below the root window), in the server's pixels;
// empty when the window is gone.
QRect ScreenAreaWithFrame(xcb_connection_t* Connection, xcb_window_t Window)
{
    xcb_window_t top = Window;
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(Connection, xcb_query_tree(Connection, top), nullptr);
        if (!tree)
            return {};
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        top = parent;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, top), nullptr);
    if (!geometry)
        return {};
    const QRect area(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                     geometry->height + 2 * geometry->border_width);
    std::free(geometry);
    return area;
}

// The screen area a dialog covered, taken from the server as it hides (Qt
// drops the window then, and does not always know the manager's frame
// around it: its frame geometry was at times the client area alone, and
// the frame's border and caption stayed on the screen).
class TCoveredArea : public QObject {
public:
    explicit TCoveredArea(QDialog& Dialog) : FDialog(Dialog) { Dialog.installEventFilter(this); }
    ~TCoveredArea() override { FDialog.removeEventFilter(this); }
    QRect Area() const { return FArea.united(FDialog.frameGeometry()); }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (Object == &FDialog && Event->type() == QEvent::Hide)
            Take();
        return false;
    }

private:
    void Take()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QWindow* window = FDialog.windowHandle();
        if (!x11 || !x11->connection() || !window || !window->handle())
            return;
        const QRect area =
            ScreenAreaWithFrame(x11->connection(), static_cast<xcb_window_t>(window->winId()));
        const qreal ratio = FDialog.devicePixelRatioF();
        FArea = QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio).toAlignedRect();
    }
    QDialog& FDialog;
    QRect FArea;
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
    if (x11 && x11->connection() && !area.isEmpty())
        SyncWithWindowManager(x11->connection());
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
