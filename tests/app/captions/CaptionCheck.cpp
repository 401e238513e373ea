#include "tests/app/captions/CaptionCheck.h"

#include "grid/DBCtrlsEh/DBComboBox.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextRuns.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

#include <strings.h>

// Sections:
//   Runs: a control painted alone, and the text runs it wrote
//   Captions: what each kind of control shows, and where
//   Checks: cut, font, neighbours

namespace {

// ---- Runs --------------------------------------------------------------------------------------

struct TDrawnRun {
    String Text;
    TRect Cell; // the painted control's client pixels
    std::optional<TRect> Clip;
    LOGFONT Font{}; // the font the DC had
};

LOGFONT LogFontOf(HFONT Font)
{
    LOGFONT result{};
    GetObject(Font, sizeof result, &result);
    return result;
}

// Paints Control alone into a bitmap of its client area, as its window (or
// its parent, for a control without one) paints it, and answers the runs.
std::vector<TDrawnRun> PaintAlone(TControl* Control)
{
    if (auto* window = dynamic_cast<TWinControl*>(Control))
        window->HandleNeeded();
    const TRect client = Control->GetClientRect();
    BITMAPINFO info{};
    info.bmiHeader.biWidth = std::max<Integer>(1, client.Width());
    info.bmiHeader.biHeight = -std::max<Integer>(1, client.Height());
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::vector<TDrawnRun> runs;
    TTextRunObserver before = SetTextRunObserver([&](const TTextRunWritten& Run) {
        if (Run.DC != dc)
            return;
        TDrawnRun run{Run.Text, Run.Cell, std::nullopt, {}};
        if (Run.Clipped)
            run.Clip = Run.ClipRect;
        run.Font = LogFontOf(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)));
        runs.push_back(run);
    });
    const auto finish = [&] {
        SetTextRunObserver(before);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    };
    try {
        Control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return runs;
}

// ---- Captions ----------------------------------------------------------------------------------

// A caption as the control shows it and which control's painting draws it.
struct TShownCaption {
    String Text;                  // as shown
    String Raw;                   // as set (a text drawn without accelerator handling)
    TControl* Owner = nullptr;    // whose caption it is (named in offences)
    TControl* Painter = nullptr;  // whose painting draws it
    std::optional<TRect> Room;    // a limit of the painter's own beyond its clipping (a tab)
    bool Neighbours = true;       // checked against neighbours
    std::function<void()> Choose; // makes it the one shown (a list's choice), or empty
};

// DrawText's accelerator marks: "&&" shows '&', '&' before a character underlines it.
String WithoutAccelerators(const String& Text)
{
    String shown;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '&' && i + 1 < Text.size())
            ++i;
        else if (Text[i] == '&')
            continue;
        shown += Text[i];
    }
    return shown;
}

TShownCaption Shown(TControl* Control, const String& Raw, bool Accelerators)
{
    TShownCaption caption;
    caption.Raw = Raw;
    caption.Text = Accelerators ? WithoutAccelerators(Raw) : Raw;
    caption.Owner = Control;
    caption.Painter = Control;
    return caption;
}

// The tabs of a page control: each visible sheet's caption inside its tab.
void AddTabs(TPageControl* Pages, std::vector<TShownCaption>& Captions)
{
    Integer tab = 0;
    for (Integer i = 0; i < Pages->GetPageCount(); ++i) {
        TTabSheet* sheet = Pages->GetPages(i);
        if (!sheet->GetTabVisible())
            continue;
        TShownCaption caption = Shown(sheet, sheet->GetCaption(), true);
        caption.Painter = Pages;
        caption.Room = Pages->TabRect(tab++);
        caption.Neighbours = false;
        Captions.push_back(caption);
    }
}

