// Commands given while a gesture is held on the canvas, through the keys and the palette: each
// acts exactly as it acts alone, and the gesture ends unwritten before the command changes
// anything, leaving no preview behind and writing nothing at its release.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "canvas/obj.h"
#include "canvas/placement/placement_aids.h"
#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "support/ui_test_helpers.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/main_widget.h"
#include "ui/palette/command_palette.h"

namespace gesture_commands_test {

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// What a command leaves: the document, the selection and view, the history.
struct Outcome {
  std::string doc, extra;
  int undoSteps = 0, redoSteps = 0;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << o.doc << " " << o.extra << " undo " << o.undoSteps << " redo " << o.redoSteps;
}

// A window with a project of three pins in a row (mini-map, contents, contents), the first two
// selected; the last pin's addition is there to be undone and a copy of it is on the clipboard.
struct Editor {
  FakeHost host;
  MainCubit cubit{&host};
  // Told of every snapshot before the window and the canvas are.
  std::function<void()> toldFirst;
  int firstListener = cubit.subscribe([this](const MainState&) {
    if (toldFirst) toldFirst();
  });
  MainWidget widget{cubit};

  ~Editor() { toldFirst = nullptr; }

  bool open() {
    widget.resize(1400, 900);
    widget.show();
    if (!waitActive(&widget)) return false;
    host.saveFileAnswers = {native("/maps/a/site.json")};
    if (!cubit.reset()) return false;
    const MiniMapPinPtr mini = addMiniMap(cubit, Rect{300, 400, 380, 460});
    const ContentsPinPtr c1 = addContents(cubit, Rect{450, 400, 530, 460});
    addContents(cubit, Rect{600, 400, 680, 460});  // selected alone
    QApplication::processEvents();
    key(Qt::Key_C, kCtrl);
    cubit.selectPins({mini, c1});
    QApplication::processEvents();
    canvas()->repaint();  // the mapper learns the canvas size from a paint
    return true;
  }

  ObjWidget* canvas() const { return widget.centerWidget()->objWidget(); }
  QPoint dp(Point lp) const {
    const Point d = widget.centerWidget()->maper().lpToDp(lp);
    return QPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::simulateEvent(target, true, k, modifiers, QString(), false);
    QTest::simulateEvent(target, false, k, modifiers, QString(), false);
  }
  void hover(QPoint p) {
    QMouseEvent ev(QEvent::MouseMove, p, canvas()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas(), &ev);
  }
  // Pixels of exactly this colour in the canvas as it paints now.
  int pixels(const QColor& colour) const {
    const QImage image = canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) count += line[x] == wanted;
    }
    return count;
  }
  Outcome outcome() const {
    return {cubit.docJson(), cubit_seam::stateText(cubit), cubit.undoCount(), cubit.redoCount()};
  }
};

// The palette, opened by its key, runs "왼쪽 맞춤" (every selected pin to the leftmost left edge).
void runAlignLeftFromPalette(Editor& e) {
  const int entries = e.cubit.undoCount();
  e.key(Qt::Key_P, kCtrl | Qt::ShiftModifier);
  CommandPalette* palette = CommandPalette::of(e.widget);
  ASSERT_NE(palette, nullptr);
  PaletteDialog* dialog = palette->dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  // A modal window over the canvas: the release of the held button will go to it.
  EXPECT_FALSE(e.canvas()->gestureInProgress()) << "the palette's window ended the gesture";
  QTest::keyClicks(dialog->searchField(), "Align left");
  ASSERT_NE(dialog->list()->currentItem(), nullptr);
  ASSERT_EQ(dialog->list()->currentItem()->data(0, Qt::UserRole).toString(), "align.left");
  QTest::keyClick(dialog->searchField(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return e.cubit.undoCount() == entries + 1; }, 2000)) << "the command ran";
}

