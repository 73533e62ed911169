// The pin list panel wired to MainCubit as the main window wires it, driven with real clicks
// and handle drags; the checks read the document, the selection, the history and the rows.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "canvas/obj.h"
#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "ui/input_widget/input_widget.h"
#include "ui/left_widget/left_widget.h"
#include "ui/left_widget/mini_map_setting_dialog.h"
#include "ui/left_widget/pin_list_view.h"
#include "ui/navigator_key.h"

namespace left_widget_test {

void waitForScroll(PinListView* list) {
  QElapsedTimer timer;
  timer.start();
  while (list->isScrolling() && timer.elapsed() < 5000) QTest::qWait(10);
  EXPECT_FALSE(list->isScrolling());
}

// The rows' number texts and titles, "1:A 2:B".
std::string rowsText(PinListView* list) {
  std::string text;
  for (int i = 0; i < list->rowCount(); ++i) {
    if (!text.empty()) text += ' ';
    const PinRowData row = list->rowData(i);
    text += row.number.toStdString() + ":" + row.title.toStdString();
  }
  return text;
}

class LeftWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cubit.setHost(&host);
    cubit_seam::setFilePath(cubit, "/maps/site.json");
    window = std::make_unique<QWidget>();
    window->resize(250, 600);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new LeftWidget(cubit, window.get());
    layout->addWidget(panel);
    subscription = cubit.subscribe([this](const MainState& s) { panel->setState(s); });
    navigator_key::bind(window.get(), &host);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));  // clicks here need no focus
  }
  void TearDown() override {
    cubit.unsubscribe(subscription);
    window.reset();
    setMiniMapOpacity(50);  // a process-wide setting; every test starts from the start value
  }

  // Contents pins named A, B, C, ... and nothing selected.
  void addNamed(const std::string& names) {
    for (char c : names)
      cubit.insertContentsPin(
          cubit.state().contentsPinList->size(),
          std::make_shared<const ContentsPin>(Rect{0, 0, 10, 10}, 0.0,
                                              std::vector<std::string>{std::string(1, c), "", "", ""}, "", "A", 5));
    cubit.clearSelPin();
    cubit.update();
  }
  ContentsPinPtr contents(std::size_t i) const { return cubit.state().contentsPinList->at(i); }
  std::string order() const {
    std::string s;
    for (const auto& pin : *cubit.state().contentsPinList) s += pin->nameArr.at(0).empty() ? "_" : pin->nameArr.at(0);
    return s;
  }
  std::string selectedNames() const {
    std::string s;
    for (const auto& pin : *cubit.state().selPinList) {
      const auto* c = dynamic_cast<const ContentsPin*>(pin.get());
      s += c ? (c->nameArr.at(0).empty() ? "_" : c->nameArr.at(0)) : "M";
    }
    return s;
  }

  void clickRow(PinListView* list, int i) {
    const QRect row = list->rowRect(i);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.topLeft() + QPoint(row.width() / 2, 6));
  }
  void clickNumber(PinListView* list, int i) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->numberRect(i).center());
  }

  // Drags a contents row by its handle to viewport height `y` of the list.
  void dragRow(int from, int y) {
    PinListView* list = panel->contentsList();
    const QPoint start = list->handleRect(from).center();
    const QPoint target(start.x(), y);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(list->viewport(), (start + target) / 2);
    QTest::mouseMove(list->viewport(), target);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, target);
  }
  static int rowTop(int i) { return PinListView::kMargin + i * (PinListView::kRowHeight + PinListView::kGap); }

  FakeHost host;
  MainCubit cubit;
  std::unique_ptr<QWidget> window;
  LeftWidget* panel = nullptr;
  int subscription = 0;
};

