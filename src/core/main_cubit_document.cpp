// New, open, save and the unsaved-changes guard of the open project; the reading of the
// files an open and the imports begin with.

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/file_size/written_size.h"
#include "core/json_io.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "core/project_io/exchange_files.h"
#include "core/project_io/project_file.h"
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
  if (!state_.filePath.empty() && !holdsImportedFile()) return _save(state_.filePath, state_);
  return saveAs();
}

bool MainCubit::saveAs() {
  // An imported file suggests a project file beside it, not itself.
  std::optional<std::string> suggested;
  if (holdsImportedFile()) suggested = importedProjectName(path_rules::fileName(state_.filePath));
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
  std::optional<RelocatedImages> moved = relocateImages(
      *state_.background, *state_.contentsPinList, *state_.miniMapPinList, state_.filePath, path, host_->currentDir());
  if (!moved) return _save(path, state_);

  std::unordered_map<const Pin*, PinPtr> renewed;
  for (std::size_t i = 0; i < state_.contentsPinList->size(); ++i)
    renewed[(*state_.contentsPinList)[i].get()] = moved->contentsPins[i];
  for (std::size_t i = 0; i < state_.miniMapPinList->size(); ++i)
    renewed[(*state_.miniMapPinList)[i].get()] = moved->miniMapPins[i];
  PinList selection = *state_.selPinList;
  for (PinPtr& selected : selection)
    if (const auto it = renewed.find(selected.get()); it != renewed.end()) selected = it->second;
  MainState next = state_;
  next.selPinList = std::make_shared<const PinList>(std::move(selection));
  next.background = std::move(moved->background);
  next.contentsPinList = std::make_shared<const ContentsPinList>(std::move(moved->contentsPins));
  next.miniMapPinList = std::make_shared<const MiniMapPinList>(std::move(moved->miniMapPins));
  if (!_save(path, std::move(next))) return false;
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
  if (!state_.filePath.empty() && host_->isSameFile(*path, state_.filePath)) {
    host_->showErrorDlg("'" + path_rules::fileName(*path) +
                        "'은(는) 열려 있는 프로젝트 파일입니다. 새 프로젝트로 덮어쓸 수 없으니 다른 이름을 고르세요.");
    return false;
  }
  MainState next = state_;
  next.filePath = *path;
  _reset(true, next);
  saved_ = next.document();
  // Whatever lies at the path now (the replace question of the file dialog was answered):
  // the first save writes over exactly that without asking again.
  diskIdentity_ = host_->fileIdentity(next.filePath);
  // Nothing is written: the new project lives in the editor until it is saved.
  _commit(std::move(next), Commit::restart);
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
  std::optional<Document> doc = _verifyLoad(path);
  if (!doc) return false;
  // The document was read whole; the next state takes it over and is committed only when
  // all of it is in place: the operator never works on (and later saves over the file) a
  // document that holds only part of it.
  MainState next = state_;
  try {
    _reset(true, next);
    next.filePath = path;
    next.background = std::move(doc->background);
    next.miniMapPinList = std::move(doc->miniMapPinList);
    next.contentsPinList = std::move(doc->contentsPinList);
    next.mapOrgPt = {static_cast<double>(next.background->width) / 2.0,
                     static_cast<double>(next.background->height) / 2.0};
    next.mapZoom = 1.0;
  } catch (const std::exception& e) {
    host_->showErrorDlg(describeFailure(e));
    return false;
  }
  saved_ = next.document();
  diskIdentity_ = lastRead_;
  _commit(std::move(next), Commit::restart);
  return true;
}

std::optional<std::string> MainCubit::_readFile(const std::string& path) {
  if (host_ == nullptr) return std::nullopt;
  ReadResult file = host_->readFile(path);
  if (!file.ok) {
    host_->showErrorDlg(file.error);
    return std::nullopt;
  }
  lastRead_ = file.identity;
  return std::move(file.data);
}

namespace {

// What a file format read, or nothing after the error dialog showed why not.
template <typename T>
std::optional<T> shownOnFailure(Host& host, project_io::Outcome<T> read) {
  if (!read.ok()) host.showErrorDlg(read.error);
  return std::move(read.value);
}

}  // namespace

