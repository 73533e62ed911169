#pragma once
// Ways out of the editor that end the process at once (the menu's 종료) skip every destructor
// and close handler. Before they end it, they call keep(): whatever was registered here puts
// the operator's work somewhere safe (the recovery copy) and answers whether the process may
// end (false: the operator chose to stay, since the work could not be kept).

#include <functional>

namespace exit_keeper {

// One keeper at a time, named by its owner so that only the owner can take it away again.
void set(const void* owner, std::function<bool()> keep);
void clear(const void* owner);

// Runs the keeper, if any; never throws. True: end now.
bool keep();

}  // namespace exit_keeper