TEST_F(LeftWidgetTest, RowsShowNumbersTitlesAndSelectionByIdentity) {
  addNamed("AB");
  cubit.insertContentsPin(2, ContentsPin::create({0, 0, 1, 1}));  // empty first name
  cubit.addMiniMapContentsPin(MiniMapPin::create({0, 0, 1, 1}));
  cubit.addMiniMapContentsPin(MiniMapPin::create({0, 0, 1, 1}));
  cubit.setSelPin(contents(1));

  EXPECT_EQ(rowsText(panel->contentsList()), "1:A 2:B 3:");
  EXPECT_EQ(rowsText(panel->miniMapList()), "1:mini map 1:mini map");
  ASSERT_FALSE(panel->contentsList()->handleRect(0).isEmpty());
  EXPECT_TRUE(panel->miniMapList()->handleRect(0).isEmpty());

  // Green card for the selected row, dark grey for the others, as painted.
  const auto cardAt = [](PinListView* list, int i) {
    const QRect row = list->rowRect(i);
    return list->viewport()->grab().toImage().pixelColor(row.left() + row.width() / 2, row.top() + 4);
  };
  EXPECT_EQ(cardAt(panel->contentsList(), 1), QColor(0x4C, 0xAF, 0x50));
  EXPECT_EQ(cardAt(panel->contentsList(), 0), QColor(0x42, 0x42, 0x42));
  EXPECT_EQ(cardAt(panel->miniMapList(), 0), QColor(0x42, 0x42, 0x42));

  // Two equal pins are still two pins: the selection follows identity, not value.
  cubit.insertContentsPin(3, std::make_shared<const ContentsPin>(*contents(1)));
  EXPECT_EQ(rowsText(panel->contentsList()), "1:A 2:B 3: 4:B");
  EXPECT_TRUE(panel->contentsList()->rowData(3).selected);
  EXPECT_FALSE(panel->contentsList()->rowData(1).selected);
  EXPECT_EQ(panel->width(), 250);
  EXPECT_EQ(panel->miniMapList()->height(), 65);
}

TEST_F(LeftWidgetTest, RowClickSelectsOnlyItAndNumberClickToggles) {
  addNamed("ABC");
  cubit.addMiniMapContentsPin(MiniMapPin::create({0, 0, 1, 1}));
  const int entries = cubit.undoCount();
  PinListView* list = panel->contentsList();

  clickRow(list, 0);
  EXPECT_EQ(selectedNames(), "A");
  clickNumber(list, 2);
  EXPECT_EQ(selectedNames(), "AC");
  clickNumber(panel->miniMapList(), 0);
  EXPECT_EQ(selectedNames(), "ACM");
  EXPECT_TRUE(list->rowData(2).selected);
  clickNumber(list, 2);
  EXPECT_EQ(selectedNames(), "AM");
  EXPECT_FALSE(list->rowData(2).selected);
  clickRow(list, 1);
  EXPECT_EQ(selectedNames(), "B");
  clickRow(panel->miniMapList(), 0);
  EXPECT_EQ(selectedNames(), "M");
  // Selecting changes no document: the history stays as it was.
  EXPECT_EQ(cubit.undoCount(), entries);
}

