#pragma once
// TPersistent: objects that can be assigned to each other and written into
// a component stream.

#include "platform/classes/TypInfo.h"
#include "platform/rtl/System.h"

class TFiler;
class TReader;
class TWriter;

class TPersistent : public TObject {
    STATION_CLASS(TPersistent, TObject)

public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;
    ~TPersistent() override;

    // Copies `Source` into this object. The default asks the source
    // (AssignTo) and raises EConvertError "Cannot assign a %s to a %s" when
    // neither side knows the other; a nil source names "nil".
    virtual void Assign(TPersistent* Source);
    // "Owner.Path.ClassName" as the designer names objects.
    virtual String GetNamePath() const;
    // The object this one belongs to, for GetNamePath; nil here.
    virtual TPersistent* GetOwner() const;
    // Declares properties stored beside the published ones; nothing here.
    virtual void DefineProperties(TFiler* Filer);

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

using TPersistentClass = TClassRef<TPersistent>;
