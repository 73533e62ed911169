/*
 * Fills the window's CommandRegistry with every command the menu, palette, key sheet and keys use,
 * each an entry with an id, names, keys, a whyNot check and a run action. The checks are built
 * from needsProject and the needs combinator, so a command's reason for being off comes from the
 * project check first and from its own condition after. Two wrappers shape when run acts: later
 * defers a command to the main event loop, and edits first drops any canvas gesture so that the
 * command's change is recorded alone. Registration order is the menu's order.
 */
#include "ui/palette/app_commands.h"

#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/commands/command_registry.h"
#include "core/main_cubit.h"
#include "core/placement/arrange.h"
#include "ui/bulk_edit_dialog/bulk_edit_dialog.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/edit_commands/edit_commands.h"
#include "ui/find_bar/find_bar.h"
#include "ui/key_sheet/key_sheet_dialog.h"
#include "ui/left_widget/left_widget.h"
#include "ui/main_widget.h"
#include "ui/names_table/names_table_commands.h"
#include "ui/palette/command_palette.h"
#include "ui/placement/placement_tools.h"
#include "ui/remap_dialog/remap_dialog.h"
#include "ui/route/route_tools.h"
#include "ui/status_bar/status_bar_widget.h"
#include "ui/top_widget/top_widget.h"

namespace {

using WhyNot = std::function<std::optional<std::string>()>;

// The groups of the key sheet and the README's key table.
constexpr const char* kFile = "파일";
constexpr const char* kEdit = "편집";
constexpr const char* kMove = "이동";
constexpr const char* kFind = "찾기";
constexpr const char* kPlace = "배치";
constexpr const char* kView = "보기";
constexpr const char* kRoute = "경로";
constexpr const char* kHelp = "도움말";

// The words of a command that come in families (the moves, the alignments).
struct Named {
  // Each field is passed unchanged to the registry entry field of the same name.
  const char* id;
  const char* name;
  const char* alias;
  // Key text as the registry reads it, with arrows written as glyphs and Shift+ or Alt+ prefixes.
  const char* keys;
};

}  // namespace

