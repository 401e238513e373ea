// The remembered texts and their drop-down.

#include "grid/ToolCtrlsEh/MRUList.h"

#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

// ---- TMRUListEh -----------------------------------------------------------------------------

TMRUListEh::TMRUListEh(TPersistent* AOwner)
    : FItems(std::make_unique<TStringList>()), FOwner(AOwner)
{
}

TMRUListEh::~TMRUListEh() = default;

void TMRUListEh::Publish(TPublisher<TMRUListEh>& p)
{
    p.Property("AutoAdd", &TMRUListEh::GetAutoAdd, &TMRUListEh::SetAutoAdd).Default(true);
    p.Property("Active", &TMRUListEh::GetActive, &TMRUListEh::SetActive).Default(false);
    p.Property("CaseSensitive", &TMRUListEh::GetCaseSensitive, &TMRUListEh::SetCaseSensitive)
        .Default(false);
    p.Property("Limit", &TMRUListEh::GetLimit, &TMRUListEh::SetLimit).Default(100);
    p.Property("Rows", &TMRUListEh::GetRows, &TMRUListEh::SetRows).Default(7);
}

// The texts are not a published property, so they are streamed by hand under this name. An empty
// list writes no entry at all.
void TMRUListEh::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Items.Strings", [this](TReader* Reader) { Reader->ReadStrings(FItems.get()); },
        [this](TWriter* Writer) { Writer->WriteStrings(FItems.get()); }, FItems->GetCount() > 0);
}

// The list has no window of its own; opening and closing are left to the handlers, and without one
// the call does nothing.
void TMRUListEh::DropDown()
{
    if (OnSetDropDown)
        OnSetDropDown(this);
}

void TMRUListEh::CloseUp(bool Accept)
{
    if (OnSetCloseUp)
        OnSetCloseUp(this, Accept);
}

void TMRUListEh::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    // Stored before the handler runs, so OnActiveChanged already reads the new value.
    FActive = Value;
    if (OnActiveChanged)
        OnActiveChanged(this);
}

void TMRUListEh::SetItems(TStrings* Value)
{
    FItems->Assign(Value);
}

void TMRUListEh::SetLimit(Integer Value)
{
    if (FLimit == Value)
        return;
    FLimit = Value;
    UpdateLimit();
}

// The oldest text is at index 0, so trimming starts there: five texts with a limit of 3 lose the
// first two. A negative limit counts as 0; compared directly, it would keep the loop deleting from
// an empty list.
void TMRUListEh::UpdateLimit()
{
    while (FItems->GetCount() > std::max(FLimit, 0))
        FItems->Delete(0);
}

void TMRUListEh::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TMRUListEh*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetActive(source->GetActive());
    // The texts come before the limit, so that a lower limit trims the copied texts and not the
    // ones they replace.
    FItems->Assign(source->GetItems());
    SetLimit(source->GetLimit());
    SetRows(source->GetRows());
    SetCaseSensitive(source->GetCaseSensitive());
}

