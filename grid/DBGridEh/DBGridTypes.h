/*
 * Fixes the vocabulary the grid's parts share: option and permission sets, selection and mouse
 * states, markers for the values held by a column, title or footer, and the signatures of the
 * grid's events. No state lives here; the grid keeps sets of these members and tests them before
 * acting, so an edit command has to pass the edit-action set, the selection type and, if it
 * changes data, the allowed operations. Several events let a handler change the outcome through
 * reference parameters such as a colour, an alignment or a text. The last declaration rounds a row
 * height to whole text lines.
 */
#pragma once
// Option sets, enumerations and event types of the data-aware grid.

#include "grid/GridsEh.h"
#include "platform/classes/Classes.h"
#include "platform/db/DB.h"
#include "platform/graphics/Graphics.h"

// Forward declarations are enough, because the event signatures below use these classes only
// through pointers.
class TColumnEh;
class TCustomDBGridEh;
class TBMListEh;

STATION_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
             dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete,
             dgCancelOnExit, dgMultiSelect)
using TDBGridOptions = TSet<TDBGridOption, 16>;

// Eighteen members no longer fit a set of 16, hence the 32 below. The two search options differ in
// reach: dghIncSearch lets typing search only where the column cannot be edited, while
// dghPreferIncSearch also covers editable columns as long as no editor is showing or kept open.
STATION_ENUM(TDBGridEhOption, dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D,
             dghResizeWholeRightPart, dghHighlightFocus, dghClearSelection,
             dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking, dghEnterAsTab,
             dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight,
             dghDblClickOptimizeColWidth, dghDialogFind, dghRecordMoving)
using TDBGridEhOptions = TSet<TDBGridEhOption, 32>;

// Insert and append also matter for editing: with an empty dataset, update permission alone does
// not let the user type, since there is no record to update.
STATION_ENUM(TDBGridEhAllowedOperation, alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh)
using TDBGridEhAllowedOperations = TSet<TDBGridEhAllowedOperation, 8>;

// The kind of selection decides what deleting means: bookmarked records and gstAll remove records
// and need alopDeleteEh, a rectangle or columns only clear cells and need alopUpdateEh. With
// gstNon there is nothing to copy, cut or delete.
STATION_ENUM(TDBGridEhSelectionType, gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll)
// The grid's own mouse operation, beside the base grid's state.
STATION_ENUM(TDBGridEhState, dgsNormal, dgsRowSelecting, dgsColSelecting, dgsRectSelecting,
             dgsPosTracing, dgsTitleDown, dgsColSizing, dgsRowMoving)
using TDBGridEhAllowedSelections = TSet<TDBGridEhSelectionType, 8>;

// Serves both as the set of operations a grid offers and as the argument that picks one to run. A
// new member needs a case in RunDBGridEhEditAction, which ignores values it does not know, and a
// row in the action table if a standard action is to reach it.
STATION_ENUM(TDBGridEhEditAction, geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh)
using TDBGridEhEditActions = TSet<TDBGridEhEditAction, 8>;

STATION_ENUM(TScrollBarVisibleModeEh, sbAlwaysShowEh, sbNeverShowEh, sbAutoShowEh)

STATION_ENUM(TColumnsEhState, csDefault, csCustomized)

STATION_ENUM(TColumnButtonStyleEh, cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown,
             cbsAltDropDown, cbsPlus, cbsMinus, cbsAltUpDown)

STATION_ENUM(TSortMarkerEh, smNoneEh, smDownEh, smUpEh)

STATION_ENUM(TTextOrientationEh, tohHorizontal, tohVertical)

// The title defaults' own values.
STATION_ENUM(TColumnTitleDefValuesEhValue, cvdpTitleColorEh, cvdpTitleAlignmentEh)
using TColumnTitleDefValuesEhValues = TSet<TColumnTitleDefValuesEhValue, 8>;

STATION_ENUM(TFooterValueType, fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText,
             fvtRecNo)

// The properties a column may hold as its own (bit 0 first).
STATION_ENUM(TColumnEhValue, cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor,
             cvTitleCaption, cvTitleAlignment, cvTitleFont, cvTitleButton, cvTitleEndEllipsis,
             cvTitleToolTips, cvTitleOrientation, cvImeMode, cvImeName, cvWordWrap,
             cvLookupDisplayFields, cvCheckboxes, cvAlwaysShowEditButton, cvEndEllipsis,
             cvAutoDropDown, cvDblClickNextVal, cvToolTips, cvDropDownSizing,
             cvDropDownShowTitles, cvLayout, cvHighlightRequired, cvBiDiMode)
using TColumnEhValues = TSet<TColumnEhValue, 32>;

// A footer's own values.
STATION_ENUM(TColumnFooterValue, cvFooterAlignment, cvFooterFont, cvFooterColor, cvFooterToolTips)
using TColumnFooterValues = TSet<TColumnFooterValue, 8>;

using TDBGridEhClickEvent = TDelegate<void(TColumnEh* Column)>;
using TCheckTitleEhBtnEvent = TDelegate<void(TObject* Sender, Integer ACol, TColumnEh* Column,
                                             bool& Enabled)>;
using TTitleEhClickEvent = TDelegate<void(TObject* Sender, Integer ACol, TColumnEh* Column)>;
using TDrawColumnEhCellEvent =
    TDelegate<void(TObject* Sender, const TRect& Rect, Integer DataCol, TColumnEh* Column,
                   TGridDrawState State)>;
using TDrawDataCellEvent =
    TDelegate<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDrawFooterCellEvent =
    TDelegate<void(TObject* Sender, Integer DataCol, Integer Row, TColumnEh* Column,
                   const TRect& Rect, TGridDrawState State)>;
using TGetCellEhParamsEvent = TDelegate<void(TObject* Sender, TColumnEh* Column, TFont* AFont,
                                             TColor& Background, TGridDrawState State)>;
using TGetFooterParamsEvent =
    TDelegate<void(TObject* Sender, Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                   TColor& Background, TAlignment& Alignment, TGridDrawState State,
                   String& Text)>;
using TGetBtnEhParamsEvent =
    TDelegate<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background,
                   TSortMarkerEh& SortMarker, bool IsDown)>;
// Declared here because the event below passes the menu as a reference to a pointer, so a handler
// can put another menu in its place.
class TPopupMenu;
using TDBGridEhBuildIndicatorTitleMenu =
    TDelegate<void(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu)>;
using TGridMoveRecordsEventEh = TDelegate<bool(TObject* Sender, TBMListEh* BookmarkList,
                                               Integer ToRecNo, Integer TreeLevel,
                                               bool CheckOnly)>;

// Being inline, the constant can sit in a header included by many sources and still be one object.
inline constexpr const char* SInvalidFrozenColsEh = "Frozen column count cannot be negative";

// The row height that holds a whole number of text lines of TextHeight
// (plus Extra pixels): a remainder up to half a line is dropped, a larger
// one becomes one more line; at least one line.
Integer FitRowHeightToTextEh(Integer RowHeight, Integer TextHeight, Integer Extra);
