#pragma once
// A set of pins by identity, for many lookups in a row: "is this pin selected?" asked of every
// pin of a document. One array with open addressing, so that filling it with 150,000 pins
// costs no allocation per pin (a node-based set costs one each).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/main_state.h"

class PinLookup {
 public:
  PinLookup() = default;
  explicit PinLookup(const PinList& pins);

  void insert(const Pin* pin);
  bool contains(const Pin* pin) const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  std::size_t slotOf(const Pin* pin) const;
  void grow();

  std::vector<const Pin*> slots_;  // nullptr: free
  std::size_t size_ = 0;
  int shift_ = 64;
};
