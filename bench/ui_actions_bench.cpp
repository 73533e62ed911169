// What the operator's actions cost in the real main window (offscreen, 1920 x 1080) with
// 200, 2,000 and 20,000 contents pins, and the edits of every pin at once (all selected) with
// 2,000, 20,000 and 150,000: from the input event until the window has settled (snapshots,
// panels, the painted frame, and the checks the change started on worker threads). The time
// reported is the CPU time of the whole process (getrusage), every thread included.
//
//   build/bench/pinmap_bench_ui --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   build/bench/pinmap_bench_ui --benchmark_filter=/2000/
//   build/bench/pinmap_bench_ui --benchmark_filter='(NudgeAll|AlignAll|ReleaseAll|FrameAll)/'
//
// The map is a plain 4096 x 4096 image unless PINMAP_BENCH_MAP names a map image (for example
// the 10976 x 10976 one); the pins are spread over the whole map either way. BM_Memory states
// the resident memory after opening and after 200 edits; run it alone, one size at a time:
//   build/bench/pinmap_bench_ui --benchmark_filter=BM_Memory/20000/
// (the other benchmarks leave BM_Memory out: --benchmark_filter=-BM_Memory).

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#ifdef __linux__
#include <malloc.h>
#endif
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/main_cubit.h"
#include "process_cpu.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/checks/check_runner.h"
#include "ui/input_widget/input_widget.h"
#include "ui/keyboard_actions.h"
#include "ui/left_widget/left_widget.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/qt_host.h"
#include "ui/right_widget/right_widget.h"

namespace {

// The window's host with its questions answered, so that no dialog stops a benchmark.
class QuietHost : public QtHost {
 public:
  std::optional<bool> showCloseConfirmDlg() override { return true; }
  std::optional<int> showSaveConfirmDlg() override { return 0; }
  void showErrorDlg(const std::string&) override {}
  void showToast(const std::string&) override {}
};

// One window with `pins` contents pins on a 4096 x 4096 map, kept for all benchmarks of
// that size: building it is not what is measured.
struct Editor {
  QTemporaryDir dir;
  QuietHost host;
  MainCubit cubit{&host};
  MainWidget window{cubit};

  std::string project;
  double projectBytes = 0;

  explicit Editor(int pins) {
    navigator_key::bind(&window, &host);
    QString mapPath = qEnvironmentVariable("PINMAP_BENCH_MAP");
    QSize size(4096, 4096);
    if (mapPath.isEmpty()) {
      QImage map(size, QImage::Format_Grayscale8);
      map.fill(205);
      mapPath = dir.filePath("map.png");
      map.save(mapPath);
    } else {
      mapPath = QFileInfo(mapPath).absoluteFilePath();
      size = QImageReader(mapPath).size();
    }
    project = dir.filePath("project.json").toStdString();
    std::string text = std::string("{\"uuid\": \"") + kProjectFormatTag +
                       "\", \"background\": {\"width\": " + std::to_string(size.width()) +
                       ", \"height\": " + std::to_string(size.height()) + ", \"image\": \"" + mapPath.toStdString() +
                       "\"}, \"mini_map_pin_list\": [], \"contents_pin_list\": [";
    const int columns = static_cast<int>(std::ceil(std::sqrt(pins)));
    const double cell = (std::min(size.width(), size.height()) - 96.0) / columns;
    for (int i = 0; i < pins; ++i) {
      const double x = (i % columns) * cell + 1.0;
      const double y = (i / columns) * cell + 1.0;
      if (i > 0) text += ",";
      text += "{\"name_list\": [\"안내 " + std::to_string(i) +
              "\", \"Guide\", \"\", \"\"], \"image_path\": \"\","
              " \"service_rank\": \"A\", \"remain_time\": 5, \"bound\": {\"x\": " +
              std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(cell * 0.6) +
              ", \"h\": " + std::to_string(cell * 0.6) + "}, \"angle\": 0.0}";
    }
    text += "]}";
    host.writeFile(project, text);
    projectBytes = static_cast<double>(text.size());
    window.resize(1920, 1080);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) qWarning("the window was not exposed");
    cubit.loadPath(project);
    // The first layout and paint of the panels take a few turns of the event loop.
    QTest::qWait(200);
    settle();
    // Opening starts work in the background (the file checks decode the map, the first
    // recovery copy): it ends before the first measurement, or that one would count it.
    QTest::qWait(3000);
    settle();
  }
  ~Editor() { navigator_key::bind(nullptr, nullptr); }

