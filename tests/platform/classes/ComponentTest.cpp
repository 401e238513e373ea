/*
 * Checks how components own, notify, name and index one another, how published fields and state
 * flags follow them, how actions pick a target, and how TPersistent assigns and builds name paths.
 * TCoProbe appends a line to a shared log from its destructor and from its Notification override,
 * so comparing the log with an exact list checks the order of events as well as their content. The
 * log is not owned by the probes and has to outlive each one that writes to it. Components made
 * with new belong to their owner; those without one are freed by the test itself.
 */
#include "platform/classes/Component.h"

#include "ClassesTestSupport.h"
#include "platform/classes/Classes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes what happens to it into a shared log.
class TCoProbe : public TComponent {
    STATION_CLASS(TCoProbe, TComponent)

public:
    // TComponent's constructor inserts the probe into its owner while the probe's own part does
    // not exist yet, so a probe cannot log its own insertion. The name is set only afterwards,
    // which is why insert entries in the logs end in an empty name.
    TCoProbe(TComponent* AOwner, const String& AName, std::vector<String>* ALog = nullptr)
        : TComponent(AOwner), FLog(ALog)
    {
        SetName(AName);
    }
    explicit TCoProbe(TComponent* AOwner) : TComponent(AOwner) {}
    // The body runs before TComponent's destructor, so the name and the owned components are still
    // there. A probe therefore logs itself ahead of the components it owns.
    ~TCoProbe() override
    {
        if (FLog)
            FLog->push_back("free " + GetName() +
                            (GetComponentState().Contains(csDestroying) ? " destroying" : ""));
    }

    // A reference to another component, cleared when that one goes.
    TComponent* GetTarget() const { return FTarget; }
    // Keeps one registration in step with FTarget: the old target forgets this probe before the
    // new one learns of it. Without the removal, a former target would still notify the probe when
    // it died. Null is allowed and just drops the link.
    void SetTarget(TComponent* Value)
    {
        if (FTarget)
            FTarget->RemoveFreeNotification(this);
        FTarget = Value;
        if (FTarget)
            FTarget->FreeNotification(this);
    }

    // Borrowed, not owned; null makes the probe silent.
    std::vector<String>* FLog = nullptr;

protected:
    // Logs before calling the inherited method, which passes the news on to owned components. This
    // puts an owner's entry ahead of those of its children.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        if (FLog)
            FLog->push_back(GetName() + (Operation == opInsert ? " +" : " -") +
                            (AComponent ? AComponent->GetName() : String("?")));
        TComponent::Notification(AComponent, Operation);
        // Compares addresses only, so the removal of any other component leaves the link alone.
        if (Operation == opRemove && AComponent == FTarget)
            FTarget = nullptr;
    }

private:
    TComponent* FTarget = nullptr;
};

// Adds nothing but a class of its own, which the published field and the action use to tell it
// from other components.
class TCoButton : public TComponent {
    STATION_CLASS(TCoButton, TComponent)

public:
    using TComponent::TComponent;
};

// A form-like owner with a published component field.
class TCoForm : public TComponent {
    STATION_CLASS(TCoForm, TComponent)

public:
    using TComponent::TComponent;
    TCoButton* OkButton = nullptr;
    // Publishing the field under its own name lets the owner fill and clear it as children take or
    // lose that name.
    static void Publish(TPublisher<TCoForm>& p) { STATION_FIELD(p, OkButton); }
};

// Accepts only TCoButton targets and records the last one executed and the last one updated, so a
// test can see which object the action reached.
class TCoAction : public TBasicAction {
    STATION_CLASS(TCoAction, TBasicAction)

public:
    using TBasicAction::TBasicAction;
    // The cast yields null for a null target as well as for a foreign class, so both are declined.
    bool HandlesTarget(TObject* Target) override
    {
        return dynamic_cast<TCoButton*>(Target) != nullptr;
    }
    void ExecuteTarget(TObject* Target) override { FExecuted = Target; }
    void UpdateTarget(TObject* Target) override { FUpdated = Target; }
    TObject* FExecuted = nullptr;
    TObject* FUpdated = nullptr;
};

