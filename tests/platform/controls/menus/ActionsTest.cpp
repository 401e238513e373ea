// Actions: the standard edit actions on the focused edit, the order in
// which an action is offered, links keeping clients in step, the idle
// update, and menus and actions read from a form description.

#include "MenusTestSupport.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/StdActns.h"
#include "platform/controls/StdCtrls/ButtonControls.h"

namespace {

// Fixture for the action tests: the base class supplies a shown form with Edit1 focused, and an
// action list is added to it. Where a test doesn't move the focus, Edit1 is therefore the first
// target an action looks at.
class TActionsTest : public TMenusFixture {
protected:
    // Form already exists here because the base constructor runs first, so it can own the list.
    TActionsTest() { List = new TActionList(Form); }

    // Form owns the action, while membership of List is set separately. An action needs the list
    // for the list's OnExecute and State to have a say in its Execute.
    template <class T> T* AddAction()
    {
        auto* action = new T(Form);
        action->SetActionList(List);
        return action;
    }

    TActionList* List;
};

// Takes the action when its owner is the chosen one, and logs every offer.
class TRoutingProbeAction : public TAction {
    STATION_CLASS(TRoutingProbeAction, TAction)

public:
    using TAction::TAction;
    // Compared by address with the offered object. Null stands for an action that no control or
    // form takes.
    TObject* Accepts = nullptr;
    // Keeps repeats, so an object offered twice in one walk counts twice.
    std::vector<TObject*> Offers;
    TObject* Target = nullptr;
    bool HandlesTarget(TObject* Target) override
    {
        Offers.push_back(Target);
        return Target == Accepts;
    }
    // The parameter hides the field of the same name; without this-> the assignment would only
    // write the parameter to itself.
    void ExecuteTarget(TObject* Target) override { this->Target = Target; }
    void UpdateTarget(TObject* Target) override { this->Target = Target; }
};

} // namespace

TEST_F(TActionsTest, EditActionsWorkOnTheFocusedEditThroughTheClipboard)
{
    auto* cut = AddAction<TEditCut>();
    auto* paste = AddAction<TEditPaste>();
    auto* undo = AddAction<TEditUndo>();
    Edit1->SetText("left");
    Edit2->SetText("cut me");
    Edit2->SetFocus();
    Edit2->SetSelStart(0);
    // Selects "cut" out of "cut me", so the cut leaves " me" with its leading space.
    Edit2->SetSelLength(3);

    // No target is passed in; the action finds Edit2 through the focus.
    ASSERT_TRUE(cut->Execute());
    EXPECT_EQ(Edit2->GetText(), " me");
    EXPECT_EQ(Clipboard()->GetAsText(), "cut");
    EXPECT_EQ(Edit1->GetText(), "left") << "only the focused edit";

    Edit1->SetFocus();
    // Position 4 is the end of "left", and with an empty selection the paste inserts there: "left"
    // becomes "leftcut". One undo then takes the whole paste back.
    Edit1->SetSelStart(4);
    Edit1->SetSelLength(0);
    ASSERT_TRUE(paste->Execute());
    EXPECT_EQ(Edit1->GetText(), "leftcut");
    ASSERT_TRUE(undo->Execute());
    EXPECT_EQ(Edit1->GetText(), "left");

    // Update: enabled from the focused edit's state.
    cut->Update();
    EXPECT_FALSE(cut->GetEnabled()) << "nothing selected";
    Edit1->SelectAll();
    cut->Update();
    EXPECT_TRUE(cut->GetEnabled());
    Edit1->SetReadOnly(true);
    cut->Update();
    paste->Update();
    EXPECT_FALSE(cut->GetEnabled());
    EXPECT_FALSE(paste->GetEnabled());

    // With a Control set, another focused edit is not a target; with no
    // edit to work on the action greys out.
    Edit1->SetReadOnly(false);
    // Edit1 still has the focus and is writable again, so the refusal below comes from the Control
    // setting and not from the read-only state.
    cut->SetControl(Edit2);
    cut->Update();
    EXPECT_FALSE(cut->GetEnabled());
    EXPECT_FALSE(cut->Execute());
    EXPECT_EQ(Edit1->GetText(), "left");
}

