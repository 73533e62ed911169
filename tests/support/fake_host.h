#pragma once
// A scripted Host for tests: dialogs answer from queues and record what they showed; files
// live in memory (or fall through to the disk when `useDisk` is set) and can be made to fail.

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/host.h"

class FakeHost : public Host {
 public:
  // Scripted answers, consumed front first. An empty queue answers "dismissed" (nullopt).
  std::deque<std::optional<bool>> closeConfirmAnswers;
  std::deque<std::optional<int>> saveConfirmAnswers;
  std::deque<std::optional<std::string>> saveFileAnswers;
  std::deque<std::optional<std::string>> openFileAnswers;
  std::deque<std::optional<int>> fileChangedAnswers;

  // What was shown, in order: "close", "saveConfirm", "error:<text>", "saveFile:<title>", "openFile",
  // "fileChanged:<path>".
  std::vector<std::string> shown;
  std::vector<std::string> errors;
  std::vector<std::string> toasts;
  struct SaveDlgCall {
    std::string title;
    std::vector<std::string> extensions;
    std::string suggestedName;
    std::string startPath;
  };
  std::vector<SaveDlgCall> saveDlgCalls;
  struct OpenDlgCall {
    std::vector<std::string> extensions;
    std::string startPath;
  };
  std::vector<OpenDlgCall> openDlgCalls;
  std::vector<std::string> opened;  // openWithSystem / openUrl arguments

  // In-memory files; paths in failWrites / failReads fail with a description.
  std::map<std::string, std::string> files;
  std::set<std::string> failWrites;
  std::set<std::string> failReads;
  std::map<std::string, std::int64_t> times;  // modification time of each in-memory file
  std::int64_t clock = 0;
  std::string cwd = "/work";

  std::optional<bool> showCloseConfirmDlg() override {
    shown.push_back("close");
    return pop(closeConfirmAnswers);
  }
  std::optional<int> showSaveConfirmDlg() override {
    shown.push_back("saveConfirm");
    return pop(saveConfirmAnswers);
  }
  void showErrorDlg(const std::string& text) override {
    shown.push_back("error:" + text);
    errors.push_back(text);
  }
  std::optional<std::string> showSaveFileDlg(const std::string& title, const std::vector<std::string>& extensions,
                                             const std::string& suggestedName, const std::string& startPath) override {
    shown.push_back("saveFile:" + title);
    saveDlgCalls.push_back({title, extensions, suggestedName, startPath});
    return pop(saveFileAnswers);
  }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>& extensions,
                                             const std::string& startPath) override {
    shown.push_back("openFile");
    openDlgCalls.push_back({extensions, startPath});
    return pop(openFileAnswers);
  }
  void showToast(const std::string& text) override { toasts.push_back(text); }
  ReadResult readFile(const std::string& path) override {
    if (failReads.count(path)) return {false, {}, "cannot read " + path, {}};
    auto it = files.find(path);
    if (it == files.end()) return {false, {}, "no such file: " + path, {}};
    return {true, it->second, {}, fileIdentity(path)};
  }
  std::optional<std::string> writeFile(const std::string& path, const std::string& data,
                                       storage::FileIdentity* written = nullptr) override {
    if (failWrites.count(path)) return "cannot write " + path;
    files[path] = data;
    times[path] = ++clock;
    if (written) *written = fileIdentity(path);
    return std::nullopt;
  }
  // Another program writes the file (or removes it, with nullopt): its time moves on.
  void changeOnDisk(const std::string& path, const std::optional<std::string>& data) {
    if (data) {
      files[path] = *data;
      times[path] = ++clock;
    } else {
      files.erase(path);
    }
  }
  storage::FileIdentity fileIdentity(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return {};
    return {true, static_cast<std::int64_t>(it->second.size()), times[path], storage::contentHash(it->second)};
  }
  std::optional<int> showFileChangedDlg(const std::string& path) override {
    shown.push_back("fileChanged:" + path);
    return pop(fileChangedAnswers);
  }
  void openWithSystem(const std::string& path) override { opened.push_back(path); }
  void openUrl(const std::string& url) override { opened.push_back(url); }
  std::string currentDir() override { return cwd; }

  // The next scripted answer; an empty queue answers "dismissed".
  template <typename T>
  static std::optional<T> pop(std::deque<std::optional<T>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};
