// Routes in the main window as the operator drives them: drawing one on the canvas, editing
// its points, its file beside the project, the timeline panel and the playback.
//
// The fixture's map has no description, so routes are in map pixels. The route runs along
// row 500 from column 0 to column 1000 at 10 px/s (100 s). Every pin plays 5 s.
//   1: columns 100-140: in 10-14 s, plays to 15 (left early)
//   2: columns 300-400: in 30-40 s, plays to 35
//   3: columns 320-330: in 32-33 s, plays to 37 (left early; plays with 2)
//   4: below the route, never reached

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "core/route/route.h"
#include "core/route/route_file.h"
#include "support/fake_host.h"
#include "support/open_window.h"
#include "support/pin_fixtures.h"
#include "support/temporary_settings.h"
#include "support/ui_test_helpers.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/palette/command_palette.h"
#include "ui/route/route_preview_panel.h"
#include "ui/route/route_tools.h"

namespace route_window_test {

class RouteWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openNewProjectWindow(widget, host, cubit);
    // The whole map in view: every point of the route lies on the canvas.
    QApplication::processEvents();
    widget.centerWidget()->fitButton()->click();
    ASSERT_GE(dp({0.0, 0.0}).x(), 0);
    ASSERT_LE(dp({1000.0, 1000.0}).y(), canvas()->height());
  }

  RouteTools* tools() const { return widget.routeTools(); }
  ObjWidget* canvas() const { return widget.centerWidget()->objWidget(); }
  QPoint dp(Point lp) const {
    const Point d = widget.centerWidget()->maper().lpToDp(lp);
    return QPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  }
  void tap(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::keyClick(target, k, modifiers);
    QApplication::processEvents();
  }
  void click(Point lp, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseMove(canvas(), dp(lp));
    QTest::mouseClick(canvas(), button, Qt::NoModifier, dp(lp));
    QApplication::processEvents();
  }
  // The map point a click at `lp` lands on (display pixels are whole).
  Point landed(Point lp) const {
    return widget.centerWidget()->maper().dpToLp({double(dp(lp).x()), double(dp(lp).y())});
  }
  const route::DrawnPath& drawn() const { return std::get<route::DrawnPath>(tools()->current()->path); }

  // The fixture's pins and route, the route drawn by the tools' own steps.
  void makeFixture() {
    for (const Rect& r :
         {Rect{100, 480, 140, 520}, Rect{300, 450, 400, 550}, Rect{320, 400, 330, 600}, Rect{500, 700, 600, 800}})
      pins.push_back(addContents(cubit, r));
    cubit.clearSelPin();
    tools()->setDrawing(true);
    tools()->addDraftPoint({0.0, 500.0});
    tools()->addDraftPoint({1000.0, 500.0});
    tools()->finishDrawing();
    tools()->setSpeed(10.0);
  }

  const TemporarySettings settings;
  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  std::vector<ContentsPinPtr> pins;
};

