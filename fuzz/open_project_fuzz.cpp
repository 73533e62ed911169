// Fuzz target: the bytes are the file that "불러오기" opens as a project.

#include <cstddef>
#include <cstdint>

#include "fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runFuzzInput(FuzzFormat::project, data, size);
  return 0;
}
