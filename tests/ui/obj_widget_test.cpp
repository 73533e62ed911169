// The canvas surface driven with real Qt mouse and wheel events, wired to MainCubit through the
// center panel as the main window wires it; the checks read the document, the selection, the
// view and the cursor.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"

namespace obj_widget_test {

void hover(QWidget* w, QPointF p) {
  QMouseEvent ev(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &ev);
}

// angleY as Qt reports it: negative when the wheel turns towards the user.
void wheel(QWidget* w, QPointF p, int angleY, Qt::KeyboardModifiers mods = Qt::NoModifier, int angleX = 0) {
  QWheelEvent ev(p, w->mapToGlobal(p), QPoint(), QPoint(angleX, angleY), Qt::NoButton, mods, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &ev);
}

// Pins laid out in an 800 x 600 canvas at zoom 1 around the map point (500, 500): the view
// shows map x 100..900 and y 200..800.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cubit_seam::setFilePath(cubit, "/nonexistent-pinmap-test/project.json");
    center = std::make_unique<CenterWidget>(cubit);
    subscription = cubit.subscribe([this](const MainState& s) { center->setState(s); });
    center->resize(800, 640);  // 40 px toolbar over an 800 x 600 canvas
    center->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(center.get()));
    ASSERT_EQ(canvas()->size(), QSize(800, 600));
  }
  void TearDown() override {
    cubit.unsubscribe(subscription);
    center.reset();
  }

  void addPins() {
    cubit.addMiniMapContentsPin(MiniMapPin::create(Rect{150, 250, 350, 450}));
    cubit.insertContentsPin(0, ContentsPin::create(Rect{450, 250, 650, 450}));
    cubit.insertContentsPin(1, ContentsPin::create(Rect{700, 500, 850, 700}));
    cubit.clearSelPin();
    cubit.update();
    mini = cubit.state().miniMapPinList->at(0);
    c1 = cubit.state().contentsPinList->at(0);
    c2 = cubit.state().contentsPinList->at(1);
    paint();
  }
  // The mapper learns the canvas size from a paint.
  void paint() { canvas()->repaint(); }

  ObjWidget* canvas() const { return center->objWidget(); }
  QPoint dp(Point lp) const {
    const Point d = center->maper().lpToDp(lp);
    return QPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  }
  std::vector<const Pin*> selection() const {
    std::vector<const Pin*> out;
    for (const auto& p : *cubit.state().selPinList) out.push_back(p.get());
    return out;
  }

  MainCubit cubit;
  std::unique_ptr<CenterWidget> center;
  int subscription = 0;
  MiniMapPinPtr mini;
  ContentsPinPtr c1, c2;
};

TEST_F(CanvasTest, PressActsOnlyOnWhatTheLastHoverFound) {
  addPins();
  // No hover yet: a press on the middle of c1 neither selects it nor starts a band.
  QTest::mousePress(canvas(), Qt::LeftButton, {}, dp({550, 350}));
  EXPECT_TRUE(cubit.state().selPinList->empty());
  QTest::mouseRelease(canvas(), Qt::LeftButton, {}, dp({550, 350}));
  EXPECT_TRUE(cubit.state().selPinList->empty());

  // After a hover the same press selects c1 alone, before any movement.
  hover(canvas(), dp({550, 350}));
  EXPECT_EQ(canvas()->cursor().shape(), Qt::SizeAllCursor);
  QTest::mousePress(canvas(), Qt::LeftButton, {}, dp({550, 350}));
  EXPECT_EQ(selection(), std::vector<const Pin*>{c1.get()});
  QTest::mouseRelease(canvas(), Qt::LeftButton, {}, dp({550, 350}));
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{450, 250, 650, 450}));
}

