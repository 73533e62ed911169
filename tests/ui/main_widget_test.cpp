// The main window: its three bands, the panels once a project exists, the undo/redo keys and
// the close request.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "ui/center_widget/center_widget.h"
#include "ui/left_widget/left_widget.h"
#include "ui/main_widget.h"
#include "ui/right_widget/right_widget.h"
#include "ui/top_widget/top_widget.h"

namespace {

const QColor kDark(0x21, 0x21, 0x21);

class MainWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    subscription = cubit.subscribe([this](const MainState&) { ++snapshots; });
    widget.resize(1000, 700);
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
  }
  void TearDown() override { cubit.unsubscribe(subscription); }

  // Makes `count` document changes, each one history entry.
  void edit(int count) {
    for (int i = 0; i < count; ++i)
      cubit.updateBackground(cubit.background->copyWith(cubit.background->width + 1));
  }
  // A key press as the window system delivers it, to the widget that has the focus.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::simulateEvent(target, true, key, modifiers, QString(), autoRepeat);
  }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  int subscription = 0;
  int snapshots = 0;
};

}  // namespace

TEST_F(MainWidgetTest, StartShowsTopBarDarkEmptyAreaAndBottomBar) {
  EXPECT_EQ(widget.topWidget()->geometry(), QRect(0, 0, 1000, 45));
  EXPECT_EQ(widget.bottomBar()->geometry(), QRect(0, 700 - 35, 1000, 35));
  EXPECT_TRUE(widget.emptyArea()->isVisible());
  EXPECT_EQ(widget.emptyArea()->mapTo(&widget, QPoint(0, 0)), QPoint(0, 45));
  EXPECT_EQ(widget.emptyArea()->height(), 700 - 45 - 35);
  EXPECT_EQ(widget.panelRow(), nullptr);

  const QImage image = widget.grab().toImage();
  EXPECT_EQ(image.pixelColor(500, 300), kDark) << "empty work area";
  EXPECT_EQ(image.pixelColor(500, 700 - 35), QColor(Qt::white)) << "line along the bottom bar's top";
  EXPECT_EQ(image.pixelColor(500, 700 - 34), kDark);
  EXPECT_EQ(image.pixelColor(500, 690), kDark);

  EXPECT_EQ(QApplication::focusWidget(), MainWidget::hotKeyFocusNode());
}

TEST_F(MainWidgetTest, PanelsStandLeftCenterRightOnceAProjectExists) {
  host.saveFileAnswers.push_back("/tmp/site/project.json");
  ASSERT_TRUE(cubit.reset());
  QApplication::processEvents();

  ASSERT_NE(widget.panelRow(), nullptr);
  EXPECT_TRUE(widget.panelRow()->isVisible());
  EXPECT_FALSE(widget.emptyArea()->isVisible());
  QWidget* panels[] = {widget.leftWidget(), widget.centerWidget(), widget.rightWidget()};
  int x = -1;
  for (QWidget* panel : panels) {
    ASSERT_TRUE(panel->isVisible());
    const QRect r(panel->mapTo(&widget, QPoint(0, 0)), panel->size());
    EXPECT_GT(r.left(), x);
    EXPECT_EQ(r.top(), 45);
    EXPECT_EQ(r.bottom(), 700 - 35 - 1);
    x = r.right();
  }
  EXPECT_EQ(x, 999) << "the row fills the width";

  // Later snapshots refresh the same panels.
  QWidget* center = widget.centerWidget();
  edit(1);
  EXPECT_EQ(widget.centerWidget(), center);
}

TEST_F(MainWidgetTest, UndoAndRedoKeysAtStartDoNothing) {
  const int before = snapshots;
  press(Qt::Key_Z, Qt::ControlModifier);
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(snapshots, before);
  EXPECT_TRUE(host.toasts.empty());
  EXPECT_EQ(cubit.undoList.size(), 1u);
}

TEST_F(MainWidgetTest, OnlyControlWithTheLetterUndoesAndRedoes) {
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
  for (const auto& k : others) {
    press(k.key, k.modifiers);
    EXPECT_EQ(cubit.undoCount(), 2) << k.key << " " << k.modifiers.toInt();
  }
  EXPECT_TRUE(host.toasts.empty());

  press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cubit.undoCount(), 1);
  press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(cubit.undoCount(), 2);
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"undo(1)", "redo(0)"}));
}

TEST_F(MainWidgetTest, HeldKeysRepeatUntilTheHistoryEnds) {
  edit(4);  // five entries
  press(Qt::Key_Z, Qt::ControlModifier);
  for (int i = 0; i < 5; ++i) press(Qt::Key_Z, Qt::ControlModifier, /*autoRepeat=*/true);
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"undo(3)", "undo(2)", "undo(1)", "undo(0)"}));

  host.toasts.clear();
  press(Qt::Key_Y, Qt::ControlModifier);
  press(Qt::Key_Y, Qt::ControlModifier, /*autoRepeat=*/true);
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"redo(3)", "redo(2)"}));
}

TEST_F(MainWidgetTest, CloseRequestGoesThroughTheConfirmation) {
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
    if (c.unsaved) caseCubit.updateBackground(caseCubit.background->copyWith(1234));
    const std::string doc = caseCubit.docJson();
    MainWidget window(caseCubit);
    window.show();
    caseHost.closeConfirmAnswers = {c.closeAnswer};
    caseHost.saveConfirmAnswers = {c.saveAnswer};

    EXPECT_EQ(window.close(), c.closes) << c.what;
    EXPECT_EQ(window.isVisible(), !c.closes) << c.what;
    EXPECT_EQ(caseHost.shown, c.shown) << c.what;
    EXPECT_EQ(caseCubit.docJson(), doc) << c.what;
  }
}
