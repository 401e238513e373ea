/*
 * Defines the engine's adjustable limits and its small helpers for messages, line counts and
 * assertions.
 */
#include "chart/TeEngine/Types.h"

#include "platform/controls/MsgBox.h"

Integer TeeDefaultCapacity = 1000;
double MinAxisIncrement = 1e-12;
double MinAxisRange = 1e-10;
Integer AxisPixelLimit = 32767;

void ShowMessageUser(const String& Text)
{
    MessageBox(nullptr, Text, "", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

Integer TeeNumTextLines(const String& Text)
{
    Integer lines = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < Text.size(); ++i)
        if (Text[i] == TeeLineSeparator) {
            ++lines;
            start = i + 1;
        }
    // With '\r' as separator, "a\rb" gives 2 lines, "a\r" gives 1 and empty text gives 0.
    return start < Text.size() ? lines + 1 : lines;
}

void TeeEngineAssertion(const String& Message, Integer Line)
{
    throw EAssertionFailed(Message, "TeEngine", Line);
}
