// Property-filer streams from untrusted bytes. Whatever the input, the
// reader answers or raises an Exception, and a stream it refuses leaves
// the components as they were. Errors of single properties are skipped, as
// the reader does by default; an interceptor takes the rows' widths.
//
// Input: the stream, read onto a root with two panels that hold a font, a
// collection of rows and a reference to each other.

#include "grid/PropFilerEh/Interceptors.h"
#include "grid/PropFilerEh/PropReader.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Checks that a property stream is either applied or refused without a trace. Each run builds a
// fresh root with two named panels, keeps its text form, and lets TPropReaderEh read the input
// onto it. If an Exception comes out, the text is taken again and any difference aborts; a read
// that succeeds is not compared. Row widths take a detour through TFuzzRowInterceptor, which
// InitPropFilerEhUnit ties to the row class and which must be registered before the read to take
// part.
STATION_ENUM(TFuzzShade, fsLight, fsMid, fsDark)
using TFuzzShades = TSet<TFuzzShade>;

class TFuzzFont : public TPersistent {
    STATION_CLASS(TFuzzFont, TPersistent)

public:
    static void Publish(TPublisher<TFuzzFont>& p)
    {
        p.Property("Name", &TFuzzFont::FName);
        p.Property("Size", &TFuzzFont::FSize).Default(8);
    }
    void Assign(TPersistent* Source) override
    {
        // Sources that are no TFuzzFont, null included, are left to the base class.
        if (auto* font = dynamic_cast<TFuzzFont*>(Source)) {
            FName = font->FName;
            FSize = font->FSize;
            return;
        }
        TPersistent::Assign(Source);
    }

    String FName;
    Integer FSize = 8;
};

class TFuzzRow : public TCollectionItem {
    STATION_CLASS(TFuzzRow, TCollectionItem)

public:
    explicit TFuzzRow(TCollection* Collection) : TCollectionItem(Collection) {}
    static void Publish(TPublisher<TFuzzRow>& p)
    {
        p.Property("Caption", &TFuzzRow::FCaption);
        p.Property("Width", &TFuzzRow::FWidth).Default(64);
        p.Property("Shade", &TFuzzRow::FShade).Default(fsLight);
    }

    String FCaption;
    Integer FWidth = 64;
    TFuzzShade FShade = fsLight;
};

// Takes the rows' widths as the column interceptor does: halved, so that a
// value that went through it shows.
class TFuzzRowInterceptor : public TStoragePropertyInterceptor {
    STATION_CLASS(TFuzzRowInterceptor, TStoragePropertyInterceptor)

public:
    using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
    static void Publish(TPublisher<TFuzzRowInterceptor>& p)
    {
        // Has to carry the same name as the row's own property to receive its value; there is no
        // getter, as values only flow in.
        p.WriteOnly("Width", &TFuzzRowInterceptor::SetWidth);
    }
    // Holds the value until Readed passes it on. Integer division drops the remainder: 100 becomes
    // 50, 7 becomes 3.
    void SetWidth(Integer Value) { FWidth = Value / 2; }
    void Readed() override
    {
        // Zero stands for no width received, so a streamed 0 or 1, which halves to 0, leaves the
        // row's width as it was. The cast skips targets that are not rows.
        if (auto* row = dynamic_cast<TFuzzRow*>(GetTarget()); row && FWidth)
            row->FWidth = FWidth;
    }

private:
    Integer FWidth = 0;
};

