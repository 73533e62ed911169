#pragma once
// Asks for memory that a loop reads a little later. The records of a large document lie
// scattered over the heap, and a loop over 150,000 of them otherwise waits for each in turn;
// asking a few records ahead lets the waits overlap. Changes no result.

namespace memory_ahead {

inline void prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// How far ahead the loops ask: far enough for the memory to arrive, near enough to stay cached.
inline constexpr unsigned kAhead = 8;

}  // namespace memory_ahead
