/*
 * Moves a form's controls into a scroll box over its client area, and scrolls a focused control
 * into sight when the box can show it whole.
 */
#include "app/ScreenFit.h"

TScrollBox* HoldInScrollBox(TCustomForm* Form, std::initializer_list<TControl*> Controls)
{
    auto* box = new TScrollBox(Form);
    box->SetBorderStyle(bsNone);
    box->SetParentColor(true);
    box->SetAlign(alClient);
    box->SetParent(Form);
    for (TControl* control : Controls)
        control->SetParent(box);
    return box;
}

void ScrollFocusedIntoView(TScrollBox* Box, TWinControl* Control)
{
    // A null box or control is accepted and nothing scrolls.
    if (Box && Control && Box->ContainsControl(Control) &&
        Control->GetWidth() <= Box->GetClientWidth() &&
        Control->GetHeight() <= Box->GetClientHeight())
        Box->ScrollInView(Control);
}
