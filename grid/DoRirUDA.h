#pragma once
// DoRirUDA: the grid library's seam towards the platform. The rest of the
// library reaches the window system, the dataset layer, type information,
// variants and streams through these routines, so a change of a platform
// signature touches only this unit. The unit keeps no state.
//
// The locale comparisons with a length limit (AnsiStringCompare,
// WideStringCompare) are the run-time library's own (platform/rtl/Strings.h)
// and are used from there.

#include "platform/classes/Classes.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

class TBitmap;
class TDataSet;
class TStream;

using TBytes = std::vector<Byte>;
using TPropListArray = std::vector<PPropInfo>;

// ---- Strings ------------------------------------------------------------------------
String NlsUpperCase(const String& S);
String NlsLowerCase(const String& S);
Integer NlsCompareStr(const String& S1, const String& S2);
Integer NlsCompareText(const String& S1, const String& S2);

// ---- Identity casts and small conversions ---------------------------------------------
// References kept in integer slots are full pointers: never truncated.
bool IsObjectAndIntegerRefSame(const TObject* AObject, std::intptr_t IntRef);
TObject* IntPtrToObject(std::intptr_t AIntPtr);
std::intptr_t ObjectToIntPtr(const TObject* AObject);
// A copy of the zero-terminated text at the address; "" for a null address.
String IntPtrToString(std::intptr_t AIntPtr);
LongInt ExplicitLongwordToLongInt(LongWord V);
LongInt SmallPointToInteger(TSmallPoint P);
TSmallPoint LongintToSmallPoint(LongInt V);
TRect EmptyRect();
char16_t* WStrCopy(char16_t* Dest, const char16_t* Source);
void FillDWord(void* Dest, Integer Count, LongWord Value);
// Scratch memory released no later than StackFree of the same block; a
// release of a block that is not the most recent one is ignored.
void* StackAlloc(Integer Size);
void StackFree(void* P);

// ---- Datasets -------------------------------------------------------------------------
Integer DataSetCompareBookmarks(TDataSet* DataSet, const String& Bookmark1,
                                const String& Bookmark2);
bool DataSetBookmarkValid(TDataSet* DataSet, const String& Bookmark);
// The dataset of the data source that a class property of DataSet holds;
// nil in every other case, and on any exception while reading.
TDataSet* GetMasterDataSet(TDataSet* FDataSet, PPropInfo APropInfo);

// The steps that put things back after a walk over a dataset (the grid's
// position, the dataset's controls, the printer's document), run in the
// reverse order of their adding, each whatever the one before did. Finish
// runs them after a normal end and then raises the first error one of them
// raised. Not finished (the walk raised), the destructor runs them and
// drops their errors: the walk's own error reaches the caller. Nothing
// leaves the destructor, so a restore that raises while another error is
// on its way (the controls enabled, a grid reading a row its dataset cannot
// filter) cannot end the program. A step that takes a bool is told whether
// the walk failed.
class TRestoreStepsEh {
public:
    TRestoreStepsEh() = default;
    ~TRestoreStepsEh();
    TRestoreStepsEh(const TRestoreStepsEh&) = delete;
    TRestoreStepsEh& operator=(const TRestoreStepsEh&) = delete;

    template <class F>
    void Add(F Step)
    {
        if constexpr (std::is_invocable_v<F, bool>)
            FSteps.emplace_back(std::move(Step));
        else
            FSteps.emplace_back([Step = std::move(Step)](bool) mutable { Step(); });
    }
    void Finish() { Run(false); }

private:
    void Run(bool Failed);

    std::vector<std::function<void(bool Failed)>> FSteps; // run from the back
};

// Disables the dataset's controls (none for nil) until the steps run.
void DisableControlsEh(TRestoreStepsEh& Restore, TDataSet* DataSet);

// ---- Drawing and window wrappers --------------------------------------------------------
Integer DrawTextEh(HDC hDC, const String& Text, Integer nCount, TRect& lpRect, UINT uFormat);
Integer WindowsDrawTextEx(HDC DC, String& lpchText, Integer cchText, TRect& p4, UINT dwDTFormat,
                          const DRAWTEXTPARAMS& DTParams);
Integer WindowsDrawTextEx(HDC DC, String& lpchText, Integer cchText, TRect& p4, UINT dwDTFormat);
BOOL WindowsExtTextOut(HDC DC, Integer X, Integer Y, UINT Options, TRect& Rect, const String& Str,
                       Integer Count);