// Each choice of a fixed list, chosen in turn, in the field that shows it;
// answers what puts the list's text back.
template <typename TList>
std::function<void()> AddChoices(TList* List, TControl* Field, std::vector<TShownCaption>& Captions)
{
    TStrings* items = List->GetItems();
    for (Integer i = 0; i < items->GetCount(); ++i) {
        TShownCaption caption = Shown(List, items->Get(i), false);
        caption.Painter = Field;
        caption.Choose = [List, i] { List->SetItemIndex(i); };
        Captions.push_back(caption);
    }
    const Integer index = List->GetItemIndex();
    const String text = List->GetText();
    return [List, index, text] {
        List->SetItemIndex(index);
        if (index < 0)
            List->SetText(text);
    };
}

// The field of a combo box: its edit when it has one.
TControl* ComboField(TCustomComboBox* Combo)
{
    for (Integer i = 0; i < Combo->GetControlCount(); ++i)
        if (auto* edit = dynamic_cast<TWinControl*>(Combo->GetControls(i)))
            return edit;
    return Combo;
}

struct TControlCaptions {
    std::vector<TShownCaption> Captions;
    std::function<void()> Restore; // puts back what choosing changed, or empty
};

TControlCaptions CaptionsOf(TControl* Control)
{
    TControlCaptions result;
    std::vector<TShownCaption>& captions = result.Captions;
    const auto add = [&](const String& Raw, bool Accelerators) {
        if (!Raw.empty())
            captions.push_back(Shown(Control, Raw, Accelerators));
    };
    if (auto* label = dynamic_cast<TCustomLabel*>(Control))
        add(label->GetCaption(), label->GetShowAccelChar());
    else if (dynamic_cast<TButtonControl*>(Control) || dynamic_cast<TCustomGroupBox*>(Control) ||
             dynamic_cast<TCustomPanel*>(Control) || dynamic_cast<TSpeedButton*>(Control))
        add(Control->GetCaption(), true);
    else if (auto* tool = dynamic_cast<TToolButton*>(Control)) {
        if (tool->GetToolBar() && tool->GetToolBar()->GetShowCaptions() &&
            tool->GetStyle() != tbsSeparator && tool->GetStyle() != tbsDivider)
            add(tool->GetCaption(), false);
    } else if (auto* pages = dynamic_cast<TPageControl*>(Control))
        AddTabs(pages, captions);
    else if (auto* combo = dynamic_cast<TCustomComboBox*>(Control))
        result.Restore = AddChoices(combo, ComboField(combo), captions);
    else if (auto* dbCombo = dynamic_cast<TCustomDBComboBoxEh*>(Control))
        result.Restore = AddChoices(dbCombo, dbCombo, captions);
    else if (auto* status = dynamic_cast<TStatusBar*>(Control)) {
        if (status->GetSimplePanel())
            add(status->GetSimpleText(), false);
        else
            for (Integer i = 0; i < status->GetPanels()->GetCount(); ++i)
                add(status->GetPanels()->GetItems(i)->GetText(), false);
    }
    return result;
}

// ---- Checks ------------------------------------------------------------------------------------