class TCoPen : public TPersistent {
    STATION_CLASS(TCoPen, TPersistent)

public:
    explicit TCoPen(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
    // GetNamePath climbs through this to put the owner's path in front.
    TPersistent* GetOwner() const override { return FOwner; }
    Integer FWidth = 1;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    TPersistent* FOwner;
};

// Can be the destination of a pen but has no AssignTo of its own, so as a source it ends in the
// base class's conversion error.
class TCoBrush : public TPersistent {
    STATION_CLASS(TCoBrush, TPersistent)

public:
    Integer FWidth = 0;
};

// Defined after TCoBrush because the cast needs the complete type. Destinations other than a brush
// go to the inherited method, which raises the error naming both classes.
void TCoPen::AssignTo(TPersistent* Dest)
{
    if (auto* brush = dynamic_cast<TCoBrush*>(Dest)) {
        brush->FWidth = FWidth;
        return;
    }
    TPersistent::AssignTo(Dest);
}

} // namespace

TEST(TComponentTest, OwnerFreesItsComponentsLastFirstAfterMarkingThem)
{
    std::vector<String> log;
    auto* owner = new TCoProbe(nullptr, "Owner", &log);
    new TCoProbe(owner, "A", &log);
    auto* b = new TCoProbe(owner, "B", &log);
    new TCoProbe(b, "B1", &log);
    new TCoProbe(owner, "C", &log);
    ASSERT_EQ(owner->GetComponentCount(), 3);
    // Drops the insert entries made while the tree was built, leaving only what Free causes.
    log.clear();
    owner->Free();
    // Free marks the whole tree before any destructor body runs, hence "destroying" even on
    // Owner's own entry. The children then go in reverse order of creation, C, B, A, with B1
    // following its owner B. No removal entries appear between them.
    const std::vector<String> expected = {"free Owner destroying", "free C destroying",
                                          "free B destroying", "free B1 destroying",
                                          "free A destroying"};
    EXPECT_EQ(log, expected);
}

TEST(TComponentTest, FreeNotificationClearsAReferenceWhenItsTargetDies)
{
    std::vector<String> log;
    TCoProbe watcher(nullptr, "Watcher", &log);
    // Has no log, so the watcher's entry is the only one the deletion can leave.
    auto* target = new TCoProbe(nullptr, "Target");
    watcher.SetTarget(target);
    EXPECT_TRUE(target->GetComponentState().Contains(csFreeNotification));
    delete target;
    EXPECT_EQ(watcher.GetTarget(), nullptr);
    // The name after the minus sign shows that a dying component can still be asked for its name
    // when its listeners are told.
    EXPECT_EQ(log, std::vector<String>{"Watcher -Target"});

    // Removing the link stops the notification.
    log.clear();
    auto* other = new TCoProbe(nullptr, "Other");
    watcher.SetTarget(other);
    watcher.SetTarget(nullptr);
    delete other;
    EXPECT_TRUE(log.empty());

    // The watcher going first unlinks itself: the target, freed at the end
    // of the test, has no pointer left to it.
    auto* early = new TCoProbe(nullptr, "Early");
    TCoProbe late(nullptr, "Late");
    early->SetTarget(&late);
    delete early;
}

TEST(TComponentTest, SiblingsHearOfEachOtherThroughTheOwner)
{
    TCoProbe owner(nullptr, "Owner");
    auto* watcher = new TCoProbe(&owner, "Watcher");
    auto* target = new TCoProbe(&owner, "Target");
    watcher->SetTarget(target);
    // No log is needed here: the cleared pointer alone proves that the notification arrived.
    delete target;
    EXPECT_EQ(watcher->GetTarget(), nullptr);

    // Also when the owner frees both: the later one goes first and is heard.
    std::vector<String> log;
    auto* first = new TCoProbe(&owner, "First", &log);
    auto* second = new TCoProbe(&owner, "Second");
    first->SetTarget(second);
    // Called explicitly because log is declared after owner and so is destroyed before it. Left to
    // the owner's destructor, First would write into a log that no longer exists.
    owner.DestroyComponents();
    EXPECT_EQ(owner.GetComponentCount(), 0);
    // The first entry is Second's insertion, heard while Second was still unnamed. Then Second
    // dies and First hears it by name, and last First itself goes.
    EXPECT_EQ(log, (std::vector<String>{"First +", "First -Second", "free First destroying"}));
}