// The number is a button: it lights up under the pointer, and only it.
TEST_F(LeftWidgetTest, NumberLightsUpUnderThePointer) {
  addNamed("ABC");
  PinListView* list = panel->contentsList();
  const auto hover = [&](QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(list->viewport()->mapToGlobal(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
  };
  // Near the top of the number area, clear of the digit and of the rounded corners.
  const auto numberShade = [&](int i) {
    const QRect number = list->numberRect(i);
    return list->viewport()->grab().toImage().pixelColor(number.center().x(), number.top() + 4);
  };
  const QColor card(0x42, 0x42, 0x42);
  EXPECT_EQ(numberShade(1), card);
  hover(list->numberRect(1).center());
  EXPECT_GT(numberShade(1).lightness(), card.lightness());
  EXPECT_EQ(numberShade(0), card);
  EXPECT_EQ(numberShade(2), card);
  hover(list->rowRect(1).center());  // the title: no button there
  EXPECT_EQ(numberShade(1), card);
}

TEST_F(LeftWidgetTest, ContentsAddPutsTheNewPinAfterTheLastSelectedOne) {
  struct Case {
    std::string select;  // contents names, or "M" for the mini-map pin
    int position;
  };
  for (const Case& c : {Case{"BD", 4}, Case{"B", 2}, Case{"DB", 4}, Case{"M", 4}, Case{"", 4}, Case{"A", 1}}) {
    SCOPED_TRACE("selected: " + c.select);
    cubit_seam::setSelection(cubit, cubit.getPinList());
    cubit.deletePin();
    addNamed("ABCD");
    cubit.addMiniMapContentsPin(MiniMapPin::create({0, 0, 1, 1}));
    PinList selection;
    for (char n : c.select)
      selection.push_back(n == 'M' ? PinPtr(cubit.state().miniMapPinList->at(0)) : PinPtr(contents(n - 'A')));
    cubit.selectPins(selection);
    const int entries = cubit.undoCount();

    QTest::mouseClick(panel->contentsAddButton(), Qt::LeftButton);

    ASSERT_EQ(cubit.state().contentsPinList->size(), 5u);
    const ContentsPinPtr added = contents(static_cast<std::size_t>(c.position));
    EXPECT_EQ(added->nameArr, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(cubit.state().selPinList->size(), 1u);
    EXPECT_EQ(cubit.state().selPinList->at(0), added);
    EXPECT_TRUE(panel->contentsList()->rowData(c.position).selected);
    EXPECT_EQ(cubit.undoCount(), entries + 1);
    waitForScroll(panel->contentsList());
  }
}

TEST_F(LeftWidgetTest, NewPinsStartAtTheMapOriginWithTheDefaultValues) {
  cubit.updateMapOrgPt({500, 500});
  QTest::mouseClick(panel->contentsAddButton(), Qt::LeftButton);
  const ContentsPinPtr c = contents(0);
  EXPECT_EQ(c->bound, (Rect{500, 500, 600, 600}));
  EXPECT_EQ(c->angle, 0.0);
  EXPECT_EQ(c->imagePath, "");
  EXPECT_EQ(c->serviceRank, "A");
  EXPECT_EQ(c->remainTime, 5);

  cubit.updateMapOrgPt({-20.5, 7});
  const int entries = cubit.undoCount();
  QTest::mouseClick(panel->miniMapAddButton(), Qt::LeftButton);
  ASSERT_EQ(cubit.state().miniMapPinList->size(), 1u);
  const MiniMapPinPtr m = cubit.state().miniMapPinList->at(0);
  EXPECT_EQ(m->bound, (Rect{-20.5, 7, 79.5, 107}));
  EXPECT_EQ(m->angle, 0.0);
  EXPECT_EQ(m->imagePath, "");
  EXPECT_EQ(cubit.state().selPinList->at(0), m);
  EXPECT_EQ(cubit.undoCount(), entries + 1);
}

TEST_F(LeftWidgetTest, ButtonsAreEnabledByWhatIsListedAndSelected) {
  const auto states = [this] {
    return std::vector<bool>{panel->miniMapAddButton()->isEnabled(),     panel->miniMapDeleteButton()->isEnabled(),
                             panel->contentsDeleteButton()->isEnabled(), panel->locateButton()->isEnabled(),
                             panel->contentsAddButton()->isEnabled(),    panel->settingsButton()->isEnabled()};
  };
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false, true, true}));

  QTest::mouseClick(panel->miniMapAddButton(), Qt::LeftButton);  // one mini-map pin, selected
  EXPECT_EQ(states(), (std::vector<bool>{false, true, true, true, true, true}));
  QTest::mouseClick(panel->miniMapAddButton(), Qt::LeftButton);  // disabled: nothing happens
  EXPECT_EQ(cubit.state().miniMapPinList->size(), 1u);

  // Two mini-map pins: adding works again.
  cubit.addMiniMapContentsPin(MiniMapPin::create({0, 0, 1, 1}));
  EXPECT_TRUE(panel->miniMapAddButton()->isEnabled());
  cubit.setSelPin(cubit.state().miniMapPinList->at(1));
  QTest::mouseClick(panel->miniMapDeleteButton(), Qt::LeftButton);
  EXPECT_FALSE(panel->miniMapAddButton()->isEnabled());

  cubit.clearSelPin();
  cubit.update();
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, true, true}));
}

TEST_F(LeftWidgetTest, EitherDeleteButtonRemovesEverySelectedPin) {
  addNamed("ABC");
  cubit.addMiniMapContentsPin(MiniMapPin::create({0, 0, 1, 1}));
  cubit.selectPins({contents(0), contents(2), cubit.state().miniMapPinList->at(0)});
  const int entries = cubit.undoCount();

  QTest::mouseClick(panel->contentsDeleteButton(), Qt::LeftButton);
  EXPECT_EQ(order(), "B");
  EXPECT_TRUE(cubit.state().miniMapPinList->empty());
  EXPECT_TRUE(cubit.state().selPinList->empty());
  EXPECT_EQ(cubit.undoCount(), entries + 1);
  EXPECT_EQ(rowsText(panel->contentsList()), "1:B");
  EXPECT_EQ(panel->miniMapList()->rowCount(), 0);
  EXPECT_TRUE(panel->miniMapAddButton()->isEnabled());

  cubit.setSelPin(contents(0));
  QTest::mouseClick(panel->miniMapDeleteButton(), Qt::LeftButton);
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
  EXPECT_EQ(cubit.undoCount(), entries + 2);
}

