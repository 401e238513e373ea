// The global mouse object.
#include "platform/controls/Mouse.h"

TMouse* TMouseAccess::Get()
{
    static TMouse mouse;
    return &mouse;
}