  // Until the window has nothing left to do: snapshots handled, frame painted, and the work
  // they started on worker threads (the checks of a changed document, image decoding) ended
  // and its answer handled. A measurement then holds all the CPU its action cost, and none
  // of it is left over for the next one. Widgets handed to deleteLater are destroyed here
  // too, as the event loop would.
  static void settle() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      if (!workersBusy()) return;
      if (waited.elapsed() > 120000) {
        qWarning("the worker threads did not end within two minutes");
        return;
      }
      QThread::msleep(1);
    }
  }
  static bool workersBusy() {
    if (QThreadPool::globalInstance()->activeThreadCount() > 0) return true;
    for (QWidget* top : QApplication::topLevelWidgets())
      for (const CheckRunner* checks : top->findChildren<CheckRunner*>())
        if (checks->filesPending()) return true;
    return false;
  }
  ObjWidget* canvas() { return window.centerWidget()->objWidget(); }
  // The contents pin list: the left panel's scroll area that scrolls furthest.
  QAbstractScrollArea* pinList() {
    QAbstractScrollArea* longest = nullptr;
    for (QAbstractScrollArea* area : window.leftWidget()->findChildren<QAbstractScrollArea*>())
      if (area->isVisible() &&
          (longest == nullptr || area->verticalScrollBar()->maximum() > longest->verticalScrollBar()->maximum()))
        longest = area;
    return longest;
  }
  QPoint pinPoint(std::size_t i, double dx = 4, double dy = 4) {
    const Rect b = (*cubit.state().contentsPinList)[i]->bound;
    const Point d = window.centerWidget()->maper().lpToDp({b.left + dx, b.top + dy});
    return {static_cast<int>(d.x), static_cast<int>(d.y)};
  }
  void hover(const QPoint& p, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), canvas()->mapToGlobal(QPointF(p)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(canvas(), &move);
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::simulateEvent(target, true, k, modifiers, QString(), false);
    QTest::simulateEvent(target, false, k, modifiers, QString(), false);
  }
  // A click just inside the top-left corner of pin i in the canvas, at the current view.
  void clickPin(std::size_t i) {
    const QPoint p = pinPoint(i);
    // A press acts on what the last hover found, as with a real pointer.
    hover(p);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, p);
  }
};

// One window at a time: keys go to the focused widget and timers of another window would be
// counted too, so a window of another size is closed before the next one opens.
std::unique_ptr<Editor> liveEditor;
int livePins = -1;

Editor& editorWith(int pins) {
  if (!liveEditor || livePins != pins) {
    liveEditor.reset();
    Editor::settle();
    liveEditor = std::make_unique<Editor>(pins);
    livePins = pins;
  }
  liveEditor->window.activateWindow();
  return *liveEditor;
}

// A view where pin 0 and its neighbours are on screen.
void showFirstPins(Editor& e) {
  // The keys are the window's, not a field's.
  MainWidget::hotKeyFocusNode()->setFocus();
  e.cubit.clearSelPin();
  e.cubit.updateMapZoom(1.0);
  const Rect b = (*e.cubit.state().contentsPinList)[0]->bound;
  e.cubit.updateMapOrgPt({b.left + 400, b.top + 300}, true);
  Editor::settle();
  e.canvas()->repaint();  // the canvas takes its view size when it paints
}

void BM_SelectClick(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  std::size_t i = 0;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.clickPin(i++ % 2);
    Editor::settle();
  }
}

void BM_ArrowNudge(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  e.clickPin(0);
  Editor::settle();
  bool right = true;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.key(right ? Qt::Key_Right : Qt::Key_Left);
    right = !right;
    // The press moves at once; the hold is recorded a moment after the release. The wait
    // costs no CPU time, which is what is measured.
    QTest::qWait(KeyboardActions::kHoldGapMs + 50);
    Editor::settle();
  }
}

void BM_PropertyCommit(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  e.clickPin(0);
  Editor::settle();
  InputWidget* name = nullptr;
  for (InputWidget* f : e.window.rightWidget()->findChildren<InputWidget*>())
    if (f->label() == "name" && f->isVisible()) name = f;
  if (name == nullptr || e.cubit.state().selPinList->size() != 1) {
    state.SkipWithError("no pin selected");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    cpu.pause();
    name->lineEdit()->setFocus();
    name->lineEdit()->setText(QString("room %1").arg(n++));
    cpu.resume();
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    Editor::settle();
  }
  // The history keeps a bounded number of entries, so the name itself tells whether the
  // last commit took.
  bool committed = false;
  for (const auto& pin : *e.cubit.state().contentsPinList)
    if (pin->nameArr[0] == QString("room %1").arg(n - 1).toStdString()) committed = true;
  if (!committed) state.SkipWithError("nothing was committed");
}