TEST_F(LeftWidgetTest, DraggingTheHandleReordersAndSelectsTheMovedPin) {
  addNamed("ABCD");
  const int entries = cubit.undoCount();

  // The first row dropped between the third and the fourth (drop position 3).
  dragRow(0, rowTop(3) + 8);
  EXPECT_EQ(order(), "BCAD");
  EXPECT_EQ(selectedNames(), "A");
  EXPECT_EQ(rowsText(panel->contentsList()), "1:B 2:C 3:A 4:D");
  EXPECT_EQ(cubit.undoCount(), entries + 1);
  waitForScroll(panel->contentsList());

  // The last row to the top.
  dragRow(3, 2);
  EXPECT_EQ(order(), "DBCA");
  EXPECT_EQ(selectedNames(), "D");
  EXPECT_EQ(cubit.undoCount(), entries + 2);
  waitForScroll(panel->contentsList());

  // Below the end of the list: the row goes last.
  dragRow(0, rowTop(3) + PinListView::kRowHeight + 20);
  EXPECT_EQ(order(), "BCAD");
}

TEST_F(LeftWidgetTest, LiftedRowStandsOutAndTheDropLineLiesOverEverything) {
  addNamed("ABCD");
  PinListView* list = panel->contentsList();
  const QPoint start = list->handleRect(0).center();
  // Held between the third and the fourth row: the lifted row covers the place it would land.
  const QPoint held(start.x(), rowTop(3) + 8);
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(list->viewport(), held);

  ASSERT_TRUE(list->isRowLifted(0));
  EXPECT_FALSE(list->isRowLifted(1));
  const QRect lifted = list->rowRect(0);
  EXPECT_EQ(lifted.top(), held.y() - (start.y() - rowTop(0)));  // it follows the pointer
  QWidget* line = list->dropLine();
  ASSERT_TRUE(line->isVisible());
  ASSERT_TRUE(lifted.intersects(line->geometry())) << "the case that hid the line";
  const QImage shot = list->viewport()->grab().toImage();
  // The drop line shows on top of the lifted row.
  EXPECT_EQ(shot.pixelColor(line->geometry().center()), QColor(0x80, 0xDE, 0xEA));
  // The lifted row has an outline and a lighter card than the rows it passes over.
  const QPoint edge = lifted.topLeft() + QPoint(lifted.width() / 2, 0);
  EXPECT_EQ(shot.pixelColor(edge), QColor(Qt::white));
  const QPoint liftedInside = lifted.bottomLeft() + QPoint(lifted.width() / 2, -4);
  const QPoint restingInside = list->rowRect(1).bottomLeft() + QPoint(lifted.width() / 2, -4);
  EXPECT_NE(shot.pixelColor(liftedInside), shot.pixelColor(restingInside));
  EXPECT_EQ(shot.pixelColor(restingInside), list->cardColor(1));
  // The place it was lifted from is empty: no card is painted there.
  EXPECT_NE(shot.pixelColor(list->rowRect(1).left() + lifted.width() / 2, rowTop(0) + 4), list->cardColor(1));

  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, held);
  EXPECT_EQ(order(), "BCAD");
  EXPECT_FALSE(list->dropLine()->isVisible());
  for (int i = 0; i < list->rowCount(); ++i) EXPECT_FALSE(list->isRowLifted(i)) << i;
}

TEST_F(LeftWidgetTest, OnlyAMovingHandleReorders) {
  addNamed("ABC");
  cubit.setSelPin(contents(2));
  int snapshots = 0;
  const int counter = cubit.subscribe([&](const MainState&) { ++snapshots; });

  // A click on the handle does nothing at all.
  PinListView* list = panel->contentsList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->handleRect(0).center());
  EXPECT_EQ(snapshots, 0);
  EXPECT_EQ(selectedNames(), "C");

  // Pressing the row itself and moving is no drag: the release is a click on the row.
  const QPoint row = list->rowRect(0).topLeft();
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, row + QPoint(60, 10));
  QTest::mouseMove(list->viewport(), row + QPoint(60, 30));
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, row + QPoint(60, 30));
  EXPECT_EQ(order(), "ABC");
  EXPECT_EQ(selectedNames(), "A");
  cubit.unsubscribe(counter);
}

