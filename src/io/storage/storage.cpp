#include "io/storage/storage.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>

#include "core/path_rules/path_rules.h"
#include "io/storage/os_file_system.h"

namespace storage {

namespace {

// Large outputs are handed over in pieces, so that a full disk stops the first piece that
// does not fit rather than one enormous call.
constexpr std::size_t kChunk = 1u << 20;

std::string megabytes(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// A name no other writer uses: the target's own name (so a stray one says what it was for)
// and a random part.
std::string temporaryPathFor(const std::string& path) {
  static std::atomic<std::uint64_t> counter{0};
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%016llx",
                static_cast<unsigned long long>(seed + 0x9E3779B97F4A7C15ULL * ++counter));
  // A long target name is cut (at a character's start) so that the temporary name still fits
  // the 255 bytes a file name may have.
  std::string shown = path_rules::fileName(path);
  if (shown.size() > 64) {
    std::size_t cut = 64;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
    shown.resize(cut);
  }
  const std::string name = std::string(Storage::kTemporaryPrefix) + shown + "." + suffix + ".tmp";
  return path_rules::join(path_rules::folderPart(path), name);
}

}  // namespace

std::string Storage::describe(const Failure& failure, std::int64_t size, std::int64_t maxBytes) {
  std::string korean;
  switch (failure.kind) {
    case FailureKind::noSpace: korean = "디스크에 남은 공간이 없습니다."; break;
    case FailureKind::io: korean = "입출력 오류가 났습니다."; break;
    case FailureKind::permission: korean = "권한이 없습니다."; break;
    case FailureKind::notFound: korean = "파일이나 폴더가 없습니다."; break;
    case FailureKind::notRegular: korean = "일반 파일이 아니어서 읽을 수 없습니다."; break;
    case FailureKind::tooLarge:
      korean = size > 0 ? "파일이 너무 큽니다 (" + megabytes(size) + " MB, 최대 " + megabytes(maxBytes) + " MB)."
                        : "파일이 너무 큽니다 (최대 " + megabytes(maxBytes) + " MB).";
      break;
    case FailureKind::other: break;
  }
  if (failure.systemText.empty()) return korean;
  if (korean.empty()) return failure.systemText;
  return korean + " (" + failure.systemText + ")";
}

std::optional<std::string> Storage::write(const std::string& path, std::string_view data, FileIdentity* written) {
  const auto fail = [&path](const std::string& reason) { return std::optional<std::string>(path + ": " + reason); };

  std::string temporary;
  FileSystem::Handle handle = 0;
  StepResult opened;
  // Another writer's temporary file of the same name is never touched: a new name instead.
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary = temporaryPathFor(path);
    opened = fs_.createNew(temporary, path, handle);
    if (!opened || fs_.status(temporary).exists == false) break;
  }
  if (opened) return fail("저장하지 못했습니다: " + describe(*opened));

  // From here on every way out removes the temporary file; the target is untouched until
  // the rename.
  const auto abandon = [&](const Failure& failure) {
    fs_.remove(temporary);
    return fail("저장하지 못했습니다: " + describe(failure));
  };

  std::size_t done = 0;
  while (done < data.size()) {
    std::size_t n = 0;
    const std::size_t piece = std::min(kChunk, data.size() - done);
    if (StepResult error = fs_.write(handle, data.data() + done, piece, n)) {
      fs_.close(handle);
      return abandon(*error);
    }
    if (n == 0) {
      // The system took nothing and said nothing: no room is the only honest reading.
      fs_.close(handle);
      return abandon(Failure{FailureKind::noSpace, {}});
    }
    done += std::min(n, piece);
  }
  if (StepResult error = fs_.flush(handle)) {
    fs_.close(handle);
    return abandon(*error);
  }
  if (StepResult error = fs_.sync(handle)) {
    fs_.close(handle);
    return abandon(*error);
  }
  if (StepResult error = fs_.close(handle)) return abandon(*error);

  // What is on the disk, not what the calls said: a short file never replaces the target.
  const FileStatus onDisk = fs_.status(temporary);
  if (!onDisk.exists || onDisk.size != static_cast<std::int64_t>(data.size())) {
    fs_.remove(temporary);
    return fail("저장하지 못했습니다: 기록된 크기가 맞지 않습니다 (" + std::to_string(onDisk.size) + " / " +
                std::to_string(data.size()) + " 바이트).");
  }
  if (StepResult error = fs_.rename(temporary, path)) return abandon(*error);

  if (written) {
    const FileStatus now = fs_.status(path);
    *written = FileIdentity{true, now.size, now.modifiedNs, contentHash(data)};
  }
  return std::nullopt;
}

ReadResult Storage::read(const std::string& path, std::int64_t maxBytes) {
  ReadResult result;
  FileStatus st;
  if (StepResult error = fs_.readAll(path, maxBytes, result.data, st)) {
    result.data.clear();
    result.data.shrink_to_fit();
    result.error = path + ": " + describe(*error, error->kind == FailureKind::tooLarge ? st.size : 0, maxBytes);
    return result;
  }
  result.ok = true;
  result.identity = FileIdentity{true, st.size, st.modifiedNs, contentHash(result.data)};
  return result;
}

FileIdentity Storage::identity(const std::string& path, std::int64_t maxBytes) {
  std::string data;
  FileStatus st;
  if (fs_.readAll(path, maxBytes, data, st)) return FileIdentity{st.exists, st.size, st.modifiedNs, 0};
  return FileIdentity{true, st.size, st.modifiedNs, contentHash(data)};
}

std::optional<std::string> Storage::move(const std::string& from, const std::string& to) {
  if (StepResult error = fs_.rename(from, to)) return from + ": " + describe(*error);
  return std::nullopt;
}

Storage& osStorage() {
  static OsFileSystem fileSystem;
  static Storage storage(fileSystem);
  return storage;
}

}  // namespace storage
