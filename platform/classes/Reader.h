#pragma once
// TReader: reads values and components from the binary component stream
// (layout in Filer.h).
//
// Every read checks what it gets: a wrong tag raises EReadError "Invalid
// property value", a stream that ends early "Stream read error", a length
// or count beyond the end of the stream is refused before anything is
// allocated, and nesting deeper than MaxFilerNesting is refused.

#include "platform/classes/Events.h"
#include "platform/classes/Filer.h"
#include "platform/classes/MetaClass.h"
#include "platform/rtl/Variants.h"

#include <memory>

class TCollection;
class TStrings;
class TCollectionItem;
class TTypeInfo;
struct TPropInfo;

// The reader's hooks, as the design names them.
using TFindMethodEvent =
    TDelegate<void(TReader* Reader, const String& MethodName, TMethod& Method, bool& Error)>;
using TSetNameEvent = TDelegate<void(TReader* Reader, TComponent* Component, String& Name)>;
using TReferenceNameEvent = TDelegate<void(TReader* Reader, String& Name)>;
using TAncestorNotFoundEvent = TDelegate<void(TReader* Reader, const String& ComponentName,
                                              TClass ComponentClass, TComponent*& Component)>;
// Handled := true skips the property (or component) that failed.
using TReaderError = TDelegate<void(TReader* Reader, const String& Message, bool& Handled)>;
using TFindComponentClassEvent =
    TDelegate<void(TReader* Reader, const String& ClassName, TClass& ComponentClass)>;
using TCreateComponentEvent =
    TDelegate<void(TReader* Reader, TClass ComponentClass, TComponent*& Component)>;
using TReadComponentsProc = std::function<void(TComponent* Component)>;

class TReader : public TFiler {
public:
    explicit TReader(TStream* Stream, Integer BufSize = DefaultFilerBufSize);
    // Moves the stream back to the first byte not consumed.
    ~TReader() override;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;
    // Gives the bytes read ahead back to the stream.
    void FlushBuffer() override;

    // ---- values -------------------------------------------------------------
    void Read(void* Buf, Integer Count);
    TValueType NextValue();
    TValueType ReadValue();
    // Raises "Invalid property value" (after skipping the value) unless the
    // next tag is Value.
    void CheckValue(TValueType Value);
    bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    // A string list property ("Items.Strings"): the list's strings replace
    // those of Strings, in one update.
    void ReadStrings(TStrings* Strings);
    Integer ReadInteger();
    Int64 ReadInt64();
    bool ReadBoolean();
    Char ReadChar();
    // Any string tag; wide strings come back as UTF-8.
    String ReadString();
    WideString ReadWideString();
    // An identifier, or False, True, nil, Null for their tags.
    String ReadIdent();
    // A short string without tag: names of classes, components, properties.
    String ReadStr();
    // Any float tag or an integer.
    Extended ReadFloat();
    Single ReadSingle();
    Double ReadDouble();
    Currency ReadCurrency();
    TDateTime ReadDate();
    Variant ReadVariant();
    void ReadSignature();
    void ReadPrefix(TFilerFlags& Flags, Integer& AChildPos);
    // The member names of a set up to the empty name, the set tag consumed.
    void ReadSetNames(std::vector<String>& Names);
    void SkipValue();
    void SkipProperty();
    void SkipSetBody();
    // Copies the next value unchanged.
    void CopyValue(TWriter* Writer);

    // ---- components ---------------------------------------------------------
    // Reads a whole stream (signature first) into Root, or into a new
    // component of the stream's class when Root is nil. Children are created
    // by class name (the root's published field classes first, then the class
    // registry) and named, which binds them to the root's fields of that name;
    // references are fixed up and Loaded is called on everything read once
    // the whole root is in. A failure frees what this call created.
    TComponent* ReadRootComponent(TComponent* Root);
    // One component entry (no signature); Component nil creates it.
    TComponent* ReadComponent(TComponent* Component);
    // A list of signed component entries up to vaNull, as the clipboard
    // holds them; Proc receives each one read.
    void ReadComponents(TComponent* AOwner, TComponent* AParent, const TReadComponentsProc& Proc);
    // Items replace the collection's (when there are any), inside
    // BeginUpdate / EndUpdate; the vaCollection tag is already consumed.
    void ReadCollection(TCollection* Collection);
    // A component's properties and children: TComponent::ReadState.
    void ReadData(TComponent* Instance);
    // One property (name, then value) into AInstance; a dotted name walks
    // through class-typed properties ("Font.Name"). Names that are no
    // published property go to AInstance's DefineProperties. A failure
    // raises EReadError "Error reading <component>.<property>: <reason>"
    // unless OnError handles it, which skips the property.
    void ReadProperty(TPersistent* AInstance);
    // Component references named in the stream are collected between these
    // and set by FixupReferences.
    void BeginReferences();
    void FixupReferences();
    void EndReferences();

