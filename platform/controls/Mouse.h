#pragma once
// TMouse: the global `Mouse`, the program's settings for dragging with the
// mouse. DragImmediate: a drag begun from a press starts at once; off, it
// waits until the mouse has moved DragThreshold pixels (either axis) with
// the button down. BeginDrag with a negative threshold takes this one.

#include "platform/rtl/System.h"

class TMouse {
public:
    bool GetDragImmediate() const { return FDragImmediate; }
    void SetDragImmediate(bool Value) { FDragImmediate = Value; }
    Integer GetDragThreshold() const { return FDragThreshold; }
    // At least 0.
    void SetDragThreshold(Integer Value) { FDragThreshold = Value < 0 ? 0 : Value; }

private:
    bool FDragImmediate = true;
    Integer FDragThreshold = 5;
};

// The global mouse object, made on first use.
class TMouseAccess {
public:
    TMouse* operator->() const { return Get(); }
    TMouse& operator*() const { return *Get(); }
    static TMouse* Get();
};
inline constexpr TMouseAccess Mouse{};