TEST_F(CanvasTest, BottomRightDragResizesEverySelectedPinAsOneUndoStep) {
  addPins();
  cubit.setSelPin(mini);
  cubit.addSelPin(c1);
  cubit.addSelPin(c2);
  const std::size_t undoBefore = cubit.undoList().size();

  // Just inside c1's bottom-right corner: the corner point itself lies on neither edge band.
  hover(canvas(), dp({648, 448}));
  QTest::mousePress(canvas(), Qt::LeftButton, {}, dp({648, 448}));
  EXPECT_EQ(cubit.state().selPinList->size(), 3u);  // pressing one pin of a selection keeps it all
  QTest::mouseMove(canvas(), dp({665, 460}));
  QTest::mouseMove(canvas(), dp({678, 468}));
  // Nothing is written while the button is held.
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{450, 250, 650, 450}));
  QTest::mouseRelease(canvas(), Qt::LeftButton, {}, dp({678, 468}));

  EXPECT_EQ(cubit.state().miniMapPinList->at(0)->bound, (Rect{150, 250, 380, 470}));
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{450, 250, 680, 470}));
  EXPECT_EQ(cubit.state().contentsPinList->at(1)->bound, (Rect{700, 500, 880, 720}));
  EXPECT_EQ(cubit.undoList().size(), undoBefore + 1);
  EXPECT_EQ(cubit.state().selPinList->size(), 3u);  // the replacements stay selected
  cubit.undo();
  EXPECT_EQ(cubit.state().contentsPinList->at(1)->bound, (Rect{700, 500, 850, 700}));
}

TEST_F(CanvasTest, BandSelectsMiniMapBeforeContentsAndReleaseRenewsTheCursor) {
  addPins();
  cubit.setSelPin(c2);  // replaced by the band
  hover(canvas(), dp({120, 220}));
  EXPECT_EQ(canvas()->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(canvas(), Qt::LeftButton, {}, dp({120, 220}));
  QTest::mouseMove(canvas(), dp({550, 350}));
  EXPECT_EQ(selection(), std::vector<const Pin*>{c2.get()});  // not before the release
  QTest::mouseRelease(canvas(), Qt::LeftButton, {}, dp({550, 350}));

  EXPECT_EQ(selection(), (std::vector<const Pin*>{mini.get(), c1.get()}));
  // The release re-picks where it happened: the centre of c1.
  EXPECT_EQ(canvas()->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(CanvasTest, ClickOnEmptyMapClearsTheSelection) {
  addPins();
  cubit.setSelPin(c1);
  hover(canvas(), dp({120, 780}));
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, dp({120, 780}));
  EXPECT_TRUE(cubit.state().selPinList->empty());
}

TEST_F(CanvasTest, RightDragPansOnReleaseOnly) {
  addPins();
  cubit.setSelPin(c1);
  cubit.updateMapZoom(2.0, true);
  paint();
  ASSERT_EQ(center->maper().zoom, 2.0);

  QTest::mousePress(canvas(), Qt::RightButton, {}, QPoint(400, 300));
  QTest::mouseMove(canvas(), QPoint(450, 300));
  QTest::mouseMove(canvas(), QPoint(500, 300));
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500, 500}));
  QTest::mouseRelease(canvas(), Qt::RightButton, {}, QPoint(500, 300));

  EXPECT_EQ(cubit.state().mapOrgPt, (Point{450, 500}));
  EXPECT_EQ(center->maper().orgPt, (Point{450, 500}));
  // The secondary button never touches pins or the selection.
  EXPECT_EQ(selection(), std::vector<const Pin*>{c1.get()});
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{450, 250, 650, 450}));
}

TEST_F(CanvasTest, SecondButtonDuringABandNeitherPansNorRestartsTheBand) {
  addPins();
  hover(canvas(), dp({120, 220}));
  QTest::mousePress(canvas(), Qt::LeftButton, {}, dp({120, 220}));
  QTest::mousePress(canvas(), Qt::RightButton, {}, dp({300, 300}));  // buttons now 1 | 2
  QTest::mouseMove(canvas(), dp({550, 350}));
  QTest::mouseRelease(canvas(), Qt::RightButton, {}, dp({550, 350}));  // the left one still held
  EXPECT_TRUE(cubit.state().selPinList->empty());
  QTest::mouseRelease(canvas(), Qt::LeftButton, {}, dp({550, 350}));

  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500, 500}));
  // The band kept its start at the first press.
  EXPECT_EQ(selection(), (std::vector<const Pin*>{mini.get(), c1.get()}));
}

