/*
 * Implements the shared behaviour of graphics, a registry that ties file extensions to graphic
 * classes, and a picture that owns at most one graphic. Loading a picture from a file picks the
 * class by extension, while streamed data names its class up front. Either way a new graphic is
 * filled first and then handed to Adopt, which replaces the old one, hooks up its change event and
 * notifies the picture's listener. Later changes to the graphic travel through the same event. The
 * registry is one process-wide list, read and changed under its mutex.
 */
#include "platform/graphics/Picture.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <mutex>
#include <vector>

// ---- TGraphic -------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value)
{
    // Setting the same value again neither marks the graphic modified nor fires OnChange.
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Changed(this);
}

// Setting true goes through Changed and so fires OnChange even if the flag was already set;
// setting false clears the flag silently.
void TGraphic::SetModified(bool Value)
{
    if (Value)
        Changed(this);
    else
        FModified = false;
}

void TGraphic::Changed(TObject*)
{
    FModified = true;
    OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& FileName)
{
    SaveStreamToFile(FileName, [this](TStream& stream) { SaveToStream(&stream); });
}

// Compares by content: both graphics must have exactly the same class, and what they write to a
// stream must match byte for byte. The cost is therefore that of two full saves into memory.
bool TGraphic::Equals(TGraphic* Graphic)
{
    if (!Graphic || Graphic->ClassType() != ClassType())
        return false;
    // Emptiness is settled before any streaming: two empty graphics are equal, an empty and a
    // filled one are not.
    if (GetEmpty() || Graphic->GetEmpty())
        return GetEmpty() && Graphic->GetEmpty();
    TMemoryStream mine;
    TMemoryStream theirs;
    WriteData(&mine);
    Graphic->WriteData(&theirs);
    // The sizes must be compared first, because std::equal reads as many bytes from the second
    // buffer as the first one holds.
    return mine.GetSize() == theirs.GetSize() &&
           std::equal(static_cast<const Byte*>(mine.GetMemory()),
                      static_cast<const Byte*>(mine.GetMemory()) + mine.GetSize(),
                      static_cast<const Byte*>(theirs.GetMemory()));
}

void TGraphic::ReadData(TStream* Stream)
{
    LoadFromStream(Stream);
}

void TGraphic::WriteData(TStream* Stream)
{
    SaveToStream(Stream);
}

// A graphic published on its own (not inside a picture) streams as "Data".
void TGraphic::DefineProperties(TFiler* Filer)
{
    auto* ancestor = dynamic_cast<TGraphic*>(Filer->GetAncestor());
    // With an ancestor, data is written only where it differs from the ancestor's; without one,
    // only when there is something to store.
    const bool write = ancestor ? !Equals(ancestor) : !GetEmpty();
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, write);
}

// ---- The registry of file formats ---------------------------------------------------

namespace {

struct TFileFormat {
    String Extension; // lower case, without the dot
    String Description;
    TClass GraphicClass;
};

struct TFileFormats {
    std::mutex Lock;
    std::vector<TFileFormat> Items; // in registration order
};

// Fills in the built-in formats exactly once, even when several threads make the first call. The
// list is returned unlocked, so callers must take Lock before touching Items.
TFileFormats& FileFormats()
{
    static TFileFormats formats;
    static std::once_flag defaults;
    std::call_once(defaults, [] {
        formats.Items = {
            {"bmp", SVBitmaps, TBitmap::StaticClass()},
            {"png", SVPngImages, TBitmap::StaticClass()},
            {"ico", SVIcons, TIcon::StaticClass()},
            {"emf", SVEnhMetafiles, TMetafile::StaticClass()},
            {"wmf", SVMetafiles, TMetafile::StaticClass()},
        };
    });
    return formats;
}

// Drops one leading dot and lowers the case, so ".BMP" and "bmp" both become "bmp", the form in
// which the registry stores extensions.
String NormalExtension(String extension)
{
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    return LowerCase(extension);
}

// Several extensions can share a class, as bmp and png do, but the first match is enough since
// only the class is returned.
TClass FindClassByName(const String& name)
{
    TFileFormats& formats = FileFormats();
    std::lock_guard<std::mutex> lock(formats.Lock);
    for (const TFileFormat& f : formats.Items)
        if (SameText(f.GraphicClass->ClassName(), name))
            return f.GraphicClass;
    // A graphic class registered with the class registry only.
    const TClass registered = GetClass(name);
    // The class registry can also hold classes that are not graphics; those count as not found.
    return registered && registered->InheritsFrom(TGraphic::StaticClass()) ? registered : nullptr;
}

} // namespace