TEST(GestureCommandsTest, ACommandDuringACanvasGestureActsAloneAndTheGestureLeavesNoTrace) {
  const struct {
    const char* name;
    std::function<void(Editor&)> run;
  } commands[] = {
      {"Ctrl+Z", [](Editor& e) { e.key(Qt::Key_Z, kCtrl); }},
      {"Ctrl+V", [](Editor& e) { e.key(Qt::Key_V, kCtrl); }},
      {"Delete", [](Editor& e) { e.key(Qt::Key_Delete); }},
      {"Ctrl+A", [](Editor& e) { e.key(Qt::Key_A, kCtrl); }},
      {"palette", runAlignLeftFromPalette},
      // As the palette runs the command chosen in it once its window has gone: here no window
      // came over the canvas to end the gesture first.
      {"palette's run", [](Editor& e) { EXPECT_TRUE(CommandPalette::of(e.widget)->run("align.left")); }},
  };
  // Every gesture ends in empty map, where nothing is outlined under the pointer.
  const struct {
    const char* name;
    Qt::MouseButton button;
    Point from, to;
    bool measuring;
    QColor preview;
  } gestures[] = {
      {"move", Qt::LeftButton, {490, 430}, {490, 600}, false, kGhostColor},
      {"resize", Qt::LeftButton, {528, 458}, {580, 600}, false, kGhostColor},
      {"rotate", Qt::LeftButton, {400, 430}, {400, 560}, false, kGhostColor},
      {"band", Qt::LeftButton, {250, 650}, {700, 380}, false, kGhostColor},
      {"pan", Qt::RightButton, {250, 650}, {320, 700}, false, kGhostColor},
      {"tape", Qt::LeftButton, {250, 650}, {700, 700}, true, kGuideColor},
  };

  // What each command gives on its own.
  std::map<std::string, Outcome> alone;
  for (const auto& c : commands) {
    Editor e;
    ASSERT_TRUE(e.open());
    const Outcome before = e.outcome();
    c.run(e);
    QApplication::processEvents();
    alone[c.name] = e.outcome();
    ASSERT_NE(alone[c.name], before) << c.name << " does something";
  }

  for (const auto& g : gestures) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(g.name) + " + " + c.name);
      Editor e;
      ASSERT_TRUE(e.open());
      ObjWidget* canvas = e.canvas();
      if (g.measuring) e.key(Qt::Key_M);
      ASSERT_TRUE(canvas->rect().contains(e.dp(g.from)) && canvas->rect().contains(e.dp(g.to + Point{20, 20})));
      e.hover(e.dp(g.from));
      QTest::mousePress(canvas, g.button, {}, e.dp(g.from));
      QTest::mouseMove(canvas, e.dp(g.to));
      ASSERT_TRUE(canvas->gestureInProgress());
      ASSERT_GT(e.pixels(g.preview), 0) << "the preview is on screen";

      // The gesture ends before the command changes anything: no listener of the editor
      // state, the canvas among them, hears of the command's edit while the gesture still runs.
      int told = 0, toldDuringGesture = 0;
      e.toldFirst = [&] {
        ++told;
        toldDuringGesture += canvas->gestureInProgress() ? 1 : 0;
      };
      c.run(e);
      e.toldFirst = nullptr;
      EXPECT_GT(told, 0);
      EXPECT_EQ(toldDuringGesture, 0);
      EXPECT_FALSE(canvas->gestureInProgress());
      // The command's own history entry and nothing else, before the release and after it.
      EXPECT_EQ(e.outcome(), alone[c.name]);
      // The button is still held: more moving, then the release.
      QTest::mouseMove(canvas, e.dp(g.to + Point{20, 20}));
      QTest::mouseRelease(canvas, g.button, {}, e.dp(g.to + Point{20, 20}));
      QApplication::processEvents();

      EXPECT_EQ(e.outcome(), alone[c.name]);
      EXPECT_EQ(e.pixels(kGhostColor), 0) << "no preview left";
      EXPECT_EQ(e.pixels(kGuideColor), 0) << "no guide or tape left";
      EXPECT_FALSE(canvas->gestureInProgress());
    }
  }
}

// A modal window that opens over a gesture takes its release; closing it changes nothing. The
// gesture is gone by then, and the next press starts afresh.
TEST(GestureCommandsTest, AWindowOverTheCanvasEndsTheGestureUnwritten) {
  Editor e;
  ASSERT_TRUE(e.open());
  ObjWidget* canvas = e.canvas();
  const Outcome before = e.outcome();
  e.hover(e.dp({490, 430}));
  QTest::mousePress(canvas, Qt::LeftButton, {}, e.dp({490, 430}));
  QTest::mouseMove(canvas, e.dp({490, 600}));
  ASSERT_TRUE(canvas->gestureInProgress());
  e.key(Qt::Key_P, kCtrl | Qt::ShiftModifier);
  PaletteDialog* dialog = CommandPalette::of(e.widget)->dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(canvas->gestureInProgress());
  QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 2000));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, e.dp({490, 600}));
  EXPECT_EQ(e.outcome(), before);
  EXPECT_EQ(e.pixels(kGhostColor), 0);

  // The release went to another window and never came here: the next pointer event on the
  // canvas, a move with no button held or a new press, ends the gesture before it acts.
  for (const bool byPress : {false, true}) {
    SCOPED_TRACE(byPress ? "press" : "move");
    e.hover(e.dp({490, 430}));
    QTest::mousePress(canvas, Qt::LeftButton, {}, e.dp({490, 430}));
    QTest::mouseMove(canvas, e.dp({490, 600}));
    ASSERT_TRUE(canvas->gestureInProgress());
    QTest::mouseRelease(e.widget.bottomBar(), Qt::LeftButton);
    if (byPress) {
      // On empty map: a band, not the lost move carried on.
      QTest::mousePress(canvas, Qt::LeftButton, {}, e.dp({250, 650}));
      EXPECT_TRUE(std::holds_alternative<BandGesture>(canvas->gesture()));
      QTest::mouseMove(canvas, e.dp({260, 660}));
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, e.dp({260, 660}));
    } else {
      e.hover(e.dp({490, 600}));
      EXPECT_FALSE(canvas->gestureInProgress());
      EXPECT_EQ(e.pixels(kGhostColor), 0);
    }
    EXPECT_EQ(e.cubit.docJson(), before.doc);
    EXPECT_EQ(e.cubit.undoCount(), before.undoSteps);
  }
}

}  // namespace gesture_commands_test
