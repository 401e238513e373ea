/*
 * Checks the runtime property information: classes describe their properties, events and methods
 * in a static Publish function, and free functions then find, read and write them by name on a
 * live object. TTiSample publishes properties of many C++ types and TTiDerived extends it, so that
 * lookup, ordering and overriding can be compared between the two. Most tests share a fixture
 * holding one TTiSample; they set a value through the property functions and check it through the
 * plain getter, or the other way round. The remaining tests cover errors, the stored and default
 * rules that decide what is worth writing, and the names of enumeration values and integer
 * constants.
 */
#include "platform/classes/TypInfo.h"

#include "ClassesTestSupport.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

#include <gtest/gtest.h>

#include <algorithm>

enum TTiPenStyle { tpsSolid, tpsDash, tpsDot };
// Attaches names to an enumeration that is declared separately, while STATION_ENUM below takes the
// type name and the values in one go.
STATION_ENUM_NAMES(TTiPenStyle, tpsSolid, tpsDash, tpsDot)
STATION_ENUM(TTiFontStyle, tfsBold, tfsItalic, tfsUnderline)
using TTiFontStyles = TSet<TTiFontStyle>;
// The values start at 2 and leave a gap, so code that mistakes a position in the name list for the
// ordinal is caught: Right is at position 1 but has ordinal 7.
enum class TTiAlign { Left = 2, Right = 7 };
STATION_ENUM_NAMES(TTiAlign, Left, Right)

