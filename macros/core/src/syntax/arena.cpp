#include "syntax/arena.h"

#include <cstdlib>
#include <cstring>

#include "syntax/array.h"
#include "syntax/error.h"
#include "syntax/text.h"

namespace fastmoor::syntax {

// Blocks are at least this large; a larger request gets a block of its own.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kAlign = 16;

struct alignas(16) ArenaBlock {
  ArenaBlock* prev;
  char* end;
};

namespace {

// Standard blocks a thread keeps for reuse once their arena is done with
// them: a call that takes them again touches memory already mapped, where
// freeing and allocating them anew would fault every page in again.
constexpr std::size_t kSpareBlocks = 64;

// A thread's standing and permanent arenas and its spare blocks, freed when
// the thread ends.
struct ThreadArenas {
  Arena standing;
  Arena permanent;
  ArenaBlock* spare = nullptr;
  std::size_t spare_count = 0;
  ~ThreadArenas() {
    arena_free(&standing);
    arena_free(&permanent);
    while (spare) {
      ArenaBlock* next = spare->prev;
      std::free(spare);
      spare = next;
    }
  }
};

thread_local ThreadArenas g_thread;
thread_local Arena* g_current = nullptr;

Arena* current() { return g_current ? g_current : &g_thread.standing; }

std::size_t round_up(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// Under AddressSanitizer every allocation is a block of its own, so that a
// record read after its arena was released is reported, not silently reused.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBlockPerAllocation = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBlockPerAllocation = true;
#else
constexpr bool kBlockPerAllocation = false;
#endif
#else
constexpr bool kBlockPerAllocation = false;
#endif

void* new_block(Arena* a, std::size_t bytes) {
  std::size_t room = kBlockPerAllocation || bytes > kBlockBytes / 4 ? bytes : kBlockBytes;
  ArenaBlock* b = nullptr;
  if (room == kBlockBytes && g_thread.spare) {
    b = g_thread.spare;
    g_thread.spare = b->prev;
    --g_thread.spare_count;
  } else {
    b = static_cast<ArenaBlock*>(std::malloc(sizeof(ArenaBlock) + room));
    if (!b) internal_error("internal error: out of memory");
  }
  char* start = reinterpret_cast<char*>(b + 1);
  b->end = start + room;
  b->prev = a->head;
  a->head = b;
  a->next = start + bytes;
  a->end = b->end;
  return start;
}

// Keeps a standard block for reuse, or frees it.
void release_block(ArenaBlock* b) {
  bool standard = !kBlockPerAllocation && b->end == reinterpret_cast<char*>(b + 1) + kBlockBytes;
  if (standard && g_thread.spare_count < kSpareBlocks) {
    b->prev = g_thread.spare;
    g_thread.spare = b;
    ++g_thread.spare_count;
    return;
  }
  std::free(b);
}

}  // namespace

void* arena_alloc(std::size_t bytes) {
  Arena* a = current();
  bytes = round_up(bytes ? bytes : 1);
  if (!kBlockPerAllocation && static_cast<std::size_t>(a->end - a->next) >= bytes) {
    void* p = a->next;
    a->next += bytes;
    return p;
  }
  return new_block(a, bytes);
}

const char* arena_copy(const char* text, std::size_t len) {
  char* p = static_cast<char*>(arena_alloc(len + 1));
  if (len) std::memcpy(p, text, len);
  p[len] = '\0';
  return p;
}

Arena* arena_use(Arena* a) {
  Arena* before = current();
  g_current = a;
  return before;
}

Arena* arena_current() { return current(); }

Arena* arena_permanent() { return &g_thread.permanent; }

void arena_free(Arena* a) {
  for (ArenaBlock* b = a->head; b;) {
    ArenaBlock* prev = b->prev;
    release_block(b);
    b = prev;
  }
  *a = Arena{};
}

ArenaMark arena_mark() {
  Arena* a = current();
  return ArenaMark{a->head, a->next};
}

void arena_release(ArenaMark m) {
  Arena* a = current();
  // Blocks made after the mark go.
  while (a->head != m.head) {
    ArenaBlock* b = a->head;
    a->head = b->prev;
    release_block(b);
  }
  if (!a->head) {
    *a = Arena{};
    return;
  }
  a->next = m.next;
  a->end = a->head->end;
}


void array_grow(void** data, std::uint32_t* cap, std::uint32_t count, std::size_t size, std::size_t need) {
  std::size_t room = *cap ? std::size_t{*cap} * 2 : 4;
  if (room < need) room = need;
  if (room > 0xffffffffu / 2) internal_error("internal error: out of memory");
  void* fresh = arena_alloc(room * size);
  if (count) std::memcpy(fresh, *data, count * size);
  *data = fresh;
  *cap = static_cast<std::uint32_t>(room);
}

void TextBuilder::add(const char* s, std::size_t n) {
  // Room for the NUL that `done` writes, too.
  if (len_ + n + 1 > cap_) {
    std::size_t room = cap_ ? std::size_t{cap_} * 2 : 32;
    if (room < len_ + n + 1) room = len_ + n + 1;
    if (room > 0xffffffffu) internal_error("internal error: out of memory");
    char* fresh = static_cast<char*>(arena_alloc(room));
    if (len_) std::memcpy(fresh, data_, len_);
    data_ = fresh;
    cap_ = static_cast<std::uint32_t>(room);
  }
  if (n) std::memcpy(data_ + len_, s, n);
  len_ += static_cast<std::uint32_t>(n);
}

Text TextBuilder::done() {
  if (!data_) return Text();
  data_[len_] = '\0';
  Text t = Text::adopt(data_, len_);
  *this = TextBuilder();
  return t;
}

Text::Text(const char* s, std::size_t n) {
  if (n == 0) return;
  ptr_ = arena_copy(s, n);
  len_ = static_cast<std::uint32_t>(n);
}

}  // namespace fastmoor::syntax
