#pragma once
// How the application's message loops run. The Qt driver waits for events
// in Qt's event loop; the test harness installs one that runs the loops on
// the virtual clock, so a modal form or Application->Run never waits for
// real time and never waits for a person.

#include "platform/rtl/System.h"

#include <functional>

class TCustomForm;

class TMessageLoopDriver {
public:
    virtual ~TMessageLoopDriver() = default;
    // Handles what is waiting (input, posted messages, due timers) without
    // waiting for more.
    virtual void ProcessMessages() = 0;
    // Handles messages until Done answers true. ModalForm: the form of a
    // modal loop, nil for Application->Run. Idle: what the loop calls when
    // it runs out of messages; false asks to be called again before waiting.
    // Exceptions from handlers must not escape; Done is checked after every
    // message.
    virtual void RunLoop(TCustomForm* ModalForm, const std::function<bool()>& Done,
                         const std::function<bool()>& Idle) = 0;
};

// Installs a driver (borrowed) and returns the one it replaces; nullptr puts
// the Qt driver back.
TMessageLoopDriver* SetMessageLoopDriver(TMessageLoopDriver* Driver);
TMessageLoopDriver& MessageLoopDriver();