namespace {

// An object type that is not a component, for the Font property.
class TTiFont : public TPersistent {
    STATION_CLASS(TTiFont, TPersistent)
};

// A component type, for the Partner property. It is also the narrower class that a plain
// TComponent must not be accepted for.
class TTiPart : public TComponent {
    STATION_CLASS(TTiPart, TComponent)

public:
    using TComponent::TComponent;
};

// One published property of every kind.
class TTiSample : public TComponent {
    STATION_CLASS(TTiSample, TComponent)

public:
    explicit TTiSample(TComponent* AOwner) : TComponent(AOwner) {}

    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    Byte GetAlpha() const { return FAlpha; }
    void SetAlpha(Byte Value) { FAlpha = Value; }
    TTiPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TTiPenStyle Value) { FStyle = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    const TTiFontStyles& GetFontStyle() const { return FFontStyle; }
    void SetFontStyle(const TTiFontStyles& Value) { FFontStyle = Value; }
    TTiAlign GetAlign() const { return FAlign; }
    void SetAlign(TTiAlign Value) { FAlign = Value; }
    Char GetMark() const { return FMark; }
    void SetMark(Char Value) { FMark = Value; }
    WideChar GetWideMark() const { return FWideMark; }
    void SetWideMark(WideChar Value) { FWideMark = Value; }
    double GetRatio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    Single GetScale() const { return FScale; }
    void SetScale(Single Value) { FScale = Value; }
    Currency GetPrice() const { return FPrice; }
    void SetPrice(Currency Value) { FPrice = Value; }
    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    const WideString& GetHint() const { return FHint; }
    void SetHint(const WideString& Value) { FHint = Value; }
    Int64 GetTotal() const { return FTotal; }
    void SetTotal(Int64 Value) { FTotal = Value; }
    TTiFont* GetFont() const { return FFont.get(); }
    // Only records the pointer it was given and takes no ownership. GetFont keeps returning the
    // sample's own FFont, so a test reads FFontAssigned to see whether the setter ran.
    void SetFont(TTiFont* Value) { FFontAssigned = Value; }
    TTiPart* GetPartner() const { return FPartner; }
    void SetPartner(TTiPart* Value) { FPartner = Value; }
    const Variant& GetValue() const { return FValue; }
    void SetValue(const Variant& Value) { FValue = Value; }
    Integer GetCount() const { return 3; }
    // Stores into FWidth, so a write through the write-only Limit property can be observed through
    // GetWidth.
    void SetLimit(Integer Value) { FWidth = Value; }
    // The predicate behind Caption's stored rule. It has to be const to be accepted by Stored.
    bool IsCaptionStored() const { return FCaption != "Sample"; }

    TNotifyEvent OnChange;
    TDelegate<Integer(Integer)> OnMeasure;
    // Counts on the object that owns the handler, which lets a test tell the receiver from the
    // sender.
    void HandleChange(TObject*) { ++FHandled; }
    Integer Measure(Integer Value) { return Value + 1; }

    // The order of these calls is the declaration order that GetPropList returns when sorting is
    // turned off. Default gives the value that counts as unchanged; the defaults here match the
    // initial values of the fields below, and the two should be changed together.
    static void Publish(TPublisher<TTiSample>& p)
    {
        STATION_PROPERTY(p, Width).Default(1);
        // Has no Default on purpose of the rules test: without one, Alpha never counts as default
        // there, although the field starts at 0.
        STATION_PROPERTY(p, Alpha);
        STATION_PROPERTY(p, Style).Default(tpsSolid);
        STATION_PROPERTY(p, Visible).Default(true);
        STATION_PROPERTY(p, FontStyle).Default({tfsBold});
        STATION_PROPERTY(p, Align);
        STATION_PROPERTY(p, Mark);
        STATION_PROPERTY(p, WideMark);
        STATION_PROPERTY(p, Ratio);
        STATION_PROPERTY(p, Scale);
        STATION_PROPERTY(p, Price);
        // The predicate is asked on the object at hand, so the answer changes with the caption.
        STATION_PROPERTY(p, Caption).Stored(&TTiSample::IsCaptionStored);
        STATION_PROPERTY(p, Hint);
        STATION_PROPERTY(p, Total);
        STATION_PROPERTY(p, Font);
        STATION_PROPERTY(p, Partner);
        STATION_PROPERTY(p, Value);
        STATION_READONLY_PROPERTY(p, Count);
        // Has a setter and no getter, so reading it by name raises.
        p.WriteOnly("Limit", &TTiSample::SetLimit);
        // Publishes an inherited getter and setter pair under an explicit name. The constant false
        // means the property is reported as not stored, whatever its value.
        p.Property("Tag", &TTiSample::GetTag, &TTiSample::SetTag).Stored(false);
        STATION_EVENT(p, OnChange);
        STATION_EVENT(p, OnMeasure);
        STATION_METHOD(p, HandleChange);
        STATION_METHOD(p, Measure);
    }

    Integer FHandled = 0;
    TTiFont* FFontAssigned = nullptr;

private:
    Integer FWidth = 1;
    Byte FAlpha = 0;
    TTiPenStyle FStyle = tpsSolid;
    bool FVisible = true;
    TTiFontStyles FFontStyle{tfsBold};
    TTiAlign FAlign = TTiAlign::Left;
    Char FMark = 'x';
    WideChar FWideMark = u'y';
    double FRatio = 0;
    Single FScale = 1;
    Currency FPrice;
    String FCaption = "Sample";
    WideString FHint;
    Int64 FTotal = 0;
    // Owned by the sample and created with it, so GetFont returns an object from the start.
    std::unique_ptr<TTiFont> FFont = std::make_unique<TTiFont>();
    TTiPart* FPartner = nullptr;
    Variant FValue;
};

// Adds one property and republishes Width with another default.
class TTiDerived : public TTiSample {
    STATION_CLASS(TTiDerived, TTiSample)

public:
    using TTiSample::TTiSample;
    Integer GetDepth() const { return FDepth; }
    void SetDepth(Integer Value) { FDepth = Value; }
    // Names only what this class adds or changes; the remaining properties come from the
    // ancestor's Publish.
    static void Publish(TPublisher<TTiDerived>& p)
    {
        STATION_PROPERTY(p, Depth);
        // Replaces the inherited Width entry for this class only. The default belongs to the
        // entry, not to the field: FWidth still starts at 1, and TTiSample's own entry keeps its
        // default of 1.
        p.Property("Width", &TTiDerived::GetWidth, &TTiDerived::SetWidth).Default(5);
    }

private:
    Integer FDepth = 0;
};

class TTiTypInfo : public ::testing::Test {
protected:
    // Must stay in front of FSample, whose initialiser passes this component as owner. GoogleTest
    // builds a new fixture for each test, so changes made to the sample do not carry over.
    TComponent FOwner{nullptr};
    TTiSample* FSample = new TTiSample(&FOwner);
};

TEST_F(TTiTypInfo, EveryKindComesFromTheCppType)
{
    // The type names follow the C++ type of the accessors. bool counts as an enumeration named
    // Boolean, and the delegate that OnMeasure spells out inline reports the general name TMethod,
    // whereas TNotifyEvent keeps its own.
    struct Case {
        const char* name;
        TTypeKind kind;
        const char* typeName;
    } const cases[] = {
        {"Width", tkInteger, "Integer"},
        {"Alpha", tkInteger, "Byte"},
        {"Style", tkEnumeration, "TTiPenStyle"},
        {"Visible", tkEnumeration, "Boolean"},
        {"FontStyle", tkSet, "set of TTiFontStyle"},
        {"Align", tkEnumeration, "TTiAlign"},
        {"Mark", tkChar, "Char"},
        {"WideMark", tkWChar, "WideChar"},
        {"Ratio", tkFloat, "Double"},
        {"Scale", tkFloat, "Single"},
        {"Price", tkFloat, "Currency"},
        {"Caption", tkLString, "String"},
        {"Hint", tkWString, "WideString"},
        {"Total", tkInt64, "Int64"},
        {"Font", tkClass, "TTiFont"},
        {"Partner", tkClass, "TTiPart"},
        {"Value", tkVariant, "Variant"},
        {"OnChange", tkMethod, "TNotifyEvent"},
        {"OnMeasure", tkMethod, "TMethod"},
    };
    for (const Case& c : cases) {
        const PPropInfo prop = GetPropInfo(FSample, c.name);
        // Stops the test on a missing property, because the following lines dereference the
        // pointer.
        ASSERT_NE(prop, nullptr) << c.name;
        EXPECT_EQ(prop->PropType->Kind, c.kind) << c.name;
        EXPECT_EQ(prop->PropType->Name, c.typeName) << c.name;
        EXPECT_EQ(prop->Owner, TTiSample::StaticClass()) << c.name;
    }
    EXPECT_EQ(GetPropInfo(FSample, "Partner")->PropType->ClassType, TTiPart::StaticClass());
    EXPECT_EQ(GetPropInfo(FSample, "FontStyle")->PropType->CompType, TypeInfo<TTiFontStyle>());
    EXPECT_EQ(GetPropInfo(FSample, "Alpha")->PropType->OrdType, otUByte);
    // The kind filter turns a property that exists into "not found" when its kind is not in the
    // set.
    EXPECT_EQ(GetPropInfo(FSample, "Style", {tkInteger}), nullptr);
    // Names are matched without regard to case.
    EXPECT_TRUE(IsPublishedProp(FSample, "caption"));
    EXPECT_FALSE(IsPublishedProp(FSample, "Nope"));
    EXPECT_TRUE(PropIsType(FSample, "Total", tkInt64));
}

TEST_F(TTiTypInfo, PropListIsSortedByNameOrInDeclarationOrder)
{
    const TPropList sorted = GetPropList(FSample);
    ASSERT_FALSE(sorted.empty());
    // CompareText ignores case, so this is the order the list must follow, not the byte order of
    // the names.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](PPropInfo a, PPropInfo b) {
        return CompareText(a->Name, b->Name) < 0;
    }));
    const TPropList events = GetPropList(FSample, tkMethods);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->Name, "OnChange");
    // Together the two filters have to cover the full list without overlap; a kind missing from
    // both would make the sum too small.
    EXPECT_EQ(GetPropList(FSample, tkProperties).size() + events.size(), sorted.size());

    // Ancestors first; a republished property keeps its ancestor's place.
    const TPropList declared = GetPropList(TTiDerived::StaticClass(), tkAny, false);
    const TPropList base = GetPropList(TTiSample::StaticClass(), tkAny, false);
    // TTiDerived publishes two entries, but Width replaces the inherited one, so only Depth makes
    // the list longer.
    ASSERT_EQ(declared.size(), base.size() + 1);
    // Returns the position in the list, or the list's size when the name is absent, which the
    // ASSERT_LT below rules out for Width.
    const auto indexOf = [](const TPropList& list, const String& name) {
        return std::find_if(list.begin(), list.end(), [&](PPropInfo p) { return p->Name == name; }) -
               list.begin();
    };
    const auto width = indexOf(base, "Width");
    ASSERT_LT(width, static_cast<std::ptrdiff_t>(base.size()));
    EXPECT_EQ(indexOf(declared, "Width"), width);
    EXPECT_EQ(declared[width]->Default, 5);
    EXPECT_EQ(declared[width]->Owner, TTiDerived::StaticClass());
    EXPECT_EQ(declared.back()->Name, "Depth");
    // NameIndex counts from zero over the ancestors' properties first, so the single new property
    // gets the number of base properties.
    EXPECT_EQ(declared.back()->NameIndex, static_cast<Integer>(base.size()));
    // The override must not write through to the ancestor's entry.
    EXPECT_EQ(base[width]->Default, 1);
}

