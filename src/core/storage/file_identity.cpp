#include "core/storage/file_identity.h"

#include <cstring>

namespace storage {

std::uint64_t contentHash(std::string_view bytes) {
  // Eight bytes a step, multiplied and rotated in: a project of hundreds of megabytes is
  // hashed in a fraction of the time it takes to parse it.
  constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
  constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
  std::uint64_t h = 0x27D4EB2F165667C5ULL ^ (static_cast<std::uint64_t>(bytes.size()) * kPrime1);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h ^= word * kPrime2;
    h = ((h << 31) | (h >> 33)) * kPrime1;
    p += 8;
    left -= 8;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, p, left);
  h ^= (tail + left) * kPrime2;
  h ^= h >> 29;
  h *= kPrime1;
  h ^= h >> 32;
  return h;
}

}  // namespace storage
