/*
 * Keeps zero-filled byte blocks in one process-wide table and gives callers opaque handles to
 * them. A handle is the address of the block's record, not of its bytes, so callers reach the
 * bytes through GlobalLock. The table's mutex is held only during each call; afterwards the lock
 * count is what stops GlobalReAlloc from moving bytes a caller still points at.
 */
#include "platform/controls/GlobalMemory.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct TGlobalBlock {
    std::vector<Byte> Bytes;
    UINT Locks = 0;
};

struct TGlobalHeap {
    std::mutex Lock;
    // Owning through unique_ptr keeps each record at a fixed address when the map rehashes, which
    // the handles depend on.
    std::unordered_map<HGLOBAL, std::unique_ptr<TGlobalBlock>> Blocks;
};

TGlobalHeap& GlobalHeap()
{
    static TGlobalHeap* Heap = new TGlobalHeap; // outlives every static user
    return *Heap;
}

// The live block behind a handle, or nullptr; the heap's lock is held.
TGlobalBlock* FindGlobalBlock(TGlobalHeap& Heap, HGLOBAL Memory)
{
    auto It = Heap.Blocks.find(Memory);
    return It == Heap.Blocks.end() ? nullptr : It->second.get();
}

} // namespace

HGLOBAL GlobalAlloc(UINT Flags, SIZE_T Bytes)
{
    (void)Flags; // every block is zeroed: no stale bytes reach the clipboard
    std::unique_ptr<TGlobalBlock> Block;
    try {
        Block = std::make_unique<TGlobalBlock>();
        Block->Bytes.assign(Bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    // Taken before the move below, which leaves Block null.
    HGLOBAL Handle = Block.get();
    Heap.Blocks.emplace(Handle, std::move(Block));
    return Handle;
}

LPVOID GlobalLock(HGLOBAL Memory)
{
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    TGlobalBlock* Block = FindGlobalBlock(Heap, Memory);
    if (!Block || Block->Bytes.empty())
        return nullptr;
    ++Block->Locks;
    return Block->Bytes.data();
}

BOOL GlobalUnlock(HGLOBAL Memory)
{
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    TGlobalBlock* Block = FindGlobalBlock(Heap, Memory);
    // Stopping at zero keeps the unsigned count from wrapping. After two locks, successive unlocks
    // return TRUE, FALSE and FALSE again, so FALSE does not tell a last unlock from a surplus one.
    if (!Block || Block->Locks == 0)
        return FALSE;
    --Block->Locks;
    return Block->Locks != 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL Memory)
{
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    TGlobalBlock* Block = FindGlobalBlock(Heap, Memory);
    return Block ? Block->Bytes.size() : 0;
}

UINT GlobalFlags(HGLOBAL Memory)
{
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    TGlobalBlock* Block = FindGlobalBlock(Heap, Memory);
    return Block ? (Block->Locks & 0xFF) : 0;
}

HGLOBAL GlobalFree(HGLOBAL Memory)
{
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    // Erasing destroys the record and its bytes, so pointers from GlobalLock end here too.
    return Heap.Blocks.erase(Memory) != 0 ? nullptr : Memory;
}

HGLOBAL GlobalReAlloc(HGLOBAL Memory, SIZE_T Bytes, UINT Flags)
{
    // New bytes are always zeroed.
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    TGlobalBlock* Block = FindGlobalBlock(Heap, Memory);
    if (!Block)
        return nullptr;
    // Tested before any sizing, so Bytes is ignored with this flag.
    if (Flags & GMEM_MODIFY)
        return Memory; // only the flags change, and we keep none
    // Shrinking leaves the capacity alone: with a capacity of 100, a locked block cut to 40 can
    // grow back to 90, but not to 200.
    if (Block->Locks != 0 && Bytes > Block->Bytes.capacity())
        return nullptr; // a locked block's bytes cannot move
    try {
        Block->Bytes.resize(Bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    return Memory;
}

bool GlobalIsBlock(HGLOBAL Memory)
{
    TGlobalHeap& Heap = GlobalHeap();
    std::lock_guard<std::mutex> Guard(Heap.Lock);
    return FindGlobalBlock(Heap, Memory) != nullptr;
}