void BM_SelectAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.key(Qt::Key_A, Qt::ControlModifier);
    Editor::settle();
    cpu.pause();
    e.cubit.clearSelPin();
    e.cubit.update();
    Editor::settle();
    cpu.resume();
  }
}

void BM_DeleteAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    cpu.pause();
    e.key(Qt::Key_A, Qt::ControlModifier);
    Editor::settle();
    cpu.resume();
    e.key(Qt::Key_Delete);
    Editor::settle();
    cpu.pause();
    e.key(Qt::Key_Z, Qt::ControlModifier);
    Editor::settle();
    cpu.resume();
  }
}

void BM_UndoDeleteAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    cpu.pause();
    e.key(Qt::Key_A, Qt::ControlModifier);
    e.key(Qt::Key_Delete);
    Editor::settle();
    cpu.resume();
    e.key(Qt::Key_Z, Qt::ControlModifier);
    Editor::settle();
  }
}

void BM_Save(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.key(Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(0);  // the save starts once the key has been handled
    Editor::settle();
  }
}

// Press on a pin, move it 20 pixels, release: the release is what is measured.
void BM_DragRelease(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  int step = 20;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    cpu.pause();
    const QPoint from = e.pinPoint(0, 10, 10);
    const QPoint to = from + QPoint(step, 0);
    e.hover(from);
    QTest::mousePress(e.canvas(), Qt::LeftButton, Qt::NoModifier, from);
    e.hover(from + QPoint(step / 2, 0), Qt::LeftButton);
    e.hover(to, Qt::LeftButton);
    Editor::settle();
    cpu.resume();
    QTest::mouseRelease(e.canvas(), Qt::LeftButton, Qt::NoModifier, to);
    Editor::settle();
    step = -step;
  }
}

// ---- edits of every pin at once ----

// Every pin selected (Ctrl+A), pin 0 at least 60 pixels wide on screen near the middle of
// the canvas, and everything that started settled, so that none of it is counted.
bool selectEveryPin(Editor& e, benchmark::State& state) {
  MainWidget::hotKeyFocusNode()->setFocus();
  const Rect b = (*e.cubit.state().contentsPinList)[0]->bound;
  const double zoom = std::max(1.0, 60.0 / b.width());
  e.cubit.updateMapZoom(zoom);
  e.cubit.updateMapOrgPt({b.left + 200 / zoom, b.top + 150 / zoom}, true);
  if (e.cubit.state().selPinList->size() != e.cubit.state().contentsPinList->size())
    e.key(Qt::Key_A, Qt::ControlModifier);
  Editor::settle();
  e.canvas()->repaint();
  Editor::settle();
  if (e.cubit.state().selPinList->size() != e.cubit.state().contentsPinList->size()) {
    state.SkipWithError("not every pin is selected");
    return false;
  }
  return true;
}

// One arrow press with every pin selected: shown at once, recorded when the hold ends, the
// checks of each new document done.
void BM_ArrowNudgeAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  if (!selectEveryPin(e, state)) return;
  const std::size_t last = e.cubit.state().contentsPinList->size() - 1;
  const std::size_t entries = e.cubit.undoList().size();
  bool right = true;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    const double before = (*e.cubit.state().contentsPinList)[last]->bound.left;
    e.key(right ? Qt::Key_Right : Qt::Key_Left);
    // The wait for the end of the hold costs next to no CPU; the recording after it counts.
    QTest::qWait(KeyboardActions::kHoldGapMs + 50);
    Editor::settle();
    cpu.pause();
    if ((*e.cubit.state().contentsPinList)[last]->bound.left == before || e.cubit.undoList().size() <= entries) {
      state.SkipWithError("the last pin did not move, or the move was not recorded");
      break;
    }
    right = !right;
  }
}