TEST_F(TActionsTest, ActionIsOfferedToFocusedControlThenFormThenOtherControls)
{
    auto* action = AddAction<TRoutingProbeAction>();
    // The probe has no OnExecute handler. Switching this off keeps that from disabling it, so the
    // results depend on the routing alone.
    action->SetDisableIfNoHandler(false);
    struct TCase {
        const char* Name;
        TObject* Accepts;
        TObject* Expected;
        std::size_t Offers; // offers up to and including the one that took it
    };
    // For Edit2 the offers run Edit1, Form, Edit1, Edit2, which makes 4. The 0 of the last row is
    // not compared with anything, because the count is checked only when a target is expected.
    const TCase cases[] = {
        {"focused control first", Edit1, Edit1, 1},
        {"then the form", Form, Form, 2},
        {"then the other controls", Edit2, Edit2, 4}, // Edit1 is offered again in the walk
        {"nobody", nullptr, nullptr, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        action->Accepts = c.Accepts;
        action->Offers.clear();
        // Cleared before Update and again before Execute, so a target left by the earlier call
        // can't satisfy the later check.
        action->Target = nullptr;
        EXPECT_EQ(action->Update(), c.Expected != nullptr);
        EXPECT_EQ(action->Target, c.Expected);
        if (c.Expected) {
            // Counted before Execute, which goes on adding to the same log.
            ASSERT_EQ(action->Offers.size(), c.Offers);
            EXPECT_EQ(action->Offers.front(), Edit1);
        }
        action->Target = nullptr;
        EXPECT_EQ(action->Execute(), c.Expected != nullptr);
        EXPECT_EQ(action->Target, c.Expected);
    }

    // The list's and the application's handlers come before any target.
    std::vector<String> order;
    action->Accepts = Edit1;
    Application->OnActionExecute = [&](TBasicAction*, bool& Handled) {
        order.push_back("application");
        Handled = order.size() > 1;
    };
    // Leaves its handled flag alone, so the action passes on to the application's handler. That
    // gives the order list, application for each run.
    List->OnExecute = [&](TBasicAction* Action, bool&) {
        EXPECT_EQ(Action, action);
        order.push_back("list");
    };
    action->Target = nullptr;
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(action->Target, Edit1);
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(order, (std::vector<String>{"list", "application", "list", "application"}));
    // The handler refers to the local order but hangs on Application and not on an object of this
    // test, so it is taken off here.
    Application->OnActionExecute = {};

    // Suspended: nothing runs.
    List->SetState(asSuspended);
    action->Target = nullptr;
    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(action->Target, nullptr);
}

TEST_F(TActionsTest, LinksKeepButtonAndMenuItemInStep)
{
    auto* action = AddAction<TAction>();
    action->SetCaption("&Run");
    action->SetHint("Runs it");
    Integer runs = 0;
    action->SetOnExecute([&](TObject*) { ++runs; });

    auto* button = new TButton(Form);
    // The size matters: the click at (10, 10) has to land inside the 80 by 25 button.
    button->SetBounds(10, 100, 80, 25);
    button->SetParent(Form);
    button->SetAction(action);
    // The empty caption shows that the later "&Run" came from the action. AddItem also installs an
    // OnClick that logs to Clicks, which the link has to displace.
    TMenuItem* item = AddItem("");
    item->SetAction(action);
    EXPECT_EQ(button->GetCaption(), "&Run");
    EXPECT_EQ(item->GetCaption(), "&Run");
    EXPECT_EQ(button->GetHint(), "Runs it");

    Harness.Click(button, {10, 10});
    item->Click();
    EXPECT_EQ(runs, 2) << "both clients run the action";
    EXPECT_TRUE(Clicks.empty()) << "the item's own OnClick gave way to the action's";

    // These changes come after the clients were linked, so they test that later changes are passed
    // on and not just the first copy.
    action->SetEnabled(false);
    action->SetCaption("&Stop");
    action->SetVisible(false);
    EXPECT_FALSE(button->GetEnabled());
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_EQ(item->GetCaption(), "&Stop");
    EXPECT_FALSE(button->GetVisible());
    EXPECT_FALSE(item->GetVisible());
    item->Click();
    EXPECT_EQ(runs, 2) << "a disabled item runs nothing";

    // Checked reaches the item; the action going away unlinks both.
    action->SetChecked(true);
    EXPECT_TRUE(item->GetChecked());
    // Form owns the action and List holds it, yet it may be freed early; the clients must drop
    // their pointers to it.
    action->Free();
    EXPECT_EQ(button->GetAction(), nullptr);
    EXPECT_EQ(item->GetAction(), nullptr);
}

TEST_F(TActionsTest, IdleUpdateRunsOnUpdateOfVisibleClientsAndGreysEditActions)
{
    auto* action = AddAction<TAction>();
    Integer updates = 0;
    action->OnUpdate = [&](TObject*) { ++updates; };
    // An empty handler is enough to keep the action from being disabled for having nothing to run.
    action->SetOnExecute([](TObject*) {});
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->SetAction(action);
    auto* copy = AddAction<TEditCopy>();
    TMenuItem* copyItem = AddItem("");
    copyItem->SetAction(copy);
    auto* copyButton = new TButton(Form);
    copyButton->SetParent(Form);
    copyButton->SetAction(copy);

    Application->DoActionIdle();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(copyButton->GetEnabled()) << "nothing selected in the focused edit";

    Edit1->SetText("abc");
    Edit1->SelectAll();
    Application->DoActionIdle();
    EXPECT_TRUE(copyButton->GetEnabled());
    EXPECT_EQ(copyItem->GetCaption(), "") << "edit actions have no caption of their own";

    // The menu's items are updated when it pops up.
    Edit1->SetSelLength(0);
    // Starts as true so that the test fails if the callback never runs.
    bool enabledInMenu = true;
    // Scheduled before Popup, which returns only when the menu has closed. CloseOpenMenus is what
    // lets it return.
    Harness.After(10, [&] {
        enabledInMenu = copyItem->GetEnabled();
        CloseOpenMenus();
    });
    Menu->Popup(50, 50);
    EXPECT_FALSE(enabledInMenu);

    const Integer before = updates;
    // This button is the action's one client, so hiding it must stop the count.
    button->SetVisible(false);
    Application->DoActionIdle();
    EXPECT_EQ(updates, before) << "hidden clients are not updated";
}

// ---- Form description ------------------------------------------------------------------

namespace {

class TMenusTestForm : public TForm {
    STATION_CLASS(TMenusTestForm, TForm)

public:
    // The null initializers of the fields run before this body, so they can't wipe out the
    // pointers that loading fills in.
    explicit TMenusTestForm(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(); }
    // Ties names to members: the fields receive the loaded components and the methods can be named
    // as event handlers. Renaming a member here means renaming it in the form description as well.
    static void Publish(TPublisher<TMenusTestForm>& p)
    {
        STATION_FIELD(p, Edit1);
        STATION_FIELD(p, PopupMenu1);
        STATION_FIELD(p, Open1);
        STATION_FIELD(p, Recent1);
        STATION_FIELD(p, First1);
        STATION_FIELD(p, ActionList1);
        STATION_FIELD(p, SaveAction);
        STATION_METHOD(p, Open1Click);
        STATION_METHOD(p, SaveActionExecute);
    }
    TEdit* Edit1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Open1 = nullptr;
    TMenuItem* Recent1 = nullptr;
    TMenuItem* First1 = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction* SaveAction = nullptr;
    std::vector<String> Log;
    void Open1Click(TObject*) { Log.push_back("open"); }
    void SaveActionExecute(TObject*) { Log.push_back("save"); }
};

} // namespace

TEST_F(TActionsTest, MenusAndActionsLoadFromAFormDescription)
{
    auto* form = new TMenusTestForm(Application);
    TMenuItem* root = form->PopupMenu1->GetItems();
    // Counts direct children only: Open1, the line, Recent1 and the save item. First1 sits under
    // Recent1.
    ASSERT_EQ(root->GetCount(), 4);
    EXPECT_EQ(root->GetItems(0), form->Open1);
    EXPECT_TRUE(root->GetItems(1)->IsLine());
    EXPECT_EQ(root->GetItems(2), form->Recent1);
    EXPECT_EQ(form->First1->GetParent(), form->Recent1);
    EXPECT_EQ(form->Open1->GetShortCut(), ShortCut('O', {ssCtrl}));
    EXPECT_EQ(form->PopupMenu1->GetAlignment(), paRight);
    EXPECT_EQ(form->Edit1->GetPopupMenu<TPopupMenu>(), form->PopupMenu1);

    EXPECT_EQ(form->SaveAction->GetActionList(), form->ActionList1);
    TMenuItem* save = root->GetItems(3);
    EXPECT_EQ(save->GetAction(), form->SaveAction);
    EXPECT_EQ(save->GetCaption(), "&Save") << "taken from the action";
    EXPECT_EQ(save->GetShortCut(), ShortCut('S', {ssCtrl}));

    form->Show();
    form->Edit1->SetFocus();
    // Ctrl+S belongs to both the save item and its action, yet it must log "save" just once.
    Harness.Key('O', {ssCtrl});
    Harness.Key('S', {ssCtrl});
    EXPECT_EQ(form->Log, (std::vector<String>{"open", "save"}));
}
