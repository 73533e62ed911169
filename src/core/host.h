#pragma once
// What lies outside the editor state: dialogs, file dialogs, the toast, files and the
// system's opener. MainCubit and the panels talk only to this port; QtHost implements it
// with real Qt dialogs on top of the storage layer, tests with a scripted fake.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/path_rules/path_rules.h"
#include "core/storage/file_identity.h"

// The largest text file the editor reads (projects, imports, names tables; recovery copies,
// which wrap a project's text in a string, twice this), and so the largest it writes: a save
// or an export that would write more is refused, so the editor opens every file it wrote.
// Sized from the largest project it is made for, 250,000 contents pins with four names of 64
// Hangul characters and image paths of 128 (see tests/robust/largest_project.h): 341 MB as a
// project file, 425 MB as a contents export, 188 MB as a names table; opening it takes 1.7 GB
// in the window. 512 MB leaves a fifth more than the largest of them; beyond, a device or an
// endless file must not fill the memory before that shows.
inline constexpr std::int64_t kMaxTextFileBytes = 512LL * 1024 * 1024;

struct ReadResult {
  bool ok = false;
  std::string data;                // whole file content when ok
  std::string error;               // description when not ok
  storage::FileIdentity identity;  // what the file was when it was read (when ok)
};

class Host {
 public:
  virtual ~Host() = default;

  // "정말로 종료할까요?" with "예" (true) / "아니오" (false); nullopt when dismissed.
  virtual std::optional<bool> showCloseConfirmDlg() = 0;
  // "컨텐츠가 이전과 다릅니다. 컨텐츠를 저장할까요?" with "예" 1 / "아니오" 0 / "취소" -1;
  // nullopt when dismissed.
  virtual std::optional<int> showSaveConfirmDlg() = 0;
  // The error dialog with the given text and "확인"; returns when it is closed.
  virtual void showErrorDlg(const std::string& text) = 0;

  // Native save-file dialog: title, filter extensions, suggested file name, start location.
  // Returns the chosen path or nullopt when cancelled.
  virtual std::optional<std::string> showSaveFileDlg(const std::string& title,
                                                     const std::vector<std::string>& extensions,
                                                     const std::string& suggestedName,
                                                     const std::string& startPath) = 0;
  // Native open-file dialog for one file, no title.
  virtual std::optional<std::string> showOpenFileDlg(const std::vector<std::string>& extensions,
                                                     const std::string& startPath) = 0;

  // A short toast near the bottom of the main window, gone after two seconds.
  virtual void showToast(const std::string& text) = 0;

  // Whole-file read; never throws. Only regular files of at most kMaxTextFileBytes are read.
  virtual ReadResult readFile(const std::string& path) = 0;
  // True when both paths name the same file on disk, however spelled (relative, "./", a
  // symbolic link, another case on Windows). Paths of files that do not exist compare as
  // written. Outputs use it to refuse writing over the open project. This default compares
  // the spellings only ("./", "..", separators); a host with a file system looks at the files.
  virtual bool isSameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    const std::string cwd = currentDir();
    return path_rules::normalize(a, cwd) == path_rules::normalize(b, cwd);
  }
  // Whole-file write that never damages the previous file: written aside, checked, then
  // moved into place. Returns nullopt on success (and the new file's identity in `written`,
  // when given), else the failure's description.
  virtual std::optional<std::string> writeFile(const std::string& path, const std::string& data,
                                               storage::FileIdentity* written = nullptr) = 0;
  // What the file at the path is now: its size, time and a hash of its content; `exists`
  // false when there is no file there.
  virtual storage::FileIdentity fileIdentity(const std::string& path) = 0;
  // "다른 프로그램이 이 파일을 바꿨습니다." before a save over a file that changed on disk
  // since it was opened or saved: 0 덮어쓰기, 1 다른 이름으로 저장, -1 취소; nullopt when
  // dismissed (counts as 취소).
  virtual std::optional<int> showFileChangedDlg(const std::string& path) = 0;

  // Hands a file to the system's opener ("explorer" on Windows); outcome not examined.
  virtual void openWithSystem(const std::string& path) = 0;
  // Opens a web address in the default browser; outcome not examined.
  virtual void openUrl(const std::string& url) = 0;
  // The process's current working directory.
  virtual std::string currentDir() = 0;
};
