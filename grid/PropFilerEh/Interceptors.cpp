/*
 * Keeps a registry of which interceptor class stands in for which target class and picks the
 * nearest entry for a given class. Registration, removal and lookup share one list, reached
 * through Registry. The other functions don't use it: they list or search a component's children
 * and split dotted paths.
 */
#include "grid/PropFilerEh/Interceptors.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

#include <vector>

bool IsRaiseReadErrorEh = false;

namespace {

struct TInterceptorEntry {
    TClass Target;
    TReadPropertyInterceptorClass Interceptor;
};

// The unit starts at the first use, so its own registrations come before
// any caller's (which may replace them).
std::vector<TInterceptorEntry>& Registry()
{
    static std::vector<TInterceptorEntry> entries;
    static bool started = false;
    if (!started) {
        // Set before the call, because InitPropFilerEhUnit registers through this same function
        // and would otherwise recurse without end.
        started = true;
        InitPropFilerEhUnit();
    }
    return entries;
}

} // namespace

void RegisterReadPropertyInterceptor(TClass TargetClass,
                                     const TReadPropertyInterceptorClass& InterceptorClass)
{
    if (!TargetClass || !InterceptorClass)
        return;
    auto& entries = Registry();
    // Dropping the old entry first keeps one interceptor per class, the latest.
    std::erase_if(entries, [&](const TInterceptorEntry& e) { return e.Target == TargetClass; });
    entries.push_back({TargetClass, InterceptorClass});
}

void UnregisterReadPropertyInterceptor(TClass TargetClass,
                                       const TReadPropertyInterceptorClass& InterceptorClass)
{
    // Both must match, so removing an interceptor that has since been replaced leaves its
    // replacement alone.
    std::erase_if(Registry(), [&](const TInterceptorEntry& e) {
        return e.Target == TargetClass && e.Interceptor == InterceptorClass;
    });
}

TReadPropertyInterceptorClass GetInterceptorForTarget(TClass AClass)
{
    const TInterceptorEntry* best = nullptr;
    Integer bestDistance = 0;
    for (const TInterceptorEntry& e : Registry()) {
        Integer distance = 0;
        TClass cls = AClass;
        // Counts the steps up to the entry's class, matching by name without regard to case. For a
        // class two levels below one entry and one below another, the distances are 2 and 1, and
        // the second wins. A null class matches nothing and yields an empty result.
        while (cls && !SameText(cls->ClassName(), e.Target->ClassName())) {
            cls = cls->ClassParent();
            ++distance;
        }
        if (cls && (!best || distance < bestDistance)) {
            best = &e;
            bestDistance = distance;
        }
    }
    return best ? best->Interceptor : TReadPropertyInterceptorClass{};
}

void GetComponentChildListEh(TComponent* Component, TComponent* Root, TStringList* List,
                             bool OwnerRoot)
{
    List->Clear();
    if (!Component)
        return;
    TComponent* root = Root;
    if (OwnerRoot) {
        const bool inline_ = Component->GetComponentState().Contains(csInline);
        // An inline component or the root itself serves as root for its own children; otherwise
        // the component's owner does, and the Root passed in is not used for the listing.
        root = inline_ || Component == Root ? Component : Component->GetOwner();
    }
    Component->GetChildren(
        [List](TComponent* Child) { List->AddObject(Child->GetName(), Child); }, root);
}

TComponent* FindChildComponent(TComponent* Component, TComponent* Root, const String& Name,
                               bool OwnerRoot)
{
    TStringList children;
    GetComponentChildListEh(Component, Root, &children, OwnerRoot);
    // With duplicate names the first child listed wins.
    for (Integer i = 0; i < children.GetCount(); ++i)
        if (SameText(children.GetStrings(i), Name))
            return static_cast<TComponent*>(children.GetObjects(i));
    return nullptr;
}

String GetNextPointSeparatedToken(const String& Path)
{
    const std::size_t dot = Path.find('.');
    // "Font.Name" gives "Font", and a path without a dot comes back whole.
    return dot == String::npos ? Path : Path.substr(0, dot);
}
