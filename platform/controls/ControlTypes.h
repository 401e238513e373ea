#pragma once
// The enumerations, sets, records and event types shared by the controls.

#include "platform/classes/Events.h"
#include "platform/classes/Published.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/System.h"

class TControl;
class TWinControl;
class TDragObject;

STATION_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TSet<TShiftStateItem, 8>;

STATION_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
STATION_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
using TAlignSet = TSet<TAlign, 8>;
STATION_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = TSet<TAnchorKind, 8>;
inline const TAnchors AnchorAlign[] = {{akLeft, akTop},                    // alNone
                                       {akLeft, akTop, akRight},           // alTop
                                       {akLeft, akRight, akBottom},        // alBottom
                                       {akLeft, akTop, akBottom},          // alLeft
                                       {akRight, akTop, akBottom},         // alRight
                                       {akLeft, akTop, akRight, akBottom}, // alClient
                                       {akLeft, akTop}};                   // alCustom

STATION_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive,
             csClickEvents, csFramed, csSetCaption, csOpaque, csDoubleClicks, csFixedWidth,
             csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents, csDisplayDragImage,
             csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground)
using TControlStyle = TSet<TControlStyleItem, 32>;

// csLButtonDown: the left button went down on the control and is held;
// csClicked: a press that can become a click; csPaintCopy: painting a copy
// (a grid row's image), not the live control; csCustomPaint: the control
// paints itself through PaintHandler; csCreating: the window is being made.
STATION_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState,
             csAlignmentNeeded, csFocusing, csCreating, csPaintCopy, csCustomPaint,
             csDestroyingHandle, csDocking)
using TControlState = TSet<TControlStateItem, 16>;

STATION_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign,
             bdRightToLeftReadingOnly)
STATION_ENUM(TDragMode, dmManual, dmAutomatic)
STATION_ENUM(TDragKind, dkDrag, dkDock)
STATION_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)
STATION_ENUM(TDragMessage, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel,
             dmFindTarget)
STATION_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
STATION_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
STATION_ENUM(TBevelEdge, beLeft, beTop, beRight, beBottom)
using TBevelEdges = TSet<TBevelEdge, 8>;
using TBevelWidth = Integer; // 1 .. MaxInt
using TBorderWidth = Integer;
// A form's frame; the controls that have a border use bsNone and bsSingle.
STATION_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;
STATION_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
STATION_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata,
             imKata, imChinese, imSHanguel, imHanguel)

// ---- Cursors ----------------------------------------------------------------
// An index into the screen's cursor table: the negative ones are built in,
// positive ones are the program's own (SetCursorTableEntry).
using TCursor = SmallInt;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crSize = -22;

// ---- Records -------------------------------------------------------------------

// What CreateParams fills before a window is made.
struct TCreateParams {
    String Caption;
    DWORD Style = 0;   // WS_*
    DWORD ExStyle = 0; // WS_EX_*
    Integer X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    struct {
        DWORD style = 0; // CS_*
        HCURSOR hCursor = nullptr;
        TColor hbrBackground = clNone; // clNone: no background erasing
    } WindowClass;
    String WinClassName; // the control's class name unless changed
};

// What a hint window shows, filled by the hint logic and adjusted by the
// control's CM_HINTSHOW handler.
struct THintInfo {
    TControl* HintControl = nullptr;
    TClass HintWindowClass = nullptr; // a THintWindow class
    TPoint HintPos;                   // screen, the hint window's top-left
    Integer HintMaxWidth = 0;         // pixels
    TColor HintColor = clInfoBk;
    TRect CursorRect;          // client of HintControl: leaving it ends the hint
    TPoint CursorPos;          // client of HintControl
    Integer ReshowTimeout = 0; // ms: show again after this (0: never)
    Integer HideTimeout = 0;   // ms; 0: the application's HintHidePause
    String HintStr;
    void* HintData = nullptr; // passed to CalcHintRect / ActivateHintData
};
using PHintInfo = THintInfo*;

// CM_DRAG's parameter.
struct TDragRec {
    TPoint Pos; // screen
    TDragObject* Source = nullptr;
    void* Target = nullptr; // the control under the cursor (dmFindTarget answers it)
    bool Docking = false;
};

// ---- Events ------------------------------------------------------------------------
using TMouseEvent =
    TDelegate<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = TDelegate<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = TDelegate<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TDelegate<void(TObject* Sender, Char& Key)>;
using TMouseWheelEvent = TDelegate<void(TObject* Sender, TShiftState Shift, Integer WheelDelta,
                                        TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    TDelegate<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = TDelegate<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TDragOverEvent = TDelegate<void(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                      TDragState State, bool& Accept)>;
using TDragDropEvent = TDelegate<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = TDelegate<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TDelegate<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TCanResizeEvent =
    TDelegate<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;

// ---- Conversions ------------------------------------------------------------------------
// The shift state of a key message's KeyData (Alt from bit 29) and the
// keyboard state of the moment.
TShiftState KeyDataToShiftState(LongInt KeyData);
// The shift state of a mouse message's key flags (MK_*), Alt from the
// keyboard state.
TShiftState KeysToShiftState(Word Keys);
// The TShiftState bits as a word (CM_MOUSEWHEEL) and back.
Word ShiftStateToWord(TShiftState Shift);
TShiftState WordToShiftState(Word Value);
