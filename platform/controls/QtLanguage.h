#pragma once
// The language of Qt's own texts: the file dialogs' labels and buttons and
// the message boxes' buttons, from the translations Qt installs beside its
// libraries.
//
//   SetQtLanguage("zh_CN");   // Chinese where Qt's translations are there
//   SetQtLanguage("");        // Qt's English again

#include "platform/rtl/System.h"

// Puts Qt's translations for Locale ("zh_CN") in force, in place of any
// before; "" takes them away. Answers whether they were found: without
// them (the system lacks Qt's translation files) Qt's texts stay English.
bool SetQtLanguage(const String& Locale);

// A standard button's English text ("OK", "Cancel", "&Yes", "&Abort") in
// the language in force: Qt's own translation of it, or Text itself where
// Qt has none.
String QtButtonText(const char* Text);
