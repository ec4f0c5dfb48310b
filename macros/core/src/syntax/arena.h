// Memory of one macro call. Every token, node and text the core makes for a
// call is carved from one arena and released with it at once, so nothing in
// the data model has a destructor. The ABI entry gives each call its own
// arena; code that runs outside a call (tests, tools) allocates from a
// thread's standing arena, which it can roll back to a mark.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fastmoor::syntax {

struct ArenaBlock;

// A chain of blocks, the newest first; allocation bumps a pointer in it.
struct Arena {
  ArenaBlock* head = nullptr;
  char* next = nullptr;  // free room in `head`
  char* end = nullptr;
};

// A position of an arena to roll it back to.
struct ArenaMark {
  ArenaBlock* head = nullptr;
  char* next = nullptr;
};

// `bytes` of memory, aligned for any record of the core, from the current
// arena. Never null: running out of memory is an internal error.
void* arena_alloc(std::size_t bytes);
// A copy of `len` bytes of `text`, with a NUL after them.
const char* arena_copy(const char* text, std::size_t len);

// Makes `a` the thread's current arena and returns the one it replaces.
Arena* arena_use(Arena* a);
// The thread's current arena.
Arena* arena_current();
// The arena that outlives every call, for what is made once per thread
// (the lexed templates).
Arena* arena_permanent();
// Frees every block of `a`.
void arena_free(Arena* a);

// Where the current arena stands, and a return there (freeing what was
// allocated since).
ArenaMark arena_mark();
void arena_release(ArenaMark m);

}  // namespace fastmoor::syntax
