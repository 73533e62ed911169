#include "app/console/utf8_console.h"

#include "app/process_end/process_end.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace utf8_console {

namespace {

#ifdef _WIN32
UINT previous = 0;

void restore() {
  if (previous != 0 && previous != CP_UTF8) SetConsoleOutputCP(previous);
  previous = 0;
}
#endif

}  // namespace

Guard::Guard() {
#ifdef _WIN32
  // Zero when the process has no console (the window program started from a shortcut).
  previous = GetConsoleOutputCP();
  if (previous == 0) return;
  SetConsoleOutputCP(CP_UTF8);
  process_end::beforeEnd(&restore);
#endif
}

Guard::~Guard() {
#ifdef _WIN32
  restore();
#endif
}

}  // namespace utf8_console
