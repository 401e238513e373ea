/*
 * Keeps the two corners of a mouse drag and a listener list without duplicates, in which Add looks
 * a listener up before appending it.
 */
#include "chart/TeeProcs/Events.h"

#include <utility>

void TZoomPanning::Activate(Integer X, Integer Y)
{
    X0 = X1 = X;
    Y0 = Y1 = Y;
    Active = true;
}

void TZoomPanning::Check()
{
    // A drag from (50, 80) to (20, 100) becomes (20, 80) to (50, 100); X0 and Y0 may then no
    // longer be its start.
    if (X1 < X0)
        std::swap(X0, X1);
    if (Y1 < Y0)
        std::swap(Y0, Y1);
}

Integer TTeeEventListeners::IndexOf(ITeeEventListener* Listener) const
{
    return TList::IndexOf(static_cast<Pointer>(Listener));
}

Integer TTeeEventListeners::Add(ITeeEventListener* Listener)
{
    const Integer index = IndexOf(Listener);
    return index >= 0 ? index : TList::Add(static_cast<Pointer>(Listener));
}

Integer TTeeEventListeners::Remove(ITeeEventListener* Listener)
{
    return TList::Remove(static_cast<Pointer>(Listener));
}

ITeeEventListener* TTeeEventListeners::Get(Integer Index) const
{
    return static_cast<ITeeEventListener*>(TList::Get(Index));
}