TEST(TComponentTest, NotificationReachesListenersThenTheOwnerTree)
{
    std::vector<String> log;
    TCoProbe outsider(nullptr, "Outsider", &log);
    TCoProbe owner(nullptr, "Owner", &log);
    new TCoProbe(&owner, "A", &log);
    auto* b = new TCoProbe(&owner, "B", &log);
    new TCoProbe(b, "B1", &log);
    new TCoProbe(&owner, "C", &log);

    // The new component is still in TComponent's constructor: only the
    // tree already there hears of it, the owner first, then last first.
    log.clear();
    new TCoProbe(&owner, "D", &log);
    EXPECT_EQ(log, (std::vector<String>{"Owner +", "C +", "B +", "B1 +", "A +"}));

    log.clear();
    // Outsider has no owner in common with B, so only this registration lets it hear of B's end.
    outsider.SetTarget(b);
    delete b;
    // A plain delete does not mark B beforehand, so its entry lacks "destroying", while B1, freed
    // by B, has it. The listener hears first, then B1 goes, and only then do Owner and its
    // remaining components hear, last first. B1 is gone by then and has no entry.
    EXPECT_EQ(log, (std::vector<String>{"free B", "Outsider -B", "free B1 destroying", "Owner -B",
                                        "D -B", "C -B", "A -B"}));
}

TEST(TComponentTest, NamesAreIdentifiersUniqueAmongTheOwnersComponents)
{
    // An empty name is valid and means unnamed. Letters outside ASCII are refused like blanks,
    // dots and hyphens, and a digit may not come first.
    struct Case {
        const char* name;
        bool valid;
    } const names[] = {{"Button1", true}, {"_x", true},   {"", true},       {"1abc", false},
                       {"a b", false},    {"a-b", false}, {"Grüße", false}, {"a.b", false}};
    // A new component for each case keeps a name from one case out of the next.
    for (const Case& c : names) {
        TComponent component(nullptr);
        if (c.valid) {
            EXPECT_NO_THROW(component.SetName(c.name)) << c.name;
            EXPECT_EQ(component.GetName(), c.name);
        } else {
            EXPECT_TRUE(RaisesWithMessage<EComponentError>([&] { component.SetName(c.name); },
                                                           String("'") + c.name +
                                                               "' is not a valid component name"))
                << c.name;
        }
    }

    TComponent owner(nullptr);
    auto* first = new TCoButton(&owner);
    first->SetName("Btn");
    auto* second = new TCoButton(&owner);
    // Names are compared without regard to case, and the check comes before the name is stored, so
    // a refused component keeps its old name, here the empty one.
    EXPECT_TRUE(RaisesWithMessage<EComponentError>([&] { second->SetName("BTN"); },
                                                   "A component named BTN already exists"));
    EXPECT_EQ(second->GetName(), "");
    EXPECT_NO_THROW(first->SetName("btn")); // its own name in another case
    EXPECT_EQ(owner.FindComponent("BTN"), first);
    // second is still unnamed at this point, yet an empty name finds nothing: unnamed components
    // cannot be looked up.
    EXPECT_EQ(owner.FindComponent(""), nullptr);

    TComponent otherOwner(nullptr);
    auto* elsewhere = new TCoButton(&otherOwner);
    EXPECT_NO_THROW(elsewhere->SetName("Btn"));
    // Nor can a named component join an owner that has that name already.
    EXPECT_TRUE(RaisesWithMessage<EComponentError>([&] { owner.InsertComponent(elsewhere); },
                                                   "A component named Btn already exists"));
    // The refusal comes before the move, so the component still belongs to its old owner, which
    // frees it. The message quotes the newcomer's spelling, Btn, not the btn already there.
    EXPECT_EQ(elsewhere->GetOwner(), &otherOwner);
}

