// Components written and read back: a tree of owned components with a
// collection, an event, references, custom stream properties, ancestors,
// errors, references across roots and descriptions from resources.

#include "platform/classes/Classes.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// ---- the components under test ---------------------------------------------

STATION_ENUM(TStreamAlign, saNone, saTop, saClient)
STATION_ENUM(TStreamOption, sopBold, sopItalic, sopUnderline)
using TStreamOptions = TSet<TStreamOption>;

// A sub-object that a widget owns and streams through a dotted path. With only the name changed
// from Sans to Mono, the widget's text gets the single line Font.Name = 'Mono', since Size still
// equals its default of 8.
class TStreamFont : public TPersistent {
    STATION_CLASS(TStreamFont, TPersistent)

public:
    static void Publish(TPublisher<TStreamFont>& p);
    void Assign(TPersistent* Source) override;

    String GetName() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    Integer GetSize() const { return FSize; }
    void SetSize(Integer Value) { FSize = Value; }

private:
    // These initial values are repeated as defaults in Publish and the pairs must stay equal. A
    // value equal to its default is not written, so a reader leaves whatever the constructor set
    // here.
    String FName = "Sans";
    Integer FSize = 8;
};

// One entry of a widget's Items. Link points at a component elsewhere in the tree, so it travels
// as a name and is turned back into a pointer on reading; the item does not own it.
class TStreamItem : public TCollectionItem {
    STATION_CLASS(TStreamItem, TCollectionItem)

public:
    explicit TStreamItem(TCollection* Collection) : TCollectionItem(Collection) {}
    static void Publish(TPublisher<TStreamItem>& p);
    void Assign(TPersistent* Source) override;

    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    TComponent* GetLink() const { return FLink; }
    void SetLink(TComponent* Value) { FLink = Value; }

private:
    String FCaption;
    Integer FWidth = 64;
    TComponent* FLink = nullptr;
};

class TStreamPanel;

// The main subject of the tests. It publishes properties of many types, owns a font and a
// collection, refers to a sibling, and keeps two lists that reach the stream through
// DefineProperties instead of Publish.
class TStreamWidget : public TComponent {
    STATION_CLASS(TStreamWidget, TComponent)

public:
    explicit TStreamWidget(TComponent* AOwner);
    ~TStreamWidget() override;
    static void Publish(TPublisher<TStreamWidget>& p);

    Integer GetNumber() const { return FNumber; }
    void SetNumber(Integer Value) { FNumber = Value; }
    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TStreamAlign GetAlign() const { return FAlign; }
    void SetAlign(TStreamAlign Value) { FAlign = Value; }
    TStreamOptions GetOptions() const { return FOptions; }
    void SetOptions(TStreamOptions Value) { FOptions = Value; }
    double GetRatio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    float GetScale() const { return FScale; }
    void SetScale(float Value) { FScale = Value; }
    Extended GetPrecise() const { return FPrecise; }
    void SetPrecise(Extended Value) { FPrecise = Value; }
    Currency GetPrice() const { return FPrice; }
    void SetPrice(Currency Value) { FPrice = Value; }
    Int64 GetBig() const { return FBig; }
    void SetBig(Int64 Value) { FBig = Value; }
    WideString GetHint() const { return FHint; }
    void SetHint(const WideString& Value) { FHint = Value; }
    char GetAccel() const { return FAccel; }
    void SetAccel(char Value) { FAccel = Value; }
    Variant GetValue() const { return FValue; }
    void SetValue(const Variant& Value) { FValue = Value; }
    Integer GetSecret() const { return FSecret; }
    void SetSecret(Integer Value) { FSecret = Value; }
    TStreamFont* GetFont() const { return FFont.get(); }
    // Copies the contents into the widget's own font, so the caller keeps ownership of the object
    // passed in and the pointer from GetFont stays valid.
    void SetFont(TStreamFont* Value) { FFont->Assign(Value); }
    TCollection* GetItems() const { return FItems.get(); }
    // Copies the items as SetFont copies a font: the collection made in the constructor stays in
    // place.
    void SetItems(TCollection* Value) { FItems->Assign(Value); }
    TStreamWidget* GetBuddy() const { return FBuddy; }
    void SetBuddy(TStreamWidget* Value);

    TNotifyEvent OnClick;
    std::vector<Integer> Numbers; // the custom binary property "Data"
    std::vector<String> Extra;    // the custom list property "Extra"

    void DefineProperties(TFiler* Filer) override;
    // Having a parent decides who writes the widget. The form's GetChildren skips it when this is
    // true, and the panel hands it out instead.
    bool HasParent() const override { return FParentPanel != nullptr; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    void Loaded() override;
    // Lets the tests prove that a read calls Loaded exactly once per component.
    Integer LoadedCalls = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ReadData(TStream* Stream);
    void WriteData(TStream* Stream);

    Integer FNumber = 0;
    String FCaption;
    bool FVisible = true;
    TStreamAlign FAlign = saNone;
    TStreamOptions FOptions;
    double FRatio = 0;
    float FScale = 0;
    Extended FPrecise = 0;
    Currency FPrice;
    Int64 FBig = 0;
    WideString FHint;
    char FAccel = 0;
    Variant FValue;
    // Published but never stored, so it stays 0 in a copy whatever the original held.
    Integer FSecret = 0;
    std::unique_ptr<TStreamFont> FFont;
    std::unique_ptr<TOwnedCollection> FItems;
    // Not owned. SetBuddy asks for a free notification and Notification clears the pointer, so it
    // does not outlive its target.
    TStreamWidget* FBuddy = nullptr;
    // The parent is separate from the owner: it decides where the widget is nested in the
    // description, while the owner decides who frees it. It changes only in SetParentComponent,
    // which keeps the panel's Children in step.
    TStreamPanel* FParentPanel = nullptr;
};

// Holds widgets as its children; they stay owned by the form.
class TStreamPanel : public TStreamWidget {
    STATION_CLASS(TStreamPanel, TStreamWidget)

public:
    explicit TStreamPanel(TComponent* AOwner) : TStreamWidget(AOwner) {}
    ~TStreamPanel() override;

    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void AddChild(TStreamWidget* Child) { Children.push_back(Child); }
    void RemoveChild(TStreamWidget* Child) { std::erase(Children, Child); }

