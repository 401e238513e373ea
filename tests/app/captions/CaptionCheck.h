#pragma once
// Every caption of a window whole: the check the caption tests run over
// each window the program has.
//
// A caption is what a control shows as its name: a label's, a button's, a
// check box's or a group box's caption, a tab's, a tool button's, each
// choice of a fixed drop-down list in its field, a status bar's text. Each
// control is painted alone into a bitmap while the graphics layer reports
// the runs of text it writes, so the check reads where the caption was
// drawn, how far it was kept and in which font, instead of repeating each
// control's layout. A caption offends when
//   - it is drawn cut: part of it lies outside what the control kept it to
//     (its text rectangle, its tab, its client area) or outside a window it
//     lies in, or it is not drawn as it reads (shortened, or missing);
//   - it is drawn in another font than the control's own;
//   - it runs under or over a neighbour: another control of the same parent
//     (or a child of its own) covers part of what is visible of it, except a
//     frame it sits on (a group box or panel below it).
// Widths are measured as the controls measure them: the canvas's TextWidth
// in the control's font. Every page of a page control is walked shown, and
// a control a sibling hides whole is left out.

#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

#include <vector>

struct TCaptionOffence {
    String Window;       // the window's name in the test's table
    String Control;      // the offending control's name (its parent's, and a kind, when unnamed)
    String Text;         // the caption as shown
    String Fault;        // what is wrong, with the neighbour or font it concerns
    Integer Needed;      // pixels the caption takes in the control's font
    Integer Available;   // pixels its room leaves it
    bool Height = false; // the two are heights: a neighbour below covers its foot
};

// Every offence of the shown controls under Root (Root itself included).
std::vector<TCaptionOffence> FindCaptionOffences(TWinControl* Root, const String& Window);

// One line: window, control, text, fault, needed and available width.
String DescribeCaptionOffence(const TCaptionOffence& Offence);
