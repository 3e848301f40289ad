#pragma once
// Global memory blocks known by handle (on Windows the system's own), the way the program's packed DIBs and
// drag payloads are passed around. A handle names an entry in a process-wide
// table of byte blocks with lock counts. Handles are never reused, so a freed
// or made-up handle is refused (null / FALSE / 0) and never touches memory.
//
// Blocks do not move here: "movable" only means the address is obtained by
// locking. A block of 0 bytes gets a handle but cannot be locked. Requests
// above kGlobalAllocLimit bytes, and any allocation failure, give null; the
// functions never throw.

#include <cstddef>

#include "platform/types.h"

// The largest block a 32-bit program could ever hold in one piece.
inline constexpr std::size_t kGlobalAllocLimit = 0x7FFFFFFF;

#ifndef _WIN32

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// Address of the block, lock count + 1; null for an invalid handle or an
// empty block.
void* GlobalLock(HGLOBAL block);
// Lock count - 1. TRUE while locks remain, FALSE once none remain or when the
// handle is invalid or the block was not locked.
BOOL GlobalUnlock(HGLOBAL block);
// Frees the block whatever locks remain. Null on success, the handle when it
// names no block.
HGLOBAL GlobalFree(HGLOBAL block);
// Bytes of the block as requested; 0 for an invalid handle.
std::size_t GlobalSize(HGLOBAL block);

#endif // _WIN32
