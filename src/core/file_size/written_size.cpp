#include "core/file_size/written_size.h"

#include <algorithm>
#include <cstdint>

#include "core/path_rules/path_rules.h"

namespace written_size {

namespace {

// Whole megabytes, rounded up: a text one byte over the limit must not read as the limit.
std::string megabytesUp(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  return std::to_string((bytes + kMegabyte - 1) / kMegabyte);
}

}  // namespace

std::optional<std::string> refusal(const std::string& path, std::size_t bytes, std::int64_t limit) {
  const auto most = static_cast<std::uint64_t>(std::max<std::int64_t>(limit, 0));
  const auto size = static_cast<std::uint64_t>(bytes);
  if (size <= most) return std::nullopt;
  std::string sizes = megabytesUp(size) + " MB, 최대 " + megabytesUp(most) + " MB";
  // Within one megabyte of a limit that is no whole number of them, megabytes would not tell
  // the two apart.
  if (megabytesUp(size) == megabytesUp(most))
    sizes = std::to_string(size) + " 바이트, 최대 " + std::to_string(most) + " 바이트";
  std::string text = "'";
  text += path_rules::fileName(path);
  text += "'에 쓰지 않았습니다: 파일이 너무 큽니다 (";
  text += sizes;
  text +=
      "). 이보다 큰 파일은 다시 열 수 없습니다. 이름이나 이미지 경로를 줄이거나 핀을 나누어 여러 파일로 저장하세요.";
  return text;
}

}  // namespace written_size