    TComponent* GetOwner() const { return FOwner; }
    void SetOwner(TComponent* Value) { FOwner = Value; }
    TComponent* GetParent() const { return FParent; }
    void SetParent(TComponent* Value) { FParent = Value; }

    TFindMethodEvent OnFindMethod;
    TSetNameEvent OnSetName;
    TReferenceNameEvent OnReferenceName;
    TAncestorNotFoundEvent OnAncestorNotFound;
    TReaderError OnError;
    TFindComponentClassEvent OnFindComponentClass;
    TCreateComponentEvent OnCreateComponent;

    Int64 GetPosition() const;
    void SetPosition(Int64 Value);
    // The name of the property being read, for DefineProperties; cleared
    // once a defined property has taken the value.
    const String& GetPropName() const { return FPropName; }

protected:
    // Offers a failed property or component to OnError; true: skip it.
    virtual bool Error(const String& Message);
    virtual TMethod FindMethod(TComponent* Root, const String& MethodName);
    virtual void SetName(TComponent* Component, String& Name);
    virtual void ReferenceName(String& Name);
    virtual TComponent* FindAncestorComponent(const String& Name, TClass ComponentClass);
    TClass FindComponentClass(const String& ClassName);
    void ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo);
    // The set value as the bit mask of its members' ordinals.
    Int64 ReadSet(const TTypeInfo* SetType);
    // Skips the value, then raises "Property %s does not exist".
    [[noreturn]] void PropertyError(const String& Name);
    // Skips the rest of a component entry (its header too with SkipHeader).
    void SkipComponent(bool SkipHeader);
    bool GetCanHandleExceptions() const { return FCanHandleExcepts; }

    [[noreturn]] void ReadError(const String& Message);
    [[noreturn]] void PropValueError();
    // Raises unless Count more bytes are left in the buffer and the stream.
    void CheckAvailable(Int64 Count);
    void SkipBytes(Int64 Count);
    void SkipList();
    void SkipCollection();
    String ReadLengthPrefixedBytes(); // 32-bit length, then the bytes

    // Counts nesting of lists, collections and components.
    class TNestingGuard {
    public:
        explicit TNestingGuard(TReader& Reader);
        ~TNestingGuard() { --FReader.FNesting; }
        TNestingGuard(const TNestingGuard&) = delete;
        TNestingGuard& operator=(const TNestingGuard&) = delete;

    private:
        TReader& FReader;
    };

    String FPropName;

private:
    // A component reference read by name, set once the names are known.
    struct TFixup {
        TComponent* Component = nullptr;     // whose data held the reference
        TComponent* LookupRoot = nullptr;    // the root the name is relative to
        std::vector<TCollectionItem*> Items; // the items it sits in, outermost first
        TPersistent* Instance = nullptr;
        const TPropInfo* PropInfo = nullptr;
        String Name;
    };
    void FillBuffer();
    void ReadDataInner(TComponent* Instance);
    void ReadObjectProp(TPersistent* Instance, const TPropInfo* PropInfo);
    void ReadMethodProp(TPersistent* Instance, const TPropInfo* PropInfo);
    TComponent* CreateComponent(const String& ClassName, const TFilerFlags& Flags);
    void AddFixup(TPersistent* Instance, const TPropInfo* PropInfo, const String& Name);
    void DoFixupReferences();
    void LoadedAll();
    // Forgets fix-ups and Loaded calls for a component (and what it owns)
    // that is freed while reading, and for the items a collection drops.
    void ForgetComponent(TComponent* Component);
    void ForgetItemsOf(TCollection* Collection);
    String FindUniqueName(const String& Name) const;

    Integer FNesting = 0;
    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    std::unique_ptr<std::vector<TFixup>> FFixups; // while a root is being read
    std::vector<TComponent*> FLoaded;             // to receive Loaded, in reading order
    TComponent* FCurrent = nullptr;               // the component whose data is being read
    std::vector<TCollectionItem*> FItems; // the collection items being read, outermost first
    bool FCanHandleExcepts = false;
};