TEST_F(TTiTypInfo, OrdinalEnumerationAndSetAccess)
{
    SetOrdProp(FSample, "Width", 42);
    EXPECT_EQ(FSample->GetWidth(), 42);
    SetOrdProp(FSample, "Alpha", 300); // wraps to the byte as the design's stores do
    // 300 does not fit a byte, and 300 - 256 = 44 is what remains.
    EXPECT_EQ(GetOrdProp(FSample, "Alpha"), 44);

    // Names are accepted in any case, but reading gives the declared spelling back.
    SetEnumProp(FSample, "Style", "TPSDOT");
    EXPECT_EQ(FSample->GetStyle(), tpsDot);
    EXPECT_EQ(GetEnumProp(FSample, "Style"), "tpsDot");
    SetEnumProp(FSample, "Align", "Right");
    // The ordinal is the enumerator's value 7, not its position in the name list.
    EXPECT_EQ(GetOrdProp(FSample, "Align"), 7);
    SetEnumProp(FSample, "Visible", "False");
    EXPECT_FALSE(FSample->GetVisible());
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [this] { SetEnumProp(FSample, "Style", "tpsWavy"); }, "Invalid property element: tpsWavy"));
    // Unlike the byte above, an enumeration does not wrap. TTiPenStyle runs from 0 to 2, so 3 is
    // refused.
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [this] { SetOrdProp(FSample, "Style", 3); }, "Invalid property value"));
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [this] { SetOrdProp(FSample, "Visible", 2); }, "Invalid property value"));

    // Brackets and blanks around the names are optional when parsing; the failing call further
    // down passes a list without either.
    SetSetProp(FSample, "FontStyle", "[ tfsUnderline , tfsBold ]");
    EXPECT_EQ(FSample->GetFontStyle(), (TTiFontStyles{tfsBold, tfsUnderline}));
    // The text is built in the order of the elements' ordinals, not in the order they were given.
    // The last argument of GetSetProp adds the brackets.
    EXPECT_EQ(GetSetProp(FSample, "FontStyle"), "tfsBold,tfsUnderline");
    EXPECT_EQ(GetSetProp(FSample, "FontStyle", true), "[tfsBold,tfsUnderline]");
    // The set as an ordinal has one bit per element: tfsBold is bit 0 and tfsUnderline bit 2, so 1
    // + 4 = 5.
    EXPECT_EQ(GetOrdProp(FSample, "FontStyle"), 0b101);
    SetSetProp(FSample, "FontStyle", "[]");
    EXPECT_TRUE(FSample->GetFontStyle().Empty());
    // One unknown name makes the whole assignment raise, even though tfsBold in front of it is
    // valid.
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [this] { SetSetProp(FSample, "FontStyle", "tfsBold,tfsHuge"); },
        "Invalid property element: tfsHuge"));

    SetOrdProp(FSample, "Mark", 'Q');
    EXPECT_EQ(FSample->GetMark(), 'Q');
    SetOrdProp(FSample, "WideMark", 0x263A);
    EXPECT_EQ(FSample->GetWideMark(), u'\x263A');
    // The value needs more than 32 bits, so any step through Integer would show.
    SetInt64Prop(FSample, "Total", 0x123456789ALL);
    EXPECT_EQ(GetInt64Prop(FSample, "Total"), 0x123456789ALL);
}

