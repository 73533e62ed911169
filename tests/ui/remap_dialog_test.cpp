// The 지도 교체 dialog: point pairs clicked on both maps, the worst one removed, points dragged,
// the preview, and what "적용" and "취소" leave in the editor; the descriptions' route with its
// confirmation and yaw warning.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "ui/remap_dialog/remap_dialog.h"
#include "ui/remap_dialog/remap_map_view.h"

namespace remap_dialog_test {

QImage filled(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  return image;
}

class RemapDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cubit_seam::setFilePath(cubit, "/site/project.json");
    cubit.updateBackground(std::make_shared<const Background>(200, 100, "old.png"));
    addMiniMap(cubit, {100, 50, 140, 70}, 10.0);
    addContents(cubit, {20, 20, 40, 30});
    owner.resize(1200, 900);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  }

  RemapMaps maps(std::optional<MapMeta> oldMeta = std::nullopt, std::optional<MapMeta> newMeta = std::nullopt) {
    RemapMaps m;
    m.oldImage = filled(200, 100);
    m.oldMeta = oldMeta;
    m.newMap.imagePath = "/site/new.png";
    m.newMap.width = 400;
    m.newMap.height = 200;
    m.newMap.image = filled(400, 200);
    if (newMeta) m.newMap.meta = FoundMapMeta{"/site/new.yaml", *newMeta};
    m.newImagePath = "new.png";
    return m;
  }

  void open(RemapMaps m) {
    dlg = std::make_unique<RemapDialog>(cubit, std::move(m), &owner);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  }

  static void click(RemapMapView* view, Point at) {
    QTest::mouseClick(view, Qt::LeftButton, {}, view->viewPoint(at).toPoint());
  }

  // One pair: the old place, then the new one (T(x, y) = (2x + 5, 2y + 8)).
  void pair(Point old) {
    click(dlg->oldView(), old);
    click(dlg->newView(), {2 * old.x + 5, 2 * old.y + 8});
  }

  FakeHost host;
  MainCubit cubit{&host};
  QWidget owner;
  std::unique_ptr<RemapDialog> dlg;
};

TEST_F(RemapDialogTest, FourClicksPreviewAndApplyAsOneStep) {
  open(maps());
  EXPECT_TRUE(dlg->byPairsButton()->isChecked());
  EXPECT_FALSE(dlg->byDescriptionsButton()->isEnabled());  // no descriptions
  EXPECT_FALSE(dlg->applyButton()->isEnabled());
  pair({10, 10});
  EXPECT_EQ(dlg->pairs().size(), 1u);
  EXPECT_FALSE(dlg->applyButton()->isEnabled());
  EXPECT_TRUE(dlg->wordsLabel()->text().contains(QString::fromUtf8("두 개 이상")));
  pair({190, 90});
  ASSERT_EQ(dlg->pairs().size(), 2u);
  ASSERT_TRUE(dlg->transform());
  // Clicks land on whole display pixels: about a tenth of a map unit here.
  EXPECT_NEAR(dlg->transform()->scale(), 2.0, 0.02);
  EXPECT_NEAR(dlg->transform()->rotationDegrees(), 0.0, 0.5);
  EXPECT_TRUE(dlg->wordsLabel()->text().startsWith(QString::fromUtf8("미리보기: 회전 ")))
      << dlg->wordsLabel()->text().toStdString();
  EXPECT_TRUE(dlg->wordsLabel()->text().contains("RMS"));
  EXPECT_TRUE(dlg->applyButton()->isEnabled());

  // The preview shows the contents pin's left edge at 2·20 + 5 = 45 on the new map, in cyan.
  const QImage shot = dlg->newView()->grab().toImage();
  const QPoint edge = dlg->newView()->viewPoint({45, 58}).toPoint();
  bool cyan = false;
  for (int dx = -2; dx <= 2; ++dx) {
    const QColor c = shot.pixelColor(edge + QPoint(dx, 0));
    cyan = cyan || (c.red() < 80 && c.green() > 150 && c.blue() > 170);
  }
  EXPECT_TRUE(cyan);

  const std::string before = cubit.docJson();
  const int undoBefore = cubit.undoCount();
  QTest::mouseClick(dlg->applyButton(), Qt::LeftButton);
  EXPECT_EQ(cubit.undoCount(), undoBefore + 1);
  EXPECT_EQ(cubit.state().background->width, 400);
  EXPECT_EQ(cubit.state().background->height, 200);
  EXPECT_EQ(cubit.state().background->image, "new.png");
  const Rect carried = (*cubit.state().contentsPinList)[0]->bound;
  EXPECT_NEAR(carried.left, 45, 1.0);
  EXPECT_NEAR(carried.top, 48, 1.0);
  EXPECT_NEAR(carried.width(), 40, 0.5);
  EXPECT_NEAR((*cubit.state().miniMapPinList)[0]->angle, 10.0, 0.5);
  cubit.undo();
  EXPECT_EQ(cubit.docJson(), before);
}