// Each lambda below captures these raw pointers, so the commands point at the cubit, the window,
// its tools, the find bar and the registry, and must not run after any of them is gone.
void registerAppCommands(CommandRegistry& r, MainCubit& mainCubit, MainWidget& window) {
  MainCubit* cubit = &mainCubit;
  MainWidget* win = &window;
  const CommandRegistry* table = &r;
  EditCommands* edit = win->editCommands();
  PlacementTools* placement = win->placementTools();
  RouteTools* routes = win->routeTools();
  // The find bar is looked up once here; the escape and find commands all keep this one bar.
  FindBar* findBar = &findBarOf(mainCubit, window);

  // ---- can it run now? ----
  const WhyNot needsProject = [cubit]() -> std::optional<std::string> {
    // An open project is known by a non-empty file path; this text is returned as the reason the
    // command is off.
    if (cubit->filePath().empty()) return "프로젝트가 열려 있지 않습니다.";
    return std::nullopt;
  };
  // A project first, then whatever else the command needs.
  const auto needs = [needsProject](WhyNot more) -> WhyNot {
    // The project check runs first and its reason wins; the command's own check is asked only once
    // a project is open.
    return [needsProject, more] {
      std::optional<std::string> reason = needsProject();
      return reason ? reason : more();
    };
  };
  const WhyNot needsSelection = needs([cubit]() -> std::optional<std::string> {
    if (cubit->state().selPinList->empty()) return "선택된 핀이 없습니다.";
    return std::nullopt;
  });
  const WhyNot needsTwoPins = needs([cubit]() -> std::optional<std::string> {
    // Fewer than two selected pins, zero included, gives this reason.
    if (cubit->state().selPinList->size() < 2) return "핀을 2개 이상 선택하세요.";
    return std::nullopt;
  });
  const WhyNot needsFindBar = needs([findBar]() -> std::optional<std::string> {
    if (!findBar->isVisible()) return "찾기 막대가 열려 있지 않습니다.";
    return std::nullopt;
  });
  // Escape, in the map or in the find bar: a gesture in progress is dropped first; otherwise a
  // route being drawn goes; otherwise an open find bar closes; otherwise the measuring tape
  // goes or the selection is cleared.
  const auto escape = [edit, findBar, win, routes] {
    // Example: Escape pressed during a band drag only ends the drag; a second Escape then reaches
    // the route, find bar or selection steps.
    if (win->canvasGestureInProgress()) {
      edit->escape();
      return;
    }
    // A true answer is taken to mean a route drawing was under way and has been cancelled, and
    // nothing else happens on this press.
    if (routes->cancelDrawing()) return;
    if (findBar->isVisible())
      findBar->close();
    else
      edit->escape();
  };
  // Commands that open dialogs of their own start once the key, the menu or the palette that
  // chose them is done, from the main event loop.
  const auto later = [win](std::function<void()> command) {
    // The window is the timer's context, so a deferred command whose window is gone by then is
    // dropped instead of run.
    return [win, command] { QTimer::singleShot(0, win, command); };
  };
  // A command that changes the pins or the selection first ends a gesture held on the canvas,
  // unwritten: the command's edit is recorded alone, and the release that follows finds nothing
  // to write over it. The keys, the held keys, the menu and the palette all run these. (The
  // canvas still drops a gesture whose pins change under it by any other way.)
  const auto edits = [win](std::function<void()> command) {
    return [win, command] {
      // Before a project opens there may be no centre widget or canvas, and the command then runs
      // without dropping anything.
      if (CenterWidget* center = win->centerWidget())
        if (ObjWidget* canvas = center->objWidget()) canvas->dropGesture();
      // In edits(later(x)) the gesture is dropped at once and x runs on a later turn of the event
      // loop.
      command();
    };
  };

  // ---- the menu's entries, in the menu's order ----
  r.add({.id = "app.version",
         .name = "버전: " + TopWidget::versionText().toStdString(),
         .alias = "Version, download page",
         .run = [win] { win->topWidget()->openDownloadPage(); },
         .group = kHelp});
  // New and open have no whyNot, so they can run with no project open; keyWithoutProject is set
  // for them as for undo, redo, the palette and the key sheet.
  r.add({.id = "file.new",
         .name = "새로 만들기",
         .alias = "New project",
         .keys = "Ctrl+N",
         .run = edits(later([cubit] { cubit->reset(); })),
         .group = kFile,
         .keyWithoutProject = true});
  r.add({.id = "file.open",
         .name = "불러오기",
         .alias = "Open project",
         .keys = "Ctrl+O",
         .run = edits(later([cubit] { cubit->load(); })),
         .group = kFile,
         .keyWithoutProject = true});
  // Save is not wrapped in edits, so a canvas gesture held while saving is left running.
  r.add({.id = "file.save",
         .name = "저장하기",
         .alias = "Save",
         .keys = "Ctrl+S",
         .whyNot = needsProject,
         .run = [edit] { edit->save(false); },
         .group = kFile,
         .scope = KeyScope::windowAndFields});
  r.add({.id = "file.saveAs",
         .name = "다른이름으로 저장",
         .alias = "Save as",
         .keys = "Ctrl+Shift+S",
         .whyNot = needsProject,
         .run = [edit] { edit->save(true); },
         .group = kFile,
         .scope = KeyScope::windowAndFields});
  // Undo and redo ask only for something to take back or do again; with nothing, they do
  // nothing and say nothing, from the key as from the menu.
  r.add({.id = "edit.undo",
         .name = "되돌리기",
         .alias = "Undo",
         .keys = "Ctrl+Z",
         .whyNot = [cubit]() -> std::optional<std::string> {
           // Undo is off while the undo count is zero or below; redo checks only for zero.
           if (cubit->undoCount() <= 0) return "되돌릴 작업이 없습니다.";
           return std::nullopt;
         },
         .run = edits([cubit] { cubit->undo(); }),
         .group = kEdit,
         .scope = KeyScope::windowAndFields,
         .repeat = KeyRepeat::repeats,
         .keyWithoutProject = true});
  r.add({.id = "edit.redo",
         .name = "다시실행",
         .alias = "Redo",
         .keys = "Ctrl+Y",
         .whyNot = [cubit]() -> std::optional<std::string> {
           if (cubit->redoCount() == 0) return "다시 실행할 작업이 없습니다.";
           return std::nullopt;
         },
         .run = edits([cubit] { cubit->redo(); }),
         .group = kEdit,
         .scope = KeyScope::windowAndFields,
         .repeat = KeyRepeat::repeats,
         .keyWithoutProject = true});
  // The imports change the document and go through edits; the two exports below only read it and
  // skip that wrapper, though all four are deferred with later.
  r.add({.id = "contents.import",
         .name = "가져오기 (콘텐츠)",
         .alias = "Import contents",
         .whyNot = needsProject,
         .run = edits(later([cubit] { cubit->importContents(); })),
         .group = kFile});
  r.add({.id = "contents.export",
         .name = "내보내기 (콘텐츠)",
         .alias = "Export contents",
         .whyNot = needsProject,
         .run = later([cubit] { cubit->exportContents(); }),
         .group = kFile});
  r.add({.id = "miniMap.import",
         .name = "가져오기 (미니맵)",
         .alias = "Import mini map",
         .whyNot = needsProject,
         .run = edits(later([cubit] { cubit->importMiniMap(); })),
         .group = kFile});
  r.add({.id = "miniMap.export",
         .name = "내보내기 (미니맵)",
         .alias = "Export mini map",
         .whyNot = needsProject,
         .run = later([cubit] { cubit->exportMiniMap(); }),
         .group = kFile});
  // Exit has no check, so it is offered with or without a project.
  r.add({.id = "app.exit", .name = "종료", .alias = "Exit", .run = [] { TopWidget::exitProcess(); }, .group = kFile});

  // ---- editing ----
  // Without a selection these do nothing, quietly.
  r.add({.id = "edit.delete",
         .name = "삭제",
         .alias = "Delete pins",
         .keys = "Delete, Backspace",
         .whyNot = needsSelection,
         .run = edits([edit] { edit->deleteSelection(); }),
         .group = kEdit});
  // Select all needs only a project, so an empty pin list still passes the check.
  r.add({.id = "edit.selectAll",
         .name = "모두 선택",
         .alias = "Select all",
         .keys = "Ctrl+A",
         .whyNot = needsProject,
         .run = edits([edit] { edit->selectAll(); }),
         .group = kEdit});
  // Escape needs a project but no selection, since it also ends gestures, route drawing and the
  // find bar.
  r.add({.id = "edit.escape",
         .name = "선택 해제",
         .alias = "Deselect, cancel",
         .keys = "Escape",
         .whyNot = needsProject,
         .run = escape,
         .group = kEdit});
  // Copy changes neither pins nor selection, so a gesture in progress is not dropped for it,
  // unlike cut.
  r.add({.id = "edit.copy",
         .name = "복사",
         .alias = "Copy pins",
         .keys = "Ctrl+C",
         .whyNot = needsSelection,
         .run = [edit] { edit->copy(); },
         .group = kEdit});
  r.add({.id = "edit.cut",
         .name = "잘라내기",
         .alias = "Cut pins",
         .keys = "Ctrl+X",
         .whyNot = needsSelection,
         .run = edits([edit] { edit->cut(); }),
         .group = kEdit});
  // Paste and duplicate are marked as repeating while held; delete, copy and cut are not.
  r.add({.id = "edit.paste",
         .name = "붙여넣기",
         .alias = "Paste pins",
         .keys = "Ctrl+V",
         .whyNot = needsProject,
         .run = edits([edit] { edit->paste(); }),
         .group = kEdit,
         .repeat = KeyRepeat::repeats});
  r.add({.id = "edit.duplicate",
         .name = "복제",
         .alias = "Duplicate pins",
         .keys = "Ctrl+D",
         .whyNot = needsSelection,
         .run = edits([edit] { edit->duplicate(); }),
         .group = kEdit,
         .repeat = KeyRepeat::repeats});

  // The arrow keys: from the palette one recorded step each; a held key is one history entry
  // when it is let go.
  constexpr double s = 1.0, l = 10.0;  // map units: plain and with Shift
  // Example: Shift+← moves the selection by (-10, 0) map units and ← by (-1, 0); up is negative y.
  for (const auto& [n, offset] :
       {std::pair{Named{"move.left", "왼쪽으로 이동", "Nudge left", "←"}, Point{-s, 0}},
        std::pair{Named{"move.right", "오른쪽으로 이동", "Nudge right", "→"}, Point{s, 0}},
        std::pair{Named{"move.up", "위로 이동", "Nudge up", "↑"}, Point{0, -s}},
        std::pair{Named{"move.down", "아래로 이동", "Nudge down", "↓"}, Point{0, s}},
        std::pair{Named{"move.left10", "왼쪽으로 10 이동", "Nudge left by 10", "Shift+←"}, Point{-l, 0}},
        std::pair{Named{"move.right10", "오른쪽으로 10 이동", "Nudge right by 10", "Shift+→"}, Point{l, 0}},
        std::pair{Named{"move.up10", "위로 10 이동", "Nudge up by 10", "Shift+↑"}, Point{0, -l}},
        std::pair{Named{"move.down10", "아래로 10 이동", "Nudge down by 10", "Shift+↓"}, Point{0, l}}}) {
    // Copied out of the structured binding so that the lambdas capture a plain Point.
    const Point step = offset;
    // run moves with true as one recorded step; step, used for a held key, moves with false, and
    // both drop a canvas gesture first.
    r.add({.id = n.id,
           .name = n.name,
           .alias = n.alias,
           .keys = n.keys,
           .whyNot = needsSelection,
           .run = edits([edit, step] { edit->move(step, true); }),
           .group = kMove,
           .repeat = KeyRepeat::held,
           .step = edits([edit, step] { edit->move(step, false); })});
  }

  // ---- the data checks ----
  r.add({.id = "checks.show",
         .name = "데이터 검사",
         .alias = "Data checks, problems",
         .whyNot = needsProject,
         .run = [win] { win->statusBar()->showChecksDialog(); },
         .group = kView});

  // ---- finding and editing many pins ----
  r.add({.id = "find.open",
         .name = "찾기",
         .alias = "Find pins",
         .keys = "Ctrl+F",
         .whyNot = needsProject,
         .run = [findBar] { findBar->open(); },
         .group = kFind,
         .scope = KeyScope::windowAndFields,
         .repeat = KeyRepeat::repeats,
         .help = FindBar::helpText()});
  // Bulk edit needs at least two selected pins and opens its dialog after the key or menu has
  // finished.
  r.add({.id = "edit.bulk",
         .name = "일괄 편집",
         .alias = "Bulk edit selected pins",
         .keys = "Ctrl+E",
         .whyNot = needsTwoPins,
         .run = edits(later([cubit, win] { runBulkEdit(*cubit, *win); })),
         .group = kEdit,
         .scope = KeyScope::windowAndFields,
         .repeat = KeyRepeat::repeats});
  // Export only writes a file, so it is deferred but not wrapped in edits; import changes pin
  // names and is wrapped in both.
  r.add({.id = "names.export",
         .name = "이름표 내보내기",
         .alias = "Export names table (CSV)",
         .keys = "Ctrl+Shift+E",
         .whyNot = needsProject,
         .run = later([cubit] { names_table_commands::exportNames(*cubit); }),
         .group = kFile,
         .scope = KeyScope::windowAndFields,
         .repeat = KeyRepeat::repeats});
  r.add({.id = "names.import",
         .name = "이름표 가져오기",
         .alias = "Import names table (CSV)",
         .keys = "Ctrl+Shift+I",
         .whyNot = needsProject,
         .run = edits(later([cubit] { names_table_commands::importNames(*cubit); })),
         .group = kFile,
         .scope = KeyScope::windowAndFields,
         .repeat = KeyRepeat::repeats});

  // ---- the map ----
  r.add({.id = "map.replace",
         .name = "지도 교체",
         .alias = "Replace map, remap pins",
         .keys = "Ctrl+Shift+M",
         .whyNot = needsProject,
         .run = edits(later([cubit] { runRemapCommand(*cubit); })),
         .group = kFile});

  // ---- placement ----
  using placement::Arrange;
  // Ten arrangements share one loop; each takes its id, names and Alt key from the Named value and
  // its action from the Arrange value beside it.
  for (const auto& [e, arrange] : {
           std::pair{Named{"align.left", "왼쪽 맞춤", "Align left", "Alt+A"}, Arrange::alignLeft},
           std::pair{Named{"align.centerX", "가로 가운데 맞춤", "Align horizontal centers", "Alt+H"},
                     Arrange::alignCenterX},
           std::pair{Named{"align.right", "오른쪽 맞춤", "Align right", "Alt+D"}, Arrange::alignRight},
           std::pair{Named{"align.top", "위쪽 맞춤", "Align top", "Alt+W"}, Arrange::alignTop},
           std::pair{Named{"align.middleY", "세로 가운데 맞춤", "Align vertical middles", "Alt+V"},
                     Arrange::alignMiddleY},
           std::pair{Named{"align.bottom", "아래쪽 맞춤", "Align bottom", "Alt+S"}, Arrange::alignBottom},
           std::pair{Named{"distribute.x", "가로 간격 균등", "Distribute horizontally", "Alt+Shift+H"},
                     Arrange::distributeX},
           std::pair{Named{"distribute.y", "세로 간격 균등", "Distribute vertically", "Alt+Shift+V"},
                     Arrange::distributeY},
           std::pair{Named{"match.width", "같은 너비", "Match width", "Alt+Shift+W"}, Arrange::sameWidth},
           std::pair{Named{"match.height", "같은 높이", "Match height", "Alt+Shift+E"}, Arrange::sameHeight},
       }) {
    // Copied so that the lambdas below capture an Arrange value rather than the loop's binding.
    const Arrange command = arrange;
    // The selected pin count decides whether the arrangement can run; arrangeWhyNot gives the
    // reason, and it is asked only after the project check.
    r.add({.id = e.id,
           .name = e.name,
           .alias = e.alias,
           .keys = e.keys,
           .whyNot =
               needs([cubit, command] { return placement::arrangeWhyNot(command, cubit->state().selPinList->size()); }),
           .run = edits([cubit, command] { placement::arrangeSelection(*cubit, command); }),
           .group = kPlace,
           .keySaysWhy = true});
  }
  // Snap has no check at all, so it can be toggled even before a project opens; the state is read
  // from and written to the placement tools.
  r.add({.id = "snap.toggle",
         .name = "스냅 켜기/끄기",
         .alias = "Toggle snapping",
         .keys = "F9",
         .run = [placement] { placement->setSnapOn(!placement->snapOn()); },
         .group = kPlace});
  // Measure and route drawing toggle by reading their current state and setting the opposite.
  r.add({.id = "measure.toggle",
         .name = "측정",
         .alias = "Measure, tape",
         .keys = "M",
         .whyNot = needsProject,
         .run = [placement] { placement->setMeasuring(!placement->measuring()); },
         .group = kPlace,
         .keySaysWhy = true});

  // ---- routes and the walk ----
  r.add({.id = "route.draw",
         .name = "경로 그리기",
         .alias = "Draw route",
         .keys = "R",
         .whyNot = needsProject,
         .run = [routes] { routes->setDrawing(!routes->drawing()); },
         .group = kRoute,
         .keySaysWhy = true});
  // Find next uses the same Enter key but sets KeyScope::findBar, while this entry leaves its
  // scope unset.
  r.add({.id = "route.finish",
         .name = "경로 그리기 끝내기",
         .alias = "Finish route",
         .keys = "Enter",
         .whyNot = needs([routes]() -> std::optional<std::string> {
           if (!routes->drawing()) return "경로를 그리고 있지 않습니다.";
           return std::nullopt;
         }),
         .run = [routes] { routes->finishDrawing(); },
         .group = kRoute});
  // Opening routes is deferred like the other commands that open dialogs; drawing and the panel
  // run at once.
  r.add({.id = "route.open",
         .name = "경로 불러오기",
         .alias = "Open route file, import trajectory (TUM, CSV)",
         .whyNot = needsProject,
         .run = later([routes] { routes->openRoutes(); }),
         .group = kRoute});
  // Saving routes is off while the route list is empty.
  r.add({.id = "route.save",
         .name = "경로 저장",
         .alias = "Save route file",
         .whyNot = needs([routes]() -> std::optional<std::string> {
           if (routes->routes().empty()) return "저장할 경로가 없습니다.";
           return std::nullopt;
         }),
         .run = later([routes] { routes->saveRoutes(); }),
         .group = kRoute});
  r.add({.id = "route.preview",
         .name = "주행 미리보기",
         .alias = "Route preview, timeline, simulate",
         .whyNot = needsProject,
         .run = [routes] { routes->showPanel(); },
         .group = kRoute});
  // Play and pause are off until the route tools have a report to play.
  r.add({.id = "route.play",
         .name = "주행 재생/일시정지",
         .alias = "Play, pause route preview",
         .whyNot = needs([routes]() -> std::optional<std::string> {
           if (!routes->report()) return "미리 볼 경로가 없습니다.";
           return std::nullopt;
         }),
         .run = [routes] { routes->togglePlaying(); },
         .group = kRoute});

  // ---- inside the find bar ----
  r.add({.id = "find.next",
         .name = "다음 찾기",
         .alias = "Find next",
         .keys = "Enter",
         .whyNot = needsFindBar,
         .run = edits([findBar] { findBar->next(); }),
         .group = kFind,
         .scope = KeyScope::findBar,
         .repeat = KeyRepeat::repeats});
  // Next, previous and select all are wrapped in edits, as every command that may change the
  // selection is.
  r.add({.id = "find.previous",
         .name = "이전 찾기",
         .alias = "Find previous",
         .keys = "Shift+Enter",
         .whyNot = needsFindBar,
         .run = edits([findBar] { findBar->previous(); }),
         .group = kFind,
         .scope = KeyScope::findBar,
         .repeat = KeyRepeat::repeats});
  r.add({.id = "find.selectAll",
         .name = "찾은 핀 모두 선택",
         .alias = "Select every match",
         .keys = "Alt+Enter",
         .whyNot = needsFindBar,
         .run = edits([findBar] { findBar->selectAll(); }),
         .group = kFind,
         .scope = KeyScope::findBar,
         .repeat = KeyRepeat::repeats});
  // Escape in the find bar runs the same escape sequence, so a held gesture or a route drawing is
  // ended before the bar closes.
  r.add({.id = "find.close",
         .name = "찾기 닫기",
         .alias = "Close find bar",
         .keys = "Escape",
         .whyNot = needsFindBar,
         .run = escape,
         .group = kFind,
         .scope = KeyScope::findBar});

  // ---- the panels' buttons ----
  // As a click on the button; a button that is off says why.
  using Button = QToolButton* (*)(MainWidget&);
  // The project check comes first, so button() is never called before a project opens, when the
  // panels it reaches into do not exist yet.
  const auto whenOn = [win, needs](Button button, const char* off) {
    return needs([win, button, off]() -> std::optional<std::string> {
      // The text passed in is returned as the reason while the panel button is disabled.
      if (!button(*win)->isEnabled()) return off;
      return std::nullopt;
    });
  };
  // QAbstractButton::click does nothing on a disabled button, so the button's own enabled state
  // still governs the action.
  const auto click = [win](Button button) { return [win, button] { button(*win)->click(); }; };
  // Captureless lambdas converted to function pointers; each finds its button at run time, since
  // the panels are created only when a project is first opened.
  const Button contentsAdd = [](MainWidget& w) { return w.leftWidget()->contentsAddButton(); };
  const Button miniMapAdd = [](MainWidget& w) { return w.leftWidget()->miniMapAddButton(); };
  const Button grid = [](MainWidget& w) { return w.centerWidget()->gridToggle(); };
  const Button zoomIn = [](MainWidget& w) { return w.centerWidget()->zoomInButton(); };
  const Button zoomOut = [](MainWidget& w) { return w.centerWidget()->zoomOutButton(); };
  const Button fit = [](MainWidget& w) { return w.centerWidget()->fitButton(); };
  const Button background = [](MainWidget& w) { return w.centerWidget()->settingsButton(); };
  const Button miniMapSettings = [](MainWidget& w) { return w.leftWidget()->settingsButton(); };
  // A panel button command is wrapped in edits when its click adds pins; the grid, zoom and fit
  // clicks are not.
  r.add({.id = "contents.add",
         .name = "콘텐츠 핀 추가",
         .alias = "Add contents pin",
         .whyNot = needsProject,
         .run = edits(click(contentsAdd)),
         .group = kEdit});
  // Off while the mini-map add button is disabled, with the reason that a mini-map pin already
  // exists.
  r.add({.id = "miniMap.add",
         .name = "미니맵 핀 추가",
         .alias = "Add mini map pin",
         .whyNot = whenOn(miniMapAdd, "미니맵 핀이 하나 있을 때는 추가할 수 없습니다."),
         .run = edits(click(miniMapAdd)),
         .group = kEdit});
  r.add({.id = "view.grid",
         .name = "격자 켜기/끄기",
         .alias = "Toggle grid",
         .whyNot = needsProject,
         .run = click(grid),
         .group = kView});
  r.add({.id = "view.zoomIn",
         .name = "확대",
         .alias = "Zoom in (+10%)",
         .whyNot = needsProject,
         .run = click(zoomIn),
         .group = kView});
  r.add({.id = "view.zoomOut",
         .name = "축소",
         .alias = "Zoom out (-10%)",
         .whyNot = needsProject,
         .run = click(zoomOut),
         .group = kView});
  r.add({.id = "view.fit",
         .name = "화면에 맞추기",
         .alias = "Fit to view, selection",
         .whyNot = needsProject,
         .run = click(fit),
         .group = kView});
  // Background settings is deferred and wrapped in edits; mini-map settings below is only
  // deferred.
  r.add({.id = "background.settings",
         .name = "배경 설정",
         .alias = "Background settings, map size",
         .whyNot = needsProject,
         .run = edits(later(click(background))),
         .group = kView});
  r.add({.id = "miniMap.opacity",
         .name = "미니맵 설정",
         .alias = "Mini map opacity",
         .whyNot = needsProject,
         .run = later(click(miniMapSettings)),
         .group = kView});

  // ---- help ----
  r.add({.id = "palette.open",
         .name = "명령 팔레트",
         .alias = "Command palette",
         .keys = "Ctrl+Shift+P, Ctrl+K",
         .run = [win] { CommandPalette::of(*win)->open(); },
         .group = kHelp,
         .keyWithoutProject = true});
  // The key sheet gets the same registry these commands are added to, through table.
  r.add({.id = "keys.sheet",
         .name = "단축키",
         .alias = "Keyboard shortcuts",
         .keys = "F1",
         .run = [table, win] { KeySheetDialog::open(*table, *win); },
         .group = kHelp,
         .keyWithoutProject = true});
}
