// The 지도 교체 dialog: point pairs clicked on both maps, the worst one removed, points dragged,
// the preview, and what "적용" and "취소" leave in the editor; the descriptions' route with its
// confirmation and yaw warning.

#include <QAbstractButton>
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
  // The view's corner says the wheel zooms, and by how much it is zoomed now; the hint is
  // drawn dark over the white map.
  EXPECT_TRUE(view->hintText().contains(QString::fromUtf8("×2.0"))) << view->hintText().toStdString();
  EXPECT_LT(view->grab().toImage().pixelColor(8, view->height() - 5).lightness(), 128);
  // A click now lands on the zoomed map.
  click(view, {101.5, 50.25});
  click(dlg->oldView(), {20, 20});
  ASSERT_EQ(dlg->pairs().size(), 1u);
  EXPECT_NEAR(dlg->pairs()[0].to.x, 101.5, pixelAfter);
  EXPECT_NEAR(dlg->pairs()[0].to.y, 50.25, pixelAfter);
}

// Clicks on a map that is the old one give a fit a little off by the display pixels: contents
// pins stay upright at their size by default; the operator's own choice then holds whatever
// the fit does, and the preview and 적용 follow it. Mini-map pins turn with the fit either way.
TEST_F(RemapDialogTest, UprightFollowsTheFitUntilTheOperatorChooses) {
  RemapMaps same = maps();
  same.newMap.width = 200;
  same.newMap.height = 100;
  same.newMap.image = filled(200, 100);
  open(std::move(same));
  EXPECT_FALSE(dlg->uprightBox()->isEnabled());
  EXPECT_TRUE(dlg->fittedLabel()->text().isEmpty());
  for (Point at : {Point{10, 10}, Point{190, 15}, Point{100, 90}}) {
    click(dlg->oldView(), at);
    click(dlg->newView(), {at.x + 0.4, at.y - 0.3});
  }
  ASSERT_TRUE(dlg->transform());
  const remap::Similarity t = *dlg->transform();
  ASSERT_NE(t.rotationDegrees(), 0.0);  // the clicks' noise, which upright keeps off the pins
  EXPECT_TRUE(dlg->uprightBox()->isEnabled());
  EXPECT_TRUE(dlg->uprightBox()->isChecked());
  EXPECT_TRUE(dlg->fittedLabel()->text().contains(QString::fromUtf8("회전")))
      << dlg->fittedLabel()->text().toStdString();
  EXPECT_TRUE(dlg->fittedLabel()->text().contains(QString::fromUtf8("배율")));

  // Unchecked by the operator, it stays unchecked as pairs change; 적용 turns the pins.
  QTest::mouseClick(dlg->uprightBox(), Qt::LeftButton, {}, QPoint(8, dlg->uprightBox()->height() / 2));
  ASSERT_FALSE(dlg->uprightBox()->isChecked());
  click(dlg->oldView(), {50, 50});
  click(dlg->newView(), {50, 50});
  EXPECT_FALSE(dlg->uprightBox()->isChecked());
  EXPECT_EQ(dlg->contentsCarry(), remap::ContentsCarry::turnAndScale);
  // ... and checked again, 적용 keeps contents pins as they were but for their centres.
  QTest::mouseClick(dlg->uprightBox(), Qt::LeftButton, {}, QPoint(8, dlg->uprightBox()->height() / 2));
  ASSERT_TRUE(dlg->uprightBox()->isChecked());
  const remap::Similarity fitted = *dlg->transform();
  const ContentsPinPtr before = (*cubit.state().contentsPinList)[0];
  QTest::mouseClick(dlg->applyButton(), Qt::LeftButton);
  const ContentsPin& after = *(*cubit.state().contentsPinList)[0];
  EXPECT_EQ(after.angle, before->angle);
  EXPECT_NEAR(after.bound.width(), before->bound.width(), 1e-9);
  EXPECT_NEAR(after.bound.height(), before->bound.height(), 1e-9);
  EXPECT_NEAR(after.bound.center().x, fitted.apply(before->bound.center()).x, 0.01);
  EXPECT_NEAR(after.bound.center().y, fitted.apply(before->bound.center()).y, 0.01);
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->angle, remap::carryAngle(10.0, fitted));
}

