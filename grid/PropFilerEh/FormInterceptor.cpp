/*
 * Collects a form's stored layout in fields and applies it in one go. The constructor fills the
 * fields from the form, the setters overwrite what the stream supplies, and Readed has to run
 * after them to scale and apply the result. The getters bypass the fields and ask the form each
 * time.
 */
#include "grid/PropFilerEh/FormInterceptor.h"

#include "platform/controls/Screen.h"
#include "platform/controls/WinUser.h"
#include "platform/rtl/Math.h"

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(TObject* ATarget)
    : TStoragePropertyInterceptor(ATarget)
{
    // Starting from the present layout lets a property absent from the stream keep its value when
    // Readed applies the whole set. The fields are set directly, so FPositionRead stays false.
    const TRect bounds = NormalBounds();
    FLeft = bounds.Left;
    FTop = bounds.Top;
    FWidth = bounds.Width();
    FHeight = bounds.Height();
    if (TCustomForm* form = Form()) {
        FPixelsPerInch = form->GetPixelsPerInch();
        FWindowState = form->GetWindowState();
        FActiveControl = form->GetActiveControl();
    }
}

void InitPropFilerEhUnit()
{
    // Registered for the base form class; descendants reach it through the ancestor walk in
    // GetInterceptorForTarget.
    RegisterReadPropertyInterceptor(TCustomForm::StaticClass(),
                                    InterceptorClassOf<TFormStoragePropertyInterceptor>());
}

void TFormStoragePropertyInterceptor::Publish(TPublisher<TFormStoragePropertyInterceptor>& p)
{
    using T = TFormStoragePropertyInterceptor;
    p.WriteOnly("ActiveControl", &T::SetActiveControl);
    STATION_PROPERTY(p, Height);
    STATION_PROPERTY(p, Left);
    p.WriteOnly("PixelsPerInch", &T::SetPixelsPerInch);
    STATION_PROPERTY(p, Top);
    STATION_PROPERTY(p, Width);
    p.WriteOnly("WindowState", &T::SetWindowState);
}

TCustomForm* TFormStoragePropertyInterceptor::Form() const
{
    return dynamic_cast<TCustomForm*>(GetTarget());
}

TRect TFormStoragePropertyInterceptor::NormalBounds() const
{
    TCustomForm* form = Form();
    if (!form)
        return TRect();
    // HandleAllocated comes first because GetHandle would otherwise create the window just to be
    // asked.
    if (form->GetWindowState() != wsNormal && form->HandleAllocated()) {
        WINDOWPLACEMENT placement;
        if (GetWindowPlacement(form->GetHandle(), &placement))
            return placement.rcNormalPosition;
    }
    return form->GetBoundsRect();
}

void TFormStoragePropertyInterceptor::SetLeft(Integer Value)
{
    FLeft = Value;
    FPositionRead = true;
}

void TFormStoragePropertyInterceptor::SetTop(Integer Value)
{
    FTop = Value;
    FPositionRead = true;
}

void TFormStoragePropertyInterceptor::Readed()
{
    TCustomForm* form = Form();
    if (!form)
        return;
    if (FPixelsPerInch >= 1) {
        const Integer screen = Screen->GetPixelsPerInch();
        // Saved at 96 and read at 144, a width of 400 becomes 600.
        FHeight = MulDiv(FHeight, screen, FPixelsPerInch);
        FLeft = MulDiv(FLeft, screen, FPixelsPerInch);
        FTop = MulDiv(FTop, screen, FPixelsPerInch);
        FWidth = MulDiv(FWidth, screen, FPixelsPerInch);
    }
    // Set before the test below, which must choose its branch by the restored state.
    form->SetWindowState(FWindowState);
    form->AssignActiveControl(FActiveControl);
    if (form->GetWindowState() != wsNormal && form->HandleAllocated()) {
        WINDOWPLACEMENT placement;
        // Fetched first so that only the normal rectangle changes and the rest of the placement is
        // written back as it was.
        GetWindowPlacement(form->GetHandle(), &placement);
        placement.rcNormalPosition = Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight);
        SetWindowPlacement(form->GetHandle(), &placement);
    } else {
        // Without a window the bounds are what it leaves when it maximizes.
        form->SetBounds(FLeft, FTop, FWidth, FHeight);
    }
    const TPosition position = form->GetPosition();
    // A form still set to centre would lose the restored position when shown. If only the size was
    // read, it stays centred.
    if ((position == poScreenCenter || position == poDesktopCenter) &&
        !form->GetComponentState().Contains(csDesigning) && FPositionRead)
        form->SetPosition(poDesigned);
}
