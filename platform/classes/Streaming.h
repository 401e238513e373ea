#pragma once
// Component streaming in one include: the binary stream's reader and
// writer, the form-description text, and what forms use to load their own
// description from the resources compiled into the program.
//
//   TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
//   {
//       InitInheritedComponent(this, TForm::StaticClass());   // reads "TMAINFORM"
//   }
//
// A description resource holds the text form (as kept beside the unit) or
// the binary form; both are accepted.

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/MetaClass.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"

class TStream;

// ---- roots of other forms ---------------------------------------------------

// Finds a root (a form, a data module) by name, for references such as
// "Form2.Edit1" and for the unique naming of a second instance of a form.
using TFindGlobalComponent = TComponent* (*)(const String& Name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
// The first component a registered proc finds, or nil.
TComponent* FindGlobalComponent(const String& Name);
// Sets the references to components of roots that were not there when the
// referring root was read; called after every root read. References whose
// component (or root) goes away first are dropped.
void GlobalFixupReferences();

// ---- streams ----------------------------------------------------------------

// Writes Instance (compared with Ancestor, when given) as a binary root.
void WriteComponentToStream(TStream* Stream, TComponent* Instance, TComponent* Ancestor = nullptr);
// Reads a root from the stream's position, binary or text, into Instance
// (nil: a new component of the stream's class, which must be registered).
TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance);
// The text form of Instance, for files kept beside the code and for tests.
String ComponentToText(TComponent* Instance, TComponent* Ancestor = nullptr);

// ---- resources --------------------------------------------------------------

// Reads the description resource ResName (type RCDATA) into Instance;
// false when there is no such resource.
bool InternalReadComponentRes(const String& ResName, TComponent* Instance);
// The same, raising EResNotFound "Resource %s not found" when it is missing.
TComponent* ReadComponentRes(const String& ResName, TComponent* Instance);
// Reads the descriptions of Instance's class and of its ancestors below
// RootAncestor, ancestors first, each resource named after its class
// ("TFORM1"). False when none of them has a description.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);
