#pragma once
// The file system as the storage layer sees it: a handful of steps, each of which can fail
// and says why. The real one (io/storage/os_file_system) calls the operating system; tests
// put a double in between that fails at a chosen step, the way a full disk, a broken drive
// or a folder without write permission would.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace storage {

// What kind of failure it was, so that the operator reads it in Korean; the system's own
// words travel along.
enum class FailureKind { noSpace, io, permission, notFound, notRegular, tooLarge, other };

struct Failure {
  FailureKind kind = FailureKind::other;
  std::string systemText;  // the operating system's words, as it gave them ("No space left on device")
};

// One step that gives nothing back: nullopt on success.
using StepResult = std::optional<Failure>;

// What a file is, as far as a save or a read cares.
struct FileStatus {
  bool exists = false;
  bool regular = false;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // last modification, nanoseconds since the epoch
};

class FileSystem {
 public:
  using Handle = std::intptr_t;

  virtual ~FileSystem() = default;

  // Creates a file that must not exist yet, for writing; its permissions follow those of
  // `likePath` when that file exists.
  virtual StepResult createNew(const std::string& path, const std::string& likePath, Handle& handle) = 0;
  // Writes up to `size` bytes; `written` receives how many were taken (possibly fewer).
  virtual StepResult write(Handle handle, const char* data, std::size_t size, std::size_t& written) = 0;
  // Hands what the program still buffers to the system.
  virtual StepResult flush(Handle handle) = 0;
  // Waits until the system has the bytes on the drive.
  virtual StepResult sync(Handle handle) = 0;
  // Closes the handle, whatever happens; the failure a close can still report is returned.
  virtual StepResult close(Handle handle) = 0;
  // Moves `from` over `to`, replacing it in one step.
  virtual StepResult rename(const std::string& from, const std::string& to) = 0;
  // Removes a file; true when it is gone.
  virtual bool remove(const std::string& path) = 0;
  // Where a path leads (links followed).
  virtual FileStatus status(const std::string& path) = 0;
  // The whole content of a regular file of at most `maxBytes` bytes. A path that is not a
  // regular file fails with notRegular (without blocking on a pipe), a longer file with
  // tooLarge; `statusOut` receives what the opened file was.
  virtual StepResult readAll(const std::string& path, std::int64_t maxBytes, std::string& data,
                             FileStatus& statusOut) = 0;
};

}  // namespace storage