class TFuzzPanel : public TComponent {
    STATION_CLASS(TFuzzPanel, TComponent)

public:
    explicit TFuzzPanel(TComponent* AOwner)
        : TComponent(AOwner), FFont(std::make_unique<TFuzzFont>()),
          FRows(std::make_unique<TOwnedCollection>(this, TFuzzRow::StaticClass()))
    {
        // Two rows from the start put collection content into the first snapshot, so a refused
        // stream that altered or removed rows would show.
        FRows->Add();
        FRows->Add();
    }
    static void Publish(TPublisher<TFuzzPanel>& p)
    {
        p.Property("Number", &TFuzzPanel::FNumber);
        p.Property("Caption", &TFuzzPanel::FCaption);
        p.Property("Shade", &TFuzzPanel::FShade).Default(fsLight);
        p.Property("Shades", &TFuzzPanel::FShades).Default(TFuzzShades());
        p.Property("Ratio", &TFuzzPanel::FRatio);
        p.Property("Big", &TFuzzPanel::FBig);
        p.Property("Hint", &TFuzzPanel::FHint);
        p.Property("Value", &TFuzzPanel::FValue);
        p.Property("Font", &TFuzzPanel::GetFont, &TFuzzPanel::SetFont);
        p.Property("Rows", &TFuzzPanel::GetRows, &TFuzzPanel::SetRows);
        p.Property("Buddy", &TFuzzPanel::GetBuddy, &TFuzzPanel::SetBuddy);
        p.Property("OnClick", &TFuzzPanel::OnClick);
    }
    TFuzzFont* GetFont() const { return FFont.get(); }
    void SetFont(TFuzzFont* Value) { FFont->Assign(Value); }
    TCollection* GetRows() const { return FRows.get(); }
    void SetRows(TCollection* Value) { FRows->Assign(Value); }
    TFuzzPanel* GetBuddy() const { return FBuddy; }
    // Unregisters from the old buddy before registering with the new one; null only unlinks. Each
    // panel can point at the other, so both directions depend on these notifications.
    void SetBuddy(TFuzzPanel* Value)
    {
        if (FBuddy)
            FBuddy->RemoveFreeNotification(this);
        FBuddy = Value;
        if (FBuddy)
            FBuddy->FreeNotification(this);
    }
    void DefineProperties(TFiler* Filer) override
    {
        TComponent::DefineProperties(Filer);
        Filer->DefineBinaryProperty(
            "Data",
            [this](TStream* s) {
                // Sized from the property's own stream, then overwritten by the read; the old
                // bytes are gone even when the new data is empty.
                FData.assign(static_cast<std::size_t>(s->GetSize()), 0);
                if (!FData.empty())
                    s->ReadBuffer(FData.data(), static_cast<Integer>(FData.size()));
            },
            [this](TStream* s) {
                if (!FData.empty())
                    s->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
            },
            !FData.empty());
    }

    TNotifyEvent OnClick;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // When one panel is destroyed before the other, the survivor's link is reset here instead
        // of pointing at freed memory.
        if (Operation == opRemove && AComponent == FBuddy)
            FBuddy = nullptr;
    }

private:
    Integer FNumber = 0;
    String FCaption;
    TFuzzShade FShade = fsLight;
    TFuzzShades FShades;
    double FRatio = 0;
    Int64 FBig = 0;
    WideString FHint;
    Variant FValue;
    std::unique_ptr<TFuzzFont> FFont;
    std::unique_ptr<TOwnedCollection> FRows;
    TFuzzPanel* FBuddy = nullptr;
    std::vector<Byte> FData;
};

class TFuzzRoot : public TComponent {
    STATION_CLASS(TFuzzRoot, TComponent)

public:
    explicit TFuzzRoot(TComponent* AOwner) : TComponent(AOwner) {}
    static void Publish(TPublisher<TFuzzRoot>& p) { p.Property("Tag2", &TFuzzRoot::FTag2); }
    // Makes the panels part of what ComponentToText writes. Without it the comparison could miss
    // changes below the root.
    void GetChildren(TGetChildProc Proc, TComponent*) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            Proc(GetComponents(i));
    }

private:
    Integer FTag2 = 0;
};

namespace {

// A new tree for each run keeps one input from influencing the next, so a failure can be repeated
// from its input alone.
std::unique_ptr<TFuzzRoot> MakeRoot()
{
    auto root = std::make_unique<TFuzzRoot>(nullptr);
    root->SetName("Root1");
    // The root owns the panels through the constructor argument, hence no delete. The names are
    // what a stream uses to address them and what a Buddy reference is written as.
    for (const char* name : {"Panel1", "Panel2"})
        (new TFuzzPanel(root.get()))->SetName(name);
    return root;
}

// Equality of two snapshots covers only what the writer puts out; state that is neither published
// nor defined as a property goes unnoticed.
String Snapshot(TComponent* Root)
{
    return ComponentToText(Root);
}

} // namespace

// The unit's start-up of this program: the rows' stand-in instead of the
// form's.
void InitPropFilerEhUnit()
{
    RegisterReadPropertyInterceptor(TFuzzRow::StaticClass(),
                                    InterceptorClassOf<TFuzzRowInterceptor>());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<TFuzzRoot> root = MakeRoot();
    // Has to be taken before the reader touches the tree, as it is the only record of the starting
    // state.
    const String before = Snapshot(root.get());
    TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<Integer>(size));
    // Writing left the position at the end, where the reader would find nothing.
    stream.SetPosition(0);
    try {
        // Declared inside the try, so an exception from its constructor counts as a refusal too,
        // and the reader is already destroyed when the handler takes the second snapshot.
        TPropReaderEh reader(&stream);
        reader.ReadOwnerProperties(root.get());
    } catch (const Exception& e) {
        // Refused as a whole: nothing may have changed.
        if (Snapshot(root.get()) != before) {
            // Printed first because abort ends the process at once; the message tells which
            // refusal came too late.
            std::fprintf(stderr, "changed, then refused: %s\n", e.GetMessage().c_str());
            std::abort();
        }
    }
    return 0;
}
