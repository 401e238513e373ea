/*
 * Keeps one radio button child per line of a string list and lays the buttons out in columns
 * inside a group box. A change of the list reaches ItemsChange, which clamps the chosen index and
 * has UpdateButtons match the buttons, their captions and the checked one before ArrangeButtons
 * places them. A click travels the other way, from the button through ButtonClick to FItemIndex
 * and the group's own Click. FReading holds this work back while a description loads, and
 * FUpdating keeps a rebuild from counting as a click. A button's position in FButtons is its item
 * index.
 */
#include "platform/controls/ExtCtrls/RadioGroup.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/controls/StdCtrls/ButtonControls.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

STATION_MESSAGE_MAP_BEGIN(TCustomRadioGroup)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE(CM_FONTCHANGED, CMFontChanged)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE_MAP_END

// One radio button of a group: its clicks ask the group first, and its
// keys go to the group's key events.
class TGroupButton : public TRadioButton {
    STATION_CLASS(TGroupButton, TRadioButton)
    STATION_MESSAGES(TGroupButton)

public:
    explicit TGroupButton(TCustomRadioGroup* Group) : TRadioButton(nullptr), FGroup(Group)
    {
        // The button enters itself in the group's list here and its destructor takes it out, so
        // creating or deleting a button is all SetButtonCount has to do.
        Group->FButtons.push_back(this);
        // Hidden until ArrangeButtons has given it its bounds, so it does not show at a default
        // place first.
        SetVisible(false);
        SetEnabled(Group->GetEnabled());
        SetParentShowHint(false);
        OnClick = TNotifyEvent(Group, &TCustomRadioGroup::ButtonClick);
        SetParent(Group);
    }
    ~TGroupButton() override { std::erase(FGroup->FButtons, this); }

protected:
    void KeyPress(Char& Key) override
    {
        TRadioButton::KeyPress(Key);
        // A handler on the button itself takes precedence: the group's handler and the check below
        // are then skipped.
        if (OnKeyPress)
            return;
        if (FGroup->OnKeyPress)
            FGroup->OnKeyPress(FGroup, Key);
        // Space and backspace are swallowed when the group may not be modified. This comes after
        // the group's handler, which still sees the key.
        if ((Key == '\b' || Key == ' ') && !FGroup->CanModify())
            Key = '\0';
    }
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        TRadioButton::KeyDown(Key, Shift);
        if (FGroup->OnKeyDown)
            FGroup->OnKeyDown(FGroup, Key, Shift);
    }
    void CNCommand(TWMCommand& Message)
    {
        // Handling a click can bring in another command for the same button; the flag drops that
        // nested one. It is cleared on an exception too, or the button would ignore clicks from
        // then on.
        if (FInClick)
            return;
        FInClick = true;
        try {
            if ((Message.NotifyCode == BN_CLICKED || Message.NotifyCode == BN_DOUBLECLICKED) &&
                FGroup->CanModify())
                inherited::CNCommand(Message);
        } catch (...) {
            FInClick = false;
            throw;
        }
        FInClick = false;
    }

private:
    TCustomRadioGroup* FGroup;
    bool FInClick = false; // a click of ours is running
};

STATION_MESSAGE_MAP_BEGIN(TGroupButton)
STATION_MESSAGE(CN_COMMAND, CNCommand)
STATION_MESSAGE_MAP_END

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>())
{
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csParentBackground};
    FItems->OnChange = [this](TObject* Sender) { ItemsChange(Sender); };
}

TCustomRadioGroup::~TCustomRadioGroup()
{
    // The list must not call back into a group that is being taken apart. The buttons are deleted
    // here, not left to the base class, because each one's destructor erases itself from FButtons,
    // which has to exist still; that erasure is also what ends the loop.
    FItems->OnChange = nullptr;
    while (!FButtons.empty())
        delete FButtons.back();
}

void TCustomRadioGroup::Publish(TPublisher<TCustomRadioGroup>& p)
{
    p.Property("Columns", &TCustomRadioGroup::GetColumns, &TCustomRadioGroup::SetColumns)
        .Default(1);
    p.Property("ItemIndex", &TCustomRadioGroup::GetItemIndex, &TCustomRadioGroup::SetItemIndex)
        .Default(-1);
}

// Items streams as "Items.Strings", as a string list property does.
void TCustomRadioGroup::DefineProperties(TFiler* Filer)
{
    TCustomGroupBox::DefineProperties(Filer);
    Filer->DefineProperty(
        "Items.Strings",
        [this](TReader* Reader) { Reader->ReadStrings(FItems.get()); },
        [this](TWriter* Writer) { Writer->WriteStrings(FItems.get()); },
        FItems->GetCount() > 0);
}

TStrings* TCustomRadioGroup::GetItems() const
{
    return FItems.get();
}

void TCustomRadioGroup::SetItems(TStrings* Value)
{
    FItems->Assign(Value);
}

TWinControl* TCustomRadioGroup::GetButtons(Integer Index) const
{
    if (Index < 0 || Index >= static_cast<Integer>(FButtons.size()))
        return nullptr;
    return FButtons[static_cast<std::size_t>(Index)];
}

