/*
 * Gives the grid code one set of calls for platform work: text and pointer conversions, dataset
 * access, drawing, window messages, byte buffers, type information and variants. Much of it
 * forwards to the platform after adapting argument types, limiting counts or handling null. A few
 * parts keep state. Scratch blocks live on one shared stack and must be released newest first, and
 * restore steps are queued as changes are made, then undone in reverse order. The memory stream
 * grows its block in fixed steps on the C heap.
 */
#include "grid/DoRirUDA.h"

#include "platform/db/DB.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/controls/StdCtrls/Edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

// ---- Strings ------------------------------------------------------------------------

String NlsUpperCase(const String& S)
{
    return AnsiUpperCase(S);
}

String NlsLowerCase(const String& S)
{
    return AnsiLowerCase(S);
}

Integer NlsCompareStr(const String& S1, const String& S2)
{
    return AnsiCompareStr(S1, S2);
}

Integer NlsCompareText(const String& S1, const String& S2)
{
    return AnsiCompareText(S1, S2);
}

// ---- Identity casts and small conversions ---------------------------------------------

bool IsObjectAndIntegerRefSame(const TObject* AObject, std::intptr_t IntRef)
{
    return reinterpret_cast<std::intptr_t>(AObject) == IntRef;
}

TObject* IntPtrToObject(std::intptr_t AIntPtr)
{
    return reinterpret_cast<TObject*>(AIntPtr);
}

std::intptr_t ObjectToIntPtr(const TObject* AObject)
{
    return reinterpret_cast<std::intptr_t>(AObject);
}

// Reads the integer as the address of zero-terminated text and copies that text. Zero gives an
// empty string; any other value must point to text that is still alive.
String IntPtrToString(std::intptr_t AIntPtr)
{
    const char* text = reinterpret_cast<const char*>(AIntPtr);
    return text ? String(text) : String();
}

// Keeps the 32 bits and changes only how they are read: 0xFFFFFFFF becomes -1.
LongInt ExplicitLongwordToLongInt(LongWord V)
{
    return static_cast<LongInt>(V);
}

LongInt SmallPointToInteger(TSmallPoint P)
{
    // The casts to Word stop a negative x from spreading its sign into the upper half. The point
    // (-1, 2) packs to 0x0002FFFF, and LongintToSmallPoint turns it back into (-1, 2).
    return MAKELONG(static_cast<Word>(P.x), static_cast<Word>(P.y));
}

TSmallPoint LongintToSmallPoint(LongInt V)
{
    const auto bits = static_cast<LongWord>(V);
    return TSmallPoint{static_cast<SmallInt>(LOWORD(bits)), static_cast<SmallInt>(HIWORD(bits))};
}

TRect EmptyRect()
{
    return TRect{0, 0, 0, 0};
}

// Copies up to and including the terminating zero and returns the start of Dest. Dest must have
// room for the whole text and its zero.
char16_t* WStrCopy(char16_t* Dest, const char16_t* Source)
{
    char16_t* d = Dest;
    while ((*d++ = *Source++) != u'\0') {
    }
    return Dest;
}

// Count is in 32-bit units, not bytes: a Count of 3 fills 12 bytes. Copying through memcpy means
// Dest need not be aligned, and a Count of zero or less writes nothing.
void FillDWord(void* Dest, Integer Count, LongWord Value)
{
    auto* d = static_cast<Byte*>(Dest);
    for (Integer i = 0; i < Count; ++i)
        std::memcpy(d + static_cast<std::size_t>(i) * sizeof(LongWord), &Value, sizeof(LongWord));
}

namespace {

// Scratch blocks in the order they were taken; only the newest is released.
std::vector<void*>& ScratchBlocks()
{
    static std::vector<void*> blocks;
    return blocks;
}

} // namespace

void* StackAlloc(Integer Size)
{
    // Rounds the size up to a multiple of 4, so 5 becomes 8. A negative size counts as 0, and the
    // minimum of 4 below still gives such a request a real block of its own.
    const std::size_t bytes = (static_cast<std::size_t>(std::max(Size, 0)) + 3) & ~std::size_t(3);
    void* block = std::malloc(std::max<std::size_t>(bytes, 4));
    if (!block)
        throw EOutOfMemory("Out of memory");
    ScratchBlocks().push_back(block);
    return block;
}