TEST_F(RouteWindowTest, ClicksAndEnterDrawARouteThatTheWalkFollows) {
  const ContentsPinPtr pin = addContents(cubit, Rect{300, 450, 400, 550});
  cubit.clearSelPin();
  tap(Qt::Key_R);
  ASSERT_TRUE(tools()->drawing());
  EXPECT_TRUE(tools()->drawButton()->isChecked());
  // A click on a pin while drawing places a point and leaves the pin alone.
  for (const Point p : {Point{200, 500}, Point{350, 500}, Point{600, 500}}) click(p);
  EXPECT_TRUE(cubit.state().selPinList->empty());
  EXPECT_EQ(cubit.state().contentsPinList->front()->bound, pin->bound);
  tap(Qt::Key_Return);

  EXPECT_FALSE(tools()->drawing());
  EXPECT_FALSE(tools()->drawButton()->isChecked());
  ASSERT_EQ(tools()->routes().size(), 1u);
  const route::Route& made = *tools()->current();
  EXPECT_EQ(made.units, route::Units::mapPixels);
  ASSERT_EQ(drawn().points.size(), 3u);
  EXPECT_EQ(drawn().speed, route::kDefaultSpeed);
  for (std::size_t i = 0; i < 3; ++i) {
    const Point want = landed(std::array{Point{200, 500}, Point{350, 500}, Point{600, 500}}[i]);
    EXPECT_NEAR(drawn().points[i].pt.x, want.x, 1e-9);
    EXPECT_NEAR(drawn().points[i].pt.y, want.y, 1e-9);
  }
  // 400 px at 0.7 px/s; the pin lies between columns 300 and 400.
  ASSERT_TRUE(tools()->report());
  const double from = drawn().points[0].pt.x;
  EXPECT_NEAR(tools()->report()->duration, (drawn().points[2].pt.x - from) / 0.7, 1e-6);
  ASSERT_EQ(tools()->report()->pins.size(), 1u);
  ASSERT_EQ(tools()->report()->pins[0].entries.size(), 1u);
  EXPECT_NEAR(tools()->report()->pins[0].entries[0].enter, (300.0 - from) / 0.7, 1e-6);
  EXPECT_NEAR(tools()->report()->pins[0].entries[0].leave, (400.0 - from) / 0.7, 1e-6);
}

TEST_F(RouteWindowTest, DrawingEndsByDoubleClickNeedsTwoPointsAndEscapeDropsIt) {
  const ContentsPinPtr pin = addContents(cubit, Rect{700, 700, 800, 800});
  // Selected: Escape while drawing drops the drawing and keeps the selection.
  ASSERT_EQ(cubit.state().selPinList->size(), 1u);
  tap(Qt::Key_R);
  click({100, 100});
  click({300, 100});
  tap(Qt::Key_Escape);
  EXPECT_FALSE(tools()->drawing());
  EXPECT_FALSE(tools()->drawButton()->isChecked());
  EXPECT_TRUE(tools()->routes().empty());
  EXPECT_TRUE(tools()->draft().empty());
  EXPECT_EQ(cubit.state().selPinList->size(), 1u);

  // One point is no route: Enter says so and the drawing goes on.
  tap(Qt::Key_R);
  click({100, 100});
  tap(Qt::Key_Return);
  EXPECT_TRUE(tools()->drawing());
  EXPECT_EQ(host.toasts.back(), "경로에는 점이 두 개 이상 있어야 합니다.");
  EXPECT_TRUE(tools()->routes().empty());

  // A double click places its point once and ends the route.
  QTest::mouseDClick(canvas(), Qt::LeftButton, Qt::NoModifier, dp({300, 200}));
  QApplication::processEvents();
  EXPECT_FALSE(tools()->drawing());
  ASSERT_EQ(tools()->routes().size(), 1u);
  ASSERT_EQ(drawn().points.size(), 2u);
  EXPECT_NEAR(drawn().points[1].pt.x, landed({300, 200}).x, 1e-9);

  // The bottom bar's button draws too; Escape with nothing drawn then clears the selection as before.
  tools()->drawButton()->click();
  EXPECT_TRUE(tools()->drawing());
  tools()->drawButton()->click();
  EXPECT_FALSE(tools()->drawing());
  tap(Qt::Key_Escape);
  EXPECT_TRUE(cubit.state().selPinList->empty());
  EXPECT_EQ(tools()->routes().size(), 1u);
}

