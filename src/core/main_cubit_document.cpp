// New, open, save and the unsaved-changes guard of the open project.

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/document_trial.h"
#include "core/file_size/written_size.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "core/relocate/relocate.h"

bool MainCubit::closeConfirmAndSave(bool isConfirmDlg) {
  if (host_ == nullptr) return false;
  if (isConfirmDlg) {
    const std::optional<bool> answer = host_->showCloseConfirmDlg();
    if (answer != true) return false;
  }
  // A project whose file was removed meanwhile is on screen only: as good as unsaved.
  if (!hasUnsavedChanges() && diskChange() != DiskChange::vanished) return true;
  const std::optional<int> answer = host_->showSaveConfirmDlg();
  if (answer == 1) return save();
  // Only a deliberate "아니오" drops the changes. A click outside or Escape is no answer:
  // like "취소", the command stops and the document stays.
  return answer == 0;
}

bool MainCubit::save() {
  // After an import the path names the exchange file, which the older tool could no longer
  // read once a project was written over it: the first save asks for a project file.
  if (!filePath.empty() && !holdsImportedFile()) return _save(filePath);
  return saveAs();
}

bool MainCubit::saveAs() {
  // An imported file suggests a project file beside it, not itself.
  std::optional<std::string> suggested;
  if (holdsImportedFile()) suggested = importedProjectName(path_rules::fileName(filePath));
  const std::optional<std::string> path = _showSaveFileDlg("다른이름으로 저장", suggested);
  if (!path || path->empty()) return false;
  if (!_saveMoved(*path)) return false;
  importedPath_.clear();
  return true;
}

bool MainCubit::_saveMoved(const std::string& path) {
  if (host_ == nullptr) return false;
  // Image paths are relative to the project file's folder: saved into another folder, they
  // must be rewritten or the saved project (and the editor, which resolves them against the
  // new folder) would show no images at all.
  std::optional<RelocatedImages> moved = relocateImages(*background, *contentsPinList, *miniMapPinList, filePath,
                                                        path, host_->currentDir());
  if (!moved) return _save(path);

  const DocumentTrial before(*this);
  std::unordered_map<const Pin*, PinPtr> renewed;
  for (std::size_t i = 0; i < contentsPinList->size(); ++i) renewed[(*contentsPinList)[i].get()] = moved->contentsPins[i];
  for (std::size_t i = 0; i < miniMapPinList->size(); ++i) renewed[(*miniMapPinList)[i].get()] = moved->miniMapPins[i];
  for (PinPtr& selected : *selPinList)
    if (const auto it = renewed.find(selected.get()); it != renewed.end()) selected = it->second;
  background = std::move(moved->background);
  *contentsPinList = std::move(moved->contentsPins);
  *miniMapPinList = std::move(moved->miniMapPins);
  if (!_save(path)) {
    before.restore(*this);
    return false;
  }
  // The history's entries name the images from the old folder; undoing into them would bring
  // back paths that point nowhere. The history starts again here, as after an open.
  update(true);
  return true;
}

bool MainCubit::reset() {
  if (!closeConfirmAndSave(false)) return false;
  const std::optional<std::string> path = _showSaveFileDlg("새로 만들기");
  if (!path || path->empty()) return false;
  // The dialog suggests the open project's own file: taken with Enter (and the replace
  // question), the next save would write the empty project over the work.
  if (!filePath.empty() && host_->isSameFile(*path, filePath)) {
    host_->showErrorDlg("'" + path_rules::fileName(*path) +
                        "'은(는) 열려 있는 프로젝트 파일입니다. 새 프로젝트로 덮어쓸 수 없으니 다른 이름을 고르세요.");
    return false;
  }
  filePath = *path;
  _reset(true);
  // Whatever lies at the path now (the replace question of the file dialog was answered):
  // the first save writes over exactly that without asking again.
  diskIdentity_ = host_->fileIdentity(filePath);
  // Nothing is written: the new project lives in the editor until it is saved.
  update(true);
  return true;
}

void MainCubit::load() {
  if (host_ == nullptr) return;
  if (!closeConfirmAndSave(false)) return;
  const std::optional<std::string> path = _showOpenFileDlg();
  if (!path || path->empty()) return;
  _loadFile(*path);
}

void MainCubit::loadPath(const std::string& path) {
  if (host_ == nullptr || path.empty()) return;
  if (!closeConfirmAndSave(false)) return;
  _loadFile(path);
}

