// Fuzz target: the bytes are the file that "가져오기 (미니맵)" imports.

#include <cstddef>
#include <cstdint>

#include "fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runFuzzInput(FuzzFormat::miniMap, data, size);
  return 0;
}