TEST_F(RouteWindowTest, PointsAreDraggedDeletedAndGivenAStopAfterwards) {
  makeFixture();
  ASSERT_NEAR(tools()->report()->duration, 100.0, 1e-9);

  // A double click on a point asks for its stop: the robot waits there, the walk grows by it.
  navigator_key::bind(&widget, &host);
  whenModal<QInputDialog>([](QInputDialog* d) {
    d->setDoubleValue(4.0);
    d->accept();
  });
  QTest::mouseDClick(canvas(), Qt::LeftButton, Qt::NoModifier, dp({0.0, 500.0}));
  QTest::qWait(50);
  QApplication::processEvents();
  EXPECT_EQ(drawn().points[0].stopSeconds, 4.0);
  EXPECT_NEAR(tools()->report()->duration, 104.0, 1e-9);
  EXPECT_NEAR(tools()->report()->pins[0].entries[0].enter, 14.0, 1e-9);

  // A drag moves the end point (not the pin under it); the walk follows.
  QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, dp({1000.0, 500.0}));
  {
    QMouseEvent move(QEvent::MouseMove, dp({500.0, 500.0}), canvas()->mapToGlobal(dp({500.0, 500.0})), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas(), &move);
  }
  QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, dp({500.0, 500.0}));
  QApplication::processEvents();
  EXPECT_NEAR(drawn().points[1].pt.x, landed({500.0, 500.0}).x, 1e-9);
  EXPECT_NEAR(tools()->report()->duration, 4.0 + landed({500.0, 500.0}).x / 10.0, 1e-9);
  EXPECT_EQ(cubit.state().contentsPinList->at(1)->bound, pins[1]->bound);

  // A right click deletes a point; the last one stays.
  click({0.0, 500.0}, Qt::RightButton);
  ASSERT_EQ(drawn().points.size(), 1u);
  click(landed({500.0, 500.0}), Qt::RightButton);
  EXPECT_EQ(drawn().points.size(), 1u);
}

TEST_F(RouteWindowTest, RoutesAreSavedBesideTheProjectAndOpenedAgain) {
  makeFixture();
  tools()->setStop(1, 2.5);
  const route::Route before = *tools()->current();
  const std::string file = native("/maps/a/site.routes.json");

  host.saveFileAnswers = {file};
  tools()->saveRoutes();
  ASSERT_TRUE(host.errors.empty()) << host.errors.front();
  EXPECT_EQ(host.saveDlgCalls.back().title, "경로 저장");
  EXPECT_EQ(host.saveDlgCalls.back().suggestedName, "site.routes.json");
  ASSERT_EQ(host.files.count(file), 1u);
  EXPECT_EQ(host.files.at(file), route::routeFileText({before}));
  // The project file holds no route.
  EXPECT_EQ(cubit.docJson().find("pinmap-route"), std::string::npos);

  // Opened in a fresh window: the same route, walked the same.
  FakeHost otherHost;
  otherHost.files = host.files;
  MainCubit otherCubit{&otherHost};
  MainWidget other{otherCubit};
  otherHost.saveFileAnswers = {native("/maps/a/site.json")};
  ASSERT_TRUE(otherCubit.reset());
  otherHost.openFileAnswers = {file};
  other.routeTools()->openRoutes();
  ASSERT_TRUE(otherHost.errors.empty()) << otherHost.errors.front();
  ASSERT_EQ(other.routeTools()->routes().size(), 1u);
  const route::Route& after = *other.routeTools()->current();
  EXPECT_EQ(after.name, before.name);
  EXPECT_EQ(after.units, before.units);
  const auto& a = std::get<route::DrawnPath>(after.path);
  const auto& b = std::get<route::DrawnPath>(before.path);
  EXPECT_EQ(a.speed, b.speed);
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    EXPECT_EQ(a.points[i].pt, b.points[i].pt);
    EXPECT_EQ(a.points[i].stopSeconds, b.points[i].stopSeconds);
  }
  ASSERT_TRUE(other.routeTools()->report());
  EXPECT_NEAR(other.routeTools()->report()->duration, 102.5, 1e-9);
}

