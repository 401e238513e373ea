#pragma once
// TWriter: writes values and components in the binary component stream
// (layout in Filer.h). Each value goes out with the smallest tag that holds
// it: integers as int8/16/32/64, ASCII text as a short or long string,
// other text as UTF-8.

#include "platform/classes/Events.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Variants.h"

class TCollection;
class TStrings;
struct TPropInfo;

// Lets the caller name the ancestor of a component being written.
using TFindAncestorEvent =
    TDelegate<void(TWriter* Writer, TComponent* Component, const String& Name,
                   TComponent*& Ancestor, TComponent*& RootAncestor)>;

class TWriter : public TFiler {
public:
    explicit TWriter(TStream* Stream, Integer BufSize = DefaultFilerBufSize);
    // Flushes the buffer. A destructor cannot report a failing stream, so
    // callers that must know call FlushBuffer first.
    ~TWriter() override;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;
    void FlushBuffer() override;

    // ---- values -------------------------------------------------------------
    void Write(const void* Buf, Integer Count);
    void WriteValue(TValueType Value);
    void WriteBoolean(bool Value);
    void WriteChar(Char Value);
    void WriteInteger(Int64 Value);
    void WriteFloat(Extended Value);
    void WriteSingle(Single Value);
    void WriteDouble(Double Value);
    void WriteCurrency(Currency Value);
    void WriteDate(TDateTime Value);
    void WriteString(const String& Value);
    void WriteWideString(const WideString& Value);
    void WriteUTF8Str(const String& Value);
    // False, True, nil and Null (any case) get their own tags.
    void WriteIdent(const String& Ident);
    // A short string without tag; raises EWriteError beyond 255 bytes.
    void WriteStr(const String& Value);
    void WriteListBegin();
    void WriteListEnd();
    // A string list property: its strings as one list.
    void WriteStrings(const TStrings* Strings);
    void WriteSignature();
    void WritePrefix(TFilerFlags Flags, Integer AChildPos);
    void WriteVariant(const Variant& Value);
    // A vaBinary value of the bytes, and a vaSet value of the names.
    void WriteBinaryBytes(const void* Data, Integer Count);
    void WriteSetNames(const std::vector<String>& Names);

    // ---- components ---------------------------------------------------------
    // The signature and Root with its children. A property is written only
    // when it is stored and its value differs from the ancestor's (with an
    // ancestor) or from its default; component references go out by name,
    // events as the name of the root's published method.
    void WriteRootComponent(TComponent* Root);
    // Root compared with AAncestor, an instance of the class Root's class
    // derives from: what an inherited form stores.
    void WriteDescendent(TComponent* Root, TComponent* AAncestor);
    void WriteComponent(TComponent* Component);
    void WriteCollection(TCollection* Value);
    // The stored properties of Instance, then those of its DefineProperties.
    void WriteProperties(TPersistent* Instance);
    // A component's entry: TComponent::WriteState.
    void WriteData(TComponent* Instance);

    TComponent* GetRootAncestor() const { return FRootAncestor; }
    void SetRootAncestor(TComponent* Value) { FRootAncestor = Value; }
    void SetLookupRoot(TComponent* Value) { FLookupRoot = Value; }
    TFindAncestorEvent OnFindAncestor;

    Int64 GetPosition() const;
    void SetPosition(Int64 Value);

protected:
    void WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo);
    // Writes the property path prefix ("Font.") and the name.
    void WritePropName(const String& PropName);
    // Collects what WriteData puts into a memory stream, then writes it as
    // one vaBinary value.
    void WriteBinary(const TStreamProc& WriteData);

    String FPropPath; // prefix of nested property names, "Font." while inside Font

private:
    void WriteBuffer();
    bool IsAncestorValid(TPersistent* Instance, const TPropInfo* PropInfo) const;
    void WriteOrdinalProp(TPersistent* Instance, const TPropInfo* PropInfo, bool AncestorValid);
    void WriteFloatProp(TPersistent* Instance, const TPropInfo* PropInfo, bool AncestorValid);
    void WriteStringProp(TPersistent* Instance, const TPropInfo* PropInfo, bool AncestorValid);
    void WriteMethodProp(TPersistent* Instance, const TPropInfo* PropInfo, bool AncestorValid);
    void WriteObjectProp(TPersistent* Instance, const TPropInfo* PropInfo, bool AncestorValid);
    void WriteVariantProp(TPersistent* Instance, const TPropInfo* PropInfo, bool AncestorValid);
    String GetComponentValue(TComponent* Component) const;

    TComponent* FRootAncestor = nullptr;
    std::vector<TComponent*>* FAncestorList =
        nullptr; // the ancestor's children, while writing children
    Integer FAncestorPos = 0;
    Integer FChildPos = 0;
    std::vector<TPersistent*> FObjectStack; // objects whose properties are being written
};

// Whether two collections hold the same items: both written as their owners'
// properties and compared byte for byte.
bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2);
