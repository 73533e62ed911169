#include "ui/recovery/exit_keeper.h"

namespace exit_keeper {

namespace {

const void* owner_ = nullptr;
std::function<void()>& keeper() {
  static std::function<void()> k;
  return k;
}

}  // namespace

void set(const void* owner, std::function<void()> keep) {
  owner_ = owner;
  keeper() = std::move(keep);
}

void clear(const void* owner) {
  if (owner_ != owner) return;
  owner_ = nullptr;
  keeper() = nullptr;
}

void keep() {
  if (!keeper()) return;
  try {
    keeper()();
  } catch (...) {
    // The process ends right after; a failed copy must not keep it from ending.
  }
}

}  // namespace exit_keeper