// Releases P only if it is the newest block; any other pointer, null included, is ignored. Blocks
// must therefore be freed in the reverse order of StackAlloc.
void StackFree(void* P)
{
    auto& blocks = ScratchBlocks();
    if (blocks.empty() || blocks.back() != P)
        return;
    blocks.pop_back();
    std::free(P);
}

// ---- Datasets -------------------------------------------------------------------------

Integer DataSetCompareBookmarks(TDataSet* DataSet, const String& Bookmark1, const String& Bookmark2)
{
    return DataSet->CompareBookmarks(Bookmark1, Bookmark2);
}

bool DataSetBookmarkValid(TDataSet* DataSet, const String& Bookmark)
{
    return DataSet->BookmarkValid(Bookmark);
}

// Follows a property that holds a data source to the dataset behind it. A wrong property type, an
// empty source or a getter that raises all give null, so callers have one case to check.
TDataSet* GetMasterDataSet(TDataSet* FDataSet, PPropInfo APropInfo)
{
    if (!FDataSet || !APropInfo || !APropInfo->PropType || APropInfo->PropType->Kind != tkClass)
        return nullptr;
    try {
        auto* source = dynamic_cast<TDataSource*>(GetObjectProp(FDataSet, APropInfo));
        return source ? source->GetDataSet() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Steps still queued here mean that the normal Run(false) was not reached, so they run as failed.
// Nothing may escape, because an exception leaving a destructor ends the program.
TRestoreStepsEh::~TRestoreStepsEh()
{
    try {
        Run(true);
    } catch (...) {
    }
}

// Undoes the steps from last to first, each told whether the work failed. One failing step does
// not stop the others. The first exception is kept and raised at the end, but only when Failed is
// false, so that it cannot hide the error already under way.
void TRestoreStepsEh::Run(bool Failed)
{
    std::exception_ptr first;
    while (!FSteps.empty()) {
        // The step leaves the list before it runs, so one that raises is not run again by the
        // destructor.
        const std::function<void(bool)> step = std::move(FSteps.back());
        FSteps.pop_back();
        try {
            step(Failed);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first && !Failed)
        std::rethrow_exception(first);
}

void DisableControlsEh(TRestoreStepsEh& Restore, TDataSet* DataSet)
{
    if (!DataSet)
        return;
    // The undo step is added only after DisableControls has succeeded, so the two calls stay
    // paired. The dataset must outlive Restore, because the step keeps a plain pointer to it.
    DataSet->DisableControls();
    Restore.Add([DataSet] { DataSet->EnableControls(); });
}

// ---- Drawing and window wrappers --------------------------------------------------------

Integer DrawTextEh(HDC hDC, const String& Text, Integer nCount, TRect& lpRect, UINT uFormat)
{
    // An nCount of -1 makes DrawText measure the zero-terminated text itself. With DT_CALCRECT
    // nothing is drawn and lpRect receives the size needed.
    return DrawText(hDC, Text.c_str(), nCount, &lpRect, uFormat);
}

Integer WindowsDrawTextEx(HDC DC, String& lpchText, Integer cchText, TRect& p4, UINT dwDTFormat,
                          const DRAWTEXTPARAMS& DTParams)
{
    // DrawTextEx wants a writable record and reports the drawn length in it. The copy takes that
    // result, so the caller's DTParams stay unchanged.
    DRAWTEXTPARAMS params = DTParams;
    return DrawTextEx(DC, lpchText.data(), cchText, &p4, dwDTFormat, &params);
}

Integer WindowsDrawTextEx(HDC DC, String& lpchText, Integer cchText, TRect& p4, UINT dwDTFormat)
{
    return DrawTextEx(DC, lpchText.data(), cchText, &p4, dwDTFormat, nullptr);
}

BOOL WindowsExtTextOut(HDC DC, Integer X, Integer Y, UINT Options, TRect& Rect, const String& Str,
                       Integer Count)
{
    // Never reads past the end of Str. Unlike DrawTextEh, a Count of -1 means no characters here,
    // not the whole text.
    const auto length = static_cast<UINT>(std::clamp<Integer>(Count, 0, Length(Str)));
    return ExtTextOut(DC, X, Y, Options, &Rect, Str.c_str(), length, nullptr);
}

UINT WindowsGetOutlineTextMetrics(HDC DC, UINT Count, OUTLINETEXTMETRIC& OTMetricStructs)
{
    return GetOutlineTextMetrics(DC, Count, &OTMetricStructs);
}

BOOL SystemParametersInfoEh(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni)
{
    return SystemParametersInfo(uiAction, uiParam, pvParam, fWinIni);
}

BOOL WindowsInvalidateRect(HWND hWnd, TRect& Rect, BOOL bErase)
{
    return InvalidateRect(hWnd, &Rect, bErase);
}

BOOL WindowsValidateRect(HWND hWnd, TRect& Rect)
{
    return ValidateRect(hWnd, &Rect);
}

BOOL WindowsScrollWindowEx(HWND hWnd, Integer dx, Integer dy, const TRect& prcScroll,
                           const TRect& prcClip, HRGN hrgnUpdate, UINT flags)
{
    // ScrollWindowEx returns the kind of region uncovered, with 0 for an error, so any other value
    // counts as success.
    return ScrollWindowEx(hWnd, dx, dy, &prcScroll, &prcClip, hrgnUpdate, nullptr, flags) != 0;
}

BOOL WindowsScrollWindow(HWND hWnd, Integer dx, Integer dy, const TRect& prcScroll,
                         const TRect& prcClip)
{
    return ScrollWindow(hWnd, dx, dy, &prcScroll, &prcClip);
}

HWND FindWindowEh(const String&, const String&)
{
    return nullptr;
}

BOOL WindowsLPtoDP(HDC DC, TRect& ARect)
{
    // Converts the two corners as separate points. They are not put back in order, so a mapping
    // that flips an axis can leave Bottom smaller than Top.
    POINT points[2] = {{ARect.Left, ARect.Top}, {ARect.Right, ARect.Bottom}};
    const BOOL result = LPtoDP(DC, points, 2);
    ARect = TRect{points[0].X, points[0].Y, points[1].X, points[1].Y};
    return result;
}

HRGN WindowsCreatePolygonRgn(const TPoint* Points, Integer Count, Integer FillMode)
{
    std::vector<POINT> copy(Points, Points + std::max(Count, 0));
    return CreatePolygonRgn(copy.data(), Count, FillMode);
}

void BitmapLoadFromResourceName(TBitmap* Bmp, HINSTANCE Instance, const String& ResName)
{
    Bmp->LoadFromResourceName(Instance, ResName);
}

HBITMAP LoadBitmapEh(HINSTANCE hInstance, Integer lpBitmapID)
{
    // The identifier itself travels in the pointer argument, as MAKEINTRESOURCE does; it is not
    // the address of a name.
    return LoadBitmap(hInstance, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(lpBitmapID)));
}

// ---- Messages ---------------------------------------------------------------------------

LRESULT SendStructMessage(HWND hWnd, UINT Msg, WPARAM wParam, void* Rec)
{
    return SendMessage(hWnd, Msg, wParam, reinterpret_cast<LPARAM>(Rec));
}

LRESULT SendTextMessage(HWND hWnd, UINT Msg, WPARAM wParam, const String& LParam)
{
    // The pointer is valid only during the call. SendMessage returns after the message has been
    // handled, which makes this sufficient; a posted message would find the text gone.
    return SendMessage(hWnd, Msg, wParam, reinterpret_cast<LPARAM>(LParam.c_str()));
}

LRESULT SendGetTextMessage(HWND hWnd, UINT Msg, WPARAM wParam, String& LParam, Integer)
{
    constexpr Integer BufferChars = 4096;
    // One extra zero so that a fetch that fills the buffer still ends in one.
    std::vector<char> buffer(BufferChars + 1, '\0');
    const Word size = BufferChars;
    // EM_GETLINE expects the buffer's size in its first word. A message that does not need it
    // simply overwrites it.
    std::memcpy(buffer.data(), &size, sizeof(size));
    const LRESULT n = SendMessage(hWnd, Msg, wParam, reinterpret_cast<LPARAM>(buffer.data()));
    // The message's result is taken as the number of characters. An error such as -1 gives empty
    // text, while the caller still receives -1 as the return value.
    const auto count = static_cast<std::size_t>(std::clamp<LRESULT>(n, 0, BufferChars));
    LParam.assign(buffer.data(), count);
    return n;
}

LRESULT MessageSendGetSel(HWND hWnd, Integer& SelStart, Integer& SelEnd)
{
    // The result of EM_GETSEL packs both positions into 16 bits each. The two variables receive
    // them in full, so positions beyond 65535 survive.
    DWORD start = 0, end = 0;
    const LRESULT result = SendMessage(hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                       reinterpret_cast<LPARAM>(&end));
    SelStart = static_cast<Integer>(start);
    SelEnd = static_cast<Integer>(end);
    return result;
}

void VarToMessage(const TMessage& VarMessage, TMessage& Message)
{
    Message = VarMessage;
}

TMessage MessageToTMessage(const TMessage& Message)
{
    return Message;
}

TMessage UnwrapMessageEh(const TMessage& Message)
{
    return Message;
}

// The mouse and key forms are plain copies of the same record, so changing the result does not
// alter the original message.
TMessage MessageToTWMMouse(const TMessage& Message)
{
    return Message;
}

TMessage MessageToTWMKey(const TMessage& Message)
{
    return Message;
}

// ---- Bytes and hexadecimal text -----------------------------------------------------------

Integer HexToBinEh(const char* Text, TBytes& Buffer, Integer Count)
{
    Buffer.clear();
    // Count is in characters, two for each byte, and an odd last one is dropped: a Count of 5
    // gives 2 bytes from 4 characters. Buffer keeps this size even when the text ends early, with
    // zeros where nothing was converted.
    const Integer bytes = std::max(Count, 0) / 2;
    Buffer.resize(static_cast<std::size_t>(bytes));
    if (!Text || bytes == 0)
        return 0;
    // The count bounds the text: never read past the characters given.
    const std::size_t available = strnlen(Text, static_cast<std::size_t>(bytes) * 2);
    return HexToBin(std::string_view(Text, available), Buffer.data(), bytes);
}

void BinToHexEh(const TBytes& Binary, String& Text, Integer Count)
{
    // Count is in bytes of Binary and is held to what the buffer contains, so the text has at most
    // two characters for each byte present.
    const Integer count = std::clamp<Integer>(Count, 0, static_cast<Integer>(Binary.size()));
    Text = BinToHex(Binary.data(), count);
}

void StreamWriteBytes(TStream* Stream, const TBytes& Buffer)
{
    if (!Buffer.empty())
        Stream->Write(Buffer.data(), static_cast<Integer>(Buffer.size()));
}

void StreamReadBytes(TStream* Stream, TBytes& Buffer, Integer Count)
{
    // The buffer is sized and zeroed before reading, so after a short read the remaining bytes are
    // 0. Its size is the number requested, not the number received.
    Buffer.assign(static_cast<std::size_t>(std::max(Count, 0)), 0);
    if (!Buffer.empty())
        Stream->Read(Buffer.data(), Count);
}

TBytes BytesOf(const String& S)
{
    // Takes the characters as stored, without converting their encoding and without a terminating
    // zero.
    return TBytes(S.begin(), S.end());
}

// ---- Type information and ownership --------------------------------------------------------

TPropListArray GetPropListAsArray(TClass ATypeInfo, const TTypeKinds& TypeKinds)
{
    if (!ATypeInfo)
        return {};
    const TPropList list = GetPropList(ATypeInfo, TypeKinds, true);
    return TPropListArray(list.begin(), list.end());
}

PTypeInfo PropInfo_getPropType(PPropInfo APropInfo)
{
    return APropInfo->PropType;
}

String PropInfo_getName(PPropInfo PropInfo)
{
    return PropInfo->Name;
}

// Used together with PropInfo_getPropType to branch on a property's kind. Both follow their
// pointer directly, so the property must have been found first.
TTypeKind PropType_getKind(PTypeInfo PropType)
{
    return PropType->Kind;
}

TPersistent* GetUltimateOwner(TPersistent* APersistent)
{
    return APersistent->GetOwner();
}

// ---- Variants ----------------------------------------------------------------------------

void VarArrayRedimEh(Variant& A, Integer HighBound)
{
    VarArrayRedim(A, HighBound);
}

// Stores only the address, as a 64-bit integer. The variant neither owns the object nor keeps it
// alive, so VariantToRefObject is valid only while the object exists.
Variant RefObjectToVariant(const TObject* Obj)
{
    return Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(Obj)));
}