std::optional<Document> MainCubit::_verifyLoad(const std::string& path) {
  std::optional<std::string> text = _readFile(path);
  if (!text) return std::nullopt;
  return shownOnFailure(*host_, project_io::readProject(std::move(*text), path_rules::fileName(path)));
}

std::optional<ContentsPinList> MainCubit::_verifyImportContents(const std::string& path) {
  std::optional<std::string> text = _readFile(path);
  if (!text) return std::nullopt;
  return shownOnFailure(*host_,
                        project_io::readContents(std::move(*text), static_cast<double>(state_.background->height),
                                                 path_rules::fileName(path)));
}

std::optional<MiniMapPinList> MainCubit::_verifyImportMiniMap(const std::string& path) {
  std::optional<std::string> text = _readFile(path);
  if (!text) return std::nullopt;
  return shownOnFailure(*host_, project_io::readMiniMap(std::move(*text), path_rules::fileName(path)));
}

MainCubit::DiskChange MainCubit::diskChange() const {
  if (host_ == nullptr || state_.filePath.empty()) return DiskChange::none;
  const storage::FileIdentity now = host_->fileIdentity(state_.filePath);
  if (!now.exists) return diskIdentity_.exists ? DiskChange::vanished : DiskChange::none;
  // The same bytes written again (a copy put back, a touch) are no change.
  if (diskIdentity_.exists && now.size == diskIdentity_.size && now.contentHash == diskIdentity_.contentHash)
    return DiskChange::none;
  return DiskChange::changed;
}

bool MainCubit::reloadFromDisk() {
  if (host_ == nullptr || state_.filePath.empty()) return false;
  const std::string path = state_.filePath;
  return _loadFile(path);
}

std::optional<bool> MainCubit::_guardDiskChange(const std::string& path) {
  if (state_.filePath.empty() || !host_->isSameFile(path, state_.filePath)) return std::nullopt;
  if (diskChange() == DiskChange::none) return std::nullopt;
  // Written by someone else since it was opened or saved here: overwriting would lose their
  // work without a word.
  const std::optional<int> answer = host_->showFileChangedDlg(path);
  if (answer == 0) return std::nullopt;
  if (answer == 1) return saveAs();
  return false;
}

void MainCubit::recover(const std::string& path, const std::string& projectText) {
  // Read into the next state: a text that cannot be read throws before anything changed.
  MainState next = state_;
  _reset(true, next);
  next.filePath = path;
  _fromJsonTree(parseJson(projectText), next);
  // The file at the path does not hold this document: no saved state matches it, so closing
  // or opening another project asks to save it first.
  saved_.reset();
  diskIdentity_ = host_ ? host_->fileIdentity(path) : storage::FileIdentity{};
  _commit(std::move(next), Commit::restart);
}

bool MainCubit::_save(const std::string& path, MainState next) {
  if (host_ == nullptr) return false;
  const project_io::Outcome<std::string> project = project_io::writeProject(next.document());
  if (!project.ok()) {
    host_->showErrorDlg(project.error);
    return false;
  }
  const std::string& text = *project.value;
  // A file the next open would refuse is not written: the work stays in the editor, unsaved.
  if (const std::optional<std::string> tooLarge = written_size::refusal(path, text.size(), maxWrittenBytes_)) {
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
  next.filePath = path;
  diskIdentity_ = written;
  saved_ = next.document();
  _commit(std::move(next), Commit::shown);
  return true;
}

std::optional<std::string> MainCubit::_showSaveFileDlg(const std::string& title,
                                                       const std::optional<std::string>& suggestedName) {
  if (host_ == nullptr) return std::nullopt;
  std::string suggested =
      state_.filePath.empty() ? std::string("제목없음.json") : path_rules::fileName(state_.filePath);
  if (suggestedName) suggested = *suggestedName;
  return host_->showSaveFileDlg(title, {"json"}, suggested, state_.filePath);
}

std::string MainCubit::importedProjectName(const std::string& exchangeName) {
  std::string stem = exchangeName;
  if (const auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.erase(dot);
  return stem + "-project.json";
}

std::optional<std::string> MainCubit::_showOpenFileDlg() {
  if (host_ == nullptr) return std::nullopt;
  return host_->showOpenFileDlg({"json"}, state_.filePath);
}