    // Non-owning pointers, in the order in which the children are written. A widget removes itself
    // here when it dies, and a dying panel detaches whatever is left.
    std::vector<TStreamWidget*> Children;
};

// The root of the descriptions under test. It owns the components directly, including those inside
// a panel, and supplies the event handlers that are found by name.
class TStreamForm : public TComponent {
    STATION_CLASS(TStreamForm, TComponent)

public:
    explicit TStreamForm(TComponent* AOwner) : TComponent(AOwner) {}
    static void Publish(TPublisher<TStreamForm>& p);

    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void Loaded() override;
    void Widget1Click(TObject*) { ++Clicks; }
    void OtherClick(TObject*) { Clicks += 10; }

    // Published fields are matched to owned components by name and stay null until such a
    // component exists. BuildForm assigns none of them, yet the clipboard test takes Widget1 and
    // Widget2 from its form, so naming an owned component has to be enough.
    TStreamWidget* Widget1 = nullptr;
    TStreamWidget* Widget2 = nullptr;
    TStreamPanel* Panel1 = nullptr;
    Integer Clicks = 0;
    Integer LoadedCalls = 0;
};

// A form that reads its description from the resources in its constructor,
// and one inheriting it that adds a description of its own.
class TStreamResForm : public TStreamForm {
    STATION_CLASS(TStreamResForm, TStreamForm)

public:
    // Load is false when a derived constructor will read the description itself. While this
    // constructor runs, the object still counts as a TStreamResForm for virtual calls, so a
    // derived class's description has to wait for the derived constructor.
    explicit TStreamResForm(TComponent* AOwner, bool Load = true);
};

class TStreamResForm2 : public TStreamResForm {
    STATION_CLASS(TStreamResForm2, TStreamResForm)

public:
    explicit TStreamResForm2(TComponent* AOwner);
};

void TStreamFont::Publish(TPublisher<TStreamFont>& p)
{
    STATION_PROPERTY(p, Name).Default(String("Sans"));
    STATION_PROPERTY(p, Size).Default(8);
}

void TStreamFont::Assign(TPersistent* Source)
{
    // A null source or one of another class fails the cast and falls through to the base class. A
    // font copies both fields directly.
    if (auto* font = dynamic_cast<TStreamFont*>(Source)) {
        FName = font->FName;
        FSize = font->FSize;
        return;
    }
    TPersistent::Assign(Source);
}

void TStreamItem::Publish(TPublisher<TStreamItem>& p)
{
    STATION_PROPERTY(p, Caption);
    STATION_PROPERTY(p, Width).Default(64);
    // Link has no default, but a null one is left out of the text: the first item in BuiltFormText
    // shows just its caption.
    STATION_PROPERTY(p, Link);
}

void TStreamItem::Assign(TPersistent* Source)
{
    if (auto* item = dynamic_cast<TStreamItem*>(Source)) {
        FCaption = item->FCaption;
        FWidth = item->FWidth;
        FLink = item->FLink;
        return;
    }
    TCollectionItem::Assign(Source);
}

// The collection gets this widget as its owner and TStreamItem as the class that Add creates,
// which is what makes the static casts of its items in the tests valid.
TStreamWidget::TStreamWidget(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TStreamFont>()),
      FItems(std::make_unique<TOwnedCollection>(this, TStreamItem::StaticClass()))
{
}

TStreamWidget::~TStreamWidget()
{
    // Without this the panel's Children would keep a dangling pointer. If the panel goes first,
    // its destructor has already set FParentPanel to null and nothing happens here.
    if (FParentPanel)
        FParentPanel->RemoveChild(this);
}

void TStreamWidget::Publish(TPublisher<TStreamWidget>& p)
{
    // The order of these calls is the order of the lines in the text. Number has no default and is
    // therefore written even at 0, as the expected text shows for Widget2, while Ratio and Big are
    // left out at 0.
    STATION_PROPERTY(p, Number);
    STATION_PROPERTY(p, Caption);
    STATION_PROPERTY(p, Visible).Default(true);
    STATION_PROPERTY(p, Align).Default(saNone);
    STATION_PROPERTY(p, Options).Default(TStreamOptions());
    STATION_PROPERTY(p, Ratio);
    STATION_PROPERTY(p, Scale);
    STATION_PROPERTY(p, Precise);
    STATION_PROPERTY(p, Price);
    STATION_PROPERTY(p, Big);
    STATION_PROPERTY(p, Hint);
    STATION_PROPERTY(p, Accel).Default(char(0));
    STATION_PROPERTY(p, Value);
    // Stored(false) overrides the comparison with the default: BuildForm sets 99, the text has no
    // Secret line, and the copy reads back 0.
    STATION_PROPERTY(p, Secret).Default(0).Stored(false);
    STATION_PROPERTY(p, Font);
    // An empty collection is still written, as Items = <>, when there is no ancestor to compare
    // with.
    STATION_PROPERTY(p, Items);
    STATION_PROPERTY(p, Buddy);
    // An event is stored as the name of a method of the root, so the handler has to be published
    // with STATION_METHOD on the form.
    STATION_EVENT(p, OnClick);
}

void TStreamWidget::SetBuddy(TStreamWidget* Value)
{
    // Setting the same buddy again must not cancel and renew the registration, so it ends here.
    // Null is a valid value and just drops the old buddy.
    if (FBuddy == Value)
        return;
    // The old buddy has to be released before FBuddy is overwritten, since afterwards its pointer
    // is gone and it would keep a registration for this widget.
    if (FBuddy)
        FBuddy->RemoveFreeNotification(this);
    FBuddy = Value;
    if (FBuddy)
        FBuddy->FreeNotification(this);
}

void TStreamWidget::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Arrives for other components too, hence the comparison. The pointer is cleared directly, not
    // through SetBuddy, because the buddy is already on its way out and must not be called.
    if (Operation == opRemove && AComponent == FBuddy)
        FBuddy = nullptr;
}

