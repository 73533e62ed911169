#include "core/pin_lookup.h"

#include <bit>

PinLookup::PinLookup(const PinList& pins) {
  // Room for all of them at most half full: no growing on the way.
  const std::size_t slots = std::bit_ceil(pins.size() * 2 + 2);
  slots_.assign(slots, nullptr);
  shift_ = 64 - std::countr_zero(static_cast<std::uint64_t>(slots));
  for (const auto& pin : pins) insert(pin.get());
}

std::size_t PinLookup::slotOf(const Pin* pin) const {
  // Fibonacci hashing: the top bits of the address times 2^64 / golden ratio.
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pin));
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_) & mask;
  while (slots_[i] != nullptr && slots_[i] != pin) i = (i + 1) & mask;
  return i;
}

void PinLookup::grow() {
  std::vector<const Pin*> old = std::move(slots_);
  const std::size_t slots = old.empty() ? 16 : old.size() * 2;
  slots_.assign(slots, nullptr);
  shift_ = 64 - std::countr_zero(static_cast<std::uint64_t>(slots));
  for (const Pin* pin : old)
    if (pin != nullptr) slots_[slotOf(pin)] = pin;
}

void PinLookup::insert(const Pin* pin) {
  if (pin == nullptr) return;  // no list holds one
  if ((size_ + 1) * 2 > slots_.size()) grow();
  const Pin*& slot = slots_[slotOf(pin)];
  if (slot == nullptr) {
    slot = pin;
    ++size_;
  }
}

bool PinLookup::contains(const Pin* pin) const {
  if (pin == nullptr || slots_.empty()) return false;
  return slots_[slotOf(pin)] == pin;
}