bool MainCubit::_loadFile(const std::string& path) {
  Json root;
  if (!_verifyLoad(path, &root)) return false;

  // The tag was right, but the content may still be unreadable. Read into the live fields
  // and put everything back on failure, so that the operator never works on (and later
  // saves over the file) a document that holds only part of it.
  const DocumentTrial before(*this);
  std::optional<std::string> failure;
  try {
    _reset(true);
    filePath = path;
    _fromJsonTree(root);
    root = Json();  // the parsed file is done with: freed before the saved text is written
    savedJson = docJson();
  } catch (const std::exception& e) {
    failure = describeFailure(e);
  }
  if (failure) {
    before.restore(*this);
    host_->showErrorDlg(*failure);
    return false;
  }
  diskIdentity_ = lastRead_;
  update(true);
  return true;
}

MainCubit::DiskChange MainCubit::diskChange() const {
  if (host_ == nullptr || filePath.empty()) return DiskChange::none;
  const storage::FileIdentity now = host_->fileIdentity(filePath);
  if (!now.exists) return diskIdentity_.exists ? DiskChange::vanished : DiskChange::none;
  // The same bytes written again (a copy put back, a touch) are no change.
  if (diskIdentity_.exists && now.size == diskIdentity_.size && now.contentHash == diskIdentity_.contentHash)
    return DiskChange::none;
  return DiskChange::changed;
}

bool MainCubit::reloadFromDisk() {
  if (host_ == nullptr || filePath.empty()) return false;
  const std::string path = filePath;
  return _loadFile(path);
}

std::optional<bool> MainCubit::_guardDiskChange(const std::string& path) {
  if (filePath.empty() || !host_->isSameFile(path, filePath)) return std::nullopt;
  if (diskChange() == DiskChange::none) return std::nullopt;
  // Written by someone else since it was opened or saved here: overwriting would lose their
  // work without a word.
  const std::optional<int> answer = host_->showFileChangedDlg(path);
  if (answer == 0) return std::nullopt;
  if (answer == 1) return saveAs();
  return false;
}

void MainCubit::recover(const std::string& path, const std::string& projectText) {
  const DocumentTrial before(*this);
  try {
    _reset(true);
    filePath = path;
    _fromJson(projectText);
  } catch (...) {
    before.restore(*this);
    throw;
  }
  // The file at the path does not hold this document: no saved state matches it, so closing
  // or opening another project asks to save it first.
  savedJson.clear();
  diskIdentity_ = host_ ? host_->fileIdentity(path) : storage::FileIdentity{};
  update(true);
}

bool MainCubit::_save(const std::string& path) {
  if (host_ == nullptr) return false;
  std::string text;
  std::string doc;
  try {
    text = projectFileText();
    doc = docJson();
  } catch (const std::exception& e) {
    host_->showErrorDlg(describeFailure(e));
    return false;
  }
  // A file the next open would refuse is not written: the work stays in the editor, unsaved.
  if (const std::optional<std::string> tooLarge = written_size::refusal(path, text.size(), maxWrittenBytes)) {
    host_->showErrorDlg(*tooLarge);
    return false;
  }
  if (const std::optional<bool> answer = _guardDiskChange(path)) return *answer;
  // The host writes aside and moves into place: a failed write leaves the old file whole.
  storage::FileIdentity written;
  if (const std::optional<std::string> error = host_->writeFile(path, text, &written)) {
    host_->showErrorDlg(*error);
    return false;
  }
  filePath = path;
  diskIdentity_ = written;
  savedJson = std::move(doc);
  _notify();
  return true;
}

std::optional<std::string> MainCubit::_showSaveFileDlg(const std::string& title,
                                                       const std::optional<std::string>& suggestedName) {
  if (host_ == nullptr) return std::nullopt;
  std::string suggested = filePath.empty() ? std::string("제목없음.json") : path_rules::fileName(filePath);
  if (suggestedName) suggested = *suggestedName;
  return host_->showSaveFileDlg(title, {"json"}, suggested, filePath);
}

std::string MainCubit::importedProjectName(const std::string& exchangeName) {
  std::string stem = exchangeName;
  if (const auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.erase(dot);
  return stem + "-project.json";
}

std::optional<std::string> MainCubit::_showOpenFileDlg() {
  if (host_ == nullptr) return std::nullopt;
  return host_->showOpenFileDlg({"json"}, filePath);
}
