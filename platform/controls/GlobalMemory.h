#pragma once
// Global memory blocks: the movable blocks the clipboard is handed data in.
// An HGLOBAL is a handle to one of our own blocks; every function checks the
// handle against the live blocks, so a stale or foreign handle fails cleanly.

#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/System.h"

#include <cstddef>

using HGLOBAL = HANDLE;
using SIZE_T = std::size_t;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block of Bytes bytes (zeroed with GMEM_ZEROINIT); nullptr when the
// memory is not there. A block of 0 bytes exists but cannot be locked.
HGLOBAL GlobalAlloc(UINT Flags, SIZE_T Bytes);
// The block's bytes and one more lock on it; nullptr for an invalid handle
// or an empty block.
LPVOID GlobalLock(HGLOBAL Memory);
// One lock less; nonzero while the block stays locked.
BOOL GlobalUnlock(HGLOBAL Memory);
// The block's size in bytes; 0 for an invalid handle.
SIZE_T GlobalSize(HGLOBAL Memory);
// The number of locks on the block (the low byte of the flags).
UINT GlobalFlags(HGLOBAL Memory);
// Frees the block: nullptr on success, the handle itself when it is invalid.
HGLOBAL GlobalFree(HGLOBAL Memory);
// A new size for the block, keeping its handle and its bytes (new bytes
// zeroed with GMEM_ZEROINIT). A locked block is resized only in place: a
// size that would move its bytes fails. nullptr on failure.
HGLOBAL GlobalReAlloc(HGLOBAL Memory, SIZE_T Bytes, UINT Flags);

// Ours, not of the window API: whether Memory is a live block.
bool GlobalIsBlock(HGLOBAL Memory);
