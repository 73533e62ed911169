#pragma once
// Pins by identity, for many lookups in a row: "is this pin selected?" asked of every pin of a
// document, "what replaces this pin?" asked of every pin of both lists. One array with open
// addressing, so that filling it with 150,000 pins costs no allocation per pin (a node-based
// set costs one each). Each pin carries a number of the caller's (a position, say).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/main_state.h"

class PinLookup {
 public:
  static constexpr std::uint32_t npos = UINT32_MAX;

  PinLookup() = default;
  // The pins of the list, each with its first position in it.
  explicit PinLookup(const PinList& pins);

  // Room for `count` pins without growing on the way.
  void reserve(std::size_t count);
  // Adds the pin with its number unless it is there already (the first number stays); a null
  // pin is never added. True when added.
  bool insert(const Pin* pin, std::uint32_t number = 0);
  bool contains(const Pin* pin) const { return find(pin) != npos; }
  // The number the pin was added with, or npos when it was not.
  std::uint32_t find(const Pin* pin) const;
  // Asks for the memory where the pin's entry lies, for a lookup or insert a little later:
  // a loop over many pins asks a few pins ahead, so that its lookups do not wait for memory
  // one after the other.
  void prefetch(const Pin* pin) const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  struct Slot {
    const Pin* pin = nullptr;  // nullptr: free
    std::uint32_t number = 0;
  };
  std::size_t homeOf(const Pin* pin) const;  // where the search for the pin starts
  std::size_t slotOf(const Pin* pin) const;
  void rehash(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  int shift_ = 64;
};
