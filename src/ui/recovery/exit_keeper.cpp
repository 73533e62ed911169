#include "ui/recovery/exit_keeper.h"

namespace exit_keeper {

namespace {

const void* owner_ = nullptr;
std::function<bool()>& keeper() {
  static std::function<bool()> k;
  return k;
}

}  // namespace

void set(const void* owner, std::function<bool()> keep) {
  owner_ = owner;
  keeper() = std::move(keep);
}

void clear(const void* owner) {
  if (owner_ != owner) return;
  owner_ = nullptr;
  keeper() = nullptr;
}

bool keep() {
  if (!keeper()) return true;
  try {
    return keeper()();
  } catch (...) {
    // A keeper that throws could not keep the work: the editor stays.
    return false;
  }
}

}  // namespace exit_keeper
