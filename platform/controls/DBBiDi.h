#pragma once
// Right-to-left alignment of a data-aware control. A system with a
// Middle-East locale would align by the field too; this platform has none,
// so the control's own BiDiMode decides.

class TControl;
class TField;

// False for a nil control. Answers the base TControl rule, so a control may
// answer its own UseRightToLeftAlignment with it.
bool DBUseRightToLeftAlignment(const TControl* AControl, const TField* AField);