TEST_F(TTiTypInfo, FloatStringAndVariantAccess)
{
    SetFloatProp(FSample, "Ratio", 2.5);
    EXPECT_EQ(FSample->GetRatio(), 2.5);
    // Currency keeps four decimals as a scaled integer: 1.23456 * 10000 = 12345.6, which is
    // rounded to 12346 and not cut to 12345.
    SetFloatProp(FSample, "Price", 1.23456);
    EXPECT_EQ(FSample->GetPrice().Value, 12346);
    EXPECT_EQ(GetFloatProp(FSample, "Price"), 1.2346L);
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [this] { SetFloatProp(FSample, "Scale", 1e300); }, "Invalid property value"));
    // The range check comes before the setter, so the scale keeps its initial value after the
    // refused write.
    EXPECT_EQ(FSample->GetScale(), 1.0f);

    // The caption holds UTF-8 bytes and the wide getter converts them, so either kind of string
    // property can be used through either kind of access.
    SetStrProp(FSample, "Caption", "Weiß");
    EXPECT_EQ(GetWideStrProp(FSample, "Caption"), u"Weiß");
    // Four UTF-8 bytes have to become a surrogate pair in the wide property and come back as the
    // same four bytes.
    SetStrProp(FSample, "Hint", "\xF0\x9D\x84\x9E ok"); // a character beyond 16 bits
    EXPECT_EQ(FSample->GetHint(), u"\U0001D11E ok");
    EXPECT_EQ(GetStrProp(FSample, "Hint"), "\xF0\x9D\x84\x9E ok");
    SetWideStrProp(FSample, "Caption", u"Grüße");
    EXPECT_EQ(FSample->GetCaption(), "Grüße");

    SetVariantProp(FSample, "Value", Variant(12));
    EXPECT_EQ(GetVariantProp(FSample, "Value").AsInteger(), 12);
}

