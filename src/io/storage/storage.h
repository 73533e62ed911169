#pragma once
// The one way pinmap writes and reads a whole file. Every file the editor, the command line
// and the recovery store write goes through write(): a temporary file in the target's
// folder, every write, the flush, the sync and the close checked, the size on disk checked
// against the size meant, and only then the rename over the target. Any failure removes the
// temporary file, leaves the old file as it was and says why, in Korean with the system's
// own words. read() accepts regular files of a bounded size only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/host.h"
#include "core/storage/file_identity.h"
#include "core/storage/file_system.h"

namespace storage {

class Storage {
 public:
  explicit Storage(FileSystem& fileSystem) : fs_(fileSystem) {}

  // Replaces the file at `path` (absolute) with `data`, all or nothing. nullopt on success
  // (then `written`, if given, receives the new file's identity); otherwise the description
  // "PATH: reason".
  std::optional<std::string> write(const std::string& path, std::string_view data, FileIdentity* written = nullptr);
  // The whole file, with its identity, or "PATH: reason".
  ReadResult read(const std::string& path, std::int64_t maxBytes = kMaxTextFileBytes);
  // What the file is now (read whole to hash it); exists false when there is none or it
  // cannot be read.
  FileIdentity identity(const std::string& path, std::int64_t maxBytes = kMaxTextFileBytes);
  // What the file's size and time are now, without reading it: enough to tell that nothing
  // changed when both equal a known identity's.
  FileStatus status(const std::string& path) { return fs_.status(path); }
  // Removes a file (recovery copies); true when it is gone.
  bool remove(const std::string& path) { return fs_.remove(path); }
  // Moves a file to another name in the same folder (recovery copies put aside); nullopt on
  // success, else "PATH: reason".
  std::optional<std::string> move(const std::string& from, const std::string& to);

  FileSystem& fileSystem() { return fs_; }

  // The temporary files write() leaves in the target's folder while it works start with this
  // name (the target's file name follows): tests look for leftovers.
  static constexpr std::string_view kTemporaryPrefix = ".pinmap-";

  // The Korean words for a failure, with the system's words in brackets.
  static std::string describe(const Failure& failure, std::int64_t size = 0, std::int64_t maxBytes = 0);

 private:
  FileSystem& fs_;
};

// The process's storage on the operating system's files.
Storage& osStorage();

}  // namespace storage