void TCustomRadioGroup::SetItemIndex(Integer Value)
{
    if (FReading) {
        FItemIndex = Value; // the buttons come after the items
        return;
    }
    // With three buttons 7 becomes 2 and -5 becomes -1; with no buttons both limits are -1, so
    // nothing can be chosen.
    Value = std::clamp(Value, -1, static_cast<Integer>(FButtons.size()) - 1);
    if (FItemIndex == Value)
        return;
    if (FItemIndex >= 0)
        FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0)
        FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(Integer Value)
{
    Value = std::clamp(Value, 1, 16);
    if (FColumns == Value)
        return;
    FColumns = Value;
    ArrangeButtons();
    Invalidate();
}

void TCustomRadioGroup::ButtonClick(TObject* Sender)
{
    if (FUpdating)
        return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
    // The index is the sender's position in FButtons; a sender that is not in the list gives -1.
    FItemIndex = it == FButtons.end() ? -1 : static_cast<Integer>(it - FButtons.begin());
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
    Click();
}

void TCustomRadioGroup::ItemsChange(TObject* /*Sender*/)
{
    if (FReading)
        return;
    // Clamped before the rebuild, since UpdateButtons uses the index on FButtons unchecked. Choice
    // 2 of three items becomes 1 when one is removed, and -1 when the list is emptied.
    if (FItemIndex >= FItems->GetCount())
        FItemIndex = FItems->GetCount() - 1;
    UpdateButtons();
}

void TCustomRadioGroup::SetButtonCount(Integer Value)
{
    while (static_cast<Integer>(FButtons.size()) < Value)
        new TGroupButton(this); // parented: the group frees it
    while (static_cast<Integer>(FButtons.size()) > Value)
        delete FButtons.back();
}

void TCustomRadioGroup::UpdateButtons()
{
    SetButtonCount(FItems->GetCount());
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetCaption(FItems->Get(static_cast<Integer>(i)));
    if (FItemIndex >= 0) {
        // Checking the button may report a click; ButtonClick ignores it while the flag is set, so
        // a rebuild does not run the group's OnClick.
        FUpdating = true;
        try {
            FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(true);
        } catch (...) {
            FUpdating = false;
            throw;
        }
        FUpdating = false;
    }
    ArrangeButtons();
    Invalidate();
}

void TCustomRadioGroup::ArrangeButtons()
{
    if (FButtons.empty() || FReading)
        return;
    // The font is measured on a memory DC, so the group needs no window yet. The canvas lets go of
    // the DC before it is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.GetFont()->Assign(GetFont());
    const Integer fontHeight = canvas.TextHeight("0");
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    const auto count = static_cast<Integer>(FButtons.size());
    // Rounded up: 5 items in 2 columns make 3 rows, so items 0 to 2 fill the first column and 3
    // and 4 the second.
    const Integer perColumn = (count + FColumns - 1) / FColumns;
    const Integer buttonWidth = (GetWidth() - 10) / FColumns;
    const Integer room = GetHeight() - fontHeight - 5;
    const Integer buttonHeight = room / perColumn;
    // Pixels left over by the division are split above and below. Height 107 and font height 13
    // leave a room of 89: three rows of 29, 2 pixels over, and a top margin of 13 + 1 + 1 = 15.
    const Integer topMargin = fontHeight + 1 + (room % perColumn) / 2;
    for (Integer i = 0; i < count; ++i) {
        TGroupButton* button = FButtons[static_cast<std::size_t>(i)];
        button->SetBiDiMode(GetBiDiMode());
        Integer left = (i / perColumn) * buttonWidth + 8;
        if (UseRightToLeftAlignment())
            left = GetClientWidth() - left - buttonWidth;
        button->SetBounds(left, (i % perColumn) * buttonHeight + topMargin, buttonWidth,
                          buttonHeight);
        button->SetVisible(true);
    }
}

void TCustomRadioGroup::ReadState(TReader* Reader)
{
    // Items and ItemIndex may arrive in either order, so while this is set the index is stored
    // unclamped and no buttons are made. The clamp and a single rebuild follow once both are
    // known.
    FReading = true;
    try {
        TCustomGroupBox::ReadState(Reader);
    } catch (...) {
        FReading = false;
        throw;
    }
    FReading = false;
    if (FItemIndex >= FItems->GetCount())
        FItemIndex = FItems->GetCount() - 1;
    UpdateButtons();
}

void TCustomRadioGroup::Loaded()
{
    TCustomGroupBox::Loaded();
    ArrangeButtons();
}

void TCustomRadioGroup::CMEnabledChanged(TMessage& Message)
{
    inherited::CMEnabledChanged(Message);
    for (TGroupButton* button : FButtons)
        button->SetEnabled(GetEnabled());
}

void TCustomRadioGroup::CMFontChanged(TMessage& Message)
{
    inherited::CMFontChanged(Message);
    ArrangeButtons();
}

void TCustomRadioGroup::WMSize(TWMSize& Message)
{
    inherited::WMSize(Message);
    ArrangeButtons();
}
