#pragma once
// What the three file readers share under the fuzzer: the bytes are a file's text, read by
// the plain function of its format. Whatever the bytes:
// - the reader answers, with the pins or document or with a description of why not (no
//   crash, no exception, no empty description);
// - what it read is written again without failing and reads back to the same document,
//   apart from the number effects described at `expectedAfterReread`: a project through the
//   project file, a mini-map file through itself; a contents file through the project file,
//   and through itself within the older tool's rounding (three decimals of 10 map pixels).
// Any breach prints what broke and aborts, which the fuzzer records as a crash.

#include <cstddef>
#include <cstdint>

enum class FuzzFormat { project, contents, miniMap };

void runFuzzInput(FuzzFormat format, const std::uint8_t* data, std::size_t size);
