// Roots found by name, whole-stream helpers, and descriptions read from
// the program's resources.

#include "platform/classes/Streaming.h"

#include "platform/classes/Component.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <vector>

namespace {

// A static inside the function is built on the first call, so procs may be registered from the
// initialisers of other static objects, whatever order those run in.
std::vector<TFindGlobalComponent>& GlobalComponentProcs()
{
    static std::vector<TFindGlobalComponent> procs;
    return procs;
}

} // namespace

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc)
{
    auto& procs = GlobalComponentProcs();
    // A null proc or one already listed is ignored, so registering twice still needs just one
    // unregistration.
    if (Proc && std::find(procs.begin(), procs.end(), Proc) == procs.end())
        procs.push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc)
{
    std::erase(GlobalComponentProcs(), Proc);
}

TComponent* FindGlobalComponent(const String& Name)
{
    // Procs are asked in registration order and the first hit wins. A proc must not register or
    // unregister procs while it is asked, because that would change the list under this loop.
    for (const TFindGlobalComponent proc : GlobalComponentProcs())
        if (TComponent* found = proc(Name))
            return found;
    return nullptr;
}

void WriteComponentToStream(TStream* Stream, TComponent* Instance, TComponent* Ancestor)
{
    TWriter writer(Stream, DefaultFilerBufSize);
    writer.WriteDescendent(Instance, Ancestor);
    writer.FlushBuffer();
}

TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance)
{
    // Text is first converted to binary in memory, so one reader serves both forms. Whatever is
    // not recognised as text goes to the reader as it stands.
    if (TestStreamFormat(Stream) == sofText) {
        TMemoryStream binary;
        ObjectTextToBinary(Stream, &binary);
        // The reader starts at the current position, which the conversion has left behind the last
        // byte written.
        binary.SetPosition(0);
        TReader reader(&binary, DefaultFilerBufSize);
        return reader.ReadRootComponent(Instance);
    }
    TReader reader(Stream, DefaultFilerBufSize);
    return reader.ReadRootComponent(Instance);
}

String ComponentToText(TComponent* Instance, TComponent* Ancestor)
{
    TMemoryStream binary;
    WriteComponentToStream(&binary, Instance, Ancestor);
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&binary, &text);
    return text.GetDataString();
}

bool InternalReadComponentRes(const String& ResName, TComponent* Instance)
{
    // Testing first makes a missing description an ordinary false, which lets
    // InitComponentFromClass pass over classes that have none.
    if (!FindResourceEntry(ResName, RT_RCDATA))
        return false;
    TResourceStream stream(ResName, RT_RCDATA);
    ReadComponentFromStream(&stream, Instance);
    return true;
}

TComponent* ReadComponentRes(const String& ResName, TComponent* Instance)
{
    if (!InternalReadComponentRes(ResName, Instance))
        throw EResNotFound(Format(SResNotFound, {ResName}));
    return Instance;
}

namespace {

bool InitComponentFromClass(TComponent* Instance, TClass ClassType, TClass RootAncestor)
{
    // RootAncestor itself is excluded; the null test ends the climb when RootAncestor is not among
    // the ancestors.
    if (!ClassType || ClassType == RootAncestor || ClassType == TComponent::StaticClass())
        return false;
    // The parent is read before the class itself, so a descendant's values overwrite inherited
    // ones. With TForm2 derived from TForm1 and TForm as RootAncestor, TForm1's description is
    // read first, then TForm2's.
    const bool fromAncestors =
        InitComponentFromClass(Instance, ClassType->ClassParent(), RootAncestor);
    return InternalReadComponentRes(ClassType->ClassName(), Instance) || fromAncestors;
}

} // namespace

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor)
{
    return InitComponentFromClass(Instance, ClassTypeOf(Instance), RootAncestor);
}