TEST_F(RouteWindowTest, FilesThatCannotBeReadOrWrittenAreRefusedWithTheReason) {
  makeFixture();
  const std::vector<route::Route> before = tools()->routes();
  host.files[native("/maps/a/later.json")] = R"({"format": "pinmap-route", "version": 2, "routes": []})";
  host.files[native("/maps/a/broken.json")] = R"({"format": "pinmap-route", "version": 1, "routes": [)";
  host.files[native("/maps/a/run.tum")] = "1.0 1.0 2.0 0 0 0 0 1\n2.0 1.5 2.0 0 0 0 0 1\n";
  struct Case {
    const char* file;
    std::string reasonHas;
  };
  for (const Case& c : {Case{"/maps/a/later.json", "버전"}, Case{"/maps/a/broken.json", ""},
                        Case{"/maps/a/run.tum", route::kNoMapMetaReason}, Case{"/maps/a/missing.json", ""}}) {
    SCOPED_TRACE(c.file);
    host.errors.clear();
    host.openFileAnswers = {native(c.file)};
    tools()->openRoutes();
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find(c.reasonHas), std::string::npos) << host.errors[0];
    if (c.reasonHas.empty()) {
      EXPECT_GT(host.errors[0].size(), std::string(native(c.file)).size() + 2);
    }
    // What was there stays.
    ASSERT_EQ(tools()->routes().size(), before.size());
    EXPECT_EQ(route::routeFileText(tools()->routes()), route::routeFileText(before));
  }

  // A failing disk: said, and no toast of success.
  host.errors.clear();
  host.toasts.clear();
  host.failWrites.insert(native("/maps/a/site.routes.json"));
  host.saveFileAnswers = {native("/maps/a/site.routes.json")};
  tools()->saveRoutes();
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_TRUE(host.toasts.empty());
  // Nor over the open project.
  host.errors.clear();
  host.saveFileAnswers = {cubit.filePath()};
  const std::string project = host.files.count(cubit.filePath()) ? host.files.at(cubit.filePath()) : "";
  tools()->saveRoutes();
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.files.count(cubit.filePath()) ? host.files.at(cubit.filePath()) : "", project);
}

TEST_F(RouteWindowTest, ThePanelShowsTheFiredPinsInOrderAndFollowsTheDocument) {
  makeFixture();
  tools()->showPanel();
  RoutePreviewPanel* panel = tools()->panel();
  ASSERT_NE(panel, nullptr);
  QApplication::processEvents();
  const TimelinePicture* picture = panel->timeline()->picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->rows(), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(picture->notReached(), (std::vector<std::size_t>{4}));
  // The whole time axis fits the panel when it opens.
  const double end = picture->xOf(picture->timeExtent(), panel->timeline()->view());
  EXPECT_LE(end, panel->timeline()->viewport()->width());
  EXPECT_GT(end, panel->timeline()->viewport()->width() * 0.75);
  const auto& report = picture->report();
  struct Want {
    double enter, leave, playsUntil;
    bool shortStay;
    std::vector<std::size_t> playsWith;
  };
  const Want want[] = {{10, 14, 15, true, {}}, {30, 40, 35, false, {3}}, {32, 33, 37, true, {2}}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(report.pins[i].entries.size(), 1u);
    const route::Entry& e = report.pins[i].entries[0];
    EXPECT_NEAR(e.enter, want[i].enter, 1e-9);
    EXPECT_NEAR(e.leave, want[i].leave, 1e-9);
    EXPECT_NEAR(e.playsUntil, want[i].playsUntil, 1e-9);
    EXPECT_EQ(e.shortStay, want[i].shortStay);
    EXPECT_EQ(e.playsWith, want[i].playsWith);
  }
  EXPECT_DOUBLE_EQ(panel->speedField()->value(), 10.0);

  // The document changes: the walk is taken again. Pin 1 moved off the route is not reached.
  cubit.setSelPin(pins[0]);
  cubit.replacePins({{pins[0], contentsPin(Rect{100, 700, 140, 740})}});
  QApplication::processEvents();
  picture = panel->timeline()->picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->rows(), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(picture->notReached(), (std::vector<std::size_t>{1, 4}));

  // The speed typed in the panel is the route's.
  panel->speedField()->setValue(20.0);
  EXPECT_EQ(drawn().speed, 20.0);
  EXPECT_NEAR(panel->timeline()->picture()->report().duration, 50.0, 1e-9);
}

