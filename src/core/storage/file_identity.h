#pragma once
// What a file on disk was when the editor last read or wrote it: its size, its time and a
// hash of its bytes. When any of them differs later, another program (or another editor)
// has written the file meanwhile.

#include <cstdint>
#include <string_view>

namespace storage {

struct FileIdentity {
  bool exists = false;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t contentHash = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A fast 64-bit hash of a file's bytes (not for security: it tells changed content apart).
std::uint64_t contentHash(std::string_view bytes);

}  // namespace storage
