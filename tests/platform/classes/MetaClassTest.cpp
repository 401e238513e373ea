/*
 * Checks the run-time class objects: their names and ancestry, making instances through a class
 * reference, looking up the nearest registered ancestor, and answering interface queries from what
 * a class publishes. Small class families serve as samples: plain objects from TClAnimal down, and
 * components from TClWidget down. StaticClass names a class at compile time, while ClassTypeOf
 * starts from an object and follows its dynamic type, and the tests compare the two.
 */
#include "platform/classes/MetaClass.h"

#include "ClassesTestSupport.h"
#include "platform/classes/Classes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Virtual inheritance gives a class that reaches IInterface by several virtual paths a single such
// base, so converting to it stays unambiguous.
class IClShape : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{2A1F4552-15C3-4359-ADAB-F2F6719FAA97}")
    virtual Integer Corners() const = 0;
};

// No class here publishes it, so a query for it has to fail.
class IClUnused : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{0F6E4C1A-1B2C-4D3E-8F90-A1B2C3D4E5F6}")
};

class TClAnimal : public TObject {
    STATION_CLASS(TClAnimal, TObject)
};

class TClDog : public TClAnimal {
    STATION_CLASS(TClDog, TClAnimal)
};

// Declared without STATION_CLASS: answers as its nearest declared ancestor.
class TClPuppy : public TClDog {};

// Never named through StaticClass() below: its class comes from the
// registration made where its vtable is.
class TClHiddenBird : public TClAnimal {
    STATION_CLASS(TClHiddenBird, TClAnimal)
};

class TClWidget : public TComponent, public IClShape {
    STATION_CLASS(TClWidget, TComponent)

public:
    explicit TClWidget(TComponent* AOwner) : TComponent(AOwner) {}
    Integer Corners() const override { return 4; }
    // Makes the interface known to QueryInterface; TClGadget, which lists nothing itself, answers
    // for it through its parent.
    static void Publish(TPublisher<TClWidget>& p) { p.Interface<IClShape>(); }
};

class TClGadget : public TClWidget {
    STATION_CLASS(TClGadget, TClWidget)

public:
    using TClWidget::TClWidget;
};

// The pure virtual Apply leaves the class with metadata but no way to make an instance.
class TClAbstractTool : public TComponent {
    STATION_CLASS(TClAbstractTool, TComponent)

public:
    using TComponent::TComponent;
    virtual void Apply() = 0;
};

} // namespace

TEST(TMetaClassTest, NamesParentsAndInheritance)
{
    const TClass dog = TClDog::StaticClass();
    EXPECT_EQ(dog->ClassName(), "TClDog");
    EXPECT_EQ(dog->ClassParent(), TClAnimal::StaticClass());
    EXPECT_EQ(TClAnimal::StaticClass()->ClassParent(), TObjectClass());
    EXPECT_EQ(TObjectClass()->ClassName(), "TObject");
    EXPECT_EQ(TObjectClass()->ClassParent(), nullptr);
    EXPECT_TRUE(dog->InheritsFrom(TClAnimal::StaticClass()));
    // A class counts as its own descendant, so this check needs no separate test for equality.
    EXPECT_TRUE(dog->InheritsFrom(dog));
    EXPECT_TRUE(dog->InheritsFrom(TObjectClass()));
    EXPECT_FALSE(TClAnimal::StaticClass()->InheritsFrom(dog));
    EXPECT_TRUE(dog->ClassNameIs("tcldog"));
    EXPECT_EQ(ClassOf<TObject>(), TObjectClass());

    const TClDog rex;
    EXPECT_EQ(rex.ClassType(), dog);
    EXPECT_EQ(rex.ClassName(), "TClDog");
    EXPECT_EQ(rex.ClassParent(), TClAnimal::StaticClass());
    EXPECT_TRUE(rex.InheritsFrom(TClAnimal::StaticClass()));
}

TEST(TMetaClassTest, ClassTypeOfFollowsTheDynamicType)
{
    std::unique_ptr<TObject> puppy = std::make_unique<TClPuppy>();
    // The puppy declares no class of its own, so it answers as TClDog.
    EXPECT_EQ(ClassTypeOf(puppy.get()), TClDog::StaticClass());
    EXPECT_EQ(ClassTypeOf(nullptr), nullptr);

    const TObject plain;
    EXPECT_EQ(ClassTypeOf(&plain), TObjectClass());

    std::unique_ptr<TObject> bird = std::make_unique<TClHiddenBird>();
    EXPECT_EQ(ClassTypeOf(bird.get())->ClassName(), "TClHiddenBird");
}

TEST(TMetaClassTest, VirtualConstructorMakesTheReferencedClass)
{
    TComponent owner(nullptr);
    const TComponentClass cls = TClGadget::StaticClass();
    // The static type of the reference is only TComponent; the class object it holds decides what
    // is built. The owner passed in takes the new component over and frees it.
    TComponent* made = cls.Create(&owner);
    EXPECT_EQ(made->ClassType(), TClGadget::StaticClass());
    EXPECT_EQ(made->GetOwner(), &owner);
    EXPECT_EQ(owner.GetComponents(0), made);

    // Plain objects use the Create without arguments and have no owner, so the caller has to free
    // them.
    std::unique_ptr<TObject> plain(TClDog::StaticClass()->Create());
    EXPECT_EQ(ClassTypeOf(plain.get()), TClDog::StaticClass());

    // A null owner is allowed, but then the caller owns the component.
    std::unique_ptr<TComponent> unowned(TClGadget::StaticClass()->Create(nullptr));
    EXPECT_EQ(unowned->GetOwner(), nullptr);
}

