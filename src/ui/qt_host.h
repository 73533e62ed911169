#pragma once
// The real Host: the application's modal dialogs, Qt's file dialogs, the toast, whole-file
// reads, safe whole-file writes and the system's opener.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/host.h"

class Toast;

class QtHost : public Host {
 public:
  explicit QtHost(QWidget* window = nullptr);
  ~QtHost() override;

  // The window that dialogs cover and the toast sits on.
  void setWindow(QWidget* window);
  QWidget* window() const;

  std::optional<bool> showCloseConfirmDlg() override;
  std::optional<int> showSaveConfirmDlg() override;
  void showErrorDlg(const std::string& text) override;

  std::optional<std::string> showSaveFileDlg(const std::string& title,
                                             const std::vector<std::string>& extensions,
                                             const std::string& suggestedName,
                                             const std::string& startPath) override;
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>& extensions,
                                             const std::string& startPath) override;

  void showToast(const std::string& text) override;

  ReadResult readFile(const std::string& path) override;
  bool isSameFile(const std::string& a, const std::string& b) override;
  std::optional<std::string> writeFile(const std::string& path, const std::string& data) override;

  void openWithSystem(const std::string& path) override;
  void openUrl(const std::string& url) override;
  std::string currentDir() override;

  // Starts a program with an argument list, never through a shell; answers whether it
  // started. QProcess::startDetached unless replaced (a test watching what would start).
  using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
  void setLauncher(Launcher launcher);

 private:
  Launcher launcher_;
  QPointer<QWidget> window_;
  QPointer<Toast> toast_;
};