// Defined outside the class because converting the panel pointer to TComponent needs the full
// TStreamPanel, which is only declared ahead of TStreamWidget.
TComponent* TStreamWidget::GetParentComponent() const
{
    return FParentPanel;
}

void TStreamWidget::SetParentComponent(TComponent* Value)
{
    // Leaving the old panel first keeps the widget in at most one Children list. Setting the same
    // panel again therefore moves the widget to the end of that list.
    if (FParentPanel)
        FParentPanel->RemoveChild(this);
    // Anything that is not a panel, a form or null included, leaves the widget without a parent,
    // and it is then written directly under the form.
    FParentPanel = dynamic_cast<TStreamPanel*>(Value);
    if (FParentPanel)
        FParentPanel->AddChild(this);
}

void TStreamWidget::Loaded()
{
    TComponent::Loaded();
    ++LoadedCalls;
}

// "Data": a count, then a nested writer's list over the same stream, the way
// the chart's marks store their items: the count must come first.
void TStreamWidget::WriteData(TStream* Stream)
{
    // The count goes to the stream as four raw bytes, before the nested writer exists. Three
    // numbers give the 03000000 that opens Data in BuiltFormText.
    const Integer count = static_cast<Integer>(Numbers.size());
    Stream->WriteBuffer(&count, 4);
    // The writer buffers up to 1024 bytes and has no explicit flush here, so the list reaches the
    // stream when the writer is destroyed at the end of the method. Nothing may be written to
    // Stream directly while it lives.
    TWriter writer(Stream, 1024);
    writer.WriteListBegin();
    for (const Integer n : Numbers)
        writer.WriteInteger(n);
    writer.WriteListEnd();
}

void TStreamWidget::ReadData(TStream* Stream)
{
    Integer count = 0;
    // Has to come before the reader is made: a buffered reader takes bytes ahead from the stream,
    // and a raw read after that would start in the wrong place.
    Stream->ReadBuffer(&count, 4);
    TReader reader(Stream, 1024);
    Numbers.clear();
    reader.ReadListBegin();
    while (!reader.EndOfList())
        Numbers.push_back(reader.ReadInteger());
    reader.ReadListEnd();
    // The list ends at its own marker, so the count serves purely as a check. Numbers has already
    // been replaced when this throws.
    if (static_cast<Integer>(Numbers.size()) != count)
        throw EReadError("Data count mismatch");
}

void TStreamWidget::DefineProperties(TFiler* Filer)
{
    // The base class goes first, which puts Left and Top ahead of Data and Extra in the text. The
    // same method serves reading and writing: the filer passed in decides which of the two
    // callbacks runs.
    TComponent::DefineProperties(Filer);
    // Written when they differ from the ancestor's, or from empty.
    auto* ancestor = dynamic_cast<TStreamWidget*>(Filer->GetAncestor());
    // The last argument says whether there is anything to write. With an ancestor, an emptied list
    // still counts as different and is written; without one, an empty list is left out. The cast
    // gives null for an ancestor of another class, which is treated as none.
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); },
        ancestor ? ancestor->Numbers != Numbers : !Numbers.empty());
    Filer->DefineProperty(
        "Extra",
        [this](TReader* r) {
            // Reading replaces the list. When a descendant's description is read over its
            // ancestor's, the strings would otherwise be appended to the inherited ones.
            Extra.clear();
            r->ReadListBegin();
            while (!r->EndOfList())
                Extra.push_back(r->ReadString());
            r->ReadListEnd();
        },
        [this](TWriter* w) {
            w->WriteListBegin();
            for (const String& s : Extra)
                w->WriteString(s);
            w->WriteListEnd();
        },
        ancestor ? ancestor->Extra != Extra : !Extra.empty());
}

TStreamPanel::~TStreamPanel()
{
    // Iterates over a copy because SetParentComponent calls RemoveChild, which erases from
    // Children during the loop. The children are detached and not deleted, since the form owns
    // them.
    for (TStreamWidget* child : std::vector<TStreamWidget*>(Children))
        child->SetParentComponent(nullptr);
}

void TStreamPanel::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    for (TStreamWidget* child : Children)
        if (child->GetOwner() == Root)
            Proc(child);
}

void TStreamPanel::SetChildOrder(TComponent* Child, Integer Order)
{
    auto* widget = dynamic_cast<TStreamWidget*>(Child);
    const auto found = std::find(Children.begin(), Children.end(), widget);
    // A child that is not a widget casts to null and is not found, so it ends here too. An order
    // outside the list is ignored and leaves the children as they were.
    if (found == Children.end() || Order < 0 || Order >= static_cast<Integer>(Children.size()))
        return;
    Children.erase(found);
    // The position counts after the removal, and the range check above still covers it. With {A,
    // B}, moving B to 0 leaves {A} and then gives {B, A}; moving A to 1 leaves {B}, and inserting
    // at its end gives {B, A}.
    Children.insert(Children.begin() + Order, widget);
}

