// Export and import of the two exchange files: contents pins in the older contents tool's
// layout, and mini-map pins as the project file's own objects.

#include <exception>
#include <optional>
#include <string>

#include "core/document_trial.h"
#include "core/file_size/written_size.h"
#include "core/json_io.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "core/project_io/exchange_files.h"

namespace {

std::string exportOverProjectText(const std::string& path) {
  return "'" + path_rules::fileName(path) +
         "'은(는) 열려 있는 프로젝트 파일입니다. 내보내기로 프로젝트를 덮어쓸 수 없으니 다른 이름을 고르세요.";
}

// Shared by both exports: ask for the path, write, report a failure. The document is never touched.
// The dialog suggests the project's own file name, so one Enter too many would put the export
// over the open project; that is refused before anything is written.
template <typename Write>
void exportFile(Host* host, const std::optional<std::string>& path, const std::string& projectPath,
                std::int64_t maxBytes, Write write) {
  if (host == nullptr || !path || path->empty()) return;
  if (!projectPath.empty() && host->isSameFile(*path, projectPath)) {
    host->showErrorDlg(exportOverProjectText(*path));
    return;
  }
  const project_io::Outcome<std::string> text = write();
  if (!text.ok()) {
    host->showErrorDlg(text.error);
    return;
  }
  // An export the import would refuse is not written.
  if (const std::optional<std::string> tooLarge = written_size::refusal(*path, text.value->size(), maxBytes)) {
    host->showErrorDlg(*tooLarge);
    return;
  }
  if (const std::optional<std::string> error = host->writeFile(*path, *text.value)) host->showErrorDlg(*error);
}

}  // namespace

void MainCubit::exportContents() {
  exportFile(host_, _showSaveFileDlg("내보내기 (콘텐츠)"), filePath, maxWrittenBytes, [this] {
    return project_io::writeContents(*contentsPinList, static_cast<double>(background->height));
  });
}

void MainCubit::exportMiniMap() {
  exportFile(host_, _showSaveFileDlg("내보내기 (미니맵)"), filePath, maxWrittenBytes,
             [this] { return project_io::writeMiniMap(*miniMapPinList); });
}

namespace {

// Shared by both imports. After the guard, the file dialog and the file's tests and reading,
// the pins replace the document's (`takePins`), keeping the background; a failure on the way
// (memory) puts everything back and is reported. True when the file was taken; the caller
// then restarts the history.
template <typename Pins, typename TakePins>
bool importFile(MainCubit& cubit, Host* host, const std::optional<std::string>& path,
                std::optional<Pins> (MainCubit::*verify)(const std::string&), TakePins takePins) {
  if (!path || path->empty()) return false;
  std::optional<Pins> pins = (cubit.*verify)(*path);
  if (!pins) return false;
  const DocumentTrial before(cubit);
  try {
    cubit._reset(false);
    cubit.filePath = *path;
    takePins(std::move(*pins));
    pins.reset();
    cubit.savedJson = cubit.docJson();
  } catch (const std::exception& e) {
    before.restore(cubit);
    host->showErrorDlg(describeFailure(e));
    return false;
  }
  cubit._rememberDisk(cubit._lastRead());
  return true;
}

}  // namespace

void MainCubit::importContents() {
  if (host_ == nullptr || !closeConfirmAndSave(false)) return;
  if (!importFile(*this, host_, _showOpenFileDlg(), &MainCubit::_verifyImportContents,
                  [this](ContentsPinList pins) { *contentsPinList = std::move(pins); }))
    return;
  // The imported file is now the open project file, counted as saved; but it is the older
  // tool's file, which the first save must not overwrite with a project.
  importedPath_ = filePath;
  update(true);
}

void MainCubit::importMiniMap() {
  if (host_ == nullptr || !closeConfirmAndSave(false)) return;
  if (!importFile(*this, host_, _showOpenFileDlg(), &MainCubit::_verifyImportMiniMap,
                  [this](MiniMapPinList pins) { *miniMapPinList = std::move(pins); }))
    return;
  importedPath_ = filePath;
  update(true);
}

Json MainCubit::_toContentsJson() const {
  return project_io::contentsTree(*contentsPinList, static_cast<double>(background->height));
}

Json MainCubit::_toMiniMapJson() const { return project_io::miniMapTree(*miniMapPinList); }
