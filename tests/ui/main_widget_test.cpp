// The main window: its three bands, the panels once a project exists, the undo/redo keys and
// the close request.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "core/pick_path.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/left_widget/left_widget.h"
#include "ui/main_widget.h"
#include "ui/right_widget/right_widget.h"
#include "ui/top_widget/top_widget.h"

namespace main_widget_test {

// The exact colour expected from the empty work area and from the bottom bar under its white top
// line. `pixelColor` compares it exactly, so even a one-step change in the theme fails the start
// test.
const QColor kDark(0x21, 0x21, 0x21);

// Each test gets a fresh host, cubit and window. Members are built in declaration order and
// destroyed in reverse. So the host exists before the cubit takes its address, the cubit exists
// before the window takes a reference to it, and the window goes first at the end.
class MainWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts every snapshot the cubit publishes. A test can then show that a key changed no state
    // because the count stayed the same.
    subscription = cubit.subscribe([this](const MainState&) { ++snapshots; });
    widget.resize(1000, 700);
    // The keys in `press` go to the focus widget, so the window must be shown and active first.
    // The ASSERT stops the test if activation times out.
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
  }
  // TearDown runs before the members are destroyed, so the lambda that captures `this` is removed
  // while the fixture is still whole.
  void TearDown() override { cubit.unsubscribe(subscription); }

  // Makes `count` document changes, each one history entry.
  void edit(int count) {
    // Each step reads the current width and adds 1, so every step yields a different background.
    // For example, edit(2) from width w ends at w+2 with two new entries.
    for (int i = 0; i < count; ++i)
      cubit.updateBackground(cubit.state().background->copyWith(cubit.state().background->width + 1));
  }
  // A key press as the window system delivers it, to the widget that has the focus.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
    // Falls back to the window itself when nothing has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    // Sends only the press, with no release. autoRepeat marks it as the repeat a held key
    // produces.
    QTest::simulateEvent(target, true, key, modifiers, QString(), autoRepeat);
  }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  int subscription = 0;
  int snapshots = 0;
};

TEST_F(MainWidgetTest, StartShowsTopBarDarkEmptyAreaAndBottomBar) {
  // The bands in a 1000 x 700 window: the top bar takes rows 0–44 and the bottom bar starts at
  // 700-35 = 665.
  EXPECT_EQ(widget.topWidget()->geometry(), QRect(0, 0, 1000, 45));
  EXPECT_EQ(widget.bottomBar()->geometry(), QRect(0, 700 - 35, 1000, 35));
  EXPECT_TRUE(widget.emptyArea()->isVisible());
  // The empty area fills the gap between the bars: it starts at y 45 and is 700-45-35 = 620 rows
  // high.
  EXPECT_EQ(widget.emptyArea()->mapTo(&widget, QPoint(0, 0)), QPoint(0, 45));
  EXPECT_EQ(widget.emptyArea()->height(), 700 - 45 - 35);
  // No panel row exists before there is a project.
  EXPECT_EQ(widget.panelRow(), nullptr);

  // Renders the window into an image so the colours can be checked pixel by pixel.
  const QImage image = widget.grab().toImage();
  EXPECT_EQ(image.pixelColor(500, 300), kDark) << "empty work area";
  // Row 665 is the bottom bar's first row and must be the white line. Row 666 and the rows below
  // it go back to dark.
  EXPECT_EQ(image.pixelColor(500, 700 - 35), QColor(Qt::white)) << "line along the bottom bar's top";
  EXPECT_EQ(image.pixelColor(500, 700 - 34), kDark);
  EXPECT_EQ(image.pixelColor(500, 690), kDark);

  // At start the focus rests on the hot-key node, so the undo and redo keys work without a click
  // first.
  EXPECT_EQ(QApplication::focusWidget(), MainWidget::hotKeyFocusNode());
}