String WithoutSpaces(const String& Text)
{
    String result;
    for (char c : Text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            result += c;
    return result;
}

// The runs that write Wanted, one group per time it was written (a
// disabled caption is written twice, embossed): runs in order whose texts
// put together make it, spaces aside (a wrapped caption is a run a line).
std::vector<std::vector<const TDrawnRun*>> RunsWriting(const std::vector<TDrawnRun>& Runs,
                                                       const String& Wanted)
{
    std::vector<std::vector<const TDrawnRun*>> groups;
    const String target = WithoutSpaces(Wanted);
    if (target.empty())
        return groups;
    for (std::size_t first = 0; first < Runs.size(); ++first) {
        String made;
        std::vector<const TDrawnRun*> group;
        for (std::size_t i = first; i < Runs.size(); ++i) {
            const String piece = WithoutSpaces(Runs[i].Text);
            if (piece.empty())
                continue;
            if (target.compare(made.size(), piece.size(), piece) != 0)
                break;
            made += piece;
            group.push_back(&Runs[i]);
            if (made == target) {
                groups.push_back(group);
                first = i;
                break;
            }
        }
    }
    return groups;
}

bool SameFont(const LOGFONT& A, const LOGFONT& B)
{
    return A.lfHeight == B.lfHeight && (A.lfWeight >= 600) == (B.lfWeight >= 600) &&
           (A.lfItalic != 0) == (B.lfItalic != 0) && strcasecmp(A.lfFaceName, B.lfFaceName) == 0;
}

String FontName(const LOGFONT& Font)
{
    return String(Font.lfFaceName) + " " + std::to_string(Font.lfHeight) +
           (Font.lfWeight >= 600 ? " bold" : "");
}

// Widths in a font as the controls measure them.
class TFontMeasure {
public:
    TFontMeasure() : FDC(CreateCompatibleDC(nullptr)) { FCanvas.SetHandle(FDC); }
    ~TFontMeasure()
    {
        FCanvas.SetHandle(nullptr);
        DeleteDC(FDC);
    }
    TFontMeasure(const TFontMeasure&) = delete;
    TFontMeasure& operator=(const TFontMeasure&) = delete;

    Integer Width(TFont* Font, const String& Text)
    {
        FCanvas.GetFont()->Assign(Font);
        return FCanvas.TextWidth(Text);
    }

private:
    HDC FDC;
    TCanvas FCanvas;
};

TRect Intersection(TRect A, const TRect& B)
{
    TRect result;
    if (!IntersectRect(&result, &A, &B))
        return TRect{A.Left, A.Top, A.Left, A.Top};
    return result;
}

TRect UnionOf(const std::vector<const TDrawnRun*>& Group)
{
    TRect result = Group.front()->Cell;
    for (const TDrawnRun* run : Group)
        UnionRect(&result, &result, &run->Cell);
    return result;
}

String ControlName(TControl* Control)
{
    if (!Control->GetName().empty())
        return Control->GetName();
    TWinControl* parent = Control->GetParent();
    const String kind = Control->ClassName();
    if (!parent)
        return kind;
    Integer index = 0;
    for (Integer i = 0; i < parent->GetControlCount() && parent->GetControls(i) != Control; ++i)
        if (parent->GetControls(i)->ClassName() == kind)
            ++index;
    return ControlName(parent) + "." + kind + "[" + std::to_string(index) + "]";
}

TRect ToParent(TControl* Painter, TWinControl* Parent, const TRect& R)
{
    const TPoint a = Painter->ClientToParent({R.Left, R.Top}, Parent);
    return TRect{a.X, a.Y, a.X + R.Width(), a.Y + R.Height()};
}

Integer ZIndex(TControl* Control)
{
    TWinControl* parent = Control->GetParent();
    for (Integer i = 0; parent && i < parent->GetControlCount(); ++i)
        if (parent->GetControls(i) == Control)
            return i;
    return -1;
}

// A frame a caption may sit on: a container, a group's frame or a bevel
// below it (a check box standing for a group box's caption).
bool IsFrameBelow(TControl* Neighbour, TControl* Control)
{
    if (ZIndex(Neighbour) > ZIndex(Control))
        return false;
    return Neighbour->GetControlStyle().Contains(csAcceptsControls) ||
           dynamic_cast<TCustomGroupBox*>(Neighbour) || dynamic_cast<TBevel*>(Neighbour) ||
           dynamic_cast<TShape*>(Neighbour);
}

// A control a sibling above it hides whole shows nothing of its own.
bool IsHidden(TControl* Control)
{
    TWinControl* parent = Control->GetParent();
    if (!Control->GetVisible())
        return true;
    const TRect bounds = Control->GetBoundsRect();
    for (Integer i = ZIndex(Control) + 1; parent && i < parent->GetControlCount(); ++i) {
        TControl* above = parent->GetControls(i);
        const TRect cover = above->GetBoundsRect();
        TRect common;
        if (above->GetVisible() && IntersectRect(&common, &bounds, &cover) && common == bounds)
            return true;
    }
    return false;
}

class TCaptionChecker {
public:
    TCaptionChecker(TWinControl* Root, const String& Window) : FRoot(Root), FWindow(Window) {}

    void Check(const TShownCaption& Caption);
    const std::vector<TCaptionOffence>& GetOffences() const { return FOffences; }

private:
    // Once per caption and fault: an embossed caption is written twice.
    void Offend(const TShownCaption& Caption, const String& Fault, Integer Needed,
                Integer Available, bool Height = false)
    {
        const TCaptionOffence offence{
            FWindow, ControlName(Caption.Owner), Caption.Text, Fault, Needed, Available, Height};
        if (FOffences.empty() || FOffences.back().Control != offence.Control ||
            FOffences.back().Text != offence.Text || FOffences.back().Fault != offence.Fault)
            FOffences.push_back(offence);
    }
    Integer Needed(const TShownCaption& Caption, const std::vector<const TDrawnRun*>& Group);
    void CheckNeighbours(const TShownCaption& Caption, const TRect& Visible, Integer Needed);
    void CheckWindowsAround(const TShownCaption& Caption, const TRect& Visible, Integer Needed);

    TWinControl* FRoot; // the window walked: a drop-down's parent does not hold it
    String FWindow;
    TFontMeasure FMeasure;
    std::vector<TCaptionOffence> FOffences;
};

Integer TCaptionChecker::Needed(const TShownCaption& Caption,
                                const std::vector<const TDrawnRun*>& Group)
{
    Integer widest = 0;
    for (const TDrawnRun* run : Group)
        widest = std::max(widest, FMeasure.Width(Caption.Owner->GetFont(), run->Text));
    return widest;
}

void TCaptionChecker::Check(const TShownCaption& Caption)
{
    if (Caption.Choose)
        Caption.Choose();
    const std::vector<TDrawnRun> runs = PaintAlone(Caption.Painter);
    auto groups = RunsWriting(runs, Caption.Text);
    if (groups.empty() && Caption.Raw != Caption.Text)
        groups = RunsWriting(runs, Caption.Raw);
    if (groups.empty()) {
        Offend(Caption, "not drawn as it reads",
               FMeasure.Width(Caption.Owner->GetFont(), Caption.Text), 0);
        return;
    }
    const LOGFONT own = LogFontOf(Caption.Owner->GetFont()->GetHandle());
    for (const auto& group : groups) {
        const Integer needed = Needed(Caption, group);
        const TRect cell = UnionOf(group);
        TRect room = Caption.Painter->GetClientRect();
        for (const TDrawnRun* run : group)
            if (run->Clip)
                room = Intersection(room, *run->Clip);
        if (Caption.Room)
            room = Intersection(room, *Caption.Room);
        const auto other = std::find_if(group.begin(), group.end(), [&](const TDrawnRun* run) {
            return !SameFont(run->Font, own);
        });
        if (other != group.end())
            Offend(Caption,
                   "drawn in " + FontName((*other)->Font) + " (" + std::to_string(cell.Width()) +
                       " px wide) instead of its font " + FontName(own),
                   needed, room.Width());
        if (cell.Left < room.Left || cell.Right > room.Right) {
            const String side = cell.Left < room.Left && cell.Right > room.Right ? "at both edges"
                                : cell.Left < room.Left ? "at its left edge"
                                                        : "at its right edge";
            Offend(Caption, "cut " + side, needed, room.Width());
        }
        const TRect visible = Intersection(cell, room);
        if (Caption.Neighbours)
            CheckNeighbours(Caption, visible, needed);
        CheckWindowsAround(Caption, visible, needed);
    }
}

// What is visible of the caption against the client areas of the windows
// its painter lies in, up to the window walked: a control reaching past its
// parent's edge is cut there.
void TCaptionChecker::CheckWindowsAround(const TShownCaption& Caption, const TRect& Visible,
                                         Integer Needed)
{
    if (Visible.Width() <= 0)
        return;
    const TPoint origin = Caption.Painter->ClientToScreen({0, 0});
    TRect shown = Visible;
    OffsetRect(&shown, origin.X, origin.Y);
    TWinControl* window = Caption.Painter == FRoot ? nullptr : Caption.Painter->GetParent();
    for (; window; window = window == FRoot ? nullptr : window->GetParent()) {
        const TPoint corner = window->ClientToScreen({0, 0});
        const TRect inside = Intersection(
            shown, Bounds(corner.X, corner.Y, window->GetClientWidth(), window->GetClientHeight()));
        if (inside == shown)
            continue;
        const String fault = "cut by the edge of " + ControlName(window);
        if (inside.Width() < shown.Width())
            Offend(Caption, fault, Needed, inside.Width());
        else
            Offend(Caption, fault, shown.Height(), inside.Height(), true);
        shown = inside;
    }
}

// What is visible of the caption against the controls beside it (the
// owner's siblings) and in it (its children).
void TCaptionChecker::CheckNeighbours(const TShownCaption& Caption, const TRect& Visible,
                                      Integer Needed)
{
    TControl* owner = Caption.Owner;
    TWinControl* parent = owner->GetParent();
    if (!parent || Visible.Width() <= 0)
        return;
    const TRect shown = ToParent(Caption.Painter, parent, Visible);
    const auto against = [&](TControl* Neighbour, const TRect& Bounds, const char* How) {
        TRect common;
        if (IsHidden(Neighbour) || !IntersectRect(&common, &shown, &Bounds))
            return;
        const String fault = String(How) + " " + ControlName(Neighbour);
        // A neighbour beside it takes width; one that starts lower, over its
        // whole width, takes its foot.
        if (Bounds.Left > shown.Left || common.Width() < shown.Width())
            Offend(Caption, fault, Needed, std::max<Integer>(0, Bounds.Left - shown.Left));
        else
            Offend(Caption, fault, shown.Height(), std::max<Integer>(0, Bounds.Top - shown.Top),
                   true);
    };
    for (Integer i = 0; i < parent->GetControlCount(); ++i) {
        TControl* sibling = parent->GetControls(i);
        if (sibling == owner || IsFrameBelow(sibling, owner))
            continue;
        against(sibling, sibling->GetBoundsRect(),
                ZIndex(sibling) > ZIndex(owner) ? "runs under" : "runs over");
    }
    // A list's field is its own child; a frame's caption shares its area with its children.
    auto* container = Caption.Choose ? nullptr : dynamic_cast<TWinControl*>(owner);
    for (Integer i = 0; container && i < container->GetControlCount(); ++i) {
        TControl* child = container->GetControls(i);
        against(child, ToParent(container, parent, child->GetBoundsRect()), "runs under");
    }
}

void Walk(TControl* Control, TCaptionChecker& Checker)
{
    const TControlCaptions captions = CaptionsOf(Control);
    for (const TShownCaption& caption : captions.Captions)
        Checker.Check(caption);
    if (captions.Restore)
        captions.Restore();
    auto* window = dynamic_cast<TWinControl*>(Control);
    for (Integer i = 0; window && i < window->GetControlCount(); ++i) {
        TControl* child = window->GetControls(i);
        // A page that is not the active one is still the user's to see: it
        // is walked shown, as its tab shows it.
        auto* sheet = dynamic_cast<TTabSheet*>(child);
        TPageControl* pages = sheet ? sheet->GetPageControl() : nullptr;
        if (pages && pages->GetActivePage() != sheet) {
            TTabSheet* active = pages->GetActivePage();
            pages->SetActivePage(sheet);
            Walk(sheet, Checker);
            pages->SetActivePage(active);
        } else if (!IsHidden(child)) {
            Walk(child, Checker);
        }
    }
}

} // namespace

std::vector<TCaptionOffence> FindCaptionOffences(TWinControl* Root, const String& Window)
{
    TCaptionChecker checker(Root, Window);
    Walk(Root, checker);
    return checker.GetOffences();
}

String DescribeCaptionOffence(const TCaptionOffence& Offence)
{
    const char* unit = Offence.Height ? " px of height" : " px";
    return Offence.Window + ": " + Offence.Control + " \"" + Offence.Text + "\" " + Offence.Fault +
           ": needs " + std::to_string(Offence.Needed) + unit + ", has " +
           std::to_string(Offence.Available) + unit;
}