TEST_F(TTiTypInfo, ObjectAndComponentReferences)
{
    auto* partner = new TTiPart(&FOwner);
    SetObjectProp(FSample, "Partner", partner);
    EXPECT_EQ(FSample->GetPartner(), partner);
    EXPECT_EQ(GetObjectProp(FSample, "Partner"), partner);
    // The extra class argument is a filter: a TTiPart is no TTiFont, so the result is null and no
    // exception is raised.
    EXPECT_EQ(GetObjectProp(FSample, "Partner", TTiFont::StaticClass()), nullptr);
    EXPECT_EQ(GetObjectPropClass(GetPropInfo(FSample, "Partner")), TTiPart::StaticClass());
    SetObjectProp(FSample, "Partner", nullptr);
    EXPECT_EQ(FSample->GetPartner(), nullptr);

    // A TComponent is the base of TTiPart, not a TTiPart. The class has to be checked before the
    // call, as the setter takes a TTiPart pointer.
    TComponent stranger(nullptr);
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [&] { SetObjectProp(FSample, "Partner", &stranger); }, "Invalid property value"));

    TTiFont font;
    // A stack object will do here because SetFont only records the pointer.
    SetObjectProp(FSample, "Font", &font);
    EXPECT_EQ(FSample->FFontAssigned, &font);
}

TEST_F(TTiTypInfo, EventsBindToPublishedMethodsByName)
{
    auto* root = new TTiSample(&FOwner);
    // The result pairs the method's code with the object it was looked up on, and the lookup
    // ignores case.
    const TMethod handler = FindPublishedMethod(root, "handlechange");
    ASSERT_TRUE(handler.Assigned());
    SetMethodProp(FSample, "OnChange", handler);
    // FSample is the sender and root owns the handler, so it is root's counter that must rise.
    FSample->OnChange(FSample);
    EXPECT_EQ(root->FHandled, 1);
    EXPECT_EQ(FSample->OnChange, TNotifyEvent(root, &TTiSample::HandleChange));

    const TMethod stored = GetMethodProp(FSample, "OnChange");
    EXPECT_TRUE(IsMethodOf(stored, root));
    EXPECT_FALSE(IsMethodOf(stored, FSample));
    EXPECT_EQ(MethodName(root->ClassType(), stored.Code), "HandleChange");
    // Measure is published by TTiSample, so a lookup on the derived class has to go on to its
    // ancestors.
    EXPECT_EQ(MethodAddress(TTiDerived::StaticClass(), "Measure"),
              MethodCodeOf(&TTiSample::Measure));
    EXPECT_FALSE(MethodAddress(root->ClassType(), "Missing").Assigned());
    EXPECT_FALSE(FindPublishedMethod(root, "Missing").Assigned());
    // A lambda can serve as a handler but was never published, so there is no name for it and the
    // result is an empty string.
    EXPECT_EQ(MethodName(root->ClassType(), TNotifyEvent([](TObject*) {}).GetCode()), "");

    // HandleChange takes an object and returns nothing, while OnMeasure passes and returns an
    // Integer. The signatures are compared on assignment, since a mismatched call could not be
    // detected later.
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [&] { SetMethodProp(FSample, "OnMeasure", handler); }, "Invalid property value"));
    SetMethodProp(FSample, "OnMeasure", FindPublishedMethod(root, "Measure"));
    EXPECT_EQ(FSample->OnMeasure(4), 5);
    // Assigning an empty TMethod clears the event.
    SetMethodProp(FSample, "OnChange", TMethod());
    EXPECT_FALSE(FSample->OnChange.Assigned());
}

