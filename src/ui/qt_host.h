#pragma once
// The real Host: the application's modal dialogs, Qt's file dialogs, the toast, the storage
// layer's whole-file reads and writes, and the system's opener.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/host.h"

namespace storage {
class Storage;
}

class Toast;

class QtHost : public Host {
 public:
  // Files go through `storage` (the operating system's unless given: tests put a file
  // system that fails in between).
  explicit QtHost(QWidget* window = nullptr, storage::Storage* storage = nullptr);
  ~QtHost() override;

  // The window that dialogs cover and the toast sits on.
  void setWindow(QWidget* window);
  QWidget* window() const;

  std::optional<bool> showCloseConfirmDlg() override;
  std::optional<int> showSaveConfirmDlg() override;
  void showErrorDlg(const std::string& text) override;

  std::optional<std::string> showSaveFileDlg(const std::string& title, const std::vector<std::string>& extensions,
                                             const std::string& suggestedName, const std::string& startPath) override;
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>& extensions,
                                             const std::string& startPath) override;

  void showToast(const std::string& text) override;

  ReadResult readFile(const std::string& path) override;
  bool isSameFile(const std::string& a, const std::string& b) override;
  std::optional<std::string> writeFile(const std::string& path, const std::string& data,
                                       storage::FileIdentity* written = nullptr) override;
  storage::FileIdentity fileIdentity(const std::string& path) override;
  std::optional<int> showFileChangedDlg(const std::string& path) override;

  storage::Storage& storage() const { return *storage_; }
  void setStorage(storage::Storage& storage) { storage_ = &storage; }

  void openWithSystem(const std::string& path) override;
  void openUrl(const std::string& url) override;
  std::string currentDir() override;

  // Starts a program with an argument list, never through a shell; answers whether it
  // started. QProcess::startDetached unless replaced (a test watching what would start).
  using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
  void setLauncher(Launcher launcher);

 private:
  Launcher launcher_;
  storage::Storage* storage_;
  QPointer<QWidget> window_;
  QPointer<Toast> toast_;
};
