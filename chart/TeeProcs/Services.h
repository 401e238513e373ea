#pragma once
// The panel unit's services for editors and applications: the translation
// hook, enabling controls together, a softened copy of a chart, editor
// options kept in the registry, a base for exporting chart data as text,
// and opening a document or address with the desktop's program.

#include "platform/classes/Persistent.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/System.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TBitmap;
class TControl;
class TCustomTeePanel;
class TStream;

// ---- Translation ----------------------------------------------------------------------------

// Translates a dialog's texts: (control, controls to leave alone, index of
// the last of them, -1 for none). Unset at start-up; the library never sets it.
using TTeeTranslateHook = void (*)(TControl* Control, TControl* const* Exclude,
                                   Integer ExcludeHigh);
extern TTeeTranslateHook TeeTranslateHook;

// Calls the hook when it is set.
void TeeTranslateControl(TControl* Control);
void TeeTranslateControl(TControl* Control, const std::vector<TControl*>& Exclude);

// Enabled of every control listed that is not nil.
void EnableControls(bool Enabled, std::initializer_list<TControl*> Controls);

// ---- A softened copy ------------------------------------------------------------------------

// A 24-bit bitmap of the panel's client area, drawn on the panel's colour
// and passed once through the soften filter; the caller's.
std::unique_ptr<TBitmap> TeeAntiAlias(TCustomTeePanel* Panel);

// ---- Editor options --------------------------------------------------------------------------

// The registry key of the editor options, under HKEY_CURRENT_USER.
inline constexpr const char* TeeEditorOptionsKey = "Software\\Station\\Chart\\Editor";

// Read with the key opened read-only: a missing key or value gives Default;
// a value of another type raises ERegistryException.
bool TeeReadBoolOption(const String& Name, bool Default);
Integer TeeReadIntegerOption(const String& Name, Integer Default);
String TeeReadStringOption(const String& Name, const String& Default);
// Written with the key created when missing; nothing when it cannot be
// opened. Booleans are stored as the integers 0 and 1.
void TeeSaveBoolOption(const String& Name, bool Value);
void TeeSaveIntegerOption(const String& Name, Integer Value);
void TeeSaveStringOption(const String& Name, const String& Value);

// ---- Export ------------------------------------------------------------------------------

// Chart data as text; this base exports nothing.
class TTeeExportData : public TPersistent {
    STATION_CLASS(TTeeExportData, TPersistent)

public:
    virtual String AsString() { return String(); }
    // The clipboard's text becomes AsString.
    virtual void CopyToClipboard();
    // AsString's bytes at the stream's position: no terminator, no length.
    virtual void SaveToStream(TStream* Stream);
    // Creates (replaces) the file and saves into it; EFCreateError when it
    // cannot be made.
    virtual void SaveToFile(const String& FileName);
};

// ---- Opening documents -------------------------------------------------------------------

// The longest address TeeGotoURL hands to the shell.
inline constexpr std::size_t TeeMaxURLLength = 255;

// Asks the shell to "open" URL (a file, document or web address) with
// Window as owner, shown normally; the result is not examined. An address
// longer than TeeMaxURLLength is refused: nothing is opened.
void TeeGotoURL(HWND Window, const String& URL);
