// Variant arrays: one dimension, packed values or Variants.

#include "platform/rtl/Variants.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Variants_p.h"

#include <cstring>
#include <new>
#include <stdexcept>

// The storage rule of the array in one number: a positive size means elements packed as raw bytes
// in FPacked, 0 means elements kept as Variants in FItems. Resize, Get, Put and Lock all branch on
// it. A type given a size here also needs its own read in Get, whose default case takes eight
// bytes as an Int64.
Integer VarPackedSize(TVarType elementType)
{
    switch (elementType) {
    case varShortInt:
    case varByte:
        return 1;
    case varSmallint:
    case varWord:
    case varBoolean:
        return 2; // -1 or 0, as the platform packs a Boolean element
    case varInteger:
    case varLongWord:
    case varSingle:
    case varError:
        return 4;
    case varDouble:
    case varCurrency:
    case varDate:
    case varInt64:
        return 8;
    default:
        return 0;
    }
}

namespace {

// Accepts the packed types plus the four kept as Variants. A type that passes here with size 0
// lands in FItems, so this list and VarArrayBlankElement belong together.
bool IsVarArrayElementType(TVarType type)
{
    return VarPackedSize(type) > 0 || type == varVariant || type == varOleStr ||
           type == varString || type == varDispatch;
}

// Copies the bytes out instead of casting the pointer, which would break C++ aliasing rules on a
// byte buffer. The caller has already checked that the element lies inside the buffer.
template <typename T> T VarReadPacked(const Byte* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// T sets how many bytes are overwritten, so a T wider than the element would spill into its
// neighbour. Put therefore casts to Single or names SmallInt where the value at hand is wider.
template <typename T> void VarWritePacked(Byte* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// The element a new slot of a Variant-kept array starts with.
Variant VarArrayBlankElement(TVarType elementType)
{
    // A slot that was never written must still read back as the element type: an empty text of the
    // right string kind, or a null object under the dispatch tag. For varVariant the blank is
    // Empty.
    switch (elementType) {
    case varString:
    case varOleStr:
        return VarAsType(String(), elementType);
    case varDispatch:
        return Variant(std::shared_ptr<IDispatch>());
    default:
        return Variant();
    }
}

// Both bounds are inclusive, so 1 to 5 gives 5. A high bound one below the low bound gives 0, an
// empty array; anything lower raises.
Int64 VarArrayCountOf(Integer lowBound, Integer highBound)
{
    // Widened before subtracting: the bounds -2147483648 and 2147483647 give 4294967296, which an
    // Integer could not hold.
    const Int64 count = Int64(highBound) - lowBound + 1;
    if (count < 0)
        throw EVariantArrayCreateError(SVarArrayCreate);
    return count;
}

} // namespace

// ---- TVarArray ----------------------------------------------------------------

// A copy is a new array, not locked.
TVarArray::TVarArray(const TVarArray& other)
    : FElementType(other.FElementType), FLowBound(other.FLowBound), FCount(other.FCount),
      FPacked(other.FPacked), FItems(other.FItems)
{
}

TVarArray::TVarArray(TVarType elementType, Integer lowBound, Int64 count)
    : FElementType(elementType), FLowBound(lowBound)
{
    // An unsupported type must be refused here, because VarPackedSize answers 0 for it and Resize
    // would then quietly store it as Variants. A negative count would turn into a huge size_t.
    if (!IsVarArrayElementType(elementType) || count < 0)
        throw EVariantArrayCreateError(SVarArrayCreate);
    Resize(count);
}

// Turns the caller's index into a zero-based position. With low bound 5 and 3 elements, index 7
// gives 2, while 4 and 8 raise.
Int64 TVarArray::Offset(Integer index) const
{
    const Int64 offset = Int64(index) - FLowBound;
    if (offset < 0 || offset >= FCount)
        throw EVariantBadIndexError(SVarArrayBounds);
    return offset;
}

void TVarArray::Resize(Int64 count)
{
    // Lock has handed out a pointer into the storage, and resizing may move that storage.
    if (GetLocked())
        throw EVariantArrayLockedError(SVarArrayLocked);
    const Integer size = VarPackedSize(FElementType);
    try {
        if (size > 0) {
            // Elements below the new count keep their bytes, and added ones start as zero bytes.
            FPacked.resize(static_cast<std::size_t>(count) * size);
        } else {
            FItems.resize(static_cast<std::size_t>(count), VarArrayBlankElement(FElementType));
        }
    } catch (const std::bad_alloc&) {
        throw EVariantArrayCreateError(SVarArrayCreate);
    } catch (const std::length_error&) {
        throw EVariantArrayCreateError(SVarArrayCreate);
    }
    // Set last, so a resize that raises leaves the count that Offset checks against unchanged.
    FCount = count;
}

Variant TVarArray::Get(Integer index) const
{
    const Int64 offset = Offset(index);
    const Integer size = VarPackedSize(FElementType);
    if (size == 0)
        return FItems[offset];
    const Byte* at = FPacked.data() + offset * size;
    switch (FElementType) {
    case varShortInt:
        return Variant(VarReadPacked<ShortInt>(at));
    case varByte:
        return Variant(*at);
    case varSmallint:
        return Variant(VarReadPacked<SmallInt>(at));
    case varWord:
        return Variant(VarReadPacked<Word>(at));
    case varBoolean:
        // Two bytes are stored, and a value other than 0 reads as True.
        return Variant(VarReadPacked<SmallInt>(at) != 0);
    case varInteger:
        return Variant(VarReadPacked<Integer>(at));
    case varLongWord:
        return Variant(VarReadPacked<LongWord>(at));
    case varSingle:
        return Variant(VarReadPacked<Single>(at));
    case varError:
        // Goes through VarAsError because a plain Integer would come back as a number and lose its
        // error kind.
        return VarAsError(VarReadPacked<Integer>(at));
    case varDouble:
        return Variant(VarReadPacked<Double>(at));
    case varCurrency:
        // The eight bytes are already the count of 1/10,000, so they are taken raw and not scaled
        // again.
        return Variant(Currency::FromRaw(VarReadPacked<Int64>(at)));
    case varDate:
        return VarFromDateTime(VarReadPacked<Double>(at));
    default:
        return Variant(VarReadPacked<Int64>(at)); // varInt64
    }
}

void TVarArray::Put(Integer index, const Variant& value)
{
    const Int64 offset = Offset(index);
    const Integer size = VarPackedSize(FElementType);
    // Converted before a byte is touched, so a value that does not fit, such as 300 for varByte,
    // raises and leaves the old element in place.
    const Variant converted = VarAsType(value, FElementType);
    if (size == 0) {
        FItems[offset] = converted;
        return;
    }
    Byte* at = FPacked.data() + offset * size;
    switch (FElementType) {
    case varSingle:
        VarWritePacked(at, static_cast<Single>(TVariantAccess::Float(converted)));
        break;
    case varDouble:
    case varDate:
        VarWritePacked(at, TVariantAccess::Float(converted));
        break;
    case varBoolean:
        VarWritePacked<SmallInt>(at, TVariantAccess::Int(converted) ? -1 : 0);
        break;
    default: {
        // Integer kinds, currency (raw) and error codes: the low bytes of the
        // value, which VarAsType has already range-checked.
        const Int64 raw = TVariantAccess::Int(converted);
        // For example, -2 in a varSmallint array copies the bytes FE FF, which Get reads back as
        // -2.
        std::memcpy(at, &raw, size); // little-endian
        break;
    }
    }
}

// Locks nest, and Resize is refused until every Lock has its Unlock, which keeps the returned
// pointer valid. The pointer leads to raw elements for a packed type and to Variant objects
// otherwise. Get and Put do not look at the lock.
Pointer TVarArray::Lock()
{
    ++FLockCount;
    return VarPackedSize(FElementType) > 0 ? static_cast<Pointer>(FPacked.data())
                                           : static_cast<Pointer>(FItems.data());
}

void TVarArray::Unlock()
{
    if (FLockCount == 0)
        throw EVariantInvalidOpError(SInvalidVarOp);
    --FLockCount;
}

// The span looks straight into the array's own buffer and takes no lock, so a later Resize can
// leave it dangling.
std::span<Byte> TVarArray::Bytes()
{
    if (FElementType != varByte)
        throw EVariantBadVarTypeError(SVarBadType);
    return {FPacked.data(), FPacked.size()};
}

// ---- Variant's array holder ---------------------------------------------------------

Variant::TArrayHolder::TArrayHolder() = default;
Variant::TArrayHolder::TArrayHolder(std::unique_ptr<TVarArray> array) : Array(std::move(array)) {}
Variant::TArrayHolder::TArrayHolder(TArrayHolder&&) noexcept = default;
Variant::TArrayHolder& Variant::TArrayHolder::operator=(TArrayHolder&&) noexcept = default;
Variant::TArrayHolder::~TArrayHolder() = default;

// Clones the array, so writing an element through one Variant does not change its copy. A holder
// without an array copies as one without.
Variant::TArrayHolder::TArrayHolder(const TArrayHolder& other)
    : Array(other.Array ? std::make_unique<TVarArray>(*other.Array) : nullptr)
{
}

Variant::TArrayHolder& Variant::TArrayHolder::operator=(const TArrayHolder& other)
{
    // The clone is finished before it is moved in, so a failed allocation leaves the old array.
    // The temporary selects the move assignment, which keeps this from calling itself.
    if (this != &other)
        *this = TArrayHolder(other);
    return *this;
}

Variant TVariantAccess::MakeArray(std::unique_ptr<TVarArray> array)
{
    Variant v;
    // The element type has to be read before the next line moves the array away. The pointer must
    // not be null.
    v.FType = static_cast<TVarType>(varArray | array->GetElementType());
    v.FValue = Variant::TArrayHolder(std::move(array));
    return v;
}

TVarArray& TVariantAccess::Array(Variant& v)
{
    // Guards the dereference below: the array flag in the type promises that the holder is the
    // active value.
    if (!VarIsArray(v))
        throw EVariantNotAnArrayError(SVarNotArray);
    return *std::get<Variant::TArrayHolder>(v.FValue).Array;
}

const TVarArray& TVariantAccess::Array(const Variant& v)
{
    // The cast only shares the check above; the result goes back out as const.
    return Array(const_cast<Variant&>(v));
}

// ---- The array routines --------------------------------------------------------

Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType elementType)
{
    // One low and high pair, since arrays have a single dimension.
    if (bounds.size() != 2)
        throw EVariantArrayCreateError(SVarArrayCreate);
    const Integer low = bounds.begin()[0];
    const Integer high = bounds.begin()[1];
    return TVariantAccess::MakeArray(
        std::make_unique<TVarArray>(elementType, low, VarArrayCountOf(low, high)));
}

// Builds a zero-based varVariant array. VarAsType returns a value unchanged for that type, so the
// elements keep their own kinds, nested arrays included.
Variant VarArrayOf(std::span<const Variant> values)
{
    auto array = std::make_unique<TVarArray>(varVariant, 0, Int64(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        array->Put(static_cast<Integer>(i), values[i]);
    return TVariantAccess::MakeArray(std::move(array));
}

Variant VarArrayOf(std::initializer_list<Variant> values)
{
    return VarArrayOf(std::span<const Variant>(values.begin(), values.size()));
}

Variant VarArrayOfBytes(std::span<const Byte> bytes)
{
    auto array = std::make_unique<TVarArray>(varByte, 0, Int64(bytes.size()));
    // The data pointer of an empty span may be null, which memcpy does not allow even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(array->Bytes().data(), bytes.data(), bytes.size());
    return TVariantAccess::MakeArray(std::move(array));
}

// Answers 0 for a value that is not an array, where the bound routines below raise.
Integer VarArrayDimCount(const Variant& v)
{
    return VarIsArray(v) ? 1 : 0;
}

Integer VarArrayLowBound(const Variant& v, Integer dim)
{
    const TVarArray& array = TVariantAccess::Array(v);
    // Dimensions count from 1. The array check comes first, so a plain value raises the
    // not-an-array error whatever dim is.
    if (dim != 1)
        throw EVariantBadIndexError(SVarArrayBounds);
    return array.GetLowBound();
}

Integer VarArrayHighBound(const Variant& v, Integer dim)
{
    const TVarArray& array = TVariantAccess::Array(v);
    if (dim != 1)
        throw EVariantBadIndexError(SVarArrayBounds);
    return array.GetHighBound();
}

// Moves the upper end and keeps the low bound: an array from 1 redimensioned to 5 has 5 elements.
// A locked array raises.
void VarArrayRedim(Variant& v, Integer highBound)
{
    TVarArray& array = TVariantAccess::Array(v);
    array.Resize(VarArrayCountOf(array.GetLowBound(), highBound));
}

Variant VarArrayGet(const Variant& v, Integer index)
{
    return TVariantAccess::Array(v).Get(index);
}

void VarArrayPut(Variant& v, const Variant& value, Integer index)
{
    TVariantAccess::Array(v).Put(index, value);
}

Variant Variant::GetElement(Integer index) const
{
    return VarArrayGet(*this, index);
}
void Variant::PutElement(Integer index, const Variant& value)
{
    VarArrayPut(*this, value, index);
}

// The pointer belongs to the array inside this very Variant; a copy of the Variant has storage of
// its own and starts unlocked.
Pointer VarArrayLock(Variant& v)
{
    return TVariantAccess::Array(v).Lock();
}
void VarArrayUnlock(Variant& v)
{
    TVariantAccess::Array(v).Unlock();
}

std::span<Byte> VarArrayBytes(Variant& v)
{
    return TVariantAccess::Array(v).Bytes();
}

std::span<const Byte> VarArrayBytes(const Variant& v)
{
    return TVariantAccess::Array(const_cast<Variant&>(v)).Bytes();
}
