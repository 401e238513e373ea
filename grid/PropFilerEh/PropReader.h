#pragma once
// TPropReaderEh: reads a stream of TPropWriterEh back onto the components it
// came from (layout in PropWriter.h).
//
// The whole stream is walked once before anything is set, so a cut-off or
// malformed stream raises EReadError and changes nothing. A property that
// fails to read or set raises EReadError "Error reading <component>.<path>:
// <reason>", offered to OnError; while IsRaiseReadErrorEh is false it counts
// as handled and reading goes on with the next property. An entry naming a
// component that is gone is read into a stand-in and dropped.

#include "platform/classes/Streaming.h"

#include <functional>
#include <memory>
#include <vector>

class TCollection;
class TComponent;
class TPersistent;
class TStoragePropertyInterceptor;
class TPropReaderEh;

// Offers a property of the owner the stream names to the caller first;
// Processed := true when it took the value.
using TReadOwnerPropEventEh =
    TDelegate<void(TPropReaderEh* Reader, const String& PropName, bool& Processed)>;

class TPropReaderEh : public TReader {
public:
    explicit TPropReaderEh(TStream* Stream, Integer BufSize = DefaultFilerBufSize);
    ~TPropReaderEh() override;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    // The whole stream onto Owner and its components.
    void ReadOwnerProperties(TComponent* Owner);
    // One entry; Component nil: the child of the current parent the entry
    // names.
    void ReadComponent(TComponent* Component);
    // One property: its name (a dotted path) and its value.
    void ReadProperty(TPersistent* Instance);
    void ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo);
    // Items of the collection value, the tag already read.
    void ReadCollection(TCollection* Collection);
    // The set as the bit mask of its members.
    Int64 ReadSet(const TTypeInfo* SetType);

    TReadOwnerPropEventEh OnReadOwnerProp;

protected:
    bool Error(const String& Message) override;

private:
    struct TComponentScope; // what one entry's reading holds

    void ReadInScope(const std::function<void()>& Read);
    void ReadObjectValue(TPersistent* Instance, const TPropInfo* PropInfo);
    TComponent* ResolveReference(const String& Name) const;
    void ReadLastElement(TPersistent* Instance, TPersistent* Object, const String& Name);
    bool ReadDefinedValue(TPersistent* Object, const String& Name);
    TStoragePropertyInterceptor* InterceptorFor(TPersistent* Target);

    TComponentScope* FScope = nullptr; // of the entry being read
    bool FDefinedReadFailed = false;   // a declared read procedure raised: not offered
};
