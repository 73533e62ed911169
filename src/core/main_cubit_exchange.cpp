// Export and import of the two exchange files: contents pins in the older contents tool's
// layout, and mini-map pins as the project file's own objects.

#include <exception>
#include <optional>
#include <string>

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
  // The state as it is now: the dialog may run events, but the document it exports is this one.
  const MainState now = state_;
  exportFile(host_, _showSaveFileDlg("내보내기 (콘텐츠)"), now.filePath, maxWrittenBytes_, [&now] {
    return project_io::writeContents(*now.contentsPinList, static_cast<double>(now.background->height));
  });
}

void MainCubit::exportMiniMap() {
  const MainState now = state_;
  exportFile(host_, _showSaveFileDlg("내보내기 (미니맵)"), now.filePath, maxWrittenBytes_,
             [&now] { return project_io::writeMiniMap(*now.miniMapPinList); });
}

template <typename Pins>
void MainCubit::_importFile(std::optional<Pins> (MainCubit::*verify)(const std::string&),
                            void (*takePins)(Pins pins, MainState& next)) {
  const std::optional<std::string> path = _showOpenFileDlg();
  if (!path || path->empty()) return;
  std::optional<Pins> pins = (this->*verify)(*path);
  if (!pins) return;
  MainState next = state_;
  try {
    _reset(false, next);
    next.filePath = *path;
    takePins(std::move(*pins), next);
  } catch (const std::exception& e) {
    host_->showErrorDlg(describeFailure(e));
    return;
  }
  saved_ = next.document();
  diskIdentity_ = lastRead_;
  // The imported file is now the open project file, counted as saved; but it is the older
  // tool's file, which the first save must not overwrite with a project.
  importedPath_ = next.filePath;
  _commit(std::move(next), Commit::restart);
}

void MainCubit::importContents() {
  if (host_ == nullptr || !closeConfirmAndSave(false)) return;
  _importFile<ContentsPinList>(&MainCubit::_verifyImportContents, [](ContentsPinList pins, MainState& next) {
    next.contentsPinList = std::make_shared<const ContentsPinList>(std::move(pins));
  });
}

void MainCubit::importMiniMap() {
  if (host_ == nullptr || !closeConfirmAndSave(false)) return;
  _importFile<MiniMapPinList>(&MainCubit::_verifyImportMiniMap, [](MiniMapPinList pins, MainState& next) {
    next.miniMapPinList = std::make_shared<const MiniMapPinList>(std::move(pins));
  });
}

Json MainCubit::contentsExchangeJson() const {
  return project_io::contentsTree(*state_.contentsPinList, static_cast<double>(state_.background->height));
}

Json MainCubit::miniMapExchangeJson() const { return project_io::miniMapTree(*state_.miniMapPinList); }