TEST_F(MainWidgetTest, PanelsStandLeftCenterRightOnceAProjectExists) {
  // `reset` asks the host where to save. The queued answer supplies the path, so `reset` succeeds
  // and a project exists.
  host.saveFileAnswers.push_back("/tmp/site/project.json");
  ASSERT_TRUE(cubit.reset());
  // Lets the queued layout and show events run before the geometry is read.
  QApplication::processEvents();

  ASSERT_NE(widget.panelRow(), nullptr);
  EXPECT_TRUE(widget.panelRow()->isVisible());
  EXPECT_FALSE(widget.emptyArea()->isVisible());
  QWidget* panels[] = {widget.leftWidget(), widget.centerWidget(), widget.rightWidget()};
  // `x` holds the previous panel's right edge. Each panel must start past it, which proves the
  // order left, center, right with no overlap.
  int x = -1;
  for (QWidget* panel : panels) {
    ASSERT_TRUE(panel->isVisible());
    const QRect r(panel->mapTo(&widget, QPoint(0, 0)), panel->size());
    EXPECT_GT(r.left(), x);
    EXPECT_EQ(r.top(), 45);
    // QRect's bottom is inclusive: 700 - 35 - 1 = 664 is the last row above the bottom bar.
    EXPECT_EQ(r.bottom(), 700 - 35 - 1);
    x = r.right();
  }
  // The last right edge is 1000 - 1, so no column is left over.
  EXPECT_EQ(x, 999) << "the row fills the width";

  // Later snapshots refresh the same panels.
  QWidget* center = widget.centerWidget();
  edit(1);
  // The same pointer after a new snapshot means the panels are updated in place, not rebuilt.
  EXPECT_EQ(widget.centerWidget(), center);
}

TEST_F(MainWidgetTest, LongProjectPathIsElidedAndNeverWidensTheWindow) {
  widget.resize(1366, 700);
  QApplication::processEvents();
  // About 140 characters of folder and file name, in Korean: wider than the bar whatever
  // the font.
  const QString folder = QString::fromUtf8(
      "서울특별시 강남구 테헤란로 본사 사옥 지하 주차장 및 로비 안내 지도 최종 수정본 보관 폴더 이천이십육년 "
      "상반기 현장 측량 결과 반영 재검토 완료본 사본");
  const QString file = QString::fromUtf8("지하일층 주차장 안내 핀 배치 최종 확정본 제삼판.json");
  const std::string path = (QString("/home/operator/") + folder + "/" + file).toStdString();
  // Sets the path directly, with no save dialog. The `update` call that follows publishes it, so
  // the top bar relabels.
  cubit_seam::setFilePath(cubit, path);
  cubit.update();
  QApplication::processEvents();

  // The window keeps its size. A long label must not push the window wider.
  EXPECT_EQ(widget.size(), QSize(1366, 700));
  // Room for a 1366 x 768 laptop screen.
  EXPECT_LE(widget.minimumSizeHint().width(), 1366);
  EXPECT_LE(widget.minimumSizeHint().height(), 768);
  EXPECT_LE(widget.minimumWidth(), 1366);
  QLabel* label = widget.topWidget()->pathLabel();
  // U+2026 is the ellipsis, which shows the text was shortened to fit.
  EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
  EXPECT_LE(label->geometry().right(), widget.width());
  // The tooltip keeps the full path, unshortened.
  EXPECT_EQ(label->toolTip().toStdString(), path);
  // Both ends of the path stay readable.
  EXPECT_TRUE(label->text().endsWith(QString::fromUtf8("제삼판.json")));

  // A wide enough window shows the whole path again.
  widget.resize(6000, 700);
  QApplication::processEvents();
  // Eliding is redone on resize. At 6000 px the label shows exactly the unshortened
  // `projectPathLabel` text.
  EXPECT_EQ(label->text(), QString::fromStdString(projectPathLabel(path)));
}

