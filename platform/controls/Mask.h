#pragma once
// TCustomMaskEdit, TMaskEdit and the edit-mask language.
//
// A mask is "<mask>;<save literals>;<blank>", the two trailing fields
// optional (save literals "1", blank '_'). In <mask>:
//
//   !   optional positions show as leading blanks (values fit from the right)
//   >   upper case from here      <   lower case      <>  case off
//   \   the next character is a literal
//   L l letter (required / optional)       A a  letter or digit
//   C c any character                      0 9  digit
//   #   digit or sign, optional
//   :   the time separator    /   the date separator    _   a space
//   anything else is a literal
//
// The edit text holds one character per position: literals, blanks and
// what was typed. Positions count UTF-16 units, as the edit's do.

#include "platform/controls/StdCtrls/Edit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

#include <memory>

STATION_DECLARE_EXCEPTION(EDBEditError, Exception);

// "Invalid input value.  Use escape key to abandon changes"
extern const char* const SMaskEditErr;
// "Invalid input value"
extern const char* const SMaskErr;

inline constexpr char MaskFieldSeparator = ';';
inline constexpr char MaskNoSave = '0';
inline constexpr char DefaultBlank = '_';

// ---- The mask language as free functions ---------------------------------------------

// The 1-based byte index of the first field separator that is not escaped,
// or -1 when the mask has none.
Integer MaskGetFldSeparator(const String& EditMask);
// False when the second field is "0": Text then leaves the literals out.
bool MaskGetMaskSave(const String& EditMask);
// The character shown for an empty position (the third field, else '_').
Char MaskGetMaskBlank(const String& EditMask);
// ':' and '/' as the locale's separators; any other character as it is.
Char MaskIntlLiteralToChar(Char IChar);
// Value (which may hold the literals already) laid over the mask, empty
// positions shown as Blank.
String PadInputLiterals(const String& EditMask, const String& Value, Char Blank);
// Value (without literals) laid into the mask's positions, literals added.
String MaskDoFormatText(const String& EditMask, const String& Value, Char Blank);
// Value formatted as the mask shows it, empty positions as spaces: a value
// with its literals when the mask saves them, else without.
String FormatMaskText(const String& EditMask, const String& Value);

// ---- TCustomMaskEdit -------------------------------------------------------------------

struct TMaskLayout;

class TCustomMaskEdit : public TCustomEdit {
    STATION_CLASS(TCustomMaskEdit, TCustomEdit)
    STATION_MESSAGES(TCustomMaskEdit)

public:
    explicit TCustomMaskEdit(TComponent* AOwner);
    ~TCustomMaskEdit() override;
    static void Publish(TPublisher<TCustomMaskEdit>& p);

    bool IsMasked() const;
    // Raises EDBEditError (after putting the caret on the first position
    // that is wrong) when the user changed the text and it does not fill
    // the mask.
    virtual void ValidateEdit();
    // The text with literals and blanks, as the window shows it.
    String GetEditText() const;
    void SetEditText(const String& Value);
    // While masked the limit is the mask's length; the value set is kept
    // for when the mask goes.
    void SetMaxLength(Integer Value);

    String GetEditMask() const { return FEditMask; }
    void SetEditMask(const String& Value);

    using TCustomEdit::SetCursor; // the mouse cursor; the mask cursor is below

protected:
    // Asked before the user's input changes masked text; false refuses.
    virtual bool EditCanModify() { return true; }
    // Esc: the text as it was when the control got the focus (or the
    // program last set it).
    virtual void Reset();
    virtual void ValidateError();
    // True when Value fills the mask; else Pos is the first bad position.
    virtual bool Validate(const String& Value, Integer& Pos);
    // The mask cursor: the character at Pos (or the next position to type
    // into) selected, as an overwriting caret.
    void SetCursor(Integer Pos);
    void CheckCursor();

    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    String GetTextValue() const override;
    void SetTextValue(const String& Value) override;
    bool IsTextStored() const;

    void CMEnter(TCMEnter& Message);
    void CMExit(TCMExit& Message);
    void CMWantSpecialKey(TCMWantSpecialKey& Message);
    void WMLButtonUp(TWMLButtonUp& Message);
    void WMCut(TMessage& Message);
    void WMPaste(TMessage& Message);
    void WMClear(TMessage& Message);

private:
    struct TMaskEditing;
    bool CanEdit();
    void InputChar(char16_t C);
    void DeleteKeys(bool Backspace);
    void ArrowKeys(Word Key);
    // Replaces positions From..To of the edit text by those of Next.
    void ApplyEdit(const WideString& Next, Integer From, Integer To);

    String FEditMask;
    std::unique_ptr<TMaskLayout> FLayout; // the parsed mask; empty when unmasked
    String FOldValue;                     // the edit text Esc returns to
    String FPendingBytes;                 // a UTF-8 character arriving byte by byte
    Integer FPlainMaxLength = 0;          // MaxLength for when there is no mask
    bool FReEnter = false;                // ValidateEdit took the focus back
    bool FExiting = false;                // inside CM_EXIT

    friend struct TMaskEditing;
};

class TMaskEdit : public TCustomMaskEdit {
    STATION_CLASS(TMaskEdit, TCustomMaskEdit)

public:
    using TCustomMaskEdit::TCustomMaskEdit;
    static void Publish(TPublisher<TMaskEdit>& p);
};