TEST(TComponentTest, ComponentIndexMovesWithinTheOwner)
{
    TComponent owner(nullptr);
    std::vector<TComponent*> c;
    for (int i = 0; i < 5; ++i)
        c.push_back(new TCoButton(&owner));
    EXPECT_EQ(c[3]->GetComponentIndex(), 3);

    // Exchanging two by their indexes, as a chart swaps two series.
    const Integer i1 = c[1]->GetComponentIndex();
    // Both indexes must be read before either component moves. Moving c[1] to 3 turns 0 1 2 3 4
    // into 0 2 3 1 4, where c[3] already stands at 2; moving it to 1 then gives 0 3 2 1 4.
    const Integer i3 = c[3]->GetComponentIndex();
    c[1]->SetComponentIndex(i3);
    c[3]->SetComponentIndex(i1);
    const std::vector<TComponent*> swapped = {c[0], c[3], c[2], c[1], c[4]};
    for (Integer i = 0; i < 5; ++i)
        EXPECT_EQ(owner.GetComponents(i), swapped[static_cast<std::size_t>(i)]) << i;

    c[0]->SetComponentIndex(99); // clipped to the end
    EXPECT_EQ(owner.GetComponents(4), c[0]);
    // Negative positions are clipped as well, to the front.
    c[0]->SetComponentIndex(-3);
    EXPECT_EQ(owner.GetComponents(0), c[0]);

    EXPECT_TRUE(RaisesWithMessage<EListError>([&] { owner.GetComponents(5); },
                                              "List index out of bounds (5)"));
    TComponent lonely(nullptr);
    // Without an owner there is no list to stand in: the index reads -1, and setting it has to
    // pass without an exception.
    EXPECT_EQ(lonely.GetComponentIndex(), -1);
    lonely.SetComponentIndex(2);
}

TEST(TComponentTest, OwnerFieldFollowsTheChildOfThatName)
{
    TCoForm form(nullptr);
    auto* ok = new TCoButton(&form);
    EXPECT_EQ(form.OkButton, nullptr);
    // Naming the child, not creating it, is what fills the field.
    ok->SetName("OkButton");
    EXPECT_EQ(form.OkButton, ok);
    ok->SetName("Other");
    EXPECT_EQ(form.OkButton, nullptr);
    // The match ignores case, so a differently spelled name still lands in the field.
    ok->SetName("okbutton");
    EXPECT_EQ(form.OkButton, ok);
    EXPECT_EQ(GetPublishedField(&form, "OkButton"), ok);
    // The class can be found by its name because a published field has that type.
    EXPECT_EQ(form.ClassType()->FindFieldClass("TCoButton"), TCoButton::StaticClass());
    delete ok;
    // The owner clears the field as the child goes, so it never points at a freed button.
    EXPECT_EQ(form.OkButton, nullptr);

    // A component of another class does not land in the field.
    auto* probe = new TCoProbe(&form, "OkButton");
    EXPECT_EQ(form.OkButton, nullptr);
    EXPECT_EQ(form.FindComponent("OkButton"), probe);
}

TEST(TComponentTest, InsertComponentMovesBetweenOwners)
{
    TComponent first(nullptr);
    TComponent second(nullptr);
    auto* child = new TCoButton(&first);
    // Inserting takes the child out of its former owner by itself; no RemoveComponent call is
    // needed first. Otherwise both owners would free it.
    second.InsertComponent(child);
    EXPECT_EQ(child->GetOwner(), &second);
    EXPECT_EQ(first.GetComponentCount(), 0);
    EXPECT_EQ(second.GetComponentCount(), 1);
    second.RemoveComponent(child);
    EXPECT_EQ(child->GetOwner(), nullptr);
    // With no owner left, nobody else frees the child.
    delete child;
}

