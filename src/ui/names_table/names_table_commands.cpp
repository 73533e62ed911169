/*
 * Runs the names-table export and import against the open project through the Host. Export writes
 * names_table::write of the contents pins after checking that the target is not the project file
 * and that the size is within the written limit. Import reads the chosen file, lets
 * names_table::read accept or refuse it whole, asks the Preview when needed, then applies the pin
 * replacements in one replacePins call and shows a toast. Both do nothing without a host or an
 * open project.
 */
#include "ui/names_table/names_table_commands.h"

#include <variant>

#include "core/file_size/written_size.h"
#include "core/host.h"
#include "core/main_cubit.h"
#include "core/names_table/names_table.h"
#include "core/path_rules/path_rules.h"
#include "ui/names_table/names_import_dialog.h"
#include "ui/navigator_key.h"

namespace names_table_commands {

namespace {

// Example: a project file name site.v2.json gives site.v2_names.csv; only the last extension goes,
// and a name whose only dot is its first character, such as .cfg, keeps it.
std::string suggestedName(const std::string& projectPath) {
  std::string name = projectPath.empty() ? std::string("제목없음") : path_rules::fileName(projectPath);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name + "_names.csv";
}

}  // namespace

void exportNames(MainCubit& mainCubit) {
  Host* host = mainCubit.host();
  if (host == nullptr || mainCubit.filePath().empty()) return;
  const std::optional<std::string> path =
      host->showSaveFileDlg(kExportTitle, {"csv"}, suggestedName(mainCubit.filePath()), mainCubit.filePath());
  if (!path || path->empty()) return;
  // Writing here would put the CSV table over the open project file.
  if (host->isSameFile(*path, mainCubit.filePath())) {
    host->showErrorDlg(*path + ": 열린 프로젝트 파일에는 이름표를 쓸 수 없습니다.");
    return;
  }
  const std::string table = names_table::write(*mainCubit.state().contentsPinList);
  // A table 이름표 가져오기 would refuse is not written.
  if (const auto tooLarge = written_size::refusal(*path, table.size(), mainCubit.maxWrittenBytes())) {
    host->showErrorDlg(*tooLarge);
    return;
  }
  if (const auto error = host->writeFile(*path, table)) host->showErrorDlg(*error);
}

bool previewInWindow(const names_table::Import& import, const ContentsPinList& pins) {
  NamesImportDialog dialog(import, pins, navigator_key::isBound() ? navigator_key::window() : nullptr);
  const std::optional<int> answer = dialog.run();
  // A dialog closed without an answer counts as cancel.
  return answer && *answer == NamesImportDialog::kApply;
}

void importNames(MainCubit& mainCubit, const Preview& preview) {
  Host* host = mainCubit.host();
  if (host == nullptr || mainCubit.filePath().empty()) return;
  const std::optional<std::string> path = host->showOpenFileDlg({"csv"}, mainCubit.filePath());
  if (!path || path->empty()) return;
  // The host reads regular files of a bounded size only (a device or a pipe would never end).
  const ReadResult file = host->readFile(*path);
  if (!file.ok) {
    host->showErrorDlg(file.error);
    return;
  }
  const auto result = names_table::read(file.data, *mainCubit.state().contentsPinList);
  if (const auto* refusal = std::get_if<names_table::Refusal>(&result)) {
    host->showErrorDlg(refusal->message);
    return;
  }
  const auto& import = std::get<names_table::Import>(result);
  const bool allMatched = import.lostRows.empty() && import.pinsWithoutRow.empty();
  // The preview is skipped only when nothing changes and every row and pin matched; a no from it
  // leaves the pins untouched and shows no toast.
  if ((!import.changes.empty() || !allMatched) && !preview(import, *mainCubit.state().contentsPinList)) return;
  if (!import.replacements.empty()) {
    std::vector<std::pair<PinPtr, PinPtr>> replacements(import.replacements.begin(), import.replacements.end());
    mainCubit.replacePins(replacements);
  }
  host->showToast(names_table::appliedToast(import));
}

}  // namespace names_table_commands