TEST_F(LeftWidgetTest, ScrollingFollowsAddsAndLocateAndSurvivesRefreshes) {
  std::string names;
  for (int i = 0; i < 40; ++i) names += static_cast<char>('A' + i % 26);
  addNamed(names);
  PinListView* list = panel->contentsList();
  ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
  const int viewport = list->viewport()->height();
  const auto rowVisible = [&](int i) {
    return rowTop(i) >= list->scrollValue() && rowTop(i) + PinListView::kRowHeight <= list->scrollValue() + viewport;
  };

  // Add with nothing selected: the new last row is scrolled into view.
  QTest::mouseClick(panel->contentsAddButton(), Qt::LeftButton);
  waitForScroll(list);
  EXPECT_EQ(list->scrollValue(), list->verticalScrollBar()->maximum());
  EXPECT_TRUE(rowVisible(40));

  // Locate: the last selected contents pin (searching from the end).
  cubit.selectPins({contents(20), contents(3)});
  QTest::mouseClick(panel->locateButton(), Qt::LeftButton);
  waitForScroll(list);
  EXPECT_TRUE(rowVisible(20));

  // Refreshes keep the scroll position.
  const int kept = list->scrollValue();
  clickRow(list, 20);
  cubit.updateContentsPin(0, contents(0)->copyWith(Rect{1, 1, 2, 2}), true);
  EXPECT_EQ(list->scrollValue(), kept);

  // A second request waits for the first: both run, the last one decides where it ends.
  cubit.setSelPin(contents(0));
  QTest::mouseClick(panel->locateButton(), Qt::LeftButton);
  EXPECT_TRUE(list->isScrolling());
  cubit.setSelPin(contents(39));
  QTest::mouseClick(panel->locateButton(), Qt::LeftButton);
  waitForScroll(list);
  EXPECT_TRUE(rowVisible(39));
  EXPECT_FALSE(rowVisible(0));

  // Only a mini-map pin selected: locate does nothing.
  cubit.addMiniMapContentsPin(MiniMapPin::create({0, 0, 1, 1}));
  const int before = list->scrollValue();
  QTest::mouseClick(panel->locateButton(), Qt::LeftButton);
  EXPECT_FALSE(list->isScrolling());
  EXPECT_EQ(list->scrollValue(), before);
}

// A long list is painted row by row where each row lies, wherever it is scrolled, and no row
// is a widget of its own; a row brought into view works like any other.
TEST_F(LeftWidgetTest, RowsArePaintedInPlaceWhereverTheListIsScrolled) {
  std::string names;
  for (int i = 0; i < 300; ++i) names += static_cast<char>('A' + i % 26);
  addNamed(names);
  PinListView* list = panel->contentsList();
  const auto checkRows = [&](const char* when) {
    const QImage shot = list->viewport()->grab().toImage();
    const int height = list->viewport()->height();
    const int x = list->viewport()->width() / 2;
    int shown = 0;
    for (int i = 0; i < list->rowCount(); ++i) {
      const int top = rowTop(i) - list->scrollValue();
      if (top + PinListView::kRowHeight <= 0 || top >= height) continue;
      ++shown;
      EXPECT_EQ(list->rowRect(i).top(), top) << when << ": row " << i;
      // The card fills the row; the gap above it is no card.
      const int inside = std::clamp(top + PinListView::kRowHeight / 2, 0, height - 1);
      EXPECT_EQ(shot.pixelColor(x, inside), list->cardColor(i)) << when << ": row " << i;
      if (top - 2 >= 0) EXPECT_NE(shot.pixelColor(x, top - 2), list->cardColor(i)) << when << ": row " << i;
    }
    EXPECT_GT(shown, 0) << when;
    // Nothing but the drop line lives in the viewport: rows are painted, not built.
    EXPECT_EQ(list->viewport()->findChildren<QWidget*>().size(), 1u) << when;
  };
  checkRows("at the top");

  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  checkRows("at the end");
  clickRow(list, 299);
  EXPECT_EQ(selectedNames(), std::string(1, names.back()));
  EXPECT_EQ(cubit.state().selPinList->front(), std::static_pointer_cast<const Pin>(contents(299)));
  checkRows("after the refresh of a selection");

  list->verticalScrollBar()->setValue(rowTop(150) + 20);
  checkRows("in the middle");
  cubit.setSelPin(contents(0));
  cubit.deletePin();  // the list gets shorter by one row above the view
  ASSERT_EQ(list->rowCount(), 299);
  checkRows("after a delete");
  EXPECT_EQ(list->rowData(150).number, "151");
}

