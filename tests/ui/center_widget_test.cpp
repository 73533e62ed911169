// The center panel: its view toolbar and what it hands the canvas on each snapshot.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"

namespace center_widget_test {

// The colour of the most opaque pixel of a button's icon: what the operator sees of a toggle.
QColor iconColor(QToolButton* button) {
  // Drawn at 20 by 20 and converted to ARGB32, so pixelColor reports an alpha for every pixel.
  const QImage img =
      button->icon().pixmap(QSize(20, 20), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
  // Starts fully transparent, so the first pixel with any opacity wins; among pixels of equal
  // alpha the earliest in row order is kept.
  QColor best(0, 0, 0, 0);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.alpha() > best.alpha()) best = c;
    }
  // The alpha is forced to 255 so the result compares equal to opaque colours such as white and
  // grey; an icon with no visible pixel yields opaque black.
  best.setAlpha(255);
  return best;
}

// Fixture: each test calls open with the canvas size it needs, a subscription hands every state
// snapshot to the panel, and TearDown unsubscribes before destroying the panel.
class CenterWidgetTest : public ::testing::Test {
 protected:
  // The canvas gets exactly canvasSize: the toolbar is 40 px high.
  void open(QSize canvasSize) {
    // A folder that does not exist: the resource folder is derived from this path alone, as the
    // last check of the snapshot test shows.
    cubit_seam::setFilePath(cubit, "/nonexistent-pinmap-test/site/project.json");
    center = std::make_unique<CenterWidget>(cubit);
    subscription = cubit.subscribe([this](const MainState& s) { center->setState(s); });
    // Adds the toolbar's 40 px so that the canvas alone gets canvasSize, which the assertion below
    // checks.
    center->resize(canvasSize.width(), canvasSize.height() + 40);
    center->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(center.get()));
    // Sends a first snapshot through the subscription so the panel holds a state before any test
    // step.
    cubit.update();
    ASSERT_EQ(center->objWidget()->size(), canvasSize);
    center->objWidget()->repaint();  // the mapper takes the canvas size from a paint
  }
  void TearDown() override {
    // Unsubscribing comes first because the callback dereferences center; a snapshot after the
    // reset would reach a destroyed panel.
    cubit.unsubscribe(subscription);
    center.reset();
  }
  QString zoomText() const { return center->zoomLabel()->text(); }

  MainCubit cubit;
  std::unique_ptr<CenterWidget> center;
  int subscription = 0;
};

TEST_F(CenterWidgetTest, TogglesStartWithBackgroundOnAndGridOff) {
  open(QSize(800, 600));
  const QColor white(255, 255, 255), grey(158, 158, 158);
  EXPECT_EQ(iconColor(center->backgroundToggle()), white);
  EXPECT_EQ(iconColor(center->gridToggle()), grey);
  EXPECT_TRUE(center->objWidget()->inputs().showBackground);
  EXPECT_FALSE(center->objWidget()->inputs().showGrid);

  const std::size_t undoBefore = cubit.undoList().size();
  QTest::mouseClick(center->backgroundToggle(), Qt::LeftButton);
  QTest::mouseClick(center->gridToggle(), Qt::LeftButton);
  EXPECT_EQ(iconColor(center->backgroundToggle()), grey);
  EXPECT_EQ(iconColor(center->gridToggle()), white);
  EXPECT_FALSE(center->objWidget()->inputs().showBackground);
  EXPECT_TRUE(center->objWidget()->inputs().showGrid);
  // The toggles are the panel's own: they survive snapshots and stay out of the history.
  cubit.update();
  EXPECT_TRUE(center->objWidget()->inputs().showGrid);
  EXPECT_EQ(cubit.undoList().size(), undoBefore);
}

TEST_F(CenterWidgetTest, ZoomButtonsStepByTenOrByOneWithShift) {
  open(QSize(800, 600));
  EXPECT_EQ(zoomText(), "100.00%");
  EXPECT_EQ(center->zoomOutButton()->toolTip(), "-10% / -1% (with shift key)");
  EXPECT_EQ(center->zoomInButton()->toolTip(), "+10% / +1% (with shift key)");

  struct Case {
    double start;
    bool zoomIn;
    Qt::KeyboardModifiers mods;
    QString expected;
  };
  // From 1.0 a plain step adds 0.10 for 110 % and a shift step adds 0.01 for 101 %; from 0.05 a
  // plain step down would reach -5 % and is held at 1 %.
  const Case cases[] = {
      {1.0, true, Qt::ShiftModifier, "101.00%"}, {1.0, true, Qt::NoModifier, "110.00%"},
      {1.0, false, Qt::ShiftModifier, "99.00%"}, {1.0, false, Qt::NoModifier, "90.00%"},
      {0.05, false, Qt::NoModifier, "1.00%"},  // never below 1 %
      {0.01, false, Qt::ShiftModifier, "1.00%"},
  };
  for (const Case& c : cases) {
    cubit.updateMapZoom(c.start, true);
    QToolButton* button = c.zoomIn ? center->zoomInButton() : center->zoomOutButton();
    QTest::mouseClick(button, Qt::LeftButton, c.mods);
    EXPECT_EQ(zoomText(), c.expected) << "from " << c.start << (c.zoomIn ? " in" : " out");
    // The view is handed to the state owner, or the next snapshot would undo it.
    EXPECT_EQ(cubit.state().mapZoom, center->maper().zoom);
  }
  // Ten steps up from 100 % give 200 %: steps are added, not multiplied.
  cubit.updateMapZoom(1.0, true);
  for (int i = 0; i < 10; ++i) QTest::mouseClick(center->zoomInButton(), Qt::LeftButton);
  // 1.0 plus ten steps of 0.10 gives 2.0; multiplying by 1.1 ten times would instead give about
  // 259 %.
  EXPECT_EQ(zoomText(), "200.00%");
}

