#pragma once
// The root of every class of the component framework. It lives here, in the
// run-time library, so that the lists below the framework (TObjectList,
// TStrings' Objects) can hold and free objects. Class references, names and
// the rest of the object model are added by platform/classes.

class TObject {
public:
    TObject() = default;
    // Inline on purpose: the first out-of-line virtual a later layer adds
    // becomes the key function, so the vtable goes wherever that layer wants.
    virtual ~TObject() = default;
};
