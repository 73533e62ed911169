#pragma once
// What reading or writing a file's text gives: the value, or why not, in the words the error
// dialog and the command line show. The file formats never throw at their callers.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/json_io.h"

namespace project_io {

template <typename T>
struct Outcome {
  std::optional<T> value;
  std::string error;  // when there is no value

  bool ok() const { return value.has_value(); }
};

// Runs `work`, which throws on failure, and hands back its value or the failure's description.
template <typename Work>
auto attempt(Work&& work) -> Outcome<decltype(work())> {
  try {
    return {std::forward<Work>(work)(), {}};
  } catch (const std::exception& e) {
    return {std::nullopt, describeFailure(e)};
  }
}

}  // namespace project_io