void TStreamForm::Publish(TPublisher<TStreamForm>& p)
{
    // The names given here are what the reader looks up. OnClick = NoSuchClick fails with "Method
    // NoSuchClick not found" because no such method is published.
    STATION_FIELD(p, Widget1);
    STATION_FIELD(p, Widget2);
    STATION_FIELD(p, Panel1);
    STATION_METHOD(p, Widget1Click);
    STATION_METHOD(p, OtherClick);
}

void TStreamForm::GetChildren(TGetChildProc Proc, TComponent*)
{
    for (Integer i = 0; i < GetComponentCount(); ++i) {
        TComponent* c = GetComponents(i);
        // A widget inside a panel is owned by the form as well, so without the first test it would
        // be written twice, once here and once by its panel. Components marked as subcomponents
        // are skipped too.
        if (!c->HasParent() && !c->GetComponentStyle().Contains(csSubComponent))
            Proc(c);
    }
}

void TStreamForm::Loaded()
{
    TComponent::Loaded();
    ++LoadedCalls;
}

TStreamResForm::TStreamResForm(TComponent* AOwner, bool Load) : TStreamForm(AOwner)
{
    // The second argument is the class at which the search for descriptions stops. False means
    // that none was found, which this form treats as an error.
    if (Load && !InitInheritedComponent(this, TStreamForm::StaticClass()))
        throw EResNotFound("no description for " + ClassName());
}

TStreamResForm2::TStreamResForm2(TComponent* AOwner) : TStreamResForm(AOwner, false)
{
    // Called from the most derived constructor, so both descriptions apply: the one for
    // TStreamResForm first, then the one for this class on top of it.
    if (!InitInheritedComponent(this, TStreamForm::StaticClass()))
        throw EResNotFound("no description for " + ClassName());
}

namespace {

std::vector<TComponent*>& StreamTestRoots()
{
    // Created on first use. The list does not own its forms; each test adds the ones that should
    // be findable by name.
    static std::vector<TComponent*> roots;
    return roots;
}

TComponent* FindStreamTestRoot(const String& Name)
{
    // Compares without regard to case and returns the first match. Null tells the streaming code
    // that the root is not there yet, and a reference to it stays pending.
    for (TComponent* root : StreamTestRoots())
        if (SameText(root->GetName(), Name))
            return root;
    return nullptr;
}

const char ResFormText[] = "object ResForm: TStreamResForm\n"
                           "  object Widget1: TStreamWidget\n"
                           "    Number = 1\n"
                           "    Caption = 'base'\n"
                           "  end\n"
                           "end\n";
// Inherited entries alter a component that the base description already made, so Widget1 gets a
// new caption and keeps Number = 1. Widget2 is marked object because it is new at this level.
const char ResForm2Text[] = "inherited ResForm: TStreamResForm2\n"
                            "  inherited Widget1: TStreamWidget\n"
                            "    Caption = 'derived'\n"
                            "  end\n"
                            "  object Widget2: TStreamWidget\n"
                            "    Number = 2\n"
                            "  end\n"
                            "end\n";
// The names are the class names in capitals. One is taken off each size to drop the zero that ends
// a C string, leaving just the text of the description.
const TResourceEntry StreamTestResources[] = {
    {"TSTREAMRESFORM", "RCDATA", reinterpret_cast<const Byte*>(ResFormText),
     sizeof ResFormText - 1},
    {"TSTREAMRESFORM2", "RCDATA", reinterpret_cast<const Byte*>(ResForm2Text),
     sizeof ResForm2Text - 1},
};

} // namespace

class StreamingComponentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader creates components from class names, so the classes it may meet in a stream
        // are registered here. Fonts and items need no entry: the widget and its collection create
        // those.
        RegisterClasses({TStreamForm::StaticClass(), TStreamWidget::StaticClass(),
                         TStreamPanel::StaticClass(), TStreamResForm::StaticClass(),
                         TStreamResForm2::StaticClass()});
        RegisterFindGlobalComponentProc(&FindStreamTestRoot);
    }
    void TearDown() override
    {
        UnregisterFindGlobalComponentProc(&FindStreamTestRoot);
        // The forms in the list are freed with FRoots, after this method has run, so the list is
        // emptied while its pointers are still good.
        StreamTestRoots().clear();
    }

    // Owns the roots a test makes.
    template <class T> T* Keep(T* root)
    {
        // A null root is accepted and stored as an empty pointer, which lets callers pass on a
        // failed cast and check the result afterwards.
        FRoots.emplace_back(root);
        return root;
    }

    TStreamForm* FromText(const String& Text, TStreamForm* Into = nullptr)
    {
        TStringStream stream(Text);
        // With Into, the description is read into that form, and ownership stays with the caller.
        // Without it, a new form is created and kept by the fixture. If reading throws, nothing is
        // added to FRoots.
        TComponent* root = ReadComponentFromStream(&stream, Into);
        return Into ? Into : Keep(dynamic_cast<TStreamForm*>(root));
    }

    static String BinaryOf(TComponent* Root, TComponent* Ancestor = nullptr)
    {
        TStringStream stream;
        WriteComponentToStream(&stream, Root, Ancestor);
        return stream.GetDataString();
    }

    // A form built in code with one value of every kind.
    TStreamForm* BuildForm()
    {
        auto* form = Keep(new TStreamForm(nullptr));
        form->SetName("Form1");
        // Created before Widget1, and so written before it: the form hands out its components in
        // the order in which it owns them.
        auto* panel = new TStreamPanel(form);
        panel->SetName("Panel1");
        panel->SetNumber(5);
        auto* w1 = new TStreamWidget(form);
        w1->SetName("Widget1");
        auto* w2 = new TStreamWidget(form);
        w2->SetName("Widget2");
        // Moves the widget under the panel in the description; the form still owns it.
        w2->SetParentComponent(panel);
        w1->SetNumber(-70000);
        // The two bytes are the UTF-8 form of character 228, and the text shows it as #228. The
        // apostrophe likewise becomes #39.
        w1->SetCaption("It's \xC3\xA4 test");
        w1->SetVisible(false);
        w1->SetAlign(saClient);
        w1->SetOptions({sopBold, sopUnderline});
        w1->SetRatio(0.1);
        w1->SetScale(1.5f);
        w1->SetPrecise(1.0L / 3);
        w1->SetPrice(Currency::FromRaw(12345));
        // Two to the power of 40, 1099511627776, does not fit in 32 bits and so proves that the
        // full width is kept.
        w1->SetBig(Int64(1) << 40);
        w1->SetHint(u"wide \u00DF");
        w1->SetAccel('x');
        w1->SetValue(Variant(String("variant")));
        w1->SetSecret(99);
        w1->GetFont()->SetName("Mono");
        w1->SetBuddy(w2);
        w1->OnClick = TNotifyEvent(form, &TStreamForm::Widget1Click);
        w1->Numbers = {1, 300, -70000};
        w1->Extra = {"a", "b"};
        // Holds two 16-bit halves: the low one, 0x0010, appears as Left = 16 and the high one,
        // 0x0020, as Top = 32.
        w1->SetDesignInfo(0x00200010);
        auto* item = static_cast<TStreamItem*>(w1->GetItems()->Add());
        item->SetCaption("first");
        item = static_cast<TStreamItem*>(w1->GetItems()->Add());
        item->SetWidth(10);
        item->SetLink(w2);
        return form;
    }

    std::vector<std::unique_ptr<TComponent>> FRoots;
};

namespace {

// Serves both as the expected output for BuildForm and as input for other tests, so a change to
// either has to be matched in the other. Precise comes from 1.0L / 3, and its twenty digits depend
// on an 80-bit long double.
const char* const BuiltFormText = R"(object Form1: TStreamForm
  object Panel1: TStreamPanel
    Number = 5
    Items = <>
    object Widget2: TStreamWidget
      Number = 0
      Items = <>
    end
  end
  object Widget1: TStreamWidget
    Number = -70000
    Caption = 'It'#39's '#228' test'
    Visible = False
    Align = saClient
    Options = [sopBold, sopUnderline]
    Ratio = 0.1r
    Scale = 1.5s
    Precise = 0.33333333333333333334
    Price = 12345c
    Big = 1099511627776
    Hint = 'wide '#223
    Accel = 'x'
    Value = 'variant'
    Font.Name = 'Mono'
    Items = <
      item
        Caption = 'first'
      end
      item
        Width = 10
        Link = Widget2
      end>
    Buddy = Widget2
    OnClick = Widget1Click
    Left = 16
    Top = 32
    Data = {03000000010201032C010490EEFEFF00}
    Extra = (
      'a'
      'b')
  end
end
)";

} // namespace

TEST_F(StreamingComponentsTest, ComponentTreeWritesOnlyWhatDiffersFromDefaults)
{
    EXPECT_EQ(ComponentToText(BuildForm()), BuiltFormText);
}

TEST_F(StreamingComponentsTest, ComponentTreeReadsBackEqual)
{
    TStreamForm* original = BuildForm();
    const String binary = BinaryOf(original);
    TStringStream stream(binary);
    auto* copy = Keep(dynamic_cast<TStreamForm*>(ReadComponentFromStream(&stream, nullptr)));
    ASSERT_NE(copy, nullptr);
    // Equal bytes cover all that is stored in one comparison. Secret differs between the two
    // forms, 99 against 0, but never reaches the stream.
    EXPECT_EQ(BinaryOf(copy), binary);

    // Children bound to the form's fields, the panel holds its child.
    ASSERT_NE(copy->Widget1, nullptr);
    ASSERT_NE(copy->Widget2, nullptr);
    ASSERT_NE(copy->Panel1, nullptr);
    EXPECT_EQ(copy->Widget2->GetParentComponent(), copy->Panel1);
    EXPECT_EQ(copy->GetName(), "Form1");
    // The sibling reference and the item's link were fixed up.
    EXPECT_EQ(copy->Widget1->GetBuddy(), copy->Widget2);
    EXPECT_EQ(static_cast<TStreamItem*>(copy->Widget1->GetItems()->GetItems(1))->GetLink(),
              copy->Widget2);
    // The event calls the new form's handler.
    copy->Widget1->OnClick(copy->Widget1);
    // The handler was stored by name and looked up in the new root, so the click counts on the
    // copy and not on the original.
    EXPECT_EQ(copy->Clicks, 1);
    EXPECT_EQ(original->Clicks, 0);
    // Custom properties and a stored(false) one.
    EXPECT_EQ(copy->Widget1->Numbers, (std::vector<Integer>{1, 300, -70000}));
    EXPECT_EQ(copy->Widget1->Extra, (std::vector<String>{"a", "b"}));
    EXPECT_EQ(copy->Widget1->GetSecret(), 0);
    EXPECT_EQ(copy->Widget1->GetDesignInfo(), 0x00200010);
    EXPECT_EQ(copy->Widget1->GetPrecise(), 1.0L / 3);
    // Loaded once each, after everything was read.
    EXPECT_EQ(copy->LoadedCalls, 1);
    EXPECT_EQ(copy->Widget1->LoadedCalls, 1);
    EXPECT_EQ(copy->Widget2->LoadedCalls, 1);
    EXPECT_FALSE(copy->Widget1->GetComponentState().Contains(csLoading));
    EXPECT_FALSE(copy->GetComponentState().Contains(csReading));
}