// What a snapshot tells the list's view, by what it changed: nothing for a change the list
// does not show, one row for a one-pin change, one notification for a whole-document change.
TEST_F(LeftWidgetTest, SnapshotsTellTheViewOnlyWhatChanged) {
  std::string names;
  for (int i = 0; i < 300; ++i) names += static_cast<char>('A' + i % 26);
  addNamed(names);
  PinListView* list = panel->contentsList();
  std::vector<std::string> told;
  QAbstractItemModel* model = list->pinModel();
  const auto span = [](const char* what, int first, int last) {
    return std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last);
  };
  QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    told.push_back(span("changed", a.row(), b.row()));
  });
  QObject::connect(model, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int a, int b) { told.push_back(span("inserted", a, b)); });
  QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                   [&](const QModelIndex&, int a, int b) { told.push_back(span("removed", a, b)); });
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { told.push_back("reset"); });
  const auto renamed = [this](std::size_t i, const std::string& name) {
    return contents(i)->copyWith(std::nullopt, std::nullopt, std::vector<std::string>{name, "", "", ""});
  };

  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"zoom", [&] { cubit.updateMapZoom(2.0, true); }, {}},
      {"select one", [&] { cubit.setSelPin(contents(10)); }, {"changed 10-10"}},
      {"select another", [&] { cubit.setSelPin(contents(20)); }, {"changed 10-20"}},
      {"rename the selected pin", [&] { cubit.updateContentsPin(20, renamed(20, "Q"), true); }, {"changed 20-20"}},
      {"rename another pin", [&] { cubit.updateContentsPin(150, renamed(150, "R"), true); }, {"changed 150-150"}},
      {"rename one pin as the selection moves to either side of it",
       [&] {
         cubit.updateContentsPin(25, renamed(25, names.substr(25, 1)), false);
         cubit_seam::setSelection(cubit, {contents(10), contents(30)});
         cubit.update();
       },
       {"changed 10-30"}},
      {"select the one pin again", [&] { cubit.setSelPin(contents(20)); }, {"changed 10-30"}},
      {"insert",
       [&] {
         cubit.insertContentsPin(50, ContentsPin::create({0, 0, 1, 1}));
       },
       {"inserted 50-50", "changed 20-20"}},
      {"delete it", [&] { cubit.deletePin(); }, {"removed 50-50"}},
      {"select all", [&] { cubit.selectAll(); }, {"changed 0-299"}},
      {"delete all", [&] { cubit.deletePin(); }, {"removed 0-299"}},
      {"undo", [&] { cubit.undo(); }, {"inserted 0-299"}},
      {"delete two apart",
       [&] {
         cubit_seam::setSelection(cubit, {contents(5), contents(100)});
         cubit.deletePin();
       },
       {"removed 99-100", "changed 5-98"}},
      {"select all", [&] { cubit.selectAll(); }, {"changed 0-297"}},
      {"move every pin",
       [&] {
         cubit.moveSelPin({1, 0}, true);
       },
       {"changed 0-297"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    c.act();
    EXPECT_EQ(told, c.told);
  }
  // The rows read the lists as they are now.
  EXPECT_EQ(list->rowCount(), 298);
  // Two rows above them were deleted.
  EXPECT_EQ(list->rowData(19).title, "Q");
  EXPECT_EQ(list->rowData(148).title, "R");
  EXPECT_EQ(list->rowData(148).number, "149");
  EXPECT_EQ(list->rowData(5).title.toStdString(), names.substr(6, 1));
}