// Any one pair goes (by the button or the Delete key), all go at once, and a 적용 that cannot
// apply is drawn in another colour than one that can.
TEST_F(RemapDialogTest, PairsRemovedOneByOneOrAllAndADisabledApplyLooksIt) {
  open(maps());
  auto textPixels = [&] {  // pixels of the button's text: the light cyan of the card's buttons
    const QImage shot = dlg->applyButton()->grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        count += c.green() > 150 && c.blue() > 150 && c.red() < c.green() - 40;
      }
    return count;
  };
  ASSERT_FALSE(dlg->applyButton()->isEnabled());
  EXPECT_EQ(textPixels(), 0);
  pair({10, 10});
  pair({190, 90});
  pair({100, 20});
  ASSERT_TRUE(dlg->applyButton()->isEnabled());
  EXPECT_GT(textPixels(), 10);

  EXPECT_FALSE(dlg->removeSelectedButton()->isEnabled());
  dlg->pairList()->setCurrentRow(1);
  ASSERT_TRUE(dlg->removeSelectedButton()->isEnabled());
  QTest::mouseClick(dlg->removeSelectedButton(), Qt::LeftButton);
  ASSERT_EQ(dlg->pairs().size(), 2u);
  EXPECT_NEAR(dlg->pairs()[0].from.x, 10, 1.0);
  EXPECT_NEAR(dlg->pairs()[1].from.x, 100, 1.0);           // the middle one is gone
  EXPECT_FALSE(dlg->removeSelectedButton()->isEnabled());  // nothing chosen after a removal
  dlg->pairList()->setCurrentRow(0);
  QTest::keyClick(dlg->pairList(), Qt::Key_Delete);
  ASSERT_EQ(dlg->pairs().size(), 1u);
  EXPECT_NEAR(dlg->pairs()[0].from.x, 100, 1.0);
  EXPECT_EQ(dlg->pairList()->count(), 1);

  click(dlg->oldView(), {30, 30});  // a point still waiting for its partner goes too
  ASSERT_TRUE(dlg->clearPairsButton()->isEnabled());
  QTest::mouseClick(dlg->clearPairsButton(), Qt::LeftButton);
  EXPECT_TRUE(dlg->pairs().empty());
  EXPECT_EQ(dlg->pairList()->count(), 0);
  EXPECT_FALSE(dlg->clearPairsButton()->isEnabled());
  click(dlg->newView(), {65, 68});
  EXPECT_TRUE(dlg->pairs().empty());  // a new first point, not the pair of the cleared one
  EXPECT_FALSE(dlg->applyButton()->isEnabled());
}

// With the system in a dark colour scheme the platform's radio buttons and check boxes are
// dark rings on the dark card; the dialog draws its own, light.
TEST_F(RemapDialogTest, ChoicesStayVisibleInADarkColourScheme) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
    dark.setColor(role, QColor(40, 40, 40));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(role, QColor(220, 220, 220));
  QApplication::setPalette(dark);
  MapMeta meta;
  meta.resolution = 0.05;
  open(maps(meta, meta));  // both routes offered: one radio button checked, one not
  dlg->byPairsButton()->setChecked(true);
  pair({10, 10});
  pair({190, 90});
  for (QAbstractButton* choice :
       std::initializer_list<QAbstractButton*>{dlg->byDescriptionsButton(), dlg->byPairsButton(), dlg->uprightBox()}) {
    // The indicator is at the left, before the text: its lightest pixel stands out of the card.
    const QImage shot = choice->grab().toImage();
    int lightest = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < std::min(shot.width(), 16); ++x)
        lightest = std::max(lightest, shot.pixelColor(x, y).lightness());
    EXPECT_GT(lightest, 150) << choice->text().toStdString();
  }
  QApplication::setPalette(light);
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