// Alt+A (align left) with every pin selected; its undo, and the selection taken again, are
// not measured.
void BM_AlignAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  if (!selectEveryPin(e, state)) return;
  const std::size_t last = e.cubit.state().contentsPinList->size() - 1;
  const double before = (*e.cubit.state().contentsPinList)[last]->bound.left;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.key(Qt::Key_A, Qt::AltModifier);
    Editor::settle();
    cpu.pause();
    if ((*e.cubit.state().contentsPinList)[last]->bound.left == before) {
      state.SkipWithError("the alignment did not move the last pin");
      break;
    }
    e.key(Qt::Key_Z, Qt::ControlModifier);
    Editor::settle();
    if (!selectEveryPin(e, state)) break;
  }
}

// Press on pin 0 with every pin selected, move 20 pixels, release: the release, which moves
// every pin, is what is measured.
void BM_DragReleaseAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  if (!selectEveryPin(e, state)) return;
  const std::size_t last = e.cubit.state().contentsPinList->size() - 1;
  int step = 20;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    cpu.pause();
    const Rect b = (*e.cubit.state().contentsPinList)[0]->bound;
    const double before = (*e.cubit.state().contentsPinList)[last]->bound.left;
    const QPoint from = e.pinPoint(0, b.width() / 2, b.height() / 2);
    const QPoint to = from + QPoint(step, 0);
    e.hover(from);
    QTest::mousePress(e.canvas(), Qt::LeftButton, Qt::NoModifier, from);
    e.hover(from + QPoint(step / 2, 0), Qt::LeftButton);
    e.hover(to, Qt::LeftButton);
    Editor::settle();
    cpu.resume();
    QTest::mouseRelease(e.canvas(), Qt::LeftButton, Qt::NoModifier, to);
    Editor::settle();
    cpu.pause();
    if ((*e.cubit.state().contentsPinList)[last]->bound.left == before ||
        e.cubit.state().selPinList->size() != e.cubit.state().contentsPinList->size()) {
      state.SkipWithError("the drag did not move every pin");
      break;
    }
    step = -step;
  }
}

// One frame of that drag: the pointer moves with every pin selected and the previews follow.
void BM_DragFrameAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  if (!selectEveryPin(e, state)) return;
  const Rect b = (*e.cubit.state().contentsPinList)[0]->bound;
  const QPoint from = e.pinPoint(0, b.width() / 2, b.height() / 2);
  e.hover(from);
  QTest::mousePress(e.canvas(), Qt::LeftButton, Qt::NoModifier, from);
  Editor::settle();
  int step = 0;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.hover(from + QPoint(10 + step % 20, 5), Qt::LeftButton);
    Editor::settle();
    ++step;
  }
  // Released where it was pressed: nothing changes.
  QTest::mouseRelease(e.canvas(), Qt::LeftButton, Qt::NoModifier, from);
  Editor::settle();
}

// Undo and redo of a one-pin edit, alternately.
void BM_UndoRedoOne(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  e.clickPin(0);
  Editor::settle();
  e.key(Qt::Key_Right);
  QTest::qWait(KeyboardActions::kHoldGapMs + 50);
  Editor::settle();
  bool undo = true;
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.key(undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
    Editor::settle();
    undo = !undo;
  }
}

// One wheel step on the contents pin list.
void BM_ListScroll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  QAbstractScrollArea* list = e.pinList();
  if (list == nullptr) {
    state.SkipWithError("no pin list");
    return;
  }
  QWidget* port = list->viewport();
  const QPoint at(port->width() / 2, port->height() / 2);
  int direction = -120;
  int steps = 0;
  const int top = list->verticalScrollBar()->value();
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    QWheelEvent wheel(QPointF(at), port->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, direction), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(port, &wheel);
    Editor::settle();
    if (++steps == 1 && list->verticalScrollBar()->value() == top) {
      state.SkipWithError("the wheel did not scroll the list");
      return;
    }
    if (steps % 20 == 0) direction = -direction;
  }
}

// Every pin copied, then pasted: the paste is what is measured; its undo is not.
void BM_PasteAll(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  e.key(Qt::Key_A, Qt::ControlModifier);
  e.key(Qt::Key_C, Qt::ControlModifier);
  Editor::settle();
  const std::size_t pins = e.cubit.state().contentsPinList->size();
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.key(Qt::Key_V, Qt::ControlModifier);
    QTest::qWait(0);
    Editor::settle();
    cpu.pause();
    if (e.cubit.state().contentsPinList->size() != 2 * pins) state.SkipWithError("the paste added no pins");
    e.key(Qt::Key_Z, Qt::ControlModifier);
    Editor::settle();
    cpu.resume();
  }
}

