/*
 * Copying between persistent objects is a two-step handover: Assign on the target calls AssignTo
 * on the source, whose default calls back to the target's AssignError. A class joins in by
 * overriding either side.
 */
#include "platform/classes/Persistent.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

TPersistent::~TPersistent() = default;

void TPersistent::Assign(TPersistent* Source)
{
    // AssignError does not return, so the call below is never made through a null Source.
    if (!Source)
        AssignError(nullptr);
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source)
{
    const String sourceName = Source ? Source->ClassName() : String("nil");
    throw EConvertError(Format(SAssignError, {sourceName, ClassName()}));
}

String TPersistent::GetNamePath() const
{
    String path = ClassName();
    if (const TPersistent* owner = GetOwner()) {
        const String ownerPath = owner->GetNamePath();
        if (!ownerPath.empty())
            path = ownerPath + "." + path;
    }
    return path;
}

TPersistent* TPersistent::GetOwner() const
{
    return nullptr;
}

void TPersistent::DefineProperties(TFiler*) {}
