/*
 * Gives a picture a list of filters and hands out a filtered copy of its graphic, leaving the
 * graphic itself unchanged. The list is created on first read and streamed by hand as
 * "FilterItems", where WriteFilters and ReadFilters must agree on the layout. A static object
 * registers the lookup function with the canvas hooks, which is how drawing code reaches the
 * filtered graphic.
 */
#include "chart/TeCanvas/Pictures.h"

#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Fonts.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/graphics/Graphics.h"

namespace {

// The writer's property-path prefix and its name writer, which the filter
// list needs to write "ItemClass" the way the writer writes names.
struct TPicturesWriterAccess : TWriter {
    // Naming the members through a derived struct gives access to them, and the resulting pointers
    // work on a plain TWriter.
    static constexpr String TWriter::*PropPath = &TPicturesWriterAccess::FPropPath;
    static constexpr void (TWriter::*PropName)(const String&) =
        &TPicturesWriterAccess::WritePropName;
};

} // namespace

TTeePicture::TTeePicture() = default;

TTeePicture::~TTeePicture() = default;

void TTeePicture::Publish(TPublisher<TTeePicture>& p)
{
    // Not stored as a property, because DefineProperties writes the list instead.
    p.Property("Filters", &TTeePicture::GetFilters, &TTeePicture::SetFilters).Stored(false);
}

void TTeePicture::Assign(TPersistent* Source)
{
    // A source without a list passes null, which frees this picture's list; a source of another
    // class leaves it alone.
    if (auto* source = dynamic_cast<TTeePicture*>(Source); source && source != this)
        SetFilters(source->FFilters.get());
    inherited::Assign(Source);
}

TFilterItems* TTeePicture::GetFilters()
{
    if (!FFilters)
        FFilters = std::make_unique<TFilterItems>(this);
    return FFilters.get();
}

void TTeePicture::SetFilters(TFilterItems* Value)
{
    if (!Value)
        FFilters.reset();
    else
        GetFilters()->Assign(Value);
}

bool TTeePicture::FiltersStored() const
{
    // A list that was created by a read but is still empty counts as no filters.
    return FFilters && FFilters->GetCount() > 0;
}

TGraphic* TTeePicture::Filtered()
{
    TGraphic* graphic = GetGraphic();
    if (!FiltersStored() || !graphic)
        return graphic;
    if (!FFiltered)
        FFiltered = std::make_unique<TBitmap>();
    // The copy is renewed from the graphic on each call, so filters do not pile up. The picture
    // owns the result, and the next call overwrites it.
    FFiltered->Assign(graphic);
    FFilters->ApplyTo(FFiltered.get());
    return FFiltered.get();
}

void TTeePicture::Repaint()
{
    Changed(this);
}

void TTeePicture::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    Filer->DefineProperty(
        "FilterItems", [this](TReader* reader) { ReadFilters(reader, GetFilters()); },
        [this](TWriter* writer) { WriteFilters(writer, GetFilters()); }, FiltersStored());
}

void TTeePicture::WriteFilters(TWriter* Writer, TFilterItems* Filters)
{
    // This is a reference to the writer's own prefix, so the old text must be saved and put back,
    // also when writing throws.
    String& path = Writer->*TPicturesWriterAccess::PropPath;
    const String oldPath = path;
    TPersistent* const oldAncestor = Writer->GetAncestor();
    // Without an ancestor, filter properties are not compared with those of an inherited form.
    Writer->SetAncestor(nullptr);
    try {
        Writer->WriteValue(vaCollection);
        for (Integer i = 0; i < Filters->GetCount(); ++i) {
            TTeeFilter* item = Filters->Get(i);
            Writer->WriteListBegin();
            // An empty prefix makes the name come out as plain "ItemClass".
            path.clear();
            (Writer->*TPicturesWriterAccess::PropName)("ItemClass");
            Writer->WriteString(item->ClassName());
            Writer->WriteProperties(item);
            Writer->WriteListEnd();
        }
        Writer->WriteListEnd();
    } catch (...) {
        path = oldPath;
        Writer->SetAncestor(oldAncestor);
        throw;
    }
    path = oldPath;
    Writer->SetAncestor(oldAncestor);
}

void TTeePicture::ReadFilters(TReader* Reader, TFilterItems* Filters)
{
    Filters->BeginUpdate();
    try {
        // Old items go first, so loading replaces the list instead of adding to it.
        if (!Reader->EndOfList())
            Filters->Clear();
        Reader->CheckValue(vaCollection);
        while (!Reader->EndOfList()) {
            const TValueType next = Reader->NextValue();
            // An integer may stand before an item, as in ordinary collections; it is read and
            // dropped. WriteFilters writes none.
            if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                Reader->ReadInteger();
            Reader->ReadListBegin();
            Reader->ReadStr(); // "ItemClass"
            const String className = Reader->ReadString();
            // The item must exist before its properties can be read into it, so the class name
            // comes first in the stream.
            TTeeFilter* item = Filters->Add(TFilterClass(FindClass(className).Get()));
            while (!Reader->EndOfList())
                Reader->ReadProperty(item);
            Reader->ReadListEnd();
        }
        Reader->ReadListEnd();
    } catch (...) {
        // Ends the update on failure too, keeping it paired with BeginUpdate.
        Filters->EndUpdate();
        throw;
    }
    Filters->EndUpdate();
}

// ---- Hooks of the canvas and the font -----------------------------------------------------

TPersistent* TeeMakeFontPicture(TTeeFont* /*Font*/)
{
    return new TTeePicture;
}

namespace {

TGraphic* PicturesFilteredGraphic(TPersistent* Picture)
{
    // Null or a picture of another class gives null, and so does an empty graphic below.
    auto* picture = dynamic_cast<TTeePicture*>(Picture);
    if (!picture)
        return nullptr;
    TGraphic* graphic = picture->Filtered();
    return graphic && !graphic->GetEmpty() ? graphic : nullptr;
}

struct TPicturesUnit {
    TPicturesUnit() { TeeCanvasHooks.GetPictureGraphic = &PicturesFilteredGraphic; }
};
// Constructing this object at program start installs the hook.
const TPicturesUnit PicturesUnit;

} // namespace