TEST(TMetaClassTest, ClassesThatCannotBeMadeRaise)
{
    EXPECT_FALSE(TClAbstractTool::StaticClass()->CanCreate());
    EXPECT_TRUE(RaisesWithMessage<EInvalidOperation>(
        [] { TClAbstractTool::StaticClass()->Create(nullptr); },
        "Cannot create an instance of class TClAbstractTool"));
    // A plain object has no owner-taking constructor.
    EXPECT_TRUE(RaisesWithMessage<EInvalidOperation>(
        [] { TClDog::StaticClass()->Create(static_cast<TComponent*>(nullptr)); },
        "Cannot create an instance of class TClDog"));
    // A default reference holds no class; creating from it raises an error that calls the class
    // nil.
    EXPECT_TRUE(RaisesWithMessage<EInvalidOperation>([] { TComponentClass().Create(nullptr); },
                                                     "Cannot create an instance of class nil"));
}

TEST(TMetaClassTest, TypedClassReferenceRefusesForeignClasses)
{
    // The check happens when the reference is built: a descendant passes, an unrelated class
    // raises, and null is kept as an empty reference.
    EXPECT_NO_THROW((void)TClassRef<TClWidget>(TClGadget::StaticClass()));
    EXPECT_TRUE(RaisesWithMessage<EInvalidCast>(
        [] { (void)TClassRef<TClWidget>(TClDog::StaticClass()); }, "Invalid class typecast"));
    EXPECT_EQ(TClassRef<TClWidget>(nullptr).Get(), nullptr);
}

TEST(TMetaClassTest, NearestRegisteredAncestorWalksClassParent)
{
    const std::map<TClass, String> exporters = {
        {TComponent::StaticClass(), "generic"},
        {TClWidget::StaticClass(), "widget"},
    };
    const auto registered = [&](TClass cls) { return exporters.count(cls) > 0; };
    // TClGadget is not registered, so the walk goes one step up to TClWidget and stops there,
    // before the more general TComponent.
    EXPECT_EQ(exporters.at(FindNearestClass(TClGadget::StaticClass(), registered)), "widget");
    EXPECT_EQ(exporters.at(FindNearestClass(TClAbstractTool::StaticClass(), registered)),
              "generic");
    // The walk from TClDog passes TClAnimal and TObject without a match and ends in null, so a
    // caller has to allow for that.
    EXPECT_EQ(FindNearestClass(TClDog::StaticClass(), registered), nullptr);
}

TEST(InterfaceTest, QueryInterfaceAnswersFromTheClassTable)
{
    TClGadget gadget(nullptr);
    // Starts out non-null so that a result left unwritten would show.
    void* obj = &gadget;
    EXPECT_EQ(gadget.QueryInterface(IClShape::IID(), &obj), S_OK);
    // A cast from void* does not adjust the address, so the query has to store the address of the
    // IClShape part, not that of the whole object.
    EXPECT_EQ(static_cast<IClShape*>(obj)->Corners(), 4);
    EXPECT_EQ(static_cast<IClShape*>(obj), static_cast<IClShape*>(&gadget));

    // Filled again so that the null seen after the failed query must come from the query itself.
    obj = &gadget;
    EXPECT_EQ(gadget.QueryInterface(IClUnused::IID(), &obj), E_NOINTERFACE);
    EXPECT_EQ(static_cast<std::uint32_t>(E_NOINTERFACE), 0x80004002u);
    EXPECT_EQ(obj, nullptr);

    EXPECT_EQ(gadget.QueryInterface(IInterface::IID(), &obj), S_OK);
    EXPECT_EQ(static_cast<IInterface*>(obj), static_cast<IInterface*>(&gadget));
    // The value -1 means that references are not counted: releasing an interface does not free the
    // component.
    EXPECT_EQ(gadget._AddRef(), -1);
    EXPECT_EQ(gadget._Release(), -1);

    EXPECT_EQ(Supports<IClShape>(&gadget), static_cast<IClShape*>(&gadget));
    TClDog dog;
    EXPECT_EQ(Supports<IClShape>(&dog), nullptr);
    // The dog publishes no interface, so even IInterface is refused.
    EXPECT_EQ(QueryInterfaceOf(&dog, IInterface::IID(), &obj), E_NOINTERFACE);
}

TEST(InterfaceTest, GuidTextRoundTripsAndRejectsMalformedText)
{
    // Lower-case digits are accepted on input, while the output is always upper case.
    const TGUID guid = StringToGUID("{2a1f4552-15c3-4359-adab-f2f6719faa97}");
    EXPECT_EQ(guid, IClShape::IID());
    EXPECT_EQ(GUIDToString(guid), "{2A1F4552-15C3-4359-ADAB-F2F6719FAA97}");
    // The cases are empty text, one digit too few, a G that is no hex digit, and text of the right
    // length, 38 characters, without the braces.
    for (const char* bad :
         {"", "{2A1F4552-15C3-4359-ADAB-F2F6719FAA9}", "{2A1F4552-15C3-4359-ADAB-F2F6719FAA9G}",
          "2A1F4552-15C3-4359-ADAB-F2F6719FAA97xx"})
        EXPECT_TRUE(RaisesWithMessage<EConvertError>(
            [&] { StringToGUID(bad); }, String("'") + bad + "' is not a valid GUID value"))
            << bad;
}