TEST_F(RemapDialogTest, WorstPairRemovedDraggedAndCancelChangesNothing) {
  open(maps());
  pair({10, 10});
  pair({190, 90});
  // A third pair clicked at the wrong place on the new map.
  click(dlg->oldView(), {10, 90});
  click(dlg->newView(), {100, 150});
  ASSERT_EQ(dlg->pairs().size(), 3u);
  ASSERT_EQ(dlg->pairList()->count(), 3);
  EXPECT_TRUE(dlg->pairList()->item(2)->text().contains(QString::fromUtf8("가장 어긋남")));
  EXPECT_FALSE(dlg->pairList()->item(0)->text().contains(QString::fromUtf8("가장 어긋남")));
  EXPECT_TRUE(dlg->pairList()->item(0)->text().contains(QString::fromUtf8("잔차")));
  EXPECT_TRUE(dlg->removeWorstButton()->isEnabled());

  // Dragging the wrong point to its right place (2·10 + 5, 2·90 + 8) fixes the fit.
  RemapMapView* view = dlg->newView();
  const QPoint from = view->viewPoint(dlg->pairs()[2].to).toPoint();
  const QPoint to = view->viewPoint({25, 188}).toPoint();
  QTest::mousePress(view, Qt::LeftButton, {}, from);
  QTest::mouseMove(view, (from + to) / 2);
  QTest::mouseMove(view, to);
  QTest::mouseRelease(view, Qt::LeftButton, {}, to);
  ASSERT_EQ(dlg->pairs().size(), 3u);
  EXPECT_NEAR(dlg->pairs()[2].to.x, 25, 1.0);
  EXPECT_NEAR(dlg->pairs()[2].to.y, 188, 1.0);
  EXPECT_NEAR(dlg->transform()->scale(), 2.0, 0.02);

  // Spoil it again and take the worst pair away.
  click(dlg->oldView(), {100, 50});
  click(dlg->newView(), {10, 10});
  ASSERT_EQ(dlg->pairs().size(), 4u);
  QTest::mouseClick(dlg->removeWorstButton(), Qt::LeftButton);
  ASSERT_EQ(dlg->pairs().size(), 3u);
  EXPECT_NEAR(dlg->pairs().back().from.x, 10, 1.0);  // the spoiled pair is the one gone

  const std::string before = cubit.docJson();
  const int undoBefore = cubit.undoCount();
  QTest::mouseClick(dlg->buttons()[1], Qt::LeftButton);  // 취소
  EXPECT_EQ(cubit.docJson(), before);
  EXPECT_EQ(cubit.undoCount(), undoBefore);
}

// The wheel zooms about the pointer: the place under it stays, and a display pixel then
// covers less of the map, so clicks land closer to where they are meant.
TEST_F(RemapDialogTest, WheelZoomsAboutThePointer) {
  open(maps());
  RemapMapView* view = dlg->newView();
  const QPoint at = view->viewPoint({100, 50}).toPoint();
  const Point before = view->mapPoint(at);
  const double pixelBefore = view->mapPoint(at + QPoint(1, 0)).x - before.x;
  QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 3 * 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view, &wheel);
  const Point after = view->mapPoint(at);
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y, 1e-9);
  const double pixelAfter = view->mapPoint(at + QPoint(1, 0)).x - after.x;
  EXPECT_NEAR(pixelBefore / pixelAfter, 1.25 * 1.25 * 1.25, 1e-9);
  // A click now lands on the zoomed map.
  click(view, {101.5, 50.25});
  click(dlg->oldView(), {20, 20});
  ASSERT_EQ(dlg->pairs().size(), 1u);
  EXPECT_NEAR(dlg->pairs()[0].to.x, 101.5, pixelAfter);
  EXPECT_NEAR(dlg->pairs()[0].to.y, 50.25, pixelAfter);
}

TEST_F(RemapDialogTest, DescriptionsNeedConfirmationAndWarnOfYaw) {
  MapMeta oldMeta;
  oldMeta.resolution = 0.1;
  MapMeta newMeta;
  newMeta.resolution = 0.05;
  newMeta.originX = -0.5;  // the new map starts 10 of its pixels further left
  open(maps(oldMeta, newMeta));
  EXPECT_TRUE(dlg->byDescriptionsButton()->isChecked());
  EXPECT_FALSE(dlg->applyButton()->isEnabled());
  EXPECT_TRUE(dlg->warningLabel()->isHidden());
  dlg->sameFrameBox()->setChecked(true);
  ASSERT_TRUE(dlg->applyButton()->isEnabled());
  EXPECT_EQ(dlg->wordsLabel()->text(), QString::fromUtf8("미리보기: 회전 0.00°, 배율 2.000배, 이동 (10.00, 0.00)"));
  // Clicks on the maps make no pairs on this route.
  click(dlg->oldView(), {10, 10});
  EXPECT_TRUE(dlg->pairs().empty());
  QTest::mouseClick(dlg->applyButton(), Qt::LeftButton);
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound, (Rect{50, 40, 90, 60}));

  newMeta.originYaw = 0.2;
  open(maps(oldMeta, newMeta));
  EXPECT_FALSE(dlg->warningLabel()->isHidden());
  EXPECT_TRUE(dlg->warningLabel()->text().contains("yaw"));
}

}  // namespace remap_dialog_test