void TPicture::RegisterFileFormat(const String& Extension, const String& Description,
                                  TGraphicClass GraphicClass)
{
    TFileFormats& formats = FileFormats();
    std::lock_guard<std::mutex> lock(formats.Lock);
    const String extension = NormalExtension(Extension);
    auto& items = formats.Items;
    // An extension has at most one entry: registering it again replaces the old entry and moves it
    // to the end, which also changes its place in the filter string.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const TFileFormat& f) { return f.Extension == extension; }),
                items.end());
    items.push_back({extension, Description, GraphicClass.Get()});
}

void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass)
{
    TFileFormats& formats = FileFormats();
    std::lock_guard<std::mutex> lock(formats.Lock);
    auto& items = formats.Items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const TFileFormat& f) {
                                   // Descendants go too, and so does every extension of the class:
                                   // unregistering TBitmap removes both bmp and png from the
                                   // built-in list.
                                   return f.GraphicClass->InheritsFrom(GraphicClass.Get());
                               }),
                items.end());
}

TClass TPicture::FindGraphicClassForExtension(const String& Extension)
{
    TFileFormats& formats = FileFormats();
    std::lock_guard<std::mutex> lock(formats.Lock);
    const String extension = NormalExtension(Extension);
    for (const TFileFormat& f : formats.Items)
        if (f.Extension == extension)
            return f.GraphicClass;
    return nullptr;
}

// Builds a file dialog filter of description|mask pairs, led by one entry covering all the masks.
// With the built-in formats and TMetafile, the first pair is "All (*.emf;*.wmf)|*.emf;*.wmf",
// followed by a pair for each of the two. A null class lists every format.
String TPicture::GraphicFilter(TGraphicClass GraphicClass)
{
    TFileFormats& formats = FileFormats();
    std::lock_guard<std::mutex> lock(formats.Lock);
    String all;
    String each;
    for (const TFileFormat& f : formats.Items) {
        if (GraphicClass && !f.GraphicClass->InheritsFrom(GraphicClass.Get()))
            continue;
        const String mask = "*." + f.Extension;
        all += (all.empty() ? "" : ";") + mask;
        each += "|" + f.Description + " (" + mask + ")|" + mask;
    }
    return "All (" + all + ")|" + all + each;
}

// ---- TPicture ----------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*)
{
    OnChange(this);
}

// Takes ownership and destroys the previous graphic, so pointers obtained from the picture earlier
// become invalid. Null leaves the picture empty. Since the event is attached here, after the
// graphic was filled, listeners hear of one replacement and not of the loading steps.
void TPicture::Adopt(std::unique_ptr<TGraphic> Graphic)
{
    FGraphic = std::move(Graphic);
    if (FGraphic)
        FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
    Changed(this);
}

// Asking for a type the picture doesn't hold replaces its graphic with a new T, discarding the old
// content and firing OnChange. GetBitmap, GetIcon and GetMetafile therefore aren't plain reads.
template <class T> T* TPicture::ForceType()
{
    if (auto* graphic = dynamic_cast<T*>(FGraphic.get()))
        return graphic;
    Adopt(std::make_unique<T>());
    return static_cast<T*>(FGraphic.get());
}

void TPicture::SetGraphic(TGraphic* Value)
{
    // Assigning the graphic already held does nothing, not even a notification.
    if (Value == FGraphic.get())
        return;
    std::unique_ptr<TGraphic> copy;
    if (Value) {
        // The copy is created from the runtime class of Value, so a descendant keeps its own type.
        // The caller keeps ownership of Value, and if Assign throws, the current graphic is still
        // in place.
        copy.reset(TGraphicClass(Value->ClassType()).Create());
        copy->Assign(Value);
    }
    Adopt(std::move(copy));
}

