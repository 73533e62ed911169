/*
 * Carries out each FileSystem step with the operating system's own calls, in one build for Windows
 * and one for POSIX systems, and turns every error code into a Failure whose kind sorts it for the
 * operator and whose text is the system's message. Where O_TMPFILE is defined, createNew can open
 * an unnamed file in the target's folder and record its intended path in unnamed_ under mutex_;
 * close then links it under that name, so the file has no name until it is closed. readAll opens
 * first, checks what it opened, then reads to end of file while holding to the size limit.
 */
#include "io/storage/os_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/path_rules/path_rules.h"

namespace storage {

namespace {

#ifdef _WIN32

// Converts in two passes: the first asks for the UTF-16 length, the second fills a string of that
// size. An empty text returns at once without calling the system.
std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The length counted for a null-terminated string includes the terminator, so the result is one
// byte shorter, and a count of one or less means an empty text.
std::string narrow(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

// Sharing and lock violations count as permission, network drops as io, anything unlisted as
// other. FormatMessageW allocates the text, which is freed after conversion; trailing line breaks,
// spaces and full stops are cut. Without a message the text is "error" and the code number.
Failure failure(DWORD code) {
  FailureKind kind = FailureKind::other;
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: kind = FailureKind::noSpace; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: kind = FailureKind::permission; break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: kind = FailureKind::notFound; break;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR: kind = FailureKind::io; break;
    default: break;
  }
  wchar_t* buffer = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = buffer ? narrow(buffer) : "error " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return {kind, text};
}

Failure lastFailure() { return failure(GetLastError()); }

HANDLE handleOf(FileSystem::Handle h) { return reinterpret_cast<HANDLE>(h); }

// The ticks counted up to the Unix epoch are subtracted and the rest multiplied by 100, so both
// builds report modifiedNs from the same origin.
std::int64_t nanoseconds(const FILETIME& time) {
  // 100 ns steps since 1601-01-01.
  const std::int64_t ticks =
      (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | static_cast<std::int64_t>(time.dwLowDateTime);
  return (ticks - 116444736000000000LL) * 100;
}

#else

// EDQUOT (where defined) and EFBIG count as no space, a read-only file system or busy executable
// as permission, a missing folder along the path as not found.
Failure failure(int code) {
  FailureKind kind = FailureKind::other;
  switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: kind = FailureKind::noSpace; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: kind = FailureKind::permission; break;
    case ENOENT:
    case ENOTDIR: kind = FailureKind::notFound; break;
    case EIO: kind = FailureKind::io; break;
    default: break;
  }
  return {kind, std::strerror(code)};
}

Failure lastFailure() { return failure(errno); }

int fdOf(FileSystem::Handle h) { return static_cast<int>(h); }

// Seconds and nanoseconds are combined: 2 s and 500 ns give 2000000500.
FileStatus statusOf(const struct stat& st) {
  FileStatus s;
  s.exists = true;
  s.regular = S_ISREG(st.st_mode);
  s.size = static_cast<std::int64_t>(st.st_size);
  s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

#endif

}  // namespace

#ifdef _WIN32

// CREATE_NEW fails when the file already exists, and share mode 0 keeps others from opening it
// while it is open here.
StepResult OsFileSystem::createNew(const std::string& path, const std::string&, Handle& handle) {
  // The new file takes the folder's permissions, as any file made there would.
  const HANDLE h =
      CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastFailure();
  handle = reinterpret_cast<Handle>(h);
  return std::nullopt;
}

StepResult OsFileSystem::write(Handle handle, const char* data, std::size_t size, std::size_t& written) {
  // WriteFile takes a DWORD count, so one call writes at most 1 GiB; written can therefore be less
  // than size.
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD done = 0;
  written = 0;
  if (!WriteFile(handleOf(handle), data, chunk, &done, nullptr)) return lastFailure();
  written = done;
  return std::nullopt;
}

// Nothing is buffered in the program: WriteFile hands every byte to the system.
StepResult OsFileSystem::flush(Handle) { return std::nullopt; }

StepResult OsFileSystem::sync(Handle handle) {
  if (!FlushFileBuffers(handleOf(handle))) return lastFailure();
  return std::nullopt;
}

StepResult OsFileSystem::close(Handle handle) {
  if (!CloseHandle(handleOf(handle))) return lastFailure();
  return std::nullopt;
}

StepResult OsFileSystem::rename(const std::string& from, const std::string& to) {
  // A virus scanner or an indexer may hold the target for a moment: a few short retries.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return std::nullopt;
    const DWORD code = GetLastError();
    // Only access-denied and sharing errors are retried: five attempts in all, 50 ms apart; any
    // other error is returned at once.
    if (attempt >= 4 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) return failure(code);
    Sleep(50);
  }
}

bool OsFileSystem::remove(const std::string& path) {
  // A file that is already gone counts as removed.
  return DeleteFileW(wide(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

FileStatus OsFileSystem::status(const std::string& path) {
  FileStatus s;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return s;
  s.exists = true;
  // Only a folder or device is not regular; a failed query leaves exists false.
  s.regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  s.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  s.modifiedNs = nanoseconds(data.ftLastWriteTime);
  return s;
}

StepResult OsFileSystem::readAll(const std::string& path, std::int64_t maxBytes, std::string& data,
                                 FileStatus& statusOut) {
  const std::wstring name = wide(path);
  // Folders and devices are refused by name before opening; the type is checked again on the
  // opened handle, which also refuses a pipe or console.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return Failure{FailureKind::notRegular, {}};
  const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastFailure();
  struct Closer {
    HANDLE h;
    ~Closer() { CloseHandle(h); }
  } closer{h};
  if (GetFileType(h) != FILE_TYPE_DISK) return Failure{FailureKind::notRegular, {}};
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return lastFailure();
  statusOut.exists = true;
  statusOut.regular = true;
  statusOut.size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  statusOut.modifiedNs = nanoseconds(info.ftLastWriteTime);
  if (statusOut.size > maxBytes) return Failure{FailureKind::tooLarge, {}};
  data.clear();
  data.resize(static_cast<std::size_t>(statusOut.size));
  std::size_t done = 0;
  // A file that grew since it was measured still stops at the limit.
  for (;;) {
    // The buffer starts at the measured size; when it is full and still within the limit it grows
    // by 64 KiB, and reading goes on until ReadFile gives zero bytes.
    if (done == data.size()) {
      if (static_cast<std::int64_t>(data.size()) > maxBytes) return Failure{FailureKind::tooLarge, {}};
      data.resize(data.size() + 65536);
    }
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    if (!ReadFile(h, data.data() + done, want, &got, nullptr)) return lastFailure();
    if (got == 0) break;
    done += got;
  }
  data.resize(done);
  if (static_cast<std::int64_t>(done) > maxBytes) return Failure{FailureKind::tooLarge, {}};
  return std::nullopt;
}

#else

StepResult OsFileSystem::createNew(const std::string& path, const std::string& likePath, Handle& handle) {
  int fd = -1;
#ifdef O_TMPFILE
  // The name is given at close through /proc; without /proc, or on a file system that has
  // no unnamed files, the file is named from the start.
  static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
  // Only a path that does not exist yet takes the unnamed way. An open refused for space,
  // permission, read-only media, quota or I/O is reported at once; any other error falls back to a
  // named file created with O_EXCL.
  if (procFds && ::access(path.c_str(), F_OK) != 0) {
    fd = ::open(path_rules::folderPart(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      const std::lock_guard<std::mutex> hold(mutex_);
      // close reads and erases this entry under the same mutex.
      unnamed_[fd] = path;
    } else if (errno == ENOSPC || errno == EACCES || errno == EROFS || errno == EDQUOT || errno == EIO) {
      return lastFailure();
    }
  }
#endif
  if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return lastFailure();
  // A file that replaces another keeps its permissions (a project shared read-only by the
  // group stays so).
  struct stat like;
  // Permissions are copied only from an existing regular file; a failing fchmod is ignored,
  // leaving the mode from 0666 and the umask.
  if (!likePath.empty() && ::stat(likePath.c_str(), &like) == 0 && S_ISREG(like.st_mode))
    (void)::fchmod(fd, like.st_mode & 07777);
  handle = fd;
  return std::nullopt;
}

StepResult OsFileSystem::write(Handle handle, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  for (;;) {
    // A write interrupted by a signal is retried; a short count is returned as it is.
    const ssize_t n = ::write(fdOf(handle), data, size);
    if (n >= 0) {
      written = static_cast<std::size_t>(n);
      return std::nullopt;
    }
    if (errno != EINTR) return lastFailure();
  }
}

// Nothing is buffered in the program: write() hands every byte to the system.
StepResult OsFileSystem::flush(Handle) { return std::nullopt; }

StepResult OsFileSystem::sync(Handle handle) {
  if (::fsync(fdOf(handle)) == 0) return std::nullopt;
  // A file system that cannot sync at all (some FUSE mounts) has nothing more to give.
  if (errno == EINVAL || errno == ENOTSUP) return std::nullopt;
  return lastFailure();
}

StepResult OsFileSystem::close(Handle handle) {
  std::string name;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (const auto it = unnamed_.find(handle); it != unnamed_.end()) {
      name = it->second;
      unnamed_.erase(it);
    }
  }
  // The entry is erased before linking, so the name is linked at most once. The /proc entry of the
  // descriptor is linked with AT_SYMLINK_FOLLOW to give the unnamed file its name; a failed link
  // is reported, but the descriptor is still closed.
  StepResult linked;
  if (!name.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fdOf(handle));
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) linked = lastFailure();
  }
  // On Linux the descriptor is gone even when close reports EINTR; never close it twice.
  if (::close(fdOf(handle)) != 0 && errno != EINTR && !linked) return lastFailure();
  return linked;
}

StepResult OsFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return lastFailure();
  // The new name itself is made durable too; a folder that cannot be synced changes nothing
  // about the file, which is already whole in its place.
  const std::string folder = path_rules::folderPart(to);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

bool OsFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

FileStatus OsFileSystem::status(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return statusOf(st);
}

StepResult OsFileSystem::readAll(const std::string& path, std::int64_t maxBytes, std::string& data,
                                 FileStatus& statusOut) {
  // Opened without blocking, so that a pipe named as a project does not wait for a writer;
  // what it is is then read off the open file itself, not off the name.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return lastFailure();
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  // fstat on the open descriptor describes what will actually be read, whatever the name points to
  // later.
  if (::fstat(fd, &st) != 0) return lastFailure();
  statusOut = statusOf(st);
  // Only a regular file within the limit is read; blocking mode is switched back on for the reads,
  // a failure there ignored.
  if (!statusOut.regular) return Failure{FailureKind::notRegular, {}};
  if (statusOut.size > maxBytes) return Failure{FailureKind::tooLarge, {}};
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  data.clear();
  // One byte more than measured lets the read that finds end of file happen without growing the
  // buffer when the size did not change.
  data.resize(static_cast<std::size_t>(statusOut.size) + 1);
  std::size_t done = 0;
  // A file that grew since it was measured still stops at the limit.
  for (;;) {
    if (done == data.size()) {
      if (static_cast<std::int64_t>(data.size()) > maxBytes) return Failure{FailureKind::tooLarge, {}};
      data.resize(data.size() + 65536);
    }
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastFailure();
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  data.resize(done);
  // Bytes that arrived past maxBytes while reading refuse the file as too large.
  if (static_cast<std::int64_t>(done) > maxBytes) return Failure{FailureKind::tooLarge, {}};
  return std::nullopt;
}

#endif

}  // namespace storage