TEST_F(RouteWindowTest, ClickingABarSelectsAndCentresItsPinAndElsewhereMovesThePlayhead) {
  makeFixture();
  tools()->showPanel();
  TimelineView* timeline = tools()->panel()->timeline();
  QApplication::processEvents();
  const TimelinePicture* picture = timeline->picture();
  ASSERT_NE(picture, nullptr);
  const TimelinePicture::View view = timeline->view();
  // Row 2 is pin 3, in at 32 s.
  const QPoint onBar(int(std::lround(picture->xOf(32.5, view))),
                     int(std::lround(picture->rowTop(2, view) + picture->rowHeight() / 2.0)));
  QTest::mouseClick(timeline->viewport(), Qt::LeftButton, Qt::NoModifier, onBar);
  QApplication::processEvents();
  ASSERT_EQ(cubit.state().selPinList->size(), 1u);
  EXPECT_EQ(cubit.state().selPinList->front(), pins[2]);
  EXPECT_EQ(cubit.state().mapOrgPt.x, pins[2]->bound.center().x);
  EXPECT_EQ(cubit.state().mapOrgPt.y, pins[2]->bound.center().y);

  // The same row far from its bar: the playhead goes there, the selection stays.
  const QPoint offBar(int(std::lround(picture->xOf(80.0, view))), onBar.y());
  QTest::mouseClick(timeline->viewport(), Qt::LeftButton, Qt::NoModifier, offBar);
  QApplication::processEvents();
  EXPECT_NEAR(tools()->playhead(), picture->secondsAt(offBar.x(), view), 1e-9);
  EXPECT_NEAR(tools()->playhead(), 80.0, 1.0 / view.pixelsPerSecond);
  EXPECT_EQ(cubit.state().selPinList->front(), pins[2]);
}

TEST_F(RouteWindowTest, PlayMovesTheRobotAndLightsThePlayingPins) {
  makeFixture();
  double now = 100.0;
  tools()->setClock([&now] { return now; });
  tools()->showPanel();
  QToolButton* play = tools()->panel()->playButton();
  EXPECT_EQ(play->text(), QString("▶"));
  play->click();
  EXPECT_TRUE(tools()->playing());
  EXPECT_EQ(play->text(), QString("❚❚"));

  struct Step {
    double advance;
    double x;
    std::vector<std::size_t> lit;
  };
  for (const Step& s : {Step{12.0, 120.0, {0}}, Step{8.0, 200.0, {}}, Step{12.5, 325.0, {1, 2}}}) {
    now += s.advance;
    tools()->tick();
    SCOPED_TRACE(tools()->playhead());
    const auto robot = tools()->robotPosition();
    ASSERT_TRUE(robot);
    EXPECT_NEAR(robot->x, s.x, 1e-9);
    EXPECT_NEAR(robot->y, 500.0, 1e-9);
    EXPECT_EQ(tools()->playingPins(), s.lit);
  }
  // The marker is on the canvas where the robot is.
  canvas()->repaint();
  const QImage frame = canvas()->grab().toImage();
  const QPoint at = dp(*tools()->robotPosition()) * frame.devicePixelRatio();
  EXPECT_EQ(frame.pixelColor(at), QColor(0xff, 0x57, 0x22));

  // ❚❚ stops it where it is; the clock running on moves nothing.
  play->click();
  EXPECT_FALSE(tools()->playing());
  now += 30.0;
  tools()->tick();
  EXPECT_NEAR(tools()->playhead(), 32.5, 1e-9);

  // Played on to the end, it stops there; ▶ again starts from the beginning.
  tools()->togglePlaying();
  now += 500.0;
  tools()->tick();
  EXPECT_FALSE(tools()->playing());
  EXPECT_NEAR(tools()->playhead(), 100.0, 1e-9);
  EXPECT_EQ(play->text(), QString("▶"));
  play->click();
  now += 1.0;
  tools()->tick();
  EXPECT_NEAR(tools()->playhead(), 1.0, 1e-9);
}

}  // namespace route_window_test
