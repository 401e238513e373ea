#pragma once
// TPropWriterEh: writes a chosen set of published properties of a form (or
// any component) and of the components it contains, in the binary
// component stream, so that TPropReaderEh can put them back later.
//
// One path per list entry, elements separated by ".": a chain of component
// names (each a child of the one before, the first a child of the owner),
// the marker "<P>", then a property chain. A property holding an object
// goes on into that object's properties; one holding a collection goes on
// with "<ForAllItems>" or "<Item" + index + ">" and the item's chain (none:
// every property of the item).
//
//   "<P>.Left"  "Panel1.Grid1.<P>.Font.Size"  "Grid1.<P>.Columns.<ForAllItems>.Width"
//
// Names in the stream: "Font.Size" inside a nested object, "Columns.__Item0.
// Width" for an item. Stream: signature; owner entry (class, name, its
// properties, end); one entry per component in path order (class, name,
// properties, end, its child entries, end); an end closing the owner's
// children.
//
// Writing takes every property named, whatever its default or stored rule.
// Errors are Exception: "Component name is empty.", "Property name is
// empty.", "Invalide property name: <name>", "Component type is not
// Collection." and "Component <name> not found in <path>"; the stream then
// holds what was written before.

#include "platform/classes/Streaming.h"

#include <memory>
#include <vector>

class TCollection;
class TComponent;
class TPersistent;
class TStoragePropertyInterceptor;
class TStrings;
class TPropWriterEh;

// Lets the caller write more properties of the owner, after the listed ones.
using TWriteOwnerPropsEventEh = TDelegate<void(TPropWriterEh* Writer)>;

class TPropWriterEh : public TWriter {
public:
    explicit TPropWriterEh(TStream* Stream, Integer BufSize = DefaultFilerBufSize);
    ~TPropWriterEh() override;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    // The whole stream for Owner and the paths of PropList. The paths are
    // grouped by component (a component's own before its children's);
    // those of one component keep the list's order, which is the order
    // they are read back in.
    void WriteOwnerProperties(TComponent* Owner, const TStrings* PropList);
    // Every property BuildPropsList names for Instance.
    void WriteAllProperties(TPersistent* Instance);
    // The collection value: each item with all its properties.
    void WriteCollection(TCollection* Value);
    // Writes the current prefix and the name.
    void WritePropName(const String& PropName);
    // Instance's published properties but events, sorted by name (an
    // object's as "Name." + its own, a collection also by its own name),
    // then the names it declares in DefineProperties.
    void BuildPropsList(TPersistent* Instance, std::vector<String>& List);
    // One property chain of Instance (the part after "<P>").
    void SaveObjectProperyValue(TPersistent* Instance, const String& PropPath);
    // Collects the names Instance declares in DefineProperties.
    void DefineObjectProperties(TPersistent* Instance);

    TWriteOwnerPropsEventEh OnWriteOwnerProps;

private:
    struct TDefinedProperty {
        String Name;
        TWriterProc WriteData; // may be empty
    };
    struct TDefinedBinaryProperty {
        String Name;
        TStreamProc WriteData; // may be empty
    };

    void SaveCollectionItems(TCollection* Collection, const String& Element,
                             const String& Rest);
    void SavePublishedValue(TPersistent* Instance, const TPropInfo* Prop, const String& Rest);
    bool SaveDefinedValue(TPersistent* Instance, const String& Name);
    TStoragePropertyInterceptor* InterceptorFor(TPersistent* Instance);
    String ReferenceName(TComponent* Component) const;
    void WriteComponentPath(const String& Path, std::vector<TComponent*>& Open);
    void BuildPropsListAt(TPersistent* Instance, std::vector<String>& List, Integer Depth);

    std::vector<TDefinedProperty> FDefinedProperties;
    std::vector<TDefinedBinaryProperty> FDefinedBinaryProperties;
    // The interceptors of this writing, one per target object.
    std::vector<std::unique_ptr<TStoragePropertyInterceptor>> FInterceptors;
};
