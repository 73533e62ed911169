// Export and import of the two exchange files: contents pins in the older contents tool's
// layout, and mini-map pins as the project file's own objects.

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/file_size/written_size.h"
#include "core/json_io.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"

namespace {

std::string exportOverProjectText(const std::string& path) {
  return "'" + path_rules::fileName(path) +
         "'은(는) 열려 있는 프로젝트 파일입니다. 내보내기로 프로젝트를 덮어쓸 수 없으니 다른 이름을 고르세요.";
}

// Checks the shape every element of an exchange file must have before any pin is built.
const Json& requireElementArray(const Json& root) {
  if (!root.is_array())
    throw FormatError(std::string("type error: the top level must be an array, but is ") + jsonTypeName(root));
  for (const Json& element : root) requireObject(element, "an element of the top-level array");
  return root;
}

// Shared by both exports: ask for the path, write, report a failure. The document is never touched.
// The dialog suggests the project's own file name, so one Enter too many would put the export
// over the open project; that is refused before anything is written.
void exportArray(Host* host, const std::optional<std::string>& path, const std::string& projectPath,
                 std::int64_t maxBytes, const std::function<Json()>& build) {
  if (host == nullptr || !path || path->empty()) return;
  if (!projectPath.empty() && host->isSameFile(*path, projectPath)) {
    host->showErrorDlg(exportOverProjectText(*path));
    return;
  }
  std::string text;
  try {
    text = writeJson(build(), true);
  } catch (const std::exception& e) {
    host->showErrorDlg(describeFailure(e));
    return;
  }
  // An export the import would refuse is not written.
  if (const std::optional<std::string> tooLarge = written_size::refusal(*path, text.size(), maxBytes)) {
    host->showErrorDlg(*tooLarge);
    return;
  }
  if (const std::optional<std::string> error = host->writeFile(*path, text)) host->showErrorDlg(*error);
}

}  // namespace

void MainCubit::exportContents() {
  exportArray(host_, _showSaveFileDlg("내보내기 (콘텐츠)"), state_.filePath, maxWrittenBytes_,
              [this] { return contentsExchangeJson(); });
}

void MainCubit::exportMiniMap() {
  exportArray(host_, _showSaveFileDlg("내보내기 (미니맵)"), state_.filePath, maxWrittenBytes_,
              [this] { return miniMapExchangeJson(); });
}

// Shared by both imports. After the guard, the file dialog and the format test, the pins are
// read into the next state, which is committed only when all of them were read: a file with
// a bad element never leaves a half-imported document behind. The history restarts.
void MainCubit::_importFile(const std::function<void(const Json&, MainState&)>& readPins) {
  const std::optional<std::string> path = _showOpenFileDlg();
  if (!path || path->empty()) return;
  Json root;
  if (!_verifyImport(*path, &root)) return;
  MainState next = state_;
  std::optional<std::string> failure;
  try {
    _reset(false, next);
    next.filePath = *path;
    readPins(root, next);
    root = Json();  // the parsed file is done with
  } catch (const std::exception& e) {
    failure = describeFailure(e);
  }
  if (failure) {
    host_->showErrorDlg(*failure);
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
  _importFile(&MainCubit::_fromContentsTree);
}

void MainCubit::importMiniMap() {
  if (host_ == nullptr || !closeConfirmAndSave(false)) return;
  _importFile(&MainCubit::_fromMiniMapTree);
}

Json MainCubit::contentsExchangeJson() const {
  Json out = Json::array();
  const double height = static_cast<double>(state_.background->height);
  int i = 0;
  for (const ContentsPinPtr& pin : *state_.contentsPinList) out.push_back(pin->toOldToolJson(i++, height));
  return out;
}


void MainCubit::_fromContentsTree(const Json& tree, MainState& next) {
  const Json& root = requireElementArray(tree);
  const double height = static_cast<double>(next.background->height);
  // Build every pin first: a bad element throws before anything is replaced.
  ContentsPinList pins;
  pins.reserve(root.size());
  for (const Json& element : root) pins.push_back(ContentsPin::fromOldToolJson(element, height));
  next.selPinList = std::make_shared<const PinList>();
  next.miniMapPinList = std::make_shared<const MiniMapPinList>();
  next.contentsPinList = std::make_shared<const ContentsPinList>(std::move(pins));
  next.mapOrgPt = {static_cast<double>(next.background->width) / 2.0, height / 2.0};
  next.mapZoom = 1.0;
}

Json MainCubit::miniMapExchangeJson() const {
  Json out = Json::array();
  for (const MiniMapPinPtr& pin : *state_.miniMapPinList) out.push_back(pin->toJson());
  return out;
}


void MainCubit::_fromMiniMapTree(const Json& tree, MainState& next) {
  const Json& root = requireElementArray(tree);
  MiniMapPinList pins;
  pins.reserve(root.size());
  for (const Json& element : root) pins.push_back(MiniMapPin::fromJson(element));
  next.selPinList = std::make_shared<const PinList>();
  next.miniMapPinList = std::make_shared<const MiniMapPinList>(std::move(pins));
  next.contentsPinList = std::make_shared<const ContentsPinList>();
  next.mapOrgPt = {static_cast<double>(next.background->width) / 2.0,
                   static_cast<double>(next.background->height) / 2.0};
  next.mapZoom = 1.0;
}

bool MainCubit::_verifyImport(const std::string& path, Json* parsed) {
  // Only the top level is tested here; the elements are read by the import itself.
  return _verifyFile(path, [&path](const Json& root) {
    if (!root.is_array())
      throw FormatError(std::string("type error: the top level must be an array, but is ") + jsonTypeName(root));
    if (root.empty())
      throw FormatError("error: unknown format or empty ('" + path_rules::fileName(path) +
                        "': 가져올 핀이 없거나 알 수 없는 형식입니다.)");
  }, parsed);
}
