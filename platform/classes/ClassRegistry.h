#pragma once
// The class registry: classes found by name when a stream names them.
//
// RegisterClass also registers the class's ancestors up to TPersistent.
// Classes fall into groups (StartClassGroup, GroupDescendentsWith); a class
// joins the group of its nearest ancestor that heads or is grouped with one.
// GetClass searches the default group (TPersistent's) and the group made
// active by ActivateClassGroup. Names compare ASCII case-insensitively.

#include "platform/classes/Persistent.h"
#include "platform/rtl/Exceptions.h"

#include <initializer_list>

STATION_DECLARE_EXCEPTION(EClassNotFound, EFilerError);

// EFilerError "A class named %s already exists" when another class of that
// name is registered; registering a class again does nothing.
void RegisterClass(TPersistentClass AClass);
void RegisterClasses(std::initializer_list<TPersistentClass> AClasses);
void UnRegisterClass(TPersistentClass AClass);
void UnRegisterClasses(std::initializer_list<TPersistentClass> AClasses);

// nil when no registered class has that name.
TPersistentClass GetClass(const String& AClassName);
// EClassNotFound "Class %s not found" when no registered class has that name.
TPersistentClass FindClass(const String& AClassName);

// Starts a group headed by AClass (nothing when it already heads one).
void StartClassGroup(TPersistentClass AClass);
// Descendants of AClass registered from now on join AClassGroup's group.
void GroupDescendentsWith(TPersistentClass AClass, TPersistentClass AClassGroup);
// Makes the group of AClass the active one; returns the class that was
// activated before (nil at first).
TPersistentClass ActivateClassGroup(TPersistentClass AClass);
// The head of the group AClass belongs to.
TPersistentClass ClassGroupOf(TPersistentClass AClass);

template <class T> void RegisterClass()
{
    static_assert(std::is_base_of_v<TPersistent, T>, "only persistent classes are registered");
    RegisterClass(T::StaticClass());
}
