// The find bar in the main window: opened with Ctrl+F over the canvas, typed into, driven with
// Enter, Shift+Enter, Alt+Enter and Escape as the window system delivers the keys.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/obj.h"
#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/open_window.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/find_bar/find_bar.h"
#include "ui/left_widget/left_widget.h"
#include "ui/left_widget/pin_list_view.h"
#include "ui/main_widget.h"

namespace find_bar_test {

ContentsPinPtr named(std::string name, double x, std::string rank = "A") {
  return std::make_shared<const ContentsPin>(Rect{x, 100.0, x + 100.0, 200.0}, 0.0,
                                             std::vector<std::string>{std::move(name), "", "", ""}, "", std::move(rank),
                                             5);
}

class FindBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openNewProjectWindow(widget, host, cubit);
    if (HasFatalFailure()) return;
    cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(Rect{0, 0, 50, 50}, 0.0, "tiles/room.png"));
    for (const char* name : {"Lobby", "회의실 A", "Room 2", "휴게실", "room 4"})
      cubit.insertContentsPin(cubit.state().contentsPinList->size(),
                              named(name, 200.0 * cubit.state().contentsPinList->size()));
    cubit.clearSelPin();
    cubit.update();
    QApplication::processEvents();
  }

  void tap(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::keyClick(target, k, modifiers);
  }
  FindBar& bar() { return findBarOf(cubit, widget); }
  std::vector<const Pin*> selection() const {
    std::vector<const Pin*> out;
    for (const auto& p : *cubit.state().selPinList) out.push_back(p.get());
    return out;
  }
  const Pin* contents(std::size_t i) const { return (*cubit.state().contentsPinList)[i].get(); }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
};

