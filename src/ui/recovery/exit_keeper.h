#pragma once
// Ways out of the editor that end the process at once (the menu's 종료) skip every destructor
// and close handler. Before they end it, they call keep(): whatever was registered here puts
// the operator's work somewhere safe (the recovery copy).

#include <functional>

namespace exit_keeper {

// One keeper at a time, named by its owner so that only the owner can take it away again.
void set(const void* owner, std::function<void()> keep);
void clear(const void* owner);

// Runs the keeper, if any; never throws.
void keep();

}  // namespace exit_keeper