// Opens the setting dialog with the settings button and hands it to `drive` while it runs.
void runSettingDialog(LeftWidget* panel, const std::function<void(MiniMapSettingDialog*)>& drive) {
  bool driven = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<MiniMapSettingDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    driven = true;
    // The platform may report the window active before the application has caught up.
    QElapsedTimer timer;
    timer.start();
    while (!dialog->isActiveWindow() && timer.elapsed() < 3000) QTest::qWait(5);
    ASSERT_TRUE(dialog->isActiveWindow());
    drive(dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      dialog->reject();
    }
  });
  QTest::mouseClick(panel->settingsButton(), Qt::LeftButton);
  EXPECT_TRUE(driven);
}

void typeInto(MiniMapSettingDialog* dialog, const QString& text) {
  QLineEdit* edit = dialog->field()->lineEdit();
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  edit->del();
  QTest::keyClicks(edit, text);
}

TEST_F(LeftWidgetTest, OpacityDialogShowsTheSettingAndStoresIntegersOnly) {
  ASSERT_EQ(miniMapOpacity(), 50);  // the value at every start
  runSettingDialog(panel, [](MiniMapSettingDialog* dialog) {
    // A dark card under white text.
    const QImage card = dialog->card()->grab().toImage();
    EXPECT_EQ(card.pixelColor(card.width() / 2, 6), QColor(0x21, 0x21, 0x21));
    EXPECT_EQ(dialog->titleLabel()->text(), QString("미니맵 설정"));
    EXPECT_TRUE(dialog->titleLabel()->isVisible());
    EXPECT_EQ(dialog->field()->label(), QString("opactity (0 ~ 100)"));
    EXPECT_EQ(dialog->field()->text(), "50");
    ASSERT_EQ(dialog->buttons().size(), 2u);
    EXPECT_EQ(dialog->buttons()[0]->text(), QString("예"));
    EXPECT_TRUE(dialog->buttons()[0]->font().bold());
    EXPECT_EQ(dialog->buttons()[1]->text(), QString("아니오"));
    QTest::mouseClick(dialog->buttons()[1], Qt::LeftButton);
  });

  struct Case {
    QString text;
    std::int64_t stored;
  };
  // Any integer is stored whole, beyond 32 bits too; one beyond 64 bits is no integer.
  const std::vector<Case> cases = {
      {"abc", 50},
      {"12.5", 50},
      {" 30 ", 30},
      {"", 50},
      {"0x20", 32},
      {"-5", -5},
      {"250", 250},
      {"99999999999", 99999999999},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"99999999999999999999999", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    setMiniMapOpacity(77);
    runSettingDialog(panel, [&](MiniMapSettingDialog* dialog) {
      EXPECT_EQ(dialog->field()->text(), "77");
      typeInto(dialog, c.text);
      // Leaving the field commits; the field then shows what was stored.
      dialog->field()->lineEdit()->clearFocus();
      EXPECT_EQ(miniMapOpacity(), c.stored);
      EXPECT_EQ(dialog->field()->text(), std::to_string(c.stored));
      QTest::mouseClick(dialog->buttons()[0], Qt::LeftButton);
    });
    EXPECT_EQ(miniMapOpacity(), c.stored);
  }
}

TEST_F(LeftWidgetTest, OpacityDialogCommitsTheFieldBeforeItCloses) {
  // Enter in the field: committed, and the dialog answers yes.
  runSettingDialog(panel, [](MiniMapSettingDialog* dialog) {
    typeInto(dialog, "30");
    QTest::keyClick(dialog->field()->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(miniMapOpacity(), 30);

  // "예" while the field still has the focus (the buttons take none).
  runSettingDialog(panel, [](MiniMapSettingDialog* dialog) {
    typeInto(dialog, "40");
    ASSERT_TRUE(dialog->field()->lineEdit()->hasFocus());
    QTest::mouseClick(dialog->buttons()[0], Qt::LeftButton);
  });
  EXPECT_EQ(miniMapOpacity(), 40);

  // "아니오" after a change keeps the new value; it restores nothing.
  runSettingDialog(panel, [](MiniMapSettingDialog* dialog) {
    typeInto(dialog, "70");
    dialog->field()->lineEdit()->clearFocus();
    QTest::mouseClick(dialog->buttons()[1], Qt::LeftButton);
  });
  EXPECT_EQ(miniMapOpacity(), 70);

  // The document and its history know nothing of it.
  EXPECT_EQ(cubit.undoCount(), 0);
}

}  // namespace left_widget_test
