#pragma once
// The editor writes no text file it would refuse to read back: a project, an export or a
// names table larger than kMaxTextFileBytes is not written at all. Writing it would leave a
// file the next open refuses, with the editor believing the work saved.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/host.h"

namespace written_size {

// The error text for writing `bytes` to `path` when that is more than `limit`, naming the
// file, the size and the limit; nothing when the text may be written.
std::optional<std::string> refusal(const std::string& path, std::size_t bytes, std::int64_t limit = kMaxTextFileBytes);

}  // namespace written_size
