/*
 * Checks the registry that turns class names into class references: registering, looking up,
 * clashing names, and class groups that narrow a lookup. The small classes declared first exist
 * only to be registered, and their base classes decide which group they fall into. The registry is
 * shared by all tests in the process, so each test unregisters its own classes at the end, and the
 * group test also restores the group that was active before.
 */
#include "platform/classes/ClassRegistry.h"

#include "ClassesTestSupport.h"
#include "platform/classes/Classes.h"

#include <gtest/gtest.h>

namespace {

class TCrBase : public TComponent {
    STATION_CLASS(TCrBase, TComponent)

public:
    using TComponent::TComponent;
};

class TCrLeaf : public TCrBase {
    STATION_CLASS(TCrLeaf, TCrBase)

public:
    using TCrBase::TCrBase;
};

// Heads of two class groups, as two control libraries would be.
class TCrGroupA : public TPersistent {
    STATION_CLASS(TCrGroupA, TPersistent)
};
class TCrGroupB : public TPersistent {
    STATION_CLASS(TCrGroupB, TPersistent)
};
class TCrInA : public TCrGroupA {
    STATION_CLASS(TCrInA, TCrGroupA)
};
class TCrInB : public TCrGroupB {
    STATION_CLASS(TCrInB, TCrGroupB)
};
// Derives from neither group head; the group test ties it to TCrGroupA by a call instead.
class TCrLinked : public TPersistent {
    STATION_CLASS(TCrLinked, TPersistent)
};
class TCrLinkedChild : public TCrLinked {
    STATION_CLASS(TCrLinkedChild, TCrLinked)
};

} // namespace

namespace CrFirst {
// Shares its unqualified name with the class in CrSecond. The registry ignores namespaces, so the
// two clash under "TCrTwin".
class TCrTwin : public TPersistent {
    STATION_CLASS(TCrTwin, TPersistent)
};
} // namespace CrFirst

namespace CrSecond {
class TCrTwin : public TPersistent {
    STATION_CLASS(TCrTwin, TPersistent)
};
} // namespace CrSecond

TEST(ClassRegistryTest, RegisteredClassesAreFoundByName)
{
    RegisterClass<TCrLeaf>();
    EXPECT_EQ(FindClass("TCrLeaf").Get(), TCrLeaf::StaticClass());
    // Lookup ignores case. GetClass returns null for an unknown name, where FindClass raises.
    EXPECT_EQ(GetClass("tcrleaf").Get(), TCrLeaf::StaticClass());
    // The ancestors come along.
    EXPECT_EQ(GetClass("TCrBase").Get(), TCrBase::StaticClass());
    EXPECT_EQ(GetClass("TComponent").Get(), TComponent::StaticClass());

    TComponent owner(nullptr);
    // The object is made from the looked-up reference alone. The local owner frees it when the
    // test ends.
    TComponent* made = TComponentClass(FindClass("TCrLeaf")).Create(&owner);
    EXPECT_EQ(made->ClassType(), TCrLeaf::StaticClass());

    UnRegisterClass(TCrLeaf::StaticClass());
    EXPECT_EQ(GetClass("TCrLeaf").Get(), nullptr);
    // Unregistering a class leaves its ancestors registered, so TCrBase has to be removed
    // separately.
    EXPECT_EQ(GetClass("TCrBase").Get(), TCrBase::StaticClass());
    UnRegisterClasses({TCrBase::StaticClass()});
}

TEST(ClassRegistryTest, UnknownAndDuplicateNamesRaise)
{
    EXPECT_EQ(GetClass("TCrNowhere").Get(), nullptr);
    EXPECT_TRUE(RaisesWithMessage<EClassNotFound>([] { FindClass("TCrNowhere"); },
                                                  "Class TCrNowhere not found"));
    try {
        // The error can be caught as the more general EFilerError and still reports its own class
        // name.
        FindClass("TCrNowhere");
    } catch (const EFilerError& e) {
        EXPECT_STREQ(e.ClassName(), "EClassNotFound");
    }

    RegisterClasses({CrFirst::TCrTwin::StaticClass()});
    // Registering the same class again is harmless. Only a different class under a taken name
    // raises, and the first one then keeps the name.
    EXPECT_NO_THROW(RegisterClass(CrFirst::TCrTwin::StaticClass()));
    EXPECT_TRUE(
        RaisesWithMessage<EFilerError>([] { RegisterClass(CrSecond::TCrTwin::StaticClass()); },
                                       "A class named TCrTwin already exists"));
    EXPECT_EQ(FindClass("TCrTwin").Get(), CrFirst::TCrTwin::StaticClass());
    UnRegisterClass(CrFirst::TCrTwin::StaticClass());

    // Only persistent classes can be registered. This reference compiles but is refused at run
    // time.
    EXPECT_TRUE(RaisesWithMessage<EInvalidCast>(
        [] { RegisterClass(TBasicActionLink::StaticClass()); }, "Invalid class typecast"));
}

TEST(ClassRegistryTest, ActiveGroupLimitsWhatGetClassFinds)
{
    StartClassGroup(TCrGroupA::StaticClass());
    StartClassGroup(TCrGroupB::StaticClass());
    // Puts TCrLinked and its descendants into the group of TCrGroupA, which is why TCrLinkedChild
    // is found there without deriving from the head.
    GroupDescendentsWith(TCrLinked::StaticClass(), TCrGroupA::StaticClass());
    RegisterClasses({TCrInA::StaticClass(), TCrInB::StaticClass(), TCrLinkedChild::StaticClass()});
    EXPECT_EQ(ClassGroupOf(TCrInA::StaticClass()).Get(), TCrGroupA::StaticClass());
    EXPECT_EQ(ClassGroupOf(TCrLinkedChild::StaticClass()).Get(), TCrGroupA::StaticClass());
    // A class under none of the started groups belongs to the default group, headed by
    // TPersistent.
    EXPECT_EQ(ClassGroupOf(TComponent::StaticClass()).Get(), TPersistent::StaticClass());

    // Returns the group active until now, kept so that the end of the test can restore it.
    const TPersistentClass before = ActivateClassGroup(TCrGroupA::StaticClass());
    EXPECT_NE(GetClass("TCrInA").Get(), nullptr);
    EXPECT_NE(GetClass("TCrLinkedChild").Get(), nullptr);
    EXPECT_EQ(GetClass("TCrInB").Get(), nullptr);
    EXPECT_NE(GetClass("TPersistent").Get(), nullptr); // the default group stays

    // Any class of a group can activate it: TCrInB switches to the group of TCrGroupB. The result
    // is the head of the previous group, not the class that was passed when activating it.
    EXPECT_EQ(ActivateClassGroup(TCrInB::StaticClass()).Get(), TCrGroupA::StaticClass());
    EXPECT_EQ(GetClass("TCrInA").Get(), nullptr);
    EXPECT_NE(GetClass("TCrInB").Get(), nullptr);

    UnRegisterClasses({TCrInA::StaticClass(), TCrInB::StaticClass(), TCrLinkedChild::StaticClass(),
                       TCrLinked::StaticClass(), TCrGroupA::StaticClass(),
                       TCrGroupB::StaticClass()});
    // There may have been no active group before, and then there is nothing to restore.
    if (before)
        ActivateClassGroup(before);
}