TEST_F(TTiTypInfo, ErrorsNameTheProblem)
{
    EXPECT_TRUE(RaisesWithMessage<EPropertyError>([this] { GetOrdProp(FSample, "Nope"); },
                                                  "Property Nope does not exist"));
    // A property that exists but has the wrong kind raises a conversion error naming its type, in
    // contrast to the missing property above.
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>([this] { GetOrdProp(FSample, "Caption"); },
                                                         "Invalid property type: String"));
    // Text is not parsed into a number; the string functions refuse an Integer property even when
    // the text would convert.
    EXPECT_TRUE(RaisesWithMessage<EPropertyConvertError>(
        [this] { SetStrProp(FSample, "Width", "3"); }, "Invalid property type: Integer"));
    EXPECT_TRUE(RaisesWithMessage<EPropertyError>([this] { SetOrdProp(FSample, "Count", 1); },
                                                  "Property Count is read-only"));
    EXPECT_EQ(GetOrdProp(FSample, "Count"), 3);
    EXPECT_TRUE(RaisesWithMessage<EPropertyError>([this] { GetOrdProp(FSample, "Limit"); },
                                                  "Property Limit is write-only"));
    // Limit and Width share one field, which makes the write visible.
    SetOrdProp(FSample, "Limit", 9);
    EXPECT_EQ(FSample->GetWidth(), 9);

    // A property looked up on one class and used on an object of another.
    TTiFont font;
    // The property entry belongs to TTiSample. The object's class must be checked before the
    // getter runs, because the getter would otherwise be called on a TTiFont that has no such
    // field.
    EXPECT_THROW(GetOrdProp(&font, GetPropInfo(FSample, "Width")), EPropertyError);
}

TEST_F(TTiTypInfo, StoredAndDefaultRules)
{
    // Expected answers for an untouched sample. Ratio, Hint, Total, Partner, Value and OnChange
    // declare no default and count as default while zero, empty or unassigned. Alpha is an ordinal
    // without a default and Caption starts as "Sample", so both are false. Limit can't be read and
    // is reported as default.
    struct Case {
        const char* name;
        bool isDefault;
    } const fresh[] = {
        {"Width", true},     {"Alpha", false},  {"Style", true},    {"Visible", true},
        {"FontStyle", true}, {"Ratio", true},   {"Caption", false}, {"Hint", true},
        {"Total", true},     {"Partner", true}, {"Value", true},    {"OnChange", true},
        {"Limit", true},
    };
    for (const Case& c : fresh)
        EXPECT_EQ(IsDefaultPropValue(FSample, GetPropInfo(FSample, c.name)), c.isDefault) << c.name;
    FSample->SetWidth(2);
    FSample->OnChange = [](TObject*) {};
    FSample->SetValue(Variant(1));
    EXPECT_FALSE(IsDefaultPropValue(FSample, GetPropInfo(FSample, "Width")));
    EXPECT_FALSE(IsDefaultPropValue(FSample, GetPropInfo(FSample, "OnChange")));
    EXPECT_FALSE(IsDefaultPropValue(FSample, GetPropInfo(FSample, "Value")));

    // The caption is still "Sample" here, so the predicate answers false until the next line
    // changes it.
    EXPECT_FALSE(IsStoredProp(FSample, GetPropInfo(FSample, "Caption")));
    FSample->SetCaption("Other");
    EXPECT_TRUE(IsStoredProp(FSample, GetPropInfo(FSample, "Caption")));
    EXPECT_FALSE(IsStoredProp(FSample, GetPropInfo(FSample, "Tag")));
    // Without a Stored call a property counts as stored.
    EXPECT_TRUE(IsStoredProp(FSample, GetPropInfo(FSample, "Width")));
}

