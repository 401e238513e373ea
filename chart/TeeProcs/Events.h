#pragma once
// What a panel tells other objects, and the rectangle of a mouse drag.
//
// A panel broadcasts TTeeEvent objects (mouse, 3D view switched) to its
// listeners. The listener list holds plain interface references: it neither
// owns nor counts them, so a listener removes itself before it goes away.

#include "platform/classes/Interfaces.h"
#include "platform/classes/Persistent.h"
#include "platform/controls/ControlTypes.h"
#include "platform/rtl/Lists.h"

class TCustomTeePanel;

// The corners of a mouse zoom or pan in progress.
class TZoomPanning : public TPersistent {
    STATION_CLASS(TZoomPanning, TPersistent)

public:
    // Starts a drag at X, Y: both corners there.
    void Activate(Integer X, Integer Y);
    // Orders the corners so that (X0, Y0) is the top-left one.
    void Check();

    bool Active = false;
    Integer X0 = 0; // where the drag started
    Integer Y0 = 0;
    Integer X1 = 0; // the moving corner
    Integer Y1 = 0;
};

class TTeeEvent : public TObject {
    STATION_CLASS(TTeeEvent, TObject)

public:
    TCustomTeePanel* Sender = nullptr; // the panel that broadcasts it
};

STATION_ENUM(TTeeMouseEventKind, meDown, meUp, meMove)

class TTeeMouseEvent : public TTeeEvent {
    STATION_CLASS(TTeeMouseEvent, TTeeEvent)

public:
    TTeeMouseEventKind Event = meDown;
    TMouseButton Button = mbLeft;
    TShiftState Shift;
    Integer X = 0;
    Integer Y = 0;
};

// The panel's 3D view was switched.
class TTeeView3DEvent : public TTeeEvent {
    STATION_CLASS(TTeeView3DEvent, TTeeEvent)
};

class ITeeEventListener : public virtual IInterface {
public:
    STATION_INTERFACE_ID("{8A6E2C31-5B0D-4E7A-9C42-1F3D6B8E0A57}")
    virtual void TeeEvent(TTeeEvent* Event) = 0;
};

// A panel's listeners, each at most once, in the order added.
class TTeeEventListeners : public TList {
public:
    // The index of Listener, appended when it was not there yet.
    Integer Add(ITeeEventListener* Listener);
    // Its former index, or -1 when it was not there.
    Integer Remove(ITeeEventListener* Listener);
    Integer IndexOf(ITeeEventListener* Listener) const;
    ITeeEventListener* Get(Integer Index) const;
    Integer Count() const { return GetCount(); }
};