TObject* VariantToRefObject(const Variant& Value)
{
    const Variant copy = Value;
    return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(copy.AsInt64()));
}

void DataVarCastAsObject(Variant& Dest, const Variant& Source)
{
    Dest = VarIsNull(Source) ? Null() : Source;
}

// ---- TFilerAccess --------------------------------------------------------------------------

TComponent* TFilerAccess::Component() const
{
    // Gives null when the wrapped object is not a component. The calls below that need a component
    // then do nothing or return null, while DefineProperties works for any persistent object.
    return dynamic_cast<TComponent*>(FPersistent);
}

void TFilerAccess::DefineProperties(TFiler* AFiler)
{
    FPersistent->DefineProperties(AFiler);
}

void TFilerAccess::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    if (TComponent* c = Component())
        c->GetChildren(Proc, Root);
}

TComponent* TFilerAccess::GetChildOwner()
{
    TComponent* c = Component();
    return c ? c->GetChildOwner() : nullptr;
}

TComponent* TFilerAccess::GetChildParent()
{
    TComponent* c = Component();
    return c ? c->GetChildParent() : nullptr;
}

void TFilerAccess::SetAncestor(bool Value)
{
    if (TComponent* c = Component())
        c->SetAncestor(Value);
}

void TFilerAccess::SetChildOrder(TComponent* Child, Integer Order)
{
    if (TComponent* c = Component())
        c->SetChildOrder(Child, Order);
}

