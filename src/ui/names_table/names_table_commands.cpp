#include "ui/names_table/names_table_commands.h"

#include <QFileInfo>
#include <QShortcut>
#include <QTimer>
#include <variant>

#include "core/host.h"
#include "core/main_cubit.h"
#include "core/names_table/names_table.h"
#include "core/path_rules.h"
#include "ui/common/modal_dialog.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"

namespace names_table_commands {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The same file, whichever way the two paths spell it (links and case on Windows included).
bool sameFile(const std::string& a, const std::string& b) {
  if (path_rules::normalize(a, "") == path_rules::normalize(b, "")) return true;
  const QString ca = QFileInfo(q(a)).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(q(b)).canonicalFilePath();
}

std::string suggestedName(const std::string& projectPath) {
  std::string name = projectPath.empty() ? std::string("제목없음") : path_rules::fileName(projectPath);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name + "_names.csv";
}

}  // namespace

void exportNames(MainCubit& mainCubit) {
  Host* host = mainCubit.host();
  if (host == nullptr || mainCubit.filePath.empty()) return;
  const std::optional<std::string> path =
      host->showSaveFileDlg(kExportTitle, {"csv"}, suggestedName(mainCubit.filePath), mainCubit.filePath);
  if (!path || path->empty()) return;
  if (sameFile(*path, mainCubit.filePath)) {
    host->showErrorDlg(*path + ": 열린 프로젝트 파일에는 이름표를 쓸 수 없습니다.");
    return;
  }
  if (const auto error = host->writeFile(*path, names_table::write(*mainCubit.contentsPinList)))
    host->showErrorDlg(*error);
}

bool askInWindow(const std::string& text) {
  ModalDialog dialog(navigator_key::isBound() ? navigator_key::window() : nullptr);
  dialog.setContentText(q(text));
  dialog.addButton("예", [&] { dialog.finish(1); });
  dialog.addButton("아니오", [&] { dialog.finish(0); });
  const std::optional<int> answer = dialog.run();
  return answer && *answer == 1;
}

void importNames(MainCubit& mainCubit, const Ask& ask) {
  Host* host = mainCubit.host();
  if (host == nullptr || mainCubit.filePath.empty()) return;
  const std::optional<std::string> path = host->showOpenFileDlg({"csv"}, mainCubit.filePath);
  if (!path || path->empty()) return;
  // Only regular files, and not beyond what any names table reaches: a device or a pipe
  // would never end, a huge file would only fill the memory.
  const QFileInfo info(q(*path));
  if (info.exists() && !info.isFile()) {
    host->showErrorDlg(*path + ": 일반 파일이 아닙니다.");
    return;
  }
  if (info.exists() && info.size() > kMaxTableBytes) {
    host->showErrorDlg(*path + ": 이름표로 읽기에는 파일이 너무 큽니다. (" + std::to_string(info.size()) + " bytes)");
    return;
  }
  const ReadResult file = host->readFile(*path);
  if (!file.ok) {
    host->showErrorDlg(file.error);
    return;
  }
  const auto result = names_table::read(file.data, *mainCubit.contentsPinList);
  if (const auto* refusal = std::get_if<names_table::Refusal>(&result)) {
    host->showErrorDlg(refusal->message);
    return;
  }
  const auto& import = std::get<names_table::Import>(result);
  if (!import.renamed.empty() && !ask(names_table::renamedQuestion(import.renamed))) return;
  std::vector<std::pair<PinPtr, PinPtr>> replacements(import.replacements.begin(), import.replacements.end());
  mainCubit.replacePins(replacements);
}

void installNamesTableKeys(MainCubit& mainCubit, MainWidget& window) {
  const auto bind = [&](QKeySequence keys, void (*command)(MainCubit&)) {
    auto* shortcut = new QShortcut(keys, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&mainCubit, &window, command] {
      if (mainCubit.filePath.empty() || window.canvasGestureInProgress()) return;
      // Started once the key has been handled, as the menu's commands are.
      QTimer::singleShot(0, &window, [&mainCubit, command] { command(mainCubit); });
    });
  };
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), &exportNames);
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), [](MainCubit& cubit) { importNames(cubit); });
}

}  // namespace names_table_commands
