#include "app/process_end/process_end.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace process_end {

int finish(int status) {
#ifdef _WIN32
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(status));
#endif
  return status;
}

}  // namespace process_end