TEST_F(CenterWidgetTest, ZoomButtonsStayInPlaceWhateverTheZoomText) {
  open(QSize(800, 600));
  const auto place = [&](QWidget* w) { return w->mapTo(center.get(), QPoint(0, 0)); };
  const QPoint zoomOut = place(center->zoomOutButton());
  const QPoint zoomIn = place(center->zoomInButton());
  // Zooms from 7 % to about 10000 % give zoom texts of different lengths, and neither button may
  // move nor the text overflow its label.
  for (const double zoom : {0.07, 0.5, 1.0, 10.0, 99.9999}) {
    SCOPED_TRACE(zoom);
    cubit.updateMapZoom(zoom, true);
    QApplication::processEvents();
    EXPECT_EQ(place(center->zoomOutButton()), zoomOut) << zoomText().toStdString();
    EXPECT_EQ(place(center->zoomInButton()), zoomIn) << zoomText().toStdString();
    EXPECT_LE(center->zoomLabel()->fontMetrics().horizontalAdvance(zoomText()), center->zoomLabel()->width());
  }
}

TEST_F(CenterWidgetTest, FitWithoutSelectionShowsTheWholeMapCentred) {
  open(QSize(1050, 650));
  // Zoom and origin are set away from the expected result, so the checks show that fit replaced
  // them.
  cubit.updateMapZoom(3.0, true);
  cubit.updateMapOrgPt({10, 20}, true);
  QTest::mouseClick(center->fitButton(), Qt::LeftButton);
  // The expected values match a 1000 by 1000 map: min((1050 - 50) / 1000, (650 - 50) / 1000) =
  // 0.6, centred on (500, 500).
  EXPECT_EQ(zoomText(), "60.00%");
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500, 500}));
  EXPECT_NEAR(cubit.state().mapZoom, 0.6, 1e-12);
  EXPECT_EQ(center->maper().orgPt, (Point{500, 500}));
}

TEST_F(CenterWidgetTest, FitWithSelectionCentresOnTheCommonBoxOfTheStoredBounds) {
  open(QSize(1050, 650));
  cubit.insertContentsPin(0, ContentsPin::create(Rect{0, 0, 100, 100}));
  // A turned pin counts with its stored, unturned bound.
  cubit.addMiniMapContentsPin(MiniMapPin::create(Rect{1800, 950, 2000, 1000})->copyWith(90.0));
  cubit.insertContentsPin(1, ContentsPin::create(Rect{5000, 5000, 5100, 5100}));  // not selected
  cubit.setSelPin(cubit.state().contentsPinList->at(0));
  // Selection: the first contents pin and the mini-map pin; the pin at (5000, 5000) stays out of
  // the box.
  cubit.addSelPin(cubit.state().miniMapPinList->at(0));

  QTest::mouseClick(center->fitButton(), Qt::LeftButton);
  // Box (0, 0)-(2000, 1000): min((1050 - 50) / 2000, (650 - 50) / 1000) = 0.5.
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{1000, 500}));
  EXPECT_EQ(zoomText(), "50.00%");
}

TEST_F(CenterWidgetTest, EachSnapshotRebuildsWhatTheCanvasIsGiven) {
  open(QSize(800, 600));
  cubit.insertContentsPin(0, ContentsPin::create(Rect{0, 0, 10, 10}));
  cubit.addMiniMapContentsPin(MiniMapPin::create(Rect{20, 20, 30, 30}));
  // Counted before the origin change, which must cause exactly one rebuild.
  const int before = center->buildCount();
  cubit.updateMapOrgPt({123, 456}, true);

  EXPECT_EQ(center->buildCount(), before + 1);
  const ObjWidget::Inputs& in = center->objWidget()->inputs();
  // The inputs carry the count of the build that made them, so a stale hand-over would show a
  // lower number.
  EXPECT_EQ(in.buildCount, center->buildCount());
  EXPECT_EQ(center->objWidget()->lastBuildCount(), center->buildCount());
  // Mini-map pins first, each wrapper on the very pin of the document.
  ASSERT_EQ(in.objList.size(), 2u);
  EXPECT_EQ(in.objList[0]->getPin().get(), cubit.state().miniMapPinList->at(0).get());
  EXPECT_EQ(in.objList[1]->getPin().get(), cubit.state().contentsPinList->at(0).get());
  // The live selection list itself, not a copy.
  EXPECT_EQ(in.selPinList.get(), cubit.state().selPinList.get());
  EXPECT_EQ(center->maper().orgPt, (Point{123, 456}));
  // The resource folder is the folder of the project file path set in open.
  EXPECT_EQ(center->centerResource().dir(), "/nonexistent-pinmap-test/site");
}

TEST_F(CenterWidgetTest, ToolbarIsRightAlignedAndScrollsWhenNarrow) {
  open(QSize(900, 300));
  QWidget* bar = center->toolbar();
  const QPoint settingsRight = center->settingsButton()->mapTo(bar, center->settingsButton()->rect().topRight());
  EXPECT_GT(settingsRight.x(), bar->width() - 40);  // only the trailing divider after it
  const QPoint bgLeft = center->backgroundToggle()->mapTo(bar, QPoint(0, 0));
  EXPECT_GT(bgLeft.x(), bar->width() / 2);

  // 120 px is far narrower than the buttons need, so the toolbar's scroll area must offer
  // horizontal scrolling while the bar keeps its 40 px height.
  center->resize(120, 340);
  QApplication::processEvents();
  auto* scroll = bar->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(bar->height(), 40);
}

}  // namespace center_widget_test