// Opening the project again, until the window shows it.
void BM_Open(benchmark::State& state) {
  Editor& e = editorWith(static_cast<int>(state.range(0)));
  showFirstPins(e);
  for (auto _ : state) {
    process_cpu::Iteration cpu(state);
    e.cubit.loadPath(e.project);
    Editor::settle();
  }
}

double residentMegabytes() {
  double pages = 0;
#ifdef __linux__
  // Memory the allocator keeps after it was freed is handed back first: what is measured is
  // what the editor holds.
  malloc_trim(0);
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    double size = 0;
    if (std::fscanf(f, "%lf %lf", &size, &pages) != 2) pages = 0;
    std::fclose(f);
  }
#endif
  return pages * 4096.0 / (1024.0 * 1024.0);
}

// The highest resident memory of the process so far.
double peakMegabytes() {
  double kilobytes = 0;
#ifdef __linux__
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %lf", &kilobytes) == 1) break;
    std::fclose(f);
  }
#endif
  return kilobytes / 1024.0;
}

// Resident memory after opening, and after 200 edits of a pin's name (each one history entry),
// with freed memory handed back to the system before each reading; the peak is the process's.
// Meaningful only as the first benchmark of its process.
void BM_Memory(benchmark::State& state) {
  if (livePins != -1) {
    state.SkipWithError("run BM_Memory alone: --benchmark_filter=BM_Memory/N/");
    return;
  }
  for (auto _ : state) {
    Editor& e = editorWith(static_cast<int>(state.range(0)));
    showFirstPins(e);
    const double opened = residentMegabytes();
    e.clickPin(0);
    Editor::settle();
    InputWidget* name = nullptr;
    for (InputWidget* f : e.window.rightWidget()->findChildren<InputWidget*>())
      if (f->label() == "name" && f->isVisible()) name = f;
    if (name == nullptr) {
      state.SkipWithError("no name field");
      return;
    }
    for (int n = 0; n < 200; ++n) {
      name->lineEdit()->setFocus();
      name->lineEdit()->setText(QString("room %1").arg(n));
      QTest::keyClick(name->lineEdit(), Qt::Key_Return);
      Editor::settle();
    }
    const double edited = residentMegabytes();
    state.counters["open_MB"] = opened;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["after_200_edits_MB"] = edited;
    state.counters["growth_MB"] = edited - opened;
    state.counters["file_MB"] = e.projectBytes / (1024.0 * 1024.0);
  }
}

// Registered size by size, so that each size's window is opened once.
void registerAll() {
  const std::pair<const char*, void (*)(benchmark::State&)> actions[] = {
      {"BM_SelectClick", BM_SelectClick},
      {"BM_DragRelease", BM_DragRelease},
      {"BM_ArrowNudge", BM_ArrowNudge},
      {"BM_PropertyCommit", BM_PropertyCommit},
      {"BM_UndoRedoOne", BM_UndoRedoOne},
      {"BM_ListScroll", BM_ListScroll},
      {"BM_SelectAll", BM_SelectAll},
      {"BM_DeleteAll", BM_DeleteAll},
      {"BM_UndoDeleteAll", BM_UndoDeleteAll},
      {"BM_PasteAll", BM_PasteAll},
      {"BM_Save", BM_Save},
      {"BM_Open", BM_Open},
  };
  const std::pair<const char*, void (*)(benchmark::State&)> everyPin[] = {{"BM_ArrowNudgeAll", BM_ArrowNudgeAll},
                                                                          {"BM_AlignAll", BM_AlignAll},
                                                                          {"BM_DragReleaseAll", BM_DragReleaseAll},
                                                                          {"BM_DragFrameAll", BM_DragFrameAll}};
  for (const int pins : {200, 2000, 20000, 150000}) {
    if (pins <= 20000) {
      benchmark::RegisterBenchmark("BM_Memory", BM_Memory)->Arg(pins)->Iterations(1)->Unit(benchmark::kMillisecond);
      for (const auto& [name, action] : actions)
        benchmark::RegisterBenchmark(name, action)->Arg(pins)->Unit(benchmark::kMillisecond)->UseManualTime();
    }
    if (pins >= 2000)
      for (const auto& [name, action] : everyPin)
        benchmark::RegisterBenchmark(name, action)->Arg(pins)->Unit(benchmark::kMillisecond)->UseManualTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  liveEditor.reset();
  return 0;
}
