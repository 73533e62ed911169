#pragma once
// The Host of the command line: the window's own file reading and safe writing (QtHost), with
// every question answered without a window. The file dialogs answer the paths given on the
// command line; error dialogs are collected for the caller to report; nothing else is shown.

#include <optional>
#include <string>
#include <vector>

#include "ui/qt_host.h"

namespace cli {

class HeadlessHost final : public QtHost {
 public:
  // The answer of the next open-file and save-file dialog.
  std::optional<std::string> openFileAnswer;
  std::optional<std::string> saveFileAnswer;
  // The texts the error dialog would have shown, in order.
  std::vector<std::string> errors;

  std::optional<bool> showCloseConfirmDlg() override { return std::nullopt; }
  std::optional<int> showSaveConfirmDlg() override { return std::nullopt; }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&,
                                             const std::string&, const std::string&) override {
    return saveFileAnswer;
  }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return openFileAnswer;
  }
  void showToast(const std::string&) override {}
  std::optional<int> showFileChangedDlg(const std::string&) override { return std::nullopt; }
  void openWithSystem(const std::string&) override {}
  void openUrl(const std::string&) override {}
};

}  // namespace cli