namespace {

// An empty string counts as blank, since all_of is true for an empty range. The unsigned cast
// matters where char is signed: a byte such as 0xC3 would be -61 there and pass for a blank.
bool IsBlankEh(const String& S)
{
    return std::all_of(S.begin(), S.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

} // namespace

// Keeps the texts without duplicates, with the latest at the end. Adding "B" to a, b, c without
// case sensitivity gives a, c, b: the known entry moves and keeps its old spelling. A new text is
// appended before the trim, so with a limit of 0 it is removed again at once.
void TMRUListEh::Add(const String& S)
{
    if (IsBlankEh(S))
        return;
    for (Integer i = 0; i < FItems->GetCount(); ++i) {
        const String& item = FItems->GetStringRef(i);
        const bool same = FCaseSensitive ? item == S : AnsiSameText(item, S);
        if (same) {
            FItems->Move(i, FItems->GetCount() - 1);
            return;
        }
    }
    FItems->Add(S);
    UpdateLimit();
}

// Fills FilteredItems with the texts that begin with MaskText and returns false if a key press cut
// the run short, in which case the list is incomplete. FilteredItems must not be this object's own
// list, because it is cleared before the texts are read.
bool TMRUListEh::FilterItemsTo(TStrings* FilteredItems, const String& MaskText)
{
    bool complete = true;
    FilteredItems->BeginUpdate();
    try {
        FilteredItems->Clear();
        const std::size_t length = MaskText.size();
        const Integer count = FItems->GetCount();
        for (Integer i = 0; i < count; ++i) {
            const String& item = FItems->GetStringRef(i);
            // A text shorter than the mask gives a shorter head and so does not match. With the
            // mask "ap" and no case sensitivity, "Apple" is accepted and "a" is not.
            const String head = item.substr(0, length);
            bool accept = length == 0 || (FCaseSensitive ? AnsiSameStr(head, MaskText)
                                                         : AnsiSameText(head, MaskText));
            // The handler gets the result of the prefix test and has the last word; it can also
            // accept a text that does not match.
            if (OnFilterItem)
                OnFilterItem(this, accept);
            if (accept)
                FilteredItems->Add(item);
            // Looks for a waiting key at items 0, 100, 200 and so on, which keeps the cost of
            // peeking low in long lists. The key stays in the queue for normal handling.
            if (i % 100 == 0 && FCancelIfKeyInQueue) {
                TMsg msg;
                if (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
                    complete = false;
                    break;
                }
            }
        }
    } catch (...) {
        // Balances BeginUpdate on the way out, or the target list would stay locked after an
        // exception in the filter handler.
        FilteredItems->EndUpdate();
        throw;
    }
    FilteredItems->EndUpdate();
    return complete;
}

// ---- TMRUListboxEh --------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TMRUListboxEh)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE(CM_CHANGED, CMChanged)
STATION_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel)
STATION_MESSAGE(CM_SETSIZEGRIPCHANGEPOSITION, CMSetSizeGripChangePosition)
STATION_MESSAGE_MAP_END

TMRUListboxEh::TMRUListboxEh(TComponent* AOwner) : TPopupListboxEh(AOwner)
{
    FScrollBar = new TScrollBar(this);
    TControlStyle style = FScrollBar->GetControlStyle();
    style.Include(csReplicatable);
    FScrollBar->SetControlStyle(style);
    FScrollBar->SetKind(sbVertical);
    FScrollBar->SetCtl3D(false);
    FScrollBar->SetTabStop(false);
    FScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
    FScrollBar->SetVisible(false);
    FScrollBar->SetParent(this);
    FScrollBar->OnScroll = TScrollEvent(this, &TMRUListboxEh::ScrollBarScrolled);
    // The previous window procedure is saved before it is replaced, because ScrollBarWindowProc
    // hands the messages on to it.
    FScrollBarWindowProc = FScrollBar->GetWindowProc();
    FScrollBar->SetWindowProc(TWndMethod(this, &TMRUListboxEh::ScrollBarWindowProc));
}

void TMRUListboxEh::CreateParams(TCreateParams& Params)
{
    TPopupListboxEh::CreateParams(Params);
    // Done after the inherited call, which may have set these styles. The child scroll bar takes
    // the place of the native ones, and with both there would be two.
    Params.Style &= ~(WS_VSCROLL | WS_HSCROLL);
}

// Puts the bar at the right edge and shortens it where the size grip occupies a right-hand corner.
// With a client area of 200 by 100, a bar 17 wide and a bottom-right grip whose top is 83, the bar
// starts at x = 183 and runs from 0 to 83. A grip on the left leaves it the full height.
void TMRUListboxEh::PlaceScrollBar()
{
    const Integer width = FScrollBar->GetWidth();
    const Integer clientWidth = GetClientWidth();
    const Integer clientHeight = GetClientHeight();
    TSizeGripEh* grip = GetSizeGrip();
    Integer top = 0;
    Integer bottom = clientHeight;
    if (grip->GetPosition() == sgpBottomRight)
        bottom = grip->GetTop();
    else if (grip->GetPosition() == sgpTopRight)
        top = grip->GetTop() + grip->GetHeight();
    // SetBounds sends WM_MOVE to the bar, and the hooked procedure would answer it by placing the
    // bar again. The flag breaks that circle and is cleared on an exception too.
    FScrollBarLockMove = true;
    try {
        FScrollBar->SetBounds(clientWidth - width, top, width, bottom - top);
    } catch (...) {
        FScrollBarLockMove = false;
        throw;
    }
    FScrollBarLockMove = false;
}

void TMRUListboxEh::UpdateScrollBar()
{
    if (!HandleAllocated())
        return;
    PlaceScrollBar();
    // At least 1, as it is the divisor on the next line.
    const Integer itemHeight = std::max(GetItemHeight(), 1);
    const Integer visibleRows = GetClientHeight() / itemHeight;
    const Integer count = GetCount();
    TSizeGripEh* grip = GetSizeGrip();
    // With a client height of 100 and items of 16, six whole rows fit. Seven items then give a
    // range of 0 to 6 and a page of 6, so the thumb can travel to 6 - 6 + 1 = 1, the top index
    // that shows the last item.
    if (count > 0 && count > visibleRows) {
        FScrollBar->SetParams(GetTopIndex(), 0, count - 1);
        FScrollBar->SetPageSize(visibleRows);
        FScrollBar->SetVisible(true);
        // A grip on the right shares its column with the visible bar and so is not drawn as a
        // triangle; a grip on the left, or any grip without a bar, is.
        const bool left = grip->GetPosition() == sgpTopLeft || grip->GetPosition() == sgpBottomLeft;
        grip->SetTriangleWindow(left);
    } else {
        FScrollBar->SetVisible(false);
        grip->SetTriangleWindow(true);
    }
}

void TMRUListboxEh::UpdateScrollBarPos()
{
    PlaceScrollBar();
}

// Sits in front of the bar's own procedure. Scroll notices go on to the list as WM_VSCROLL with
// the same WParam, so that the list scrolls itself, and still reach the bar afterwards. A move
// that PlaceScrollBar did not cause is answered by putting the bar back, and goes no further.
void TMRUListboxEh::ScrollBarWindowProc(TMessage& Message)
{
    if (Message.Msg == CN_VSCROLL) {
        if (HandleAllocated())
            SendMessage(GetHandle(), WM_VSCROLL, Message.WParam, 0);
    } else if (Message.Msg == WM_MOVE && !FScrollBarLockMove) {
        UpdateScrollBarPos();
        UpdateScrollBar();
        Message.Result = 0;
        return;
    }
    if (FScrollBarWindowProc)
        FScrollBarWindowProc(Message);
    else
        FScrollBar->WndProc(Message);
}

// Empty because the scrolling itself is done through CN_VSCROLL in ScrollBarWindowProc.
void TMRUListboxEh::ScrollBarScrolled(TObject* /*Sender*/, TScrollCode /*ScrollCode*/,
                                      Integer& /*ScrollPos*/)
{
}

void TMRUListboxEh::WMSize(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // The inherited handler goes first here and in the handlers below, so that the bar is worked
    // out from the new size, item count, top index or grip corner.
    UpdateScrollBar();
}

void TMRUListboxEh::CMChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateScrollBarPos();
    UpdateScrollBar();
}

void TMRUListboxEh::CMMouseWheel(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateScrollBarPos();
    UpdateScrollBar();
}

void TMRUListboxEh::CMSetSizeGripChangePosition(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    UpdateScrollBar();
}