TEST_F(CanvasTest, WheelStepsTheZoomAboutTheCentre) {
  paint();
  struct Case {
    double start;
    int angleY;  // Qt: negative = towards the user
    Qt::KeyboardModifiers mods;
    double expected;
  };
  const Case cases[] = {
      {1.0, -120, Qt::NoModifier, 0.9},    {1.0, -120, Qt::ShiftModifier, 0.99}, {1.0, 120, Qt::NoModifier, 1.1},
      {1.0, 120, Qt::ShiftModifier, 1.01}, {0.05, -120, Qt::NoModifier, 0.01},   {0.01, -120, Qt::NoModifier, 0.01},
  };
  for (const Case& c : cases) {
    cubit.updateMapZoom(c.start, true);
    wheel(canvas(), QPointF(123, 456), c.angleY, c.mods);
    EXPECT_NEAR(cubit.state().mapZoom, c.expected, 1e-9) << "start " << c.start << " angle " << c.angleY;
    EXPECT_NEAR(center->maper().zoom, c.expected, 1e-9);
    EXPECT_EQ(cubit.state().mapOrgPt, (Point{500, 500}));
  }
  // A sideways scroll zooms in; a wheel event without any turn (a touchpad's begin or end
  // marker) is no step at all.
  cubit.updateMapZoom(1.0, true);
  wheel(canvas(), QPointF(10, 10), 0, Qt::NoModifier, -120);
  EXPECT_NEAR(cubit.state().mapZoom, 1.1, 1e-9);
  wheel(canvas(), QPointF(10, 10), 0);
  EXPECT_NEAR(cubit.state().mapZoom, 1.1, 1e-9);
}

TEST(ObjWidgetConversion, WheelTowardsTheUserIsAPositiveScroll) {
  const QPointF p(10.5, 20.25);
  QWheelEvent towards(p, p, QPoint(), QPoint(0, -120), Qt::RightButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  const auto pe = ObjWidget::toPointerEvent(towards);
  ASSERT_TRUE(pe.has_value());
  EXPECT_TRUE(pe->isScroll);
  EXPECT_GT(pe->scrollDelta.y, 0.0);
  EXPECT_TRUE(pe->shift);
  EXPECT_EQ(pe->buttons, 2);
  EXPECT_EQ(pe->position, (Point{10.5, 20.25}));  // rounding is the canvas code's business

  QMouseEvent press(QEvent::MouseButtonPress, p, p, Qt::MiddleButton,
                    Qt::LeftButton | Qt::RightButton | Qt::MiddleButton, Qt::NoModifier);
  EXPECT_EQ(ObjWidget::toPointerEvent(press).buttons, 1 | 2 | 4);
}

TEST_F(CanvasTest, EventsOutsideTheCanvasAreHarmless) {
  // Before any pins and before the canvas has a size of its own in the mapper.
  CenterWidget unpainted(cubit);
  ObjWidget* raw = unpainted.objWidget();
  const QPoint far[] = {QPoint(-500, -500), QPoint(100000, 100000), QPoint(0, 0)};
  for (ObjWidget* w : {raw, canvas()}) {
    for (QPoint p : far) {
      hover(w, p);
      for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(w, b, {}, p);
        QTest::mouseMove(w, p + QPoint(37, -41));
        QTest::mouseRelease(w, b, {}, p + QPoint(37, -41));
      }
      wheel(w, p, -120);
    }
  }
  EXPECT_TRUE(std::isfinite(cubit.state().mapOrgPt.x) && std::isfinite(cubit.state().mapOrgPt.y));
  EXPECT_GE(cubit.state().mapZoom, 0.01);
}