TBitmap* TPicture::GetBitmap()
{
    return ForceType<TBitmap>();
}

void TPicture::SetBitmap(TBitmap* Value)
{
    SetGraphic(Value);
}

TIcon* TPicture::GetIcon()
{
    return ForceType<TIcon>();
}

void TPicture::SetIcon(TIcon* Value)
{
    SetGraphic(Value);
}

TMetafile* TPicture::GetMetafile()
{
    return ForceType<TMetafile>();
}

void TPicture::SetMetafile(TMetafile* Value)
{
    SetGraphic(Value);
}

Integer TPicture::GetWidth() const
{
    return FGraphic ? FGraphic->GetWidth() : 0;
}

Integer TPicture::GetHeight() const
{
    return FGraphic ? FGraphic->GetHeight() : 0;
}

void TPicture::LoadFromFile(const String& FileName)
{
    const String extension = NormalExtension(ExtractFileExt(FileName));
    TGraphicClass graphicClass = FindGraphicClassForExtension(extension);
    if (!graphicClass)
        throw EInvalidGraphic(Format(SUnknownExtension, {extension}));
    // Loading goes into a separate graphic, so a failed read leaves the picture as it was.
    std::unique_ptr<TGraphic> graphic(graphicClass.Create());
    graphic->LoadFromFile(FileName);
    Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const String& FileName)
{
    // Without a graphic no file is written and no error is raised.
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

void TPicture::Assign(TPersistent* Source)
{
    if (!Source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        SetGraphic(picture->GetGraphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(graphic);
    } else {
        inherited::Assign(Source);
    }
}

void TPicture::AssignTo(TPersistent* Dest)
{
    // An empty picture has nothing to hand over, so it takes the inherited route even when Dest is
    // a graphic.
    if (auto* graphic = dynamic_cast<TGraphic*>(Dest); graphic && FGraphic) {
        graphic->Assign(FGraphic.get());
        return;
    }
    inherited::AssignTo(Dest);
}

void TPicture::DefineProperties(TFiler* Filer)
{
    bool write = FGraphic != nullptr;
    if (auto* ancestor = dynamic_cast<TPicture*>(Filer->GetAncestor())) {
        TGraphic* theirs = ancestor->GetGraphic();
        // Nothing is written when both pictures are empty or their graphics are equal. If only one
        // of them has a graphic, the property is written, so that a picture emptied after its
        // ancestor was set stays empty on reading.
        write = !(FGraphic.get() == theirs || (FGraphic && theirs && FGraphic->Equals(theirs)));
    }
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, write);
}

// Reads a length byte, the class name of that length, then the graphic's own data. For a class
// named TBitmap that is the byte 7, seven letters and the bitmap's data.
void TPicture::ReadData(TStream* Stream)
{
    Byte length = 0;
    if (Stream->Read(&length, 1) != 1)
        throw EInvalidGraphic(SInvalidBitmap);
    String name(length, '\0');
    if (length && Stream->Read(name.data(), length) != length)
        throw EInvalidGraphic(SInvalidBitmap);
    // A zero length stands for a picture without a graphic, which clears the current one.
    if (name.empty()) {
        Adopt(nullptr);
        return;
    }
    TGraphicClass graphicClass = FindClassByName(name);
    if (!graphicClass)
        throw EInvalidGraphic(Format(SUnknownGraphicClass, {name}));
    std::unique_ptr<TGraphic> graphic(graphicClass.Create());
    graphic->ReadData(Stream);
    Adopt(std::move(graphic));
}

void TPicture::WriteData(TStream* Stream)
{
    const String name = FGraphic ? FGraphic->ClassName() : String();
    // The length has to fit in the single byte that ReadData expects. With no graphic it is 0, and
    // that byte is all that gets written.
    const Byte length = Byte(std::min<std::size_t>(name.size(), 255));
    Stream->WriteBuffer(&length, 1);
    if (length)
        Stream->WriteBuffer(name.data(), length);
    if (FGraphic)
        FGraphic->WriteData(Stream);
}