// At start the history holds a single entry, so Ctrl+Z and Ctrl+Y find nothing to step to: no
// snapshot, no toast.
TEST_F(MainWidgetTest, UndoAndRedoKeysAtStartDoNothing) {
  const int before = snapshots;
  press(Qt::Key_Z, Qt::ControlModifier);
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(snapshots, before);
  EXPECT_TRUE(host.toasts.empty());
  EXPECT_EQ(cubit.undoList().size(), 1u);
}

TEST_F(MainWidgetTest, OnlyControlWithTheLetterUndoesAndRedoes) {
  // Two edits give undoCount 2, so both an undo and a redo have room to happen below.
  edit(2);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } others[] = {{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_Z, Qt::AltModifier},
                {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier},
                {Qt::Key_Z, Qt::ControlModifier | Qt::MetaModifier},
                {Qt::Key_Z, Qt::NoModifier},
                {Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_Y, Qt::AltModifier}};
  // Every combination with an extra modifier, or without Control, must leave undoCount at 2. The
  // message names the combination that failed.
  for (const auto& k : others) {
    press(k.key, k.modifiers);
    EXPECT_EQ(cubit.undoCount(), 2) << k.key << " " << k.modifiers.toInt();
  }
  EXPECT_TRUE(host.toasts.empty());

  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cubit.undoCount(), 1);
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(cubit.undoCount(), 2);
  // Each toast carries the steps left in its direction. After one undo, 1 undo is left; after the
  // redo, 0 redos are left.
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"undo(1)", "redo(0)"}));
}

TEST_F(MainWidgetTest, UndoAndRedoKeysEndACanvasGestureHeldUnwritten) {
  cubit_seam::setFilePath(cubit, "/nonexistent-pinmap-test/project.json");
  // A pin from 450 to 550 on both axes, so the point (500, 500) lies at its middle.
  cubit.insertContentsPin(0, ContentsPin::create(Rect{450, 450, 550, 550}));
  QApplication::processEvents();
  ObjWidget* canvas = widget.centerWidget()->objWidget();
  canvas->repaint();  // the mapper learns the canvas size from a paint
  // Converts a map point to canvas pixels through the center panel's mapper, rounded to the
  // nearest integer.
  const auto dp = [&](Point lp) {
    const Point d = widget.centerWidget()->maper().lpToDp(lp);
    return QPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  };
  // Sends a move with no button pressed, as a real pointer arrives at a spot before pressing
  // there.
  const auto hover = [&](QPoint p) {
    QMouseEvent ev(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &ev);
  };

  // "move" drags the pin from its middle. "band" starts outside the pin and drags around it. "pan"
  // uses the right button. Each `released` returns true if the release had committed the gesture.
  const struct {
    const char* gesture;
    Qt::MouseButton button;
    Point from, to;
    std::function<bool()> released;  // what a release would have committed
  } cases[] = {
      {"move",
       Qt::LeftButton,
       {500, 500},
       {530, 510},
       [&] {
         return cubit.state().contentsPinList->at(0)->bound != Rect{450, 450, 550, 550};
       }},
      {"band", Qt::LeftButton, {420, 420}, {600, 600}, [&] { return !cubit.state().selPinList->empty(); }},
      {"pan",
       Qt::RightButton,
       {300, 300},
       {340, 300},
       [&] {
         return cubit.state().mapOrgPt != Point{500, 500};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gesture);
    // Something to undo and something to redo.
    cubit.clearSelPin();
    cubit.updateMapOrgPt({500, 500});
    edit(2);
    cubit.undo();
    const std::string document = cubit.docJson();
    const int undoSteps = cubit.undoCount();
    const int redoSteps = cubit.redoCount();

    hover(dp(c.from));
    QTest::mousePress(canvas, c.button, {}, dp(c.from));
    QTest::mouseMove(canvas, dp(c.to));
    // The press and the move have started the gesture but not finished it.
    EXPECT_TRUE(widget.canvasGestureInProgress());
    // The key does not wait: the redo runs and the gesture gives way to it.
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(widget.canvasGestureInProgress());
    // The redo moved one step from the redo side to the undo side.
    EXPECT_EQ(cubit.undoCount(), undoSteps + 1);
    EXPECT_EQ(cubit.redoCount(), redoSteps - 1);
    const std::string redone = cubit.docJson();
    EXPECT_NE(redone, document);
    // The release after the key must commit nothing. The pin keeps its bound, nothing is selected
    // and the origin stays at (500, 500); the document and history are unchanged.
    QTest::mouseMove(canvas, dp(c.to + Point{10, 10}));
    QTest::mouseRelease(canvas, c.button, {}, dp(c.to + Point{10, 10}));
    EXPECT_FALSE(c.released());
    EXPECT_EQ(cubit.docJson(), redone);
    EXPECT_EQ(cubit.undoCount(), undoSteps + 1);

    // Undo returns exactly to the document recorded before the gesture, so the abandoned gesture
    // never entered the history.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cubit.undoCount(), undoSteps);
    EXPECT_EQ(cubit.docJson(), document);
  }
}

TEST_F(MainWidgetTest, HeldKeysRepeatUntilTheHistoryEnds) {
  // edit(4) leaves undoCount 4. The first press and five repeats make six undo attempts, but only
  // four can happen, so the repeats past the end add no toast.
  edit(4);  // five entries
  press(Qt::Key_Z, Qt::ControlModifier);
  for (int i = 0; i < 5; ++i) press(Qt::Key_Z, Qt::ControlModifier, /*autoRepeat=*/true);
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"undo(3)", "undo(2)", "undo(1)", "undo(0)"}));

  host.toasts.clear();
  press(Qt::Key_Y, Qt::ControlModifier);
  press(Qt::Key_Y, Qt::ControlModifier, /*autoRepeat=*/true);
  // Two redos from the start of the history leave 3 and then 2 redos to go.
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"redo(3)", "redo(2)"}));
}