TEST(TComponentTest, StateFlagsSpreadToOwnedComponents)
{
    TComponent owner(nullptr);
    auto* child = new TCoButton(&owner);
    owner.SetDesigning(true);
    EXPECT_TRUE(child->GetComponentState().Contains(csDesigning));
    // A component inserted later takes the designing flag over from its owner.
    auto* late = new TCoButton(&owner);
    EXPECT_TRUE(late->GetComponentState().Contains(csDesigning));
    owner.SetAncestor(true);
    EXPECT_TRUE(child->GetComponentState().Contains(csAncestor));
    // The second argument keeps the change to the owner itself, so the child stays in design
    // state.
    owner.SetDesigning(false, false);
    EXPECT_FALSE(owner.GetComponentState().Contains(csDesigning));
    EXPECT_TRUE(child->GetComponentState().Contains(csDesigning));

    // Set by hand because no reader runs here; Loaded is what clears it.
    owner.IncludeState(csLoading);
    owner.Loaded();
    EXPECT_FALSE(owner.GetComponentState().Contains(csLoading));
    owner.Updating();
    EXPECT_TRUE(owner.GetComponentState().Contains(csUpdating));
    owner.Updated();
    EXPECT_FALSE(owner.GetComponentState().Contains(csUpdating));
    EXPECT_TRUE(owner.GetComponentStyle().Contains(csInheritable));
    owner.SetSubComponent(true);
    EXPECT_TRUE(owner.GetComponentStyle().Contains(csSubComponent));
    EXPECT_EQ(owner.GetChildParent(), &owner);
    EXPECT_EQ(owner.GetChildOwner(), nullptr);
    EXPECT_FALSE(owner.HasParent());
}

TEST(TComponentTest, ActionsAskTheirTarget)
{
    TComponent owner(nullptr);
    auto* action = new TCoAction(&owner);
    auto* button = new TCoButton(&owner);
    // The component asks the action through HandlesTarget and passes itself to ExecuteTarget only
    // if accepted. The plain owner below is declined, so its call returns false.
    EXPECT_TRUE(button->ExecuteAction(action));
    EXPECT_EQ(action->FExecuted, button);
    EXPECT_TRUE(button->UpdateAction(action));
    EXPECT_EQ(action->FUpdated, button);
    EXPECT_FALSE(owner.ExecuteAction(action));

    Integer executed = 0;
    // Counts only calls whose sender is the action itself, so a sender of button or link would
    // leave the count at 0.
    action->SetOnExecute([&](TObject* sender) { executed += sender == action; });
    TBasicActionLink link(button);
    link.SetAction(action);
    EXPECT_EQ(action->GetClientCount(), 1);
    EXPECT_TRUE(link.Execute(button));
    EXPECT_EQ(executed, 1);
    // The button passed to Execute is not kept as the action's component once the call is over.
    EXPECT_EQ(action->GetActionComponent(), nullptr);
    // The link outlives the action here, so it has to let go of its pointer when the action dies.
    delete action;
    EXPECT_EQ(link.GetAction(), nullptr);
}

TEST(TPersistentTest, AssignAsksTheSourceAndNamesBothClassesWhenItCannot)
{
    TCoPen pen;
    pen.FWidth = 3;
    TCoBrush brush;
    // Assign turns the call round: the brush asks the pen, whose AssignTo copies the width of 3
    // into it.
    brush.Assign(&pen);
    EXPECT_EQ(brush.FWidth, 3);
    // The message names the source first and the destination second; a null source is called nil.
    EXPECT_TRUE(RaisesWithMessage<EConvertError>([&] { pen.Assign(&brush); },
                                                 "Cannot assign a TCoBrush to a TCoPen"));
    EXPECT_TRUE(RaisesWithMessage<EConvertError>([&] { pen.Assign(nullptr); },
                                                 "Cannot assign a nil to a TCoPen"));
}

TEST(TPersistentTest, NamePathFollowsTheOwners)
{
    TComponent form(nullptr);
    form.SetName("Form1");
    TCoPen pen(&form);
    // The pen has no name, so its class name stands in for one after the owner's path: Form1, a
    // dot, TCoPen. Without an owner only the class name is left.
    EXPECT_EQ(pen.GetNamePath(), "Form1.TCoPen");
    TCoPen loose;
    EXPECT_EQ(loose.GetNamePath(), "TCoPen");
    EXPECT_EQ(form.GetNamePath(), "Form1");
}