void TFilerAccess::Updating()
{
    if (TComponent* c = Component())
        c->Updating();
}

void TFilerAccess::Updated()
{
    if (TComponent* c = Component())
        c->Updated();
}

// ---- TMemoryStreamEh -----------------------------------------------------------------------

Pointer TMemoryStreamEh::Realloc(Int64& NewCapacity)
{
    const Int64 step = Int64(FHalfMemoryDelta) * 2;
    // Leaves room for the rounding below, which adds up to step - 1 and could otherwise overflow.
    if (NewCapacity < 0 || NewCapacity > std::numeric_limits<Int64>::max() - step)
        throw EStreamError(SMemoryStreamError);
    // With a half step of 4096 the step is 8192, so a request for 10000 becomes 16384. A request
    // equal to the current size is left exact, which lets the block be trimmed to its contents.
    if (NewCapacity > 0 && NewCapacity != GetSize())
        NewCapacity = (NewCapacity + (step - 1)) / step * step; // any half-step, not only powers of two
    // Checked after the rounding, so small growth within the same step keeps the block without a
    // call to the heap.
    if (NewCapacity == GetCapacity())
        return GetMemory();
    // Freed explicitly, because what realloc does with a size of 0 depends on the C library.
    if (NewCapacity == 0) {
        std::free(GetMemory());
        return nullptr;
    }
    // The block comes from the C heap: the memory stream frees it there.
    Pointer result = std::realloc(GetMemory(), static_cast<std::size_t>(NewCapacity));
    // A failed realloc leaves the old block intact, and the stream's own pointer has not been
    // touched, so its data survives the exception.
    if (!result)
        throw EStreamError(SMemoryStreamError);
    return result;
}
