/*
 * Keeps one process-wide table of classes that can be found by name, divided into groups. Each
 * group has head classes, and a class is filed under the group whose head is its nearest ancestor.
 * Lookup searches only active groups; all are active until ActivateClassGroup narrows them. One
 * lock guards the table, taken separately by each basic operation, so the functions that take a
 * list of classes are not atomic as a whole.
 */
#include "platform/classes/ClassRegistry.h"

#include "platform/classes/ClassesConsts.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

struct TRegGroup {
    std::vector<TClass> GroupClasses; // the head first, then classes grouped with it
    std::vector<TClass> Classes;
    bool Active = true;

    // Asks for the exact class, not for descent; Affinity answers the latter.
    bool Heads(TClass cls) const
    {
        return std::find(GroupClasses.begin(), GroupClasses.end(), cls) != GroupClasses.end();
    }
    // The depth of the nearest group class cls descends from, -1 for none.
    Integer Affinity(TClass cls) const
    {
        Integer best = -1;
        for (TClass head : GroupClasses)
            if (cls->InheritsFrom(head))
                best = std::max(best, head->Depth());
        return best;
    }
    TClass Find(const String& name) const
    {
        for (TClass cls : Classes)
            if (cls->ClassNameIs(name))
                return cls;
        return nullptr;
    }
};

struct TRegGroups {
    std::recursive_mutex Lock;
    std::vector<std::unique_ptr<TRegGroup>> Groups;
    TClass ActiveClass = nullptr;

    TRegGroups()
    {
        // The group headed by TPersistent always exists, so GroupOf has a first group to fall back
        // on.
        auto group = std::make_unique<TRegGroup>();
        group->GroupClasses.push_back(TPersistent::StaticClass());
        Groups.push_back(std::move(group));
    }

    TRegGroup& GroupOf(TClass cls)
    {
        TRegGroup* best = Groups.front().get();
        Integer bestAffinity = -1;
        for (auto& group : Groups) {
            const Integer affinity = group->Affinity(cls);
            // The deepest head wins. With groups headed by TPersistent and by a control class, a
            // descendant of that control class matches both but goes to the second, whose head
            // lies deeper. On a tie the earlier group stays.
            if (affinity > bestAffinity) {
                best = group.get();
                bestAffinity = affinity;
            }
        }
        return *best;
    }

    bool Registered(TClass cls) const
    {
        for (const auto& group : Groups)
            if (std::find(group->Classes.begin(), group->Classes.end(), cls) !=
                group->Classes.end())
                return true;
        return false;
    }
};

// Never freed: classes may be unregistered from static destructors.
TRegGroups& RegGroups()
{
    static auto* groups = new TRegGroups;
    return *groups;
}

} // namespace

void RegisterClass(TPersistentClass AClass)
{
    TRegGroups& groups = RegGroups();
    std::lock_guard lock(groups.Lock);
    const TClass persistent = TPersistent::StaticClass();
    // Registers the class and then its ancestors, up to the first one already registered or
    // TPersistent. Registering a class twice therefore does nothing. Each ancestor is placed by
    // its own affinity and may land in a different group from its descendant.
    for (TClass cls = AClass; cls && !groups.Registered(cls); cls = cls->ClassParent()) {
        TRegGroup& group = groups.GroupOf(cls);
        // The loop condition has ruled out the class itself, so a hit is another class of the same
        // name. The check covers one group: different groups may each hold that name. Descendants
        // added earlier in this walk stay registered.
        if (group.Find(cls->ClassName()))
            throw EFilerError(Format(SDuplicateClass, {cls->ClassName()}));
        group.Classes.push_back(cls);
        if (cls == persistent)
            break;
    }
}

void RegisterClasses(std::initializer_list<TPersistentClass> AClasses)
{
    for (TPersistentClass cls : AClasses)
        RegisterClass(cls);
}

void UnRegisterClass(TPersistentClass AClass)
{
    TRegGroups& groups = RegGroups();
    std::lock_guard lock(groups.Lock);
    // Removes just this class; ancestors that were registered along with it remain.
    for (auto& group : groups.Groups)
        std::erase(group->Classes, AClass.Get());
}

void UnRegisterClasses(std::initializer_list<TPersistentClass> AClasses)
{
    for (TPersistentClass cls : AClasses)
        UnRegisterClass(cls);
}

TPersistentClass GetClass(const String& AClassName)
{
    TRegGroups& groups = RegGroups();
    std::lock_guard lock(groups.Lock);
    // Groups are searched in the order they were created, so the earliest active one decides when
    // a name occurs in several.
    for (const auto& group : groups.Groups)
        if (group->Active)
            if (TClass cls = group->Find(AClassName))
                return cls;
    return nullptr;
}

TPersistentClass FindClass(const String& AClassName)
{
    const TPersistentClass cls = GetClass(AClassName);
    if (!cls)
        throw EClassNotFound(Format(SClassNotFound, {AClassName}));
    return cls;
}

void StartClassGroup(TPersistentClass AClass)
{
    TRegGroups& groups = RegGroups();
    std::lock_guard lock(groups.Lock);
    // Starting a group again for a class that already heads one has no effect.
    for (const auto& group : groups.Groups)
        if (group->Heads(AClass))
            return;
    // The new group begins active and empty. Classes registered earlier are not moved into it, so
    // a group has to be started before its classes are registered.
    auto group = std::make_unique<TRegGroup>();
    group->GroupClasses.push_back(AClass);
    groups.Groups.push_back(std::move(group));
}

void GroupDescendentsWith(TPersistentClass AClass, TPersistentClass AClassGroup)
{
    TRegGroups& groups = RegGroups();
    std::lock_guard lock(groups.Lock);
    // AClass becomes a further head of that group, which steers later registrations of its
    // descendants there; those already registered stay where they are.
    TRegGroup& group = groups.GroupOf(AClassGroup);
    if (!group.Heads(AClass))
        group.GroupClasses.push_back(AClass);
}

// A group is active when one of its classes is AClass or an ancestor of it:
// activating a control class's group keeps the default group too.
TPersistentClass ActivateClassGroup(TPersistentClass AClass)
{
    TRegGroups& groups = RegGroups();
    std::lock_guard lock(groups.Lock);
    const TClass previous = groups.ActiveClass;
    // A null class changes nothing and just reports the current one.
    if (!AClass || previous == AClass.Get())
        return previous;
    groups.ActiveClass = AClass;
    for (auto& group : groups.Groups)
        group->Active = group->Affinity(AClass) >= 0;
    return previous;
}

TPersistentClass ClassGroupOf(TPersistentClass AClass)
{
    TRegGroups& groups = RegGroups();
    std::lock_guard lock(groups.Lock);
    // The front entry is the class the group was started with. A class that descends from no head
    // gets TPersistent, the head of the first group.
    return groups.GroupOf(AClass).GroupClasses.front();
}
