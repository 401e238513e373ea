// Form descriptions and component streams from untrusted bytes. Whatever the
// input, the converters and the reader answer or raise an Exception; text
// that converts to binary converts back to text that gives the same binary.
//
// Input: one byte choosing the route, then the text or the stream.
//   0: text -> binary -> text -> binary, both binaries equal
//   1: binary -> text
//   2: text or binary read into components (a new root, and a given root),
//      then written back

#include "platform/classes/Classes.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// Exercises the form converters and the component reader and writer with a small family of
// streamable classes. LLVMFuzzerTestOneInput takes the first byte modulo 3 as the route and passes
// the remaining bytes to one of three checkers, two of which share the helpers that wrap the
// converters in string streams. The third registers the form and widget classes, then reads the
// bytes into components whose Publish functions name the properties and whose DefineProperties
// adds two more by callback. Refusals by Exception are expected and swallowed; a text round trip
// that disagrees aborts.
STATION_ENUM(TFuzzKind, fkNone, fkOne, fkTwo)
using TFuzzKinds = TSet<TFuzzKind>;

class TFuzzFont : public TPersistent {
    STATION_CLASS(TFuzzFont, TPersistent)

public:
    static void Publish(TPublisher<TFuzzFont>& p)
    {
        p.Property("Name", &TFuzzFont::FName);
        // Must stay equal to the initialiser of FSize, or a new font would no longer start at its
        // declared default.
        p.Property("Size", &TFuzzFont::FSize).Default(8);
    }
    void Assign(TPersistent* Source) override
    {
        // A null Source fails this cast as well as one of another class; both go on to the base
        // Assign.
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

class TFuzzItem : public TCollectionItem {
    STATION_CLASS(TFuzzItem, TCollectionItem)

public:
    explicit TFuzzItem(TCollection* Collection) : TCollectionItem(Collection) {}
    static void Publish(TPublisher<TFuzzItem>& p)
    {
        p.Property("Caption", &TFuzzItem::FCaption);
        p.Property("Width", &TFuzzItem::FWidth).Default(64);
        p.Property("Kind", &TFuzzItem::FKind).Default(fkNone);
        p.Property("Link", &TFuzzItem::FLink);
    }

    String FCaption;
    Integer FWidth = 64;
    TFuzzKind FKind = fkNone;
    TComponent* FLink = nullptr; // never dereferenced here
};

class TFuzzWidget : public TComponent {
    STATION_CLASS(TFuzzWidget, TComponent)

public:
    // Font and collection exist from construction on, so the getters never return null and the
    // setters can assign into them without a check.
    explicit TFuzzWidget(TComponent* AOwner)
        : TComponent(AOwner), FFont(std::make_unique<TFuzzFont>()),
          FItems(std::make_unique<TOwnedCollection>(this, TFuzzItem::StaticClass()))
    {
    }
    static void Publish(TPublisher<TFuzzWidget>& p)
    {
        p.Property("Number", &TFuzzWidget::FNumber);
        p.Property("Caption", &TFuzzWidget::FCaption);
        p.Property("Visible", &TFuzzWidget::FVisible).Default(true);
        p.Property("Kind", &TFuzzWidget::FKind).Default(fkNone);
        p.Property("Kinds", &TFuzzWidget::FKinds).Default(TFuzzKinds());
        p.Property("Ratio", &TFuzzWidget::FRatio);
        p.Property("Scale", &TFuzzWidget::FScale);
        p.Property("Precise", &TFuzzWidget::FPrecise);
        p.Property("Price", &TFuzzWidget::FPrice);
        p.Property("Big", &TFuzzWidget::FBig);
        p.Property("Hint", &TFuzzWidget::FHint);
        p.Property("Accel", &TFuzzWidget::FAccel).Default(char(0));
        p.Property("WideAccel", &TFuzzWidget::FWideAccel).Default(char16_t(0));
        p.Property("Value", &TFuzzWidget::FValue);
        p.Property("Font", &TFuzzWidget::GetFont, &TFuzzWidget::SetFont);
        p.Property("Items", &TFuzzWidget::GetItems, &TFuzzWidget::SetItems);
        p.Property("Buddy", &TFuzzWidget::GetBuddy, &TFuzzWidget::SetBuddy);
        p.Property("OnClick", &TFuzzWidget::OnClick);
    }

    TFuzzFont* GetFont() const { return FFont.get(); }
    // Copies into the owned font: the caller keeps its object, and the address GetFont returned
    // earlier stays valid.
    void SetFont(TFuzzFont* Value) { FFont->Assign(Value); }
    TCollection* GetItems() const { return FItems.get(); }
    void SetItems(TCollection* Value) { FItems->Assign(Value); }
    TFuzzWidget* GetBuddy() const { return FBuddy; }
    // The old link is dropped before the new one is made, so setting the same buddy again ends
    // with one registration, and null just clears the link. Assigning FBuddy directly would skip
    // the notification that Notification relies on.
    void SetBuddy(TFuzzWidget* Value)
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
                // Replaces the old content, so a second read leaves no bytes of the first: a
                // stream of 3 bytes gives exactly 3. An empty one stops here, as data() of an
                // empty vector may be null.
                FData.assign(static_cast<std::size_t>(s->GetSize()), 0);
                if (!FData.empty())
                    s->ReadBuffer(FData.data(), static_cast<Integer>(FData.size()));
            },
            [this](TStream* s) {
                if (!FData.empty())
                    s->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
            },
            !FData.empty());
        // A run of strings between list marks. The read callback clears the old strings first and
        // must consume the end mark too, or the reader would continue inside the list. The last
        // argument offers the property for writing only while there are strings.
        Filer->DefineProperty(
            "Extra",
            [this](TReader* r) {
                FExtra.clear();
                r->ReadListBegin();
                while (!r->EndOfList())
                    FExtra.push_back(r->ReadString());
                r->ReadListEnd();
            },
            [this](TWriter* w) {
                w->WriteListBegin();
                for (const String& s : FExtra)
                    w->WriteString(s);
                w->WriteListEnd();
            },
            !FExtra.empty());
    }

    TNotifyEvent OnClick;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Clears the pointer while the buddy is being removed, so neither GetBuddy nor a later
        // SetBuddy touches a destroyed component.
        if (Operation == opRemove && AComponent == FBuddy)
            FBuddy = nullptr;
    }

