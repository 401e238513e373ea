/*
 * Pins down when two delegates count as equal, how a call reaches its method or lambda, and how a
 * delegate survives the trip through an untyped TMethod. TEvHandler counts its calls, so the tests
 * can tell which method ran. Binding to an object does not own it, so the handler has to outlive
 * the calls.
 */
#include "platform/classes/Events.h"

#include "ClassesTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TEvHandler : public TObject {
public:
    void Clicked(TObject*) { ++FClicks; }
    void Changed(TObject*) { ++FChanges; }
    void Inspect(TObject*) const { ++FInspections; }
    Integer Twice(Integer value) { return 2 * value; }
    void Grow(Integer& value) { value += 10; }

    Integer FClicks = 0;
    Integer FChanges = 0;
    // Mutable so that the const method can count; binding a const method is a case of its own.
    mutable Integer FInspections = 0;
};

using TEvGetValue = TDelegate<Integer(Integer)>;
using TEvGrow = TDelegate<void(Integer&)>;

} // namespace

TEST(TDelegateTest, EqualWhenSameObjectAndSameMethod)
{
    TEvHandler a;
    TEvHandler b;
    const TNotifyEvent aClicked(&a, &TEvHandler::Clicked);
    EXPECT_EQ(aClicked, TNotifyEvent(&a, &TEvHandler::Clicked));
    EXPECT_NE(aClicked, TNotifyEvent(&b, &TEvHandler::Clicked));
    EXPECT_NE(aClicked, TNotifyEvent(&a, &TEvHandler::Changed));
    EXPECT_NE(aClicked, TNotifyEvent());
    EXPECT_EQ(TNotifyEvent(&a, &TEvHandler::Inspect), TNotifyEvent(&a, &TEvHandler::Inspect));
    EXPECT_EQ(TNotifyEvent(), nullptr);
    EXPECT_EQ(TNotifyEvent(), TNotifyEvent(nullptr));
    EXPECT_NE(aClicked, nullptr);
}

TEST(TDelegateTest, LambdaEqualsOnlyItsCopies)
{
    Integer calls = 0;
    const TNotifyEvent first = [&calls](TObject*) { ++calls; };
    // The same text as first, but each lambda expression has its own type, so the two differ while
    // a copy stays equal.
    const TNotifyEvent second = [&calls](TObject*) { ++calls; };
    const TNotifyEvent copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_NE(first, second);
    TEvHandler handler;
    EXPECT_NE(first, TNotifyEvent(&handler, &TEvHandler::Clicked));
    copy(nullptr);
    first(nullptr);
    EXPECT_EQ(calls, 2);
}

TEST(TDelegateTest, CallsTheBoundMethodWithArgumentsAndResult)
{
    TEvHandler handler;
    TNotifyEvent onClick(&handler, &TEvHandler::Clicked);
    onClick(&handler);
    TNotifyEvent(&handler, &TEvHandler::Inspect)(nullptr);
    EXPECT_EQ(handler.FClicks, 1);
    EXPECT_EQ(handler.FInspections, 1);

    EXPECT_EQ(TEvGetValue(&handler, &TEvHandler::Twice)(21), 42);
    Integer value = 1;
    // The argument must travel by reference: a copy made on the way would leave value at 1.
    TEvGrow(&handler, &TEvHandler::Grow)(value);
    EXPECT_EQ(value, 11);
}

TEST(TDelegateTest, UnassignedCallDoesNothing)
{
    EXPECT_NO_THROW(TNotifyEvent()(nullptr));
    // With nothing bound, the result is the zero value of the return type.
    EXPECT_EQ(TEvGetValue()(5), 0);
    EXPECT_FALSE(TNotifyEvent().Assigned());
}

TEST(TDelegateTest, ErasedMethodRoundTripsAndChecksItsSignature)
{
    TEvHandler handler;
    const TNotifyEvent onClick(&handler, &TEvHandler::Clicked);
    const TMethod method = onClick.GetMethod();
    EXPECT_TRUE(IsMethodOf(method, &handler));
    EXPECT_EQ(TNotifyEvent(method), onClick);
    TNotifyEvent{method}(nullptr);
    EXPECT_EQ(handler.FClicks, 1);

    // The signature is checked when the delegate is built, not when it is called. An empty TMethod
    // has no signature to clash and gives an unassigned delegate.
    EXPECT_TRUE(RaisesWithMessage<EInvalidCast>(
        [&] { [[maybe_unused]] const TEvGetValue wrong(method); }, "Invalid class typecast"));
    EXPECT_NO_THROW([[maybe_unused]] const TEvGetValue empty{TMethod()});
}