TEST_F(FindBarTest, TypeStepAndSelectEveryMatch) {
  const QRect panelsBefore = widget.leftWidget()->geometry();
  tap(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(bar().isVisible());
  EXPECT_EQ(bar().parentWidget(), widget.centerWidget()->objWidget());  // over the canvas
  EXPECT_EQ(widget.leftWidget()->geometry(), panelsBefore);
  EXPECT_EQ(QApplication::focusWidget(), bar().field());

  QTest::keyClicks(bar().field(), "ROOM");
  // The mini-map pin's image path, then the contents pins in list order.
  EXPECT_EQ(bar().countLabel()->text(), "0 / 3");
  EXPECT_TRUE(widget.leftWidget()->contentsList()->rowData(2).lit);
  EXPECT_TRUE(widget.leftWidget()->contentsList()->rowData(4).lit);
  EXPECT_FALSE(widget.leftWidget()->contentsList()->rowData(0).lit);
  EXPECT_TRUE(widget.leftWidget()->miniMapList()->rowData(0).lit);

  const std::size_t entries = cubit.undoList().size();
  tap(Qt::Key_Return);
  EXPECT_EQ(selection(), std::vector<const Pin*>{(*cubit.state().miniMapPinList)[0].get()});
  tap(Qt::Key_Return);
  EXPECT_EQ(selection(), std::vector<const Pin*>{contents(2)});
  EXPECT_EQ(bar().countLabel()->text(), "2 / 3");
  // The map is centred on the match, the zoom untouched.
  EXPECT_EQ(cubit.state().mapOrgPt.x, contents(2)->bound.center().x);
  EXPECT_EQ(cubit.state().mapOrgPt.y, contents(2)->bound.center().y);
  tap(Qt::Key_Return);
  tap(Qt::Key_Return);  // wraps to the first
  EXPECT_EQ(bar().countLabel()->text(), "1 / 3");
  tap(Qt::Key_Return, Qt::ShiftModifier);  // and back to the last
  EXPECT_EQ(selection(), std::vector<const Pin*>{contents(4)});
  EXPECT_EQ(bar().countLabel()->text(), "3 / 3");

  tap(Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(selection(), (std::vector<const Pin*>{(*cubit.state().miniMapPinList)[0].get(), contents(2), contents(4)}));
  EXPECT_EQ(cubit.undoList().size(), entries);  // going and selecting record nothing
  // The keys went to the map with the selection; the bar stays open and lit.
  EXPECT_EQ(QApplication::focusWidget(), MainWidget::hotKeyFocusNode());
  EXPECT_TRUE(bar().isVisible());
  EXPECT_TRUE(widget.leftWidget()->contentsList()->rowData(2).lit);

  // Escape from the map closes the bar first, puts out the rows and keeps the selection; the
  // next Escape clears it, and Ctrl+A works as ever.
  tap(Qt::Key_Escape);
  EXPECT_FALSE(bar().isVisible());
  EXPECT_EQ(QApplication::focusWidget(), MainWidget::hotKeyFocusNode());
  EXPECT_FALSE(widget.leftWidget()->contentsList()->rowData(2).lit);
  EXPECT_EQ(selection().size(), 3u);
  tap(Qt::Key_Escape);
  EXPECT_TRUE(selection().empty());
  tap(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selection().size(), 6u);
}

// A rank filter, every match selected, then an editing key: it acts on those pins alone, not
// on the rank-B pin whose name holds an "a".
TEST_F(FindBarTest, RankFilterThenAltEnterThenAKeyActsOnTheMatches) {
  cubit.insertContentsPin(0, named("Large hall", 1200.0, "B"));
  cubit.clearSelPin();
  cubit.update();
  const ContentsPinPtr large = (*cubit.state().contentsPinList)[0];
  tap(Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(bar().field(), "a");
  EXPECT_EQ(bar().countLabel()->text(), "0 / 6");  // "Large hall" by its name, the others by their rank
  bar().field()->clear();
  QTest::keyClicks(bar().field(), "rank:A");
  EXPECT_EQ(bar().countLabel()->text(), "0 / 5");
  EXPECT_FALSE(widget.leftWidget()->contentsList()->rowData(0).lit);
  tap(Qt::Key_Return, Qt::AltModifier);
  ASSERT_EQ(selection().size(), 5u);
  tap(Qt::Key_Delete);
  ASSERT_EQ(cubit.state().contentsPinList->size(), 1u);
  EXPECT_EQ((*cubit.state().contentsPinList)[0], large);
  EXPECT_EQ(cubit.state().miniMapPinList->size(), 1u);  // a mini-map pin has no rank
  EXPECT_TRUE(bar().isVisible());
  EXPECT_EQ(bar().countLabel()->text(), "0 / 0");

  // With no match, Alt+Enter changes nothing and the field keeps the keys.
  tap(Qt::Key_F, Qt::ControlModifier);
  bar().field()->setText("rank:Z");
  tap(Qt::Key_Return, Qt::AltModifier);
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(QApplication::focusWidget(), bar().field());
}

// Escape from the map with the bar open: a gesture in progress goes first, then the bar, then
// the selection.
TEST_F(FindBarTest, EscapeDropsAGestureBeforeClosingTheBar) {
  ObjWidget* canvas = widget.centerWidget()->objWidget();
  canvas->repaint();
  tap(Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(bar().field(), "room");
  tap(Qt::Key_Return, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), MainWidget::hotKeyFocusNode());
  const auto selected = selection();
  const std::string doc = cubit.docJson();
  // A band from empty map, held.
  const auto dp = [&](Point lp) {
    const Point d = widget.centerWidget()->maper().lpToDp(lp);
    return QPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  };
  QMouseEvent hover(QEvent::MouseMove, dp({150.0, 300.0}), canvas->mapToGlobal(dp({150.0, 300.0})), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas, &hover);
  QTest::mousePress(canvas, Qt::LeftButton, {}, dp({150.0, 300.0}));
  QTest::mouseMove(canvas, dp({450.0, 450.0}));
  ASSERT_TRUE(canvas->gestureInProgress());
  tap(Qt::Key_Escape);
  EXPECT_FALSE(canvas->gestureInProgress());
  EXPECT_TRUE(bar().isVisible());
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, dp({450.0, 450.0}));
  EXPECT_EQ(selection(), selected);
  tap(Qt::Key_Escape);
  EXPECT_FALSE(bar().isVisible());
  EXPECT_EQ(selection(), selected);
  tap(Qt::Key_Escape);
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(cubit.docJson(), doc);
}

// The matches are lit on the canvas as in the list, in a colour of their own; emptying the
// text or closing the bar puts the light out.
TEST_F(FindBarTest, MatchesAreLitOnTheCanvas) {
  ObjWidget* canvas = widget.centerWidget()->objWidget();
  widget.centerWidget()->fitButton()->click();  // the whole map in view
  const auto edgeColour = [&](std::size_t i) {
    const Pin* pin = contents(i);
    const Point d = widget.centerWidget()->maper().lpToDp({pin->bound.left, pin->bound.center().y});
    return canvas->grab().toImage().pixelColor(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  };
  const QColor black(0, 0, 0);
  ASSERT_EQ(edgeColour(2), black);
  tap(Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(bar().field(), "room");
  EXPECT_EQ(edgeColour(2), kFoundColor);
  EXPECT_EQ(edgeColour(4), kFoundColor);
  EXPECT_EQ(edgeColour(0), black);
  // Stepping selects a match: red over the light.
  tap(Qt::Key_Return);
  tap(Qt::Key_Return);
  EXPECT_EQ(selection(), std::vector<const Pin*>{contents(2)});
  EXPECT_EQ(edgeColour(2), QColor(255, 82, 82));
  EXPECT_EQ(edgeColour(4), kFoundColor);
  // An edit that makes a pin match lights it.
  cubit.updateContentsPin(0,
                          (*cubit.state().contentsPinList)[0]->copyWith(std::nullopt, std::nullopt,
                                                                        std::vector<std::string>{"Room 0", "", "", ""}),
                          true);
  EXPECT_EQ(edgeColour(0), kFoundColor);
  bar().field()->clear();
  EXPECT_EQ(edgeColour(4), black);
  EXPECT_EQ(widget.centerWidget()->foundPins(), nullptr);
  bar().field()->setText("room");
  EXPECT_EQ(edgeColour(4), kFoundColor);
  bar().close();
  EXPECT_EQ(edgeColour(4), black);
  EXPECT_EQ(edgeColour(0), black);
}

TEST_F(FindBarTest, InitialConsonantsAndChangesWhileOpen) {
  bar().open();
  bar().field()->setText("ㅎㅇㅅ");
  ASSERT_EQ(bar().hits().size(), 1u);
  bar().next();
  EXPECT_EQ(selection(), std::vector<const Pin*>{contents(1)});
  EXPECT_EQ(bar().countLabel()->text(), "1 / 1");
  // An edit of another pin keeps the match in place; a pin that starts matching joins the
  // count and is lit.
  cubit.updateContentsPin(3,
                          (*cubit.state().contentsPinList)[3]->copyWith(
                              std::nullopt, std::nullopt, std::vector<std::string>{"회의실 B", "", "", ""}),
                          true);
  EXPECT_EQ(bar().countLabel()->text(), "1 / 2");
  EXPECT_TRUE(widget.leftWidget()->contentsList()->rowData(3).lit);
  // Undo takes the name back; the count follows.
  cubit.undo();
  EXPECT_EQ(bar().countLabel()->text().endsWith(" / 1"), true);
  bar().field()->setText("없는 이름");
  EXPECT_EQ(bar().countLabel()->text(), "0 / 0");
  const auto before = selection();
  bar().next();  // nothing to go to
  EXPECT_EQ(selection(), before);
  bar().closeButton()->click();
  EXPECT_FALSE(bar().isVisible());
}

}  // namespace find_bar_test
