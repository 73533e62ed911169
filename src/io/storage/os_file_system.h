#pragma once
// The operating system's files: POSIX calls on Linux, Win32 calls on Windows, and nothing
// else of either anywhere in the program's storage. Every step reports the system's error
// instead of trusting a buffered layer to pass it on (Qt 6.4's QSaveFile::commit() let a
// failed final flush through and renamed a short file over the target).

#include <map>
#include <mutex>
#include <string>

#include "core/storage/file_system.h"

namespace storage {

class OsFileSystem final : public FileSystem {
 public:
  StepResult createNew(const std::string& path, const std::string& likePath, Handle& handle) override;
  StepResult write(Handle handle, const char* data, std::size_t size, std::size_t& written) override;
  StepResult flush(Handle handle) override;
  StepResult sync(Handle handle) override;
  StepResult close(Handle handle) override;
  StepResult rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  FileStatus status(const std::string& path) override;
  StepResult readAll(const std::string& path, std::int64_t maxBytes, std::string& data, FileStatus& statusOut) override;

 private:
  // On Linux a new file starts without a name (O_TMPFILE) and gets the one asked for only
  // when it is closed, complete: a process killed while writing leaves nothing behind.
  std::mutex mutex_;
  std::map<Handle, std::string> unnamed_;
};

}  // namespace storage
