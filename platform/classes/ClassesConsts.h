#pragma once
// Message texts of the component framework. Texts with %s or %d are format
// strings for `Format`. The property texts (SUnknownProperty,
// SInvalidPropertyValue ...) are shared with the stream reader and live in
// StreamingConsts.h.

#include "platform/classes/StreamingConsts.h"

inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SDuplicateClass = "A class named %s already exists";
inline constexpr const char* SDuplicateName = "A component named %s already exists";
inline constexpr const char* SInvalidName = "'%s' is not a valid component name";
inline constexpr const char* SCannotCreateClass = "Cannot create an instance of class %s";
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SInvalidGUID = "'%s' is not a valid GUID value";
inline constexpr const char* SWriteOnlyProperty = "Property %s is write-only";
inline constexpr const char* SPropertyNotOfClass = "Property %s does not belong to class %s";