TEST_F(CanvasTest, SnapshotRepicksUnderAStillPointer) {
  addPins();
  hover(canvas(), dp({550, 350}));
  ASSERT_EQ(canvas()->cursor().shape(), Qt::SizeAllCursor);
  // The pin goes away under a pointer that does not move: the next snapshot brings the arrow.
  cubit.setSelPin(c1);
  cubit.deletePin();
  EXPECT_EQ(canvas()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(canvas()->lastBuildCount(), center->buildCount());
}

namespace {
int g_buildLines = 0;
void countBuildLines(QtMsgType, const QMessageLogContext&, const QString& msg) {
  if (msg == "ObjWidget::build()") ++g_buildLines;
}
}  // namespace

TEST_F(CanvasTest, EveryRebuildWritesTheDebugLine) {
  g_buildLines = 0;
  const QtMessageHandler previous = qInstallMessageHandler(countBuildLines);
  cubit.update();                    // a snapshot
  hover(canvas(), QPointF(20, 20));  // a handled event
  center->gridToggle()->click();     // a toolbar action
  qInstallMessageHandler(previous);
  EXPECT_EQ(g_buildLines, 3);
}

TEST_F(CanvasTest, LoadedMapRepaintsWithoutInput) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage map(300, 200, QImage::Format_RGB32);
  map.fill(QColor(200, 30, 30));
  ASSERT_TRUE(map.save(dir.filePath("map.png")));

  int paintsAfterLoad = 0;
  bool loaded = false;
  struct PaintCounter : QObject {
    int* count;
    bool* loaded;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && *loaded) ++*count;
      return false;
    }
  } counter;
  counter.count = &paintsAfterLoad;
  counter.loaded = &loaded;
  canvas()->installEventFilter(&counter);
  QObject::connect(&center->centerResource(), &CenterResource::imageLoaded, canvas(), [&] { loaded = true; });

  // The paint that the snapshot schedules starts the load; nothing but the finished load
  // asks for a paint after it.
  cubit_seam::setFilePath(cubit, dir.filePath("project.json").toStdString());
  cubit.updateBackground(cubit.state().background->copyWith(300, 200, std::string("map.png")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return paintsAfterLoad > 0; }, 5000));
  EXPECT_NE(center->centerResource().getImage("map.png"), nullptr);
  canvas()->removeEventFilter(&counter);
}

TEST_F(CanvasTest, MapImageLiesAtTheMapOriginWhereverTheCanvasSitsInItsWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage map(200, 100, QImage::Format_RGB32);
  map.fill(QColor(200, 30, 30));
  ASSERT_TRUE(map.save(dir.filePath("map.png")));
  cubit_seam::setFilePath(cubit, dir.filePath("project.json").toStdString());
  cubit.updateBackground(cubit.state().background->copyWith(200, 100, std::string("map.png")));
  cubit.updateMapOrgPt({100, 50}, true);
  paint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return center->centerResource().getImage("map.png") != nullptr; }, 5000));

  // The whole panel, toolbar included: the canvas sits 40 px below the panel's top.
  const QImage shot = center->grab().toImage();
  const qreal dpr = shot.devicePixelRatio();
  auto at = [&](Point lp) {
    const QPoint p = canvas()->mapTo(center.get(), dp(lp));
    return shot.pixelColor(static_cast<int>(p.x() * dpr), static_cast<int>(p.y() * dpr));
  };
  EXPECT_EQ(at({5, 5}), QColor(200, 30, 30));
  EXPECT_EQ(at({195, 95}), QColor(200, 30, 30));
  EXPECT_NE(at({195, 120}), QColor(200, 30, 30));  // below the image
  EXPECT_NE(at({220, 50}), QColor(200, 30, 30));   // right of it
}

}  // namespace obj_widget_test
