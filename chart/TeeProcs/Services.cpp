/*
 * Wraps platform services for editors and applications. Option reads and writes pass through two
 * templates that open the same per-user registry key, so the public functions differ only in the
 * typed call they hand over as a lambda. The export base sends clipboard, stream and file output
 * through the virtual AsString, so a descendant that overrides only that gets all three. Both
 * translation entry points end at one global hook and do nothing while it is null.
 */
#include "chart/TeeProcs/Services.h"

#include "chart/TeeFilters.h"
#include "chart/TeeProcs/Panel.h"

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Control.h"
#include "platform/controls/ShellAPI.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/devices/Registry.h"
#include "platform/rtl/Streams.h"

TTeeTranslateHook TeeTranslateHook = nullptr;

// ---- Translation ----------------------------------------------------------------------------

void TeeTranslateControl(TControl* Control)
{
    TeeTranslateControl(Control, {});
}

void TeeTranslateControl(TControl* Control, const std::vector<TControl*>& Exclude)
{
    // The hook takes a pointer and a last index, not a count: two excluded controls give 1, an
    // empty list gives -1, and then no element may be read.
    if (TeeTranslateHook)
        TeeTranslateHook(Control, Exclude.data(), Integer(Exclude.size()) - 1);
}

void EnableControls(bool Enabled, std::initializer_list<TControl*> Controls)
{
    for (TControl* control : Controls)
        if (control)
            control->SetEnabled(Enabled);
}

// ---- A softened copy ------------------------------------------------------------------------

std::unique_ptr<TBitmap> TeeAntiAlias(TCustomTeePanel* Panel)
{
    std::unique_ptr<TBitmap> bitmap =
        Panel->TeeCreateBitmap(Panel->GetColor(), Panel->GetClientRect(), pf24bit);
    // The filter works in place, so the bitmap returned is the one the panel was drawn on.
    TSoftenFilter soften(nullptr);
    soften.Apply(bitmap.get());
    return bitmap;
}

// ---- Editor options --------------------------------------------------------------------------

namespace {

// Runs Read on the options key opened read-only; Default when the key or
// the value is not there.
template <typename T, typename R> T ReadOption(const String& Name, T Default, R Read)
{
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    // The value is looked up only once the key is open. Read runs outside this test, so an
    // exception it raises for a wrong type reaches the caller instead of turning into Default.
    if (!registry.OpenKeyReadOnly(TeeEditorOptionsKey) || !registry.ValueExists(Name))
        return Default;
    return Read(registry);
}

template <typename W> void SaveOption(W Write)
{
    // Unlike ReadOption this does not limit the access to KEY_READ, because Write needs to change
    // the key.
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(TeeEditorOptionsKey, true))
        Write(registry);
}

} // namespace

bool TeeReadBoolOption(const String& Name, bool Default)
{
    return ReadOption(Name, Default, [&](TRegistry& r) { return r.ReadBool(Name); });
}

Integer TeeReadIntegerOption(const String& Name, Integer Default)
{
    return ReadOption(Name, Default, [&](TRegistry& r) { return r.ReadInteger(Name); });
}

String TeeReadStringOption(const String& Name, const String& Default)
{
    return ReadOption(Name, Default, [&](TRegistry& r) { return r.ReadString(Name); });
}

void TeeSaveBoolOption(const String& Name, bool Value)
{
    SaveOption([&](TRegistry& r) { r.WriteBool(Name, Value); });
}

void TeeSaveIntegerOption(const String& Name, Integer Value)
{
    SaveOption([&](TRegistry& r) { r.WriteInteger(Name, Value); });
}

void TeeSaveStringOption(const String& Name, const String& Value)
{
    SaveOption([&](TRegistry& r) { r.WriteString(Name, Value); });
}

// ---- Export ------------------------------------------------------------------------------

void TTeeExportData::CopyToClipboard()
{
    Clipboard()->SetAsText(AsString());
}

void TTeeExportData::SaveToStream(TStream* Stream)
{
    // AsString returns a new string on each call, so one copy is kept to take the pointer and the
    // length from the same text.
    const String text = AsString();
    if (!text.empty())
        Stream->WriteBuffer(text.data(), Integer(text.size()));
}

void TTeeExportData::SaveToFile(const String& FileName)
{
    // Writing goes through the virtual SaveToStream, so a descendant that overrides it changes the
    // file's content as well.
    SaveStreamToFile(FileName, [this](TStream& stream) { SaveToStream(&stream); });
}

// ---- Opening documents -------------------------------------------------------------------

void TeeGotoURL(HWND Window, const String& URL)
{
    // The limit itself still passes: 255 characters are opened, 256 are not.
    if (URL.size() > TeeMaxURLLength)
        return;
    ShellExecute(Window, "open", URL.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
