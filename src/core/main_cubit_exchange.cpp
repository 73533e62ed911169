// Export and import of the two exchange files: contents pins in the older contents tool's
// layout, and mini-map pins as the project file's own objects.

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/document_trial.h"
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
  exportArray(host_, _showSaveFileDlg("내보내기 (콘텐츠)"), filePath, maxWrittenBytes,
              [this] { return _toContentsJson(); });
}

void MainCubit::exportMiniMap() {
  exportArray(host_, _showSaveFileDlg("내보내기 (미니맵)"), filePath, maxWrittenBytes,
              [this] { return _toMiniMapJson(); });
}

namespace {

// Shared by both imports. After the guard, the file dialog and the format test, the pins are
// read into the live fields; any failure puts everything back and is reported, so a file
// with a bad element never leaves a half-imported document behind. True when the file was
// read; the caller then restarts the history.
template <typename ReadPins>
bool importFile(MainCubit& cubit, Host* host, const std::optional<std::string>& path, ReadPins readPins) {
  if (!path || path->empty()) return false;
  Json root;
  if (!cubit._verifyImport(*path, &root)) return false;
  const DocumentTrial before(cubit);
  std::optional<std::string> failure;
  try {
    cubit._reset(false);
    cubit.filePath = *path;
    readPins(root);
    root = Json();  // the parsed file is done with: freed before the saved text is written
    cubit.savedJson = cubit.docJson();
  } catch (const std::exception& e) {
    failure = describeFailure(e);
  }
  if (failure) {
    before.restore(cubit);
    host->showErrorDlg(*failure);
    return false;
  }
  cubit._rememberDisk(cubit._lastRead());
  return true;
}

}  // namespace

void MainCubit::importContents() {
  if (host_ == nullptr || !closeConfirmAndSave(false)) return;
  if (!importFile(*this, host_, _showOpenFileDlg(), [this](const Json& root) { _fromContentsTree(root); })) return;
  // The imported file is now the open project file, counted as saved; but it is the older
  // tool's file, which the first save must not overwrite with a project.
  importedPath_ = filePath;
  update(true);
}

void MainCubit::importMiniMap() {
  if (host_ == nullptr || !closeConfirmAndSave(false)) return;
  if (!importFile(*this, host_, _showOpenFileDlg(), [this](const Json& root) { _fromMiniMapTree(root); })) return;
  importedPath_ = filePath;
  update(true);
}

Json MainCubit::_toContentsJson() const {
  Json out = Json::array();
  const double height = static_cast<double>(background->height);
  for (std::size_t i = 0; i < contentsPinList->size(); ++i)
    out.push_back((*contentsPinList)[i]->toOldToolJson(static_cast<int>(i), height));
  return out;
}


void MainCubit::_fromContentsTree(const Json& tree) {
  const Json& root = requireElementArray(tree);
  const double height = static_cast<double>(background->height);
  // Build every pin first: a bad element throws before anything is replaced.
  ContentsPinList pins;
  pins.reserve(root.size());
  for (const Json& element : root) pins.push_back(ContentsPin::fromOldToolJson(element, height));
  selPinList->clear();
  miniMapPinList->clear();
  *contentsPinList = std::move(pins);
  mapOrgPt = {static_cast<double>(background->width) / 2.0, height / 2.0};
  mapZoom = 1.0;
}

Json MainCubit::_toMiniMapJson() const {
  Json out = Json::array();
  for (const MiniMapPinPtr& pin : *miniMapPinList) out.push_back(pin->toJson());
  return out;
}


void MainCubit::_fromMiniMapTree(const Json& tree) {
  const Json& root = requireElementArray(tree);
  MiniMapPinList pins;
  pins.reserve(root.size());
  for (const Json& element : root) pins.push_back(MiniMapPin::fromJson(element));
  selPinList->clear();
  *miniMapPinList = std::move(pins);
  contentsPinList->clear();
  mapOrgPt = {static_cast<double>(background->width) / 2.0, static_cast<double>(background->height) / 2.0};
  mapZoom = 1.0;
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
