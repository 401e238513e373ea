#pragma once
// Helpers shared by the tests of the component framework.

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

// Runs `action` and checks that it raises E with exactly `message`.
template <class E, class F>
::testing::AssertionResult RaisesWithMessage(F action, const String& message)
{
    try {
        action();
    } catch (const E& e) {
        if (e.GetMessage() == message)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "message was \"" << e.GetMessage() << "\"";
    } catch (const Exception& e) {
        return ::testing::AssertionFailure()
               << "raised " << e.ClassName() << " \"" << e.GetMessage() << "\"";
    }
    return ::testing::AssertionFailure() << "nothing raised";
}
