/*
 * Holds one end hook; finish flushes every C output stream, runs the hook, then ends the process
 * on Windows.
 */
#include "app/process_end/process_end.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace process_end {

namespace {
void (*endHook)() = nullptr;
}  // namespace

void beforeEnd(void (*hook)()) { endHook = hook; }

int finish(int status) {
  std::fflush(nullptr);
  if (endHook) endHook();
#ifdef _WIN32
  ExitProcess(static_cast<UINT>(status));
#endif
  return status;
}

}  // namespace process_end