UINT WindowsGetOutlineTextMetrics(HDC DC, UINT Count, OUTLINETEXTMETRIC& OTMetricStructs);
BOOL SystemParametersInfoEh(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
BOOL WindowsInvalidateRect(HWND hWnd, TRect& Rect, BOOL bErase);
BOOL WindowsValidateRect(HWND hWnd, TRect& Rect);
BOOL WindowsScrollWindowEx(HWND hWnd, Integer dx, Integer dy, const TRect& prcScroll,
                           const TRect& prcClip, HRGN hrgnUpdate, UINT flags);
BOOL WindowsScrollWindow(HWND hWnd, Integer dx, Integer dy, const TRect& prcScroll,
                         const TRect& prcClip);
// Windows are not found by class or title here: there is no window list
// keyed by name, so the answer is always nil.
HWND FindWindowEh(const String& ClassName, const String& WindowName);
BOOL WindowsLPtoDP(HDC DC, TRect& ARect);
HRGN WindowsCreatePolygonRgn(const TPoint* Points, Integer Count, Integer FillMode);
void BitmapLoadFromResourceName(TBitmap* Bmp, HINSTANCE Instance, const String& ResName);
HBITMAP LoadBitmapEh(HINSTANCE hInstance, Integer lpBitmapID);

// ---- Messages ---------------------------------------------------------------------------
LRESULT SendStructMessage(HWND hWnd, UINT Msg, WPARAM wParam, void* Rec);
LRESULT SendTextMessage(HWND hWnd, UINT Msg, WPARAM wParam, const String& LParam);
// Fetches a text into a fixed 4096-character buffer; BufferSize is not used.
LRESULT SendGetTextMessage(HWND hWnd, UINT Msg, WPARAM wParam, String& LParam, Integer BufferSize);
LRESULT MessageSendGetSel(HWND hWnd, Integer& SelStart, Integer& SelEnd);
void VarToMessage(const TMessage& VarMessage, TMessage& Message);
TMessage MessageToTMessage(const TMessage& Message);
TMessage UnwrapMessageEh(const TMessage& Message);
// The typed views refer to the copy the caller keeps.
TMessage MessageToTWMMouse(const TMessage& Message);
TMessage MessageToTWMKey(const TMessage& Message);

// ---- Bytes and hexadecimal text -----------------------------------------------------------
Integer HexToBinEh(const char* Text, TBytes& Buffer, Integer Count);
void BinToHexEh(const TBytes& Binary, String& Text, Integer Count);
void StreamWriteBytes(TStream* Stream, const TBytes& Buffer);
void StreamReadBytes(TStream* Stream, TBytes& Buffer, Integer Count);
TBytes BytesOf(const String& S);

// ---- Type information and ownership --------------------------------------------------------
TPropListArray GetPropListAsArray(TClass ATypeInfo, const TTypeKinds& TypeKinds);
PTypeInfo PropInfo_getPropType(PPropInfo APropInfo);
String PropInfo_getName(PPropInfo PropInfo);
TTypeKind PropType_getKind(PTypeInfo PropType);
TPersistent* GetUltimateOwner(TPersistent* APersistent);

// ---- Variants ----------------------------------------------------------------------------
void VarArrayRedimEh(Variant& A, Integer HighBound);
// The reference travels as a 64-bit integer variant so that no pointer is cut.
Variant RefObjectToVariant(const TObject* Obj);
TObject* VariantToRefObject(const Variant& Value);
void DataVarCastAsObject(Variant& Dest, const Variant& Source);

// ---- Classes -----------------------------------------------------------------------------
// Opens a persistent object's streaming operations to a filer outside its
// class. Holds the object, never owns it.
class TFilerAccess {
public:
    explicit TFilerAccess(TPersistent* APersistent) : FPersistent(APersistent) {}

    void DefineProperties(TFiler* AFiler);
    void GetChildren(TGetChildProc Proc, TComponent* Root);
    TComponent* GetChildOwner();
    TComponent* GetChildParent();
    void SetAncestor(bool Value);
    void SetChildOrder(TComponent* Child, Integer Order);
    void Updating();
    void Updated();

private:
    TComponent* Component() const;
    TPersistent* FPersistent; // borrowed
};

// A memory stream that grows in steps of twice its half step (8192 bytes).
class TMemoryStreamEh : public TMemoryStream {
public:
    TMemoryStreamEh() = default;
    Integer GetHalfMemoryDelta() const { return FHalfMemoryDelta; }
    // Takes effect at the next growth; a value below 1 is taken as 1.
    void SetHalfMemoryDelta(Integer Value) { FHalfMemoryDelta = Value < 1 ? 1 : Value; }

protected:
    Pointer Realloc(Int64& NewCapacity) override;

private:
    Integer FHalfMemoryDelta = 4096; // bytes
};
