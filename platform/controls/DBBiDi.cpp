#include "platform/controls/DBBiDi.h"

#include "platform/controls/Control.h"

bool DBUseRightToLeftAlignment(const TControl* AControl, const TField* /*AField*/)
{
    // The base answer, not the virtual one: data-aware controls answer their
    // own UseRightToLeftAlignment with this routine.
    return AControl && AControl->TControl::UseRightToLeftAlignment();
}