TEST_F(StreamingComponentsTest, ReadingIntoAnExistingRootKeepsItsObject)
{
    auto* form = Keep(new TStreamForm(nullptr));
    FromText(BuiltFormText, form);
    EXPECT_EQ(form->GetName(), "Form1");
    ASSERT_NE(form->Widget1, nullptr);
    EXPECT_EQ(form->Widget1->GetOwner(), form);
    EXPECT_EQ(ComponentToText(form), BuiltFormText);
}

TEST_F(StreamingComponentsTest, DescendentWritesOnlyTheDifferencesFromItsAncestor)
{
    // Both forms come from the same text, so the changes made below are the only differences
    // between them.
    TStreamForm* ancestor = FromText(BuiltFormText);
    TStreamForm* descendant = FromText(BuiltFormText);
    descendant->Widget1->SetCaption("changed");
    descendant->Widget1->OnClick = TNotifyEvent(descendant, &TStreamForm::OtherClick);
    auto* extra = new TStreamWidget(descendant);
    extra->SetName("Widget3");

    const String text = ComponentToText(descendant, ancestor);
    // Panel1 and Widget2 are missing because nothing in them changed. Widget3 has no counterpart
    // in the ancestor, so it is written as a new object, with its Number and empty Items.
    EXPECT_EQ(text, "inherited Form1: TStreamForm\n"
                    "  inherited Widget1: TStreamWidget\n"
                    "    Caption = 'changed'\n"
                    "    OnClick = OtherClick\n"
                    "  end\n"
                    "  object Widget3: TStreamWidget\n"
                    "    Number = 0\n"
                    "    Items = <>\n"
                    "  end\n"
                    "end\n");

    // The ancestor's description and then this one give the descendant.
    TStreamForm* rebuilt = FromText(BuiltFormText);
    FromText(text, rebuilt);
    EXPECT_EQ(ComponentToText(rebuilt), ComponentToText(descendant));
    rebuilt->Widget1->OnClick(nullptr);
    // OtherClick adds 10 and Widget1Click adds 1, so exactly 10 shows that the inherited handler
    // was replaced and not called as well.
    EXPECT_EQ(rebuilt->Clicks, 10);
}

TEST_F(StreamingComponentsTest, CollectionsEqualComparesItemByItem)
{
    TStreamForm* a = FromText(BuiltFormText);
    TStreamForm* b = FromText(BuiltFormText);
    TCollection* itemsA = a->Widget1->GetItems();
    TCollection* itemsB = b->Widget1->GetItems();
    // The two roots are passed so that links can be compared by what they mean within their own
    // form: the second items point at different Widget2 objects and still count as equal.
    EXPECT_TRUE(CollectionsEqual(itemsA, itemsB, a, b));
    static_cast<TStreamItem*>(itemsB->GetItems(0))->SetWidth(1);
    EXPECT_FALSE(CollectionsEqual(itemsA, itemsB, a, b));
    EXPECT_FALSE(CollectionsEqual(itemsA, a->Widget2->GetItems(), a, a));
    EXPECT_FALSE(CollectionsEqual(itemsA, nullptr, a, a));
}

