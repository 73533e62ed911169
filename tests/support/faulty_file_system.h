#pragma once
// A file system that fails on purpose: it passes every step on to a real one (the disk, so
// that what is left behind can be looked at) until the chosen step, which fails the way a
// full disk, a broken drive or a missing permission would.

#include <cstddef>
#include <string>
#include <vector>

#include "core/storage/file_system.h"

namespace faulty {

enum class Step { none, open, write, flush, sync, close, rename, lostBytes };

inline const char* stepName(Step step) {
  switch (step) {
    case Step::none: return "none";
    case Step::open: return "open";
    case Step::write: return "write";
    case Step::flush: return "flush";
    case Step::sync: return "sync";
    case Step::close: return "close";
    case Step::rename: return "rename";
    case Step::lostBytes: return "lost bytes";
  }
  return "?";
}

// The system's words for each kind, as Linux gives them.
inline storage::Failure failureOf(storage::FailureKind kind) {
  switch (kind) {
    case storage::FailureKind::noSpace: return {kind, "No space left on device"};
    case storage::FailureKind::io: return {kind, "Input/output error"};
    case storage::FailureKind::permission: return {kind, "Permission denied"};
    default: return {kind, "injected failure"};
  }
}

class FaultyFileSystem final : public storage::FileSystem {
 public:
  explicit FaultyFileSystem(storage::FileSystem& real) : real_(real) {}

  // The step that fails next (for writes: the n-th write call from now, counting from 1),
  // and how. Step::lostBytes makes the n-th write claim every byte but keep only half, as
  // a buffered layer that drops a failed flush does.
  void failAt(Step step, storage::FailureKind kind, int nth = 1) {
    step_ = step;
    kind_ = kind;
    nth_ = nth;
    writes_ = 0;
    fired_ = false;
  }
  void heal() { step_ = Step::none; }
  // At most this many bytes per write call (0: as many as asked), so that a small text takes
  // several writes and the n-th can fail.
  void limitWrites(std::size_t bytes) { perWrite_ = bytes; }
  bool fired() const { return fired_; }
  int writeCalls() const { return totalWrites_; }

  storage::StepResult createNew(const std::string& path, const std::string& likePath, Handle& handle) override {
    if (fails(Step::open)) return failureOf(kind_);
    return real_.createNew(path, likePath, handle);
  }
  storage::StepResult write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    ++totalWrites_;
    const bool isWrite = step_ == Step::write || step_ == Step::lostBytes;
    if (isWrite && !fired_ && ++writes_ == nth_) {
      fired_ = true;
      if (step_ == Step::write) return failureOf(kind_);
      std::size_t kept = 0;
      if (auto error = real_.write(handle, data, size / 2, kept)) return error;
      written = size;  // the lie
      return std::nullopt;
    }
    if (perWrite_ > 0 && size > perWrite_) size = perWrite_;
    return real_.write(handle, data, size, written);
  }
  storage::StepResult flush(Handle handle) override {
    if (fails(Step::flush)) return failureOf(kind_);
    return real_.flush(handle);
  }
  storage::StepResult sync(Handle handle) override {
    if (fails(Step::sync)) return failureOf(kind_);
    return real_.sync(handle);
  }
  storage::StepResult close(Handle handle) override {
    // The handle is closed whatever the close reports, as the system does.
    storage::StepResult real = real_.close(handle);
    if (fails(Step::close)) return failureOf(kind_);
    return real;
  }
  storage::StepResult rename(const std::string& from, const std::string& to) override {
    if (fails(Step::rename)) return failureOf(kind_);
    return real_.rename(from, to);
  }
  bool remove(const std::string& path) override { return real_.remove(path); }
  storage::FileStatus status(const std::string& path) override { return real_.status(path); }
  storage::StepResult readAll(const std::string& path, std::int64_t maxBytes, std::string& data,
                              storage::FileStatus& statusOut) override {
    return real_.readAll(path, maxBytes, data, statusOut);
  }

 private:
  bool fails(Step step) {
    if (step_ != step || fired_) return false;
    fired_ = true;
    return true;
  }

  storage::FileSystem& real_;
  Step step_ = Step::none;
  storage::FailureKind kind_ = storage::FailureKind::io;
  int nth_ = 1;
  int writes_ = 0;
  int totalWrites_ = 0;
  bool fired_ = false;
  std::size_t perWrite_ = 0;
};

// Every step that can fail, with the kinds of failure a machine gives.
struct FaultCase {
  Step step;
  storage::FailureKind kind;
  int nth;
};

inline std::vector<FaultCase> everyFault() {
  std::vector<FaultCase> cases;
  const storage::FailureKind kinds[] = {storage::FailureKind::noSpace, storage::FailureKind::io,
                                        storage::FailureKind::permission};
  for (storage::FailureKind kind : kinds) {
    cases.push_back({Step::open, kind, 1});
    cases.push_back({Step::write, kind, 1});
    cases.push_back({Step::write, kind, 3});
    cases.push_back({Step::flush, kind, 1});
    cases.push_back({Step::sync, kind, 1});
    cases.push_back({Step::close, kind, 1});
    cases.push_back({Step::rename, kind, 1});
  }
  cases.push_back({Step::lostBytes, storage::FailureKind::io, 2});
  return cases;
}

inline std::string describe(const FaultCase& c) {
  return std::string(stepName(c.step)) + " #" + std::to_string(c.nth) + " " + failureOf(c.kind).systemText;
}

}  // namespace faulty
