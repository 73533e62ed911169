// The main window with tens of thousands of pins, all selected: a held arrow key, Escape and
// the end of the window while the checks of the last documents still run on their workers.
// Run under the address and thread sanitizers, this is the path on which the editor was once
// seen to abort.

#include <QApplication>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/open_window.h"
#include "ui/keyboard_actions.h"
#include "ui/main_widget.h"

namespace many_pins_window_test {

constexpr int kPins = 20000;

// kPins contents pins in a square grid, each with a name of its own.
ContentsPinList grid() {
  ContentsPinList pins;
  const int columns = 142;
  for (int i = 0; i < kPins; ++i) {
    const double x = (i % columns) * 28.0 + 1.0, y = (i / columns) * 28.0 + 1.0;
    pins.push_back(std::make_shared<const ContentsPin>(
        Rect{x, y, x + 16.5, y + 16.5}, 0.0, PinNames{"안내 " + std::to_string(i), "Guide", "", ""}, "", "A", 5));
  }
  return pins;
}

void key(QWidget& window, Qt::Key k, bool press, bool autoRepeat = false) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
  QTest::simulateEvent(target, press, k, Qt::NoModifier, QString(), autoRepeat);
}

TEST(ManyPinsWindowTest, HeldArrowEscapeAndTheEndWhileTheChecksRun) {
  FakeHost host;
  auto cubit = std::make_unique<MainCubit>(&host);
  auto window = std::make_unique<MainWidget>(*cubit);
  openNewProjectWindow(*window, host, *cubit);
  cubit->addPins({}, grid());  // selects them all
  QApplication::processEvents();
  ASSERT_EQ(cubit->state().selPinList->size(), static_cast<std::size_t>(kPins));
  const ContentsPinList before = *cubit->state().contentsPinList;
  const std::size_t entries = cubit->undoList().size();
  MainWidget::hotKeyFocusNode()->setFocus();

  // A key held down repeats as releases and presses marked as repeats; each press moves at
  // once and lets the event loop run (the checks of the moved pins start on their workers).
  key(*window, Qt::Key_Right, true);
  QApplication::processEvents();
  for (int i = 0; i < 2; ++i) {
    key(*window, Qt::Key_Right, false, true);
    key(*window, Qt::Key_Right, true, true);
    QApplication::processEvents();
  }
  key(*window, Qt::Key_Right, false);
  // Escape ends the hold, which records the three moves as one entry, and clears the selection.
  key(*window, Qt::Key_Escape, true);
  key(*window, Qt::Key_Escape, false);

  EXPECT_TRUE(cubit->state().selPinList->empty());
  ASSERT_EQ(cubit->state().contentsPinList->size(), before.size());
  const double kStep = 1.0;  // map units an arrow press moves
  for (std::size_t i = 0; i < before.size(); i += 997) {
    EXPECT_EQ((*cubit->state().contentsPinList)[i]->bound.left, before[i]->bound.left + 3 * kStep) << i;
    EXPECT_EQ((*cubit->state().contentsPinList)[i]->nameArr, before[i]->nameArr);
  }
  EXPECT_EQ(cubit->undoList().size(), entries + 1);

  // The window goes first, then the owner, as the application tears them down; the checks may
  // still be running and must not reach either.
  window.reset();
  cubit.reset();
  QThreadPool::globalInstance()->waitForDone();
  QApplication::processEvents();
}

}  // namespace many_pins_window_test
