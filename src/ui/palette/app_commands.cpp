#include "ui/palette/app_commands.h"

#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "core/main_cubit.h"
#include "ui/bulk_edit_dialog/bulk_edit_dialog.h"
#include "ui/find_bar/find_bar.h"
#include "ui/keyboard_actions.h"
#include "ui/main_widget.h"
#include "ui/names_table/names_table_commands.h"
#include "ui/palette/command_palette.h"
#include "ui/remap_dialog/remap_dialog.h"
#include "ui/status_bar/status_bar_widget.h"
#include "ui/top_widget/top_widget.h"

namespace {

using WhyNot = std::function<std::optional<std::string>()>;

}  // namespace

void registerAppCommands(CommandPalette& palette, MainCubit& mainCubit, MainWidget& window) {
  CommandRegistry& r = palette.registry();
  MainCubit* cubit = &mainCubit;
  MainWidget* win = &window;
  KeyboardActions* keys = window.findChild<KeyboardActions*>();

  const WhyNot needsProject = [cubit]() -> std::optional<std::string> {
    if (cubit->filePath().empty()) return "프로젝트가 열려 있지 않습니다.";
    return std::nullopt;
  };
  const WhyNot needsSelection = [cubit]() -> std::optional<std::string> {
    if (cubit->filePath().empty()) return "프로젝트가 열려 있지 않습니다.";
    if (cubit->state().selPinList->empty()) return "선택된 핀이 없습니다.";
    return std::nullopt;
  };
  const WhyNot needsEditing = [cubit]() -> std::optional<std::string> {
    if (cubit->filePath().empty()) return "프로젝트가 열려 있지 않습니다.";
    return std::nullopt;
  };
  // The menu's entries run their commands once the menu is gone, from the main event loop;
  // so do they here.
  const auto later = [win](std::function<void()> command) {
    return [win, command] { QTimer::singleShot(0, win, command); };
  };

  // ---- the menu's entries, in the menu's order ----
  r.add({"app.version", "버전: " + TopWidget::versionText().toStdString(), "Version, download page", "", {},
         [win] { win->topWidget()->openDownloadPage(); }});
  r.add({"file.new", "새로 만들기", "New project", "Ctrl+N", {}, later([cubit] { cubit->reset(); })});
  r.add({"file.open", "불러오기", "Open project", "Ctrl+O", {}, later([cubit] { cubit->load(); })});
  r.add({"file.save", "저장하기", "Save", "Ctrl+S", needsProject, later([cubit] { cubit->save(); })});
  r.add({"file.saveAs", "다른이름으로 저장", "Save as", "Ctrl+Shift+S", needsProject,
         later([cubit] { cubit->saveAs(); })});
  r.add({"edit.undo", "되돌리기", "Undo", "Ctrl+Z", needsProject, later([cubit] { cubit->undo(); })});
  r.add({"edit.redo", "다시실행", "Redo", "Ctrl+Y", needsProject, later([cubit] { cubit->redo(); })});
  r.add({"contents.import", "가져오기 (콘텐츠)", "Import contents", "", needsProject,
         later([cubit] { cubit->importContents(); })});
  r.add({"contents.export", "내보내기 (콘텐츠)", "Export contents", "", needsProject,
         later([cubit] { cubit->exportContents(); })});
  r.add({"miniMap.import", "가져오기 (미니맵)", "Import mini map", "", needsProject,
         later([cubit] { cubit->importMiniMap(); })});
  r.add({"miniMap.export", "내보내기 (미니맵)", "Export mini map", "", needsProject,
         later([cubit] { cubit->exportMiniMap(); })});
  r.add({"app.exit", "종료", "Exit", "", {}, [] { TopWidget::exitProcess(); }});

  // ---- the editing keys ----
  if (keys) {
    r.add({"edit.delete", "삭제", "Delete pins", "Delete", needsSelection, [keys] { keys->deleteSelection(); }});
    r.add({"edit.selectAll", "모두 선택", "Select all", "Ctrl+A", needsEditing, [keys] { keys->selectAll(); }});
    r.add({"edit.escape", "선택 해제", "Deselect, cancel", "Escape", needsProject, [keys] { keys->escape(); }});
    r.add({"edit.copy", "복사", "Copy pins", "Ctrl+C", needsSelection, [keys] { keys->copy(); }});
    r.add({"edit.cut", "잘라내기", "Cut pins", "Ctrl+X", needsSelection, [keys] { keys->cut(); }});
    r.add({"edit.paste", "붙여넣기", "Paste pins", "Ctrl+V", needsEditing, [keys] { keys->paste(); }});
    r.add({"edit.duplicate", "복제", "Duplicate pins", "Ctrl+D", needsSelection, [keys] { keys->duplicate(); }});
  }
  // The arrow keys: one step each, recorded at once (a held key records when it is let go).
  struct Nudge {
    const char* id;
    const char* name;
    const char* alias;
    const char* keys;
    Point offset;
  };
  const double s = KeyboardActions::kStep, l = KeyboardActions::kShiftStep;
  for (const Nudge& n : {Nudge{"move.left", "왼쪽으로 이동", "Nudge left", "←", {-s, 0}},
                         Nudge{"move.right", "오른쪽으로 이동", "Nudge right", "→", {s, 0}},
                         Nudge{"move.up", "위로 이동", "Nudge up", "↑", {0, -s}},
                         Nudge{"move.down", "아래로 이동", "Nudge down", "↓", {0, s}},
                         Nudge{"move.left10", "왼쪽으로 10 이동", "Nudge left by 10", "Shift+←", {-l, 0}},
                         Nudge{"move.right10", "오른쪽으로 10 이동", "Nudge right by 10", "Shift+→", {l, 0}},
                         Nudge{"move.up10", "위로 10 이동", "Nudge up by 10", "Shift+↑", {0, -l}},
                         Nudge{"move.down10", "아래로 10 이동", "Nudge down by 10", "Shift+↓", {0, l}}}) {
    const Point offset = n.offset;
    r.add({n.id, n.name, n.alias, n.keys, needsSelection, [cubit, offset] { cubit->moveSelPin(offset, true); }});
  }

  // ---- the data checks ----
  r.add({"checks.show", "데이터 검사", "Data checks, problems", "", needsProject,
         [win] { win->statusBar()->showChecksDialog(); }});

  // ---- finding and editing many pins ----
  r.add({"find.open", "찾기", "Find pins", "Ctrl+F", needsProject,
         later([cubit, win] { findBarOf(*cubit, *win).open(); })});
  const WhyNot needsTwoPins = [cubit]() -> std::optional<std::string> {
    if (cubit->filePath().empty()) return "프로젝트가 열려 있지 않습니다.";
    if (cubit->state().selPinList->size() < 2) return "핀을 2개 이상 선택하세요.";
    return std::nullopt;
  };
  r.add({"edit.bulk", "일괄 편집", "Bulk edit selected pins", "Ctrl+E", needsTwoPins,
         later([cubit, win] { runBulkEdit(*cubit, *win); })});
  r.add({"names.export", "이름표 내보내기", "Export names table (CSV)", "Ctrl+Shift+E", needsProject,
         later([cubit] { names_table_commands::exportNames(*cubit); })});
  r.add({"names.import", "이름표 가져오기", "Import names table (CSV)", "Ctrl+Shift+I", needsEditing,
         later([cubit] { names_table_commands::importNames(*cubit); })});

  // ---- the map ----
  r.add({"map.replace", "지도 교체", "Replace map, remap pins", "Ctrl+Shift+M", needsEditing,
         later([cubit] { runRemapCommand(*cubit); })});
}
