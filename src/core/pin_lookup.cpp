#include "core/pin_lookup.h"

#include <bit>
#include <stdexcept>

#include "core/prefetch.h"

PinLookup::PinLookup(const PinList& pins) {
  if (pins.size() >= npos) throw std::length_error("too many pins for one lookup");
  reserve(pins.size());
  // The slots of consecutive pins lie anywhere in a large array: each is asked for a few pins
  // ahead, so that the inserts do not wait for memory one after the other.
  constexpr std::size_t kAhead = memory_ahead::kAhead;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    if (i + kAhead < pins.size()) prefetch(pins[i + kAhead].get());
    insert(pins[i].get(), static_cast<std::uint32_t>(i));
  }
}

void PinLookup::prefetch(const Pin* pin) const {
  if (!slots_.empty()) memory_ahead::prefetch(&slots_[homeOf(pin)]);
}

void PinLookup::reserve(std::size_t count) {
  // At most half full: probes stay short.
  const std::size_t slots = std::bit_ceil(count * 2 + 2);
  if (slots > slots_.size()) rehash(slots);
}

std::size_t PinLookup::homeOf(const Pin* pin) const {
  // Fibonacci hashing: the top bits of the address times 2^64 / golden ratio.
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pin));
  return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_) & (slots_.size() - 1);
}

std::size_t PinLookup::slotOf(const Pin* pin) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = homeOf(pin);
  while (slots_[i].pin != nullptr && slots_[i].pin != pin) i = (i + 1) & mask;
  return i;
}

void PinLookup::rehash(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  shift_ = 64 - std::countr_zero(static_cast<std::uint64_t>(slots));
  for (const Slot& s : old)
    if (s.pin != nullptr) slots_[slotOf(s.pin)] = s;
}

bool PinLookup::insert(const Pin* pin, std::uint32_t number) {
  if (pin == nullptr) return false;  // no list holds one
  if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
  Slot& slot = slots_[slotOf(pin)];
  if (slot.pin != nullptr) return false;
  slot = Slot{pin, number};
  ++size_;
  return true;
}

std::uint32_t PinLookup::find(const Pin* pin) const {
  if (pin == nullptr || slots_.empty()) return npos;
  const Slot& slot = slots_[slotOf(pin)];
  return slot.pin == pin ? slot.number : npos;
}