private:
    Integer FNumber = 0;
    String FCaption;
    bool FVisible = true;
    TFuzzKind FKind = fkNone;
    TFuzzKinds FKinds;
    double FRatio = 0;
    float FScale = 0;
    Extended FPrecise = 0;
    Currency FPrice;
    Int64 FBig = 0;
    WideString FHint;
    char FAccel = 0;
    char16_t FWideAccel = 0;
    Variant FValue;
    std::unique_ptr<TFuzzFont> FFont;
    std::unique_ptr<TOwnedCollection> FItems;
    TFuzzWidget* FBuddy = nullptr;
    std::vector<Byte> FData;
    std::vector<String> FExtra;
};

class TFuzzForm : public TComponent {
    STATION_CLASS(TFuzzForm, TComponent)

public:
    explicit TFuzzForm(TComponent* AOwner) : TComponent(AOwner) {}
    static void Publish(TPublisher<TFuzzForm>& p)
    {
        p.Field("Widget1", &TFuzzForm::Widget1);
        p.Field("Widget2", &TFuzzForm::Widget2);
        // Lets an OnClick in the stream name a handler that resolves on the form; the empty body
        // is enough for that.
        p.Method("Widget1Click", &TFuzzForm::Widget1Click);
    }
    // Reports the owned components in index order, which is how the writer learns of the widgets
    // below the form.
    void GetChildren(TGetChildProc Proc, TComponent*) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            Proc(GetComponents(i));
    }
    void Widget1Click(TObject*) {}

    TFuzzWidget* Widget1 = nullptr;
    TFuzzWidget* Widget2 = nullptr;
};

namespace {

String FuzzTextToBinary(const String& Text)
{
    TStringStream in(Text);
    TStringStream out;
    ObjectTextToBinary(&in, &out);
    return out.GetDataString();
}

String FuzzBinaryToText(const String& Bytes)
{
    TStringStream in(Bytes);
    TStringStream out;
    ObjectBinaryToText(&in, &out);
    return out.GetDataString();
}

// Only the first conversion may be refused. An exception from either later one leaves this
// function uncaught and fails the run.
void TextRoundTrip(const String& Input)
{
    String binary;
    try {
        binary = FuzzTextToBinary(Input);
    } catch (const Exception&) {
        return;
    }
    // From here on every step must succeed and agree.
    const String text = FuzzBinaryToText(binary);
    // Binaries are compared rather than texts, since Input may differ from the generated text in
    // mere layout, such as extra blanks.
    if (FuzzTextToBinary(text) != binary)
        std::abort();
}

void BinaryToTextOnly(const String& Input)
{
    try {
        FuzzBinaryToText(Input);
    } catch (const Exception&) {
    }
}

void ReadIntoComponents(const String& Input)
{
    // The initialiser of a local static runs once per process, so the many calls of the fuzzer
    // register the classes a single time. It has to come before the reads, which look up classes
    // by the names in the stream.
    static const bool registered = [] {
        RegisterClasses({TFuzzForm::StaticClass(), TFuzzWidget::StaticClass()});
        return true;
    }();
    (void)registered;
    try {
        TStringStream stream(Input);
        // With no root given, the reader creates one and the unique_ptr takes ownership of it.
        std::unique_ptr<TComponent> root(ReadComponentFromStream(&stream, nullptr));
        ComponentToText(root.get());
    } catch (const Exception&) {
    }
    // Made outside the try so that it outlives a failed read.
    auto form = std::make_unique<TFuzzForm>(nullptr);
    try {
        TStringStream stream(Input);
        ReadComponentFromStream(&stream, form.get());
    } catch (const Exception&) {
    }
    // Runs even if the read above raised, so a form that was filled only in part goes through the
    // writer too.
    try {
        ComponentToText(form.get());
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The length is passed explicitly, so zero bytes inside the input are kept.
    const String input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A first byte of 7 gives 7 % 3 = 1, binary to text; a remainder of 2 falls to the default.
    switch (data[0] % 3) {
    case 0:
        TextRoundTrip(input);
        break;
    case 1:
        BinaryToTextOnly(input);
        break;
    default:
        ReadIntoComponents(input);
        break;
    }
    return 0;
}