// Whether Stored(Argument) compiles on a builder of TTiSample's.
template <class Argument>
concept StoredAccepts = requires(TPropBuilder<TTiSample, String>& Builder, Argument A) {
    // Only has to be well-formed; the expression is never run. When overload resolution finds no
    // match the concept is false instead of breaking the build, which makes the negative checks
    // below possible.
    Builder.Stored(A);
};

// A predicate that is not const cannot be asked on the const object the
// writer holds; its member pointer converted to true and the property was
// always written. It does not compile now.
TEST(TypeInfoTest, StoredTakesAFlagOrAPredicateOnAConstObject)
{
    static_assert(StoredAccepts<bool>);
    static_assert(StoredAccepts<decltype(&TTiSample::IsCaptionStored)>);
    static_assert(StoredAccepts<bool (*)(const TTiSample&)>);
    static_assert(!StoredAccepts<bool (TTiSample::*)()>);
    // A pointer converts to bool implicitly, so a plain bool parameter would let this through.
    static_assert(!StoredAccepts<const char*>);
}

TEST(TypeInfoTest, EnumerationNamesAndIntegerIdentifiers)
{
    const PTypeInfo style = TypeInfo<TTiPenStyle>();
    EXPECT_EQ(GetEnumName(style, 1), "tpsDash");
    // An ordinal outside the range gives an empty name rather than an error, and an unknown name
    // below gives -1.
    EXPECT_EQ(GetEnumName(style, 9), "");
    EXPECT_EQ(GetEnumValue(style, "TPSDOT"), 2);
    EXPECT_EQ(GetEnumValue(style, "tpsNone"), -1);
    EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 1), "True");
    // The limits are the real enumerator values, not 0 and 1 for two names.
    EXPECT_EQ(TypeInfo<TTiAlign>()->MinValue, 2);
    EXPECT_EQ(TypeInfo<TTiAlign>()->MaxValue, 7);

    // Static storage lets the lambdas below use the table without capturing it, and keeps it alive
    // for converters that stay registered after this test.
    static const TIdentMapEntry colors[] = {{0x0000FF, "clRed"}, {0x00FF00, "clLime"}};
    const PTypeInfo colorType = NamedIntegerTypeInfo("TTiColor");
    // Asking for the same name again, in whatever case, must give the same pointer, since the
    // converters are registered under that pointer.
    EXPECT_EQ(NamedIntegerTypeInfo("ttICOLOR"), colorType);
    EXPECT_EQ(colorType->Kind, tkInteger);
    // Registers both directions, name to value and value to name. The 2 is the number of entries
    // in colors and has to grow with the table.
    RegisterIntegerConsts(
        colorType,
        [](const String& ident, Integer& value) { return IdentToInt(ident, value, colors, 2); },
        [](Integer value, String& ident) { return IntToIdent(value, ident, colors, 2); });
    Integer value = 0;
    // Guards the next line, which calls the returned converter.
    ASSERT_NE(FindIdentToInt(colorType), nullptr);
    EXPECT_TRUE(FindIdentToInt(colorType)("CLLIME", value));
    EXPECT_EQ(value, 0x00FF00);
    String ident;
    EXPECT_TRUE(FindIntToIdent(colorType)(0x0000FF, ident));
    EXPECT_EQ(ident, "clRed");
    // 5 is not in the table, so the converter reports false and a caller has to fall back on the
    // number itself.
    EXPECT_FALSE(FindIntToIdent(colorType)(5, ident));
    // The registration is tied to the named type, so the plain Integer type has no converter.
    EXPECT_EQ(FindIntToIdent(TypeInfo<Integer>()), nullptr);
}

} // namespace