TEST_F(StreamingComponentsTest, BadDescriptionsRaiseClearErrors)
{
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    } const cases[] = {
        {"unknown class", "object Form1: TStreamForm\n object X: TNoSuchClass\n end\nend",
         "Class TNoSuchClass not found"},
        {"unknown root class", "object F: TNoSuchForm\nend", "Class TNoSuchForm not found"},
        {"unknown property",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Colour = 1\n end\nend",
         "Error reading Widget1.Colour: Property Colour does not exist"},
        {"unknown sub-property",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Font.Weight = 1\n end\nend",
         "Error reading Widget1.Font.Weight: Property Weight does not exist"},
        {"string for an integer",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Number = 'x'\n end\nend",
         "Error reading Widget1.Number: Invalid property value"},
        {"unknown enumeration value",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Align = saSideways\n end\nend",
         "Error reading Widget1.Align: Invalid property value"},
        {"unknown set member",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Options = [sopBold, sopNone]\n end\nend",
         "Error reading Widget1.Options: Invalid property value"},
        {"unknown handler",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  OnClick = NoSuchClick\n end\nend",
         "Error reading Widget1.OnClick: Method NoSuchClick not found"},
        {"path through a number",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Number.Value = 1\n end\nend",
         "Error reading Widget1.Number.Value: Invalid property path"},
        {"list for a binary property",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Data = (1)\n end\nend",
         "Error reading Widget1.Data: Invalid property value"},
        {"duplicate name",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n end\n"
         " object Widget1: TStreamWidget\n end\nend",
         "A component named Widget1 already exists"},
        {"inherited without ancestor",
         "object Form1: TStreamForm\n inherited Widget9: TStreamWidget\n"
         " end\nend",
         "Ancestor for 'Widget9' not found"},
        {"item of the wrong kind",
         "object Form1: TStreamForm\n object Widget1: TStreamWidget\n"
         "  Caption = <>\n end\nend",
         "Error reading Widget1.Caption: Invalid property value"},
    };
    for (const auto& c : cases) {
        // Stays in place if nothing is thrown, so a case that is wrongly accepted fails with a
        // readable message.
        String message = "no error";
        try {
            FromText(c.text);
        } catch (const Exception& e) {
            message = e.GetMessage();
        }
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST_F(StreamingComponentsTest, IntegersBeyondThePropertyRangeRaiseInTextAndBinary)
{
    const auto widgetWith = [](const String& line) {
        return "object Form1: TStreamForm\n object Widget1: TStreamWidget\n  " + line +
               "\n end\nend\n";
    };
    // The Number cases sit on and just past the 32-bit limits. $80000000 is 2147483648, one above
    // the maximum, and must not wrap to a negative number; 4294967296 would become 0 if cut to 32
    // bits. 1e300 is far beyond the range of a float.
    struct Case {
        const char* line;
        const char* message; // nullptr: read as written
    } const cases[] = {
        {"Number = 9999999999", "Error reading Widget1.Number: Invalid property value"},
        {"Number = -2147483649", "Error reading Widget1.Number: Invalid property value"},
        {"Number = $80000000", "Error reading Widget1.Number: Invalid property value"},
        {"Font.Size = 4294967296", "Error reading Widget1.Font.Size: Invalid property value"},
        {"Scale = 1e300", "Error reading Widget1.Scale: Invalid property value"}, // as floats do
        {"Number = 2147483647", nullptr},
        {"Number = -2147483648", nullptr},
        {"Big = 9999999999", nullptr},
    };
    for (const auto& c : cases) {
        const String text = widgetWith(c.line);
        TStringStream textStream(text);
        TStringStream binary;
        ObjectTextToBinary(&textStream, &binary);
        for (const String& form : {text, binary.GetDataString()}) {
            const bool isText = &form == &text;
            String message = "no error";
            // A fresh root for each pass, so that no component left by a failed read can clash
            // with the next one by name.
            auto* root = Keep(new TStreamForm(nullptr));
            try {
                TStringStream stream(form);
                ReadComponentFromStream(&stream, root);
            } catch (const Exception& e) {
                message = e.GetMessage();
            }
            EXPECT_EQ(message, c.message ? c.message : "no error")
                << c.line << (isText ? " (text)" : " (binary)");
            if (!c.message && root->Widget1 && String(c.line).starts_with("Number")) {
                // "Number = " is nine characters long, so the rest of the line is the number to
                // compare.
                EXPECT_EQ(std::to_string(root->Widget1->GetNumber()), String(c.line).substr(9));
            }
        }
    }
}

TEST_F(StreamingComponentsTest, TruncatedStreamsRaiseAndFreeWhatTheyMade)
{
    const String binary = BinaryOf(BuildForm());
    // Tries every proper prefix, from the empty stream to one byte short of the whole. The full
    // length is left out because it reads without error.
    for (std::size_t n = 0; n < binary.size(); ++n) {
        TStringStream stream(binary.substr(0, n));
        EXPECT_THROW(ReadComponentFromStream(&stream, nullptr), Exception) << n;
    }
    // Into an existing root: it survives, whatever was read stays owned by it.
    auto* form = Keep(new TStreamForm(nullptr));
    TStringStream stream(binary.substr(0, binary.size() / 2));
    EXPECT_THROW(ReadComponentFromStream(&stream, form), EReadError);
    // The state flags have to be cleared on the error path too, or the surviving form would look
    // as if it were still being read.
    EXPECT_FALSE(form->GetComponentState().Contains(csLoading));
    EXPECT_FALSE(form->GetComponentState().Contains(csReading));
}

TEST_F(StreamingComponentsTest, ErrorHandlerSkipsWhatFailed)
{
    const String text = "object Form1: TStreamForm\n"
                        "  object Widget1: TStreamWidget\n"
                        "    Number = 'bad'\n"
                        "    Colour = 3\n"
                        "    Caption = 'kept'\n"
                        "  end\n"
                        "  object Ghost: TNoSuchClass\n"
                        "    Number = 1\n"
                        "    object Inner: TStreamWidget\n"
                        "    end\n"
                        "  end\n"
                        "  object Widget2: TStreamWidget\n"
                        "    Number = 7\n"
                        "  end\n"
                        "end\n";
    TStringStream textStream(text);
    TMemoryStream binary;
    // TReader works on the binary form, so the text is converted first. The conversion leaves the
    // position at the end of what it wrote, hence the rewind.
    ObjectTextToBinary(&textStream, &binary);
    binary.SetPosition(0);
    std::vector<String> messages;
    TReader reader(&binary, 1024);
    reader.OnError = [&messages](TReader*, const String& message, bool& handled) {
        messages.push_back(message);
        // Setting handled makes the reader go on instead of throwing. A bad property loses just
        // its own value, so Caption is still read after two failures.
        handled = true;
    };
    auto* form = Keep(new TStreamForm(nullptr));
    reader.ReadRootComponent(form);
    EXPECT_EQ(messages,
              (std::vector<String>{"Error reading Widget1.Number: Invalid property value",
                                   "Error reading Widget1.Colour: Property Colour does not exist",
                                   "Class TNoSuchClass not found"}));
    ASSERT_NE(form->Widget1, nullptr);
    EXPECT_EQ(form->Widget1->GetCaption(), "kept");
    ASSERT_NE(form->Widget2, nullptr);
    EXPECT_EQ(form->Widget2->GetNumber(), 7);
    // Ghost is skipped together with its property and its child, so Inner is not created and
    // raises no message of its own.
    EXPECT_EQ(form->GetComponentCount(), 2);
}

TEST_F(StreamingComponentsTest, ReferencesToAnotherRootWaitForIt)
{
    const String formA = "object FormA: TStreamForm\n"
                         "  object Widget1: TStreamWidget\n"
                         "    Buddy = FormB.Widget2\n"
                         "  end\n"
                         "end\n";
    const String formB = "object FormB: TStreamForm\n"
                         "  object Widget2: TStreamWidget\n"
                         "  end\n"
                         "end\n";
    TStreamForm* a = FromText(formA);
    StreamTestRoots().push_back(a);
    // FormB cannot be found yet. That is no error: the reference stays pending and the property
    // keeps its null.
    EXPECT_EQ(a->Widget1->GetBuddy(), nullptr);
    // A form joins the global roots before it reads its description.
    auto* b = Keep(new TStreamForm(nullptr));
    // The form has to be in the list before its description is read, so that finishing the read
    // can resolve the references waiting for it.
    StreamTestRoots().push_back(b);
    FromText(formB, b);
    EXPECT_EQ(a->Widget1->GetBuddy(), b->Widget2);
    // Written back by the other root's name.
    EXPECT_NE(ComponentToText(a).find("Buddy = FormB.Widget2"), String::npos);

    // A referring root that goes first leaves nothing behind to set.
    auto* c = new TStreamForm(nullptr);
    // Seven characters make up "object ", and the next five are the name, so FormA becomes FormC.
    // This form is not passed to Keep because the test deletes it itself.
    FromText(String(formA).replace(7, 5, "FormC"), c);
    delete c;
    StreamTestRoots().clear();
    auto* d = Keep(new TStreamForm(nullptr));
    FromText(formB, d);
    StreamTestRoots().push_back(d);
    GlobalFixupReferences();
    SUCCEED();
}

TEST_F(StreamingComponentsTest, FormsLoadTheirDescriptionsFromResources)
{
    RegisterResources(StreamTestResources, std::size(StreamTestResources));
    std::unique_ptr<TStreamResForm> form(new TStreamResForm(nullptr));
    EXPECT_EQ(form->GetName(), "ResForm");
    ASSERT_NE(form->Widget1, nullptr);
    EXPECT_EQ(form->Widget1->GetCaption(), "base");

    // The ancestor's description first, then the descendant's.
    std::unique_ptr<TStreamResForm2> derived(new TStreamResForm2(nullptr));
    ASSERT_NE(derived->Widget1, nullptr);
    EXPECT_EQ(derived->Widget1->GetCaption(), "derived");
    // The derived description does not mention Number, so the value from the base description
    // remains.
    EXPECT_EQ(derived->Widget1->GetNumber(), 1);
    ASSERT_NE(derived->Widget2, nullptr);
    EXPECT_EQ(derived->Widget2->GetNumber(), 2);
    EXPECT_EQ(derived->GetComponentCount(), 2);

    auto* plain = Keep(new TStreamForm(nullptr));
    // TStreamForm has no registered description, and here that is reported by a false result.
    // ReadComponentRes, asked for a missing name, throws instead.
    EXPECT_FALSE(InitInheritedComponent(plain, TComponent::StaticClass()));
    EXPECT_THROW(ReadComponentRes("TNOSUCHFORM", plain), EResNotFound);
}

TEST_F(StreamingComponentsTest, ChildPositionReordersAParentsChildren)
{
    TStreamForm* form = FromText("object Form1: TStreamForm\n"
                                 "  object Panel1: TStreamPanel\n"
                                 "    object A: TStreamWidget\n"
                                 "    end\n"
                                 "    object B: TStreamWidget [0]\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n");
    ASSERT_EQ(form->Panel1->Children.size(), 2u);
    // B is appended after A when it gets its parent, and the [0] then moves it to the front
    // through SetChildOrder.
    EXPECT_EQ(form->Panel1->Children[0]->GetName(), "B");
    EXPECT_EQ(form->Panel1->Children[1]->GetName(), "A");
}

// The clipboard's layout: signed component entries up to an end marker.
TEST_F(StreamingComponentsTest, ReadComponentsTakesAListOfEntries)
{
    TStreamForm* source = BuildForm();
    TStringStream stream;
    {
        TWriter writer(&stream, 1024);
        // The components are written outside a whole form, so the writer has to be told which root
        // their references and handler names belong to.
        writer.SetRoot(source);
        writer.SetLookupRoot(source);
        // The order is deliberately not that of the form, which shows that the entries are read
        // back in stream order. The casts give the braced list a single element type.
        for (TComponent* c : {static_cast<TComponent*>(source->Widget2),
                              static_cast<TComponent*>(source->Widget1)}) {
            writer.WriteSignature();
            writer.WriteComponent(c);
        }
        // Closes the series of entries; ReadComponents reads until it meets this marker, as no
        // count is stored.
        writer.WriteListEnd();
        writer.FlushBuffer();
    }
    auto* target = Keep(new TStreamForm(nullptr));
    std::vector<String> names;
    stream.SetPosition(0);
    TReader reader(&stream, 1024);
    reader.ReadComponents(target, target,
                          [&names](TComponent* c) { names.push_back(c->GetName()); });
    EXPECT_EQ(names, (std::vector<String>{"Widget2", "Widget1"}));
    ASSERT_NE(target->Widget1, nullptr);
    // The reference is resolved among the components of the target, not back to the source form it
    // was written from.
    EXPECT_EQ(target->Widget1->GetBuddy(), target->Widget2);
    EXPECT_EQ(target->Widget1->LoadedCalls, 1);
}
