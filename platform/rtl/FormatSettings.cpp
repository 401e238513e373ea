/*
 * Holds the process-wide settings object, constructed on the first call.
 */
#include "platform/rtl/FormatSettings.h"

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}