TEST_F(MainWidgetTest, CloseRequestGoesThroughTheConfirmation) {
  // A `closeAnswer` of nullopt is a dismissed dialog. A `saveAnswer` of -1 cancels and 0 discards.
  // The save question is shown only when something is unsaved.
  const struct {
    const char* what;
    bool unsaved;
    std::optional<bool> closeAnswer;
    std::optional<int> saveAnswer;
    bool closes;
    std::vector<std::string> shown;
  } cases[] = {
      {"nothing unsaved, yes", false, true, std::nullopt, true, {"close"}},
      {"no", false, false, std::nullopt, false, {"close"}},
      {"dismissed", false, std::nullopt, std::nullopt, false, {"close"}},
      {"unsaved, yes, then cancel", true, true, -1, false, {"close", "saveConfirm"}},
      {"unsaved, yes, then discard", true, true, 0, true, {"close", "saveConfirm"}},
  };
  for (const auto& c : cases) {
    FakeHost caseHost;
    MainCubit caseCubit(&caseHost);
    // Changing the width makes the document differ, so the case has unsaved work.
    if (c.unsaved) caseCubit.updateBackground(caseCubit.state().background->copyWith(1234));
    const std::string doc = caseCubit.docJson();
    MainWidget window(caseCubit);
    window.show();
    // The answers are queued before closing, so the fake dialogs reply in order.
    caseHost.closeConfirmAnswers = {c.closeAnswer};
    caseHost.saveConfirmAnswers = {c.saveAnswer};

    // `close()` returns true only when the window really closed.
    EXPECT_EQ(window.close(), c.closes) << c.what;
    EXPECT_EQ(window.isVisible(), !c.closes) << c.what;
    EXPECT_EQ(caseHost.shown, c.shown) << c.what;
    // Closing never changes the document, even when the answer discards it.
    EXPECT_EQ(caseCubit.docJson(), doc) << c.what;
  }
}

}  // namespace main_widget_test
