// The bottom bar's status text in the main window: positions in map units and metres under
// the pointer, counts and the selected pin's size, and the problem counter with its dialog.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "ui/center_widget/background_setting_dialog.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/checks/checks_dialog.h"
#include "ui/input_widget/input_widget.h"
#include "ui/left_widget/left_widget.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/status_bar/status_bar_widget.h"

namespace status_bar_test {

void hover(QWidget* w, QPointF p) {
  QMouseEvent ev(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &ev);
}

QString sharedMaps() {
  const QByteArray dir = qgetenv("PINMAP_SHARED_DIR");
  return dir.isEmpty() ? QString() : QString::fromLocal8Bit(dir) + "/maps/";
}

ContentsPinPtr namedPin(Rect bound, std::string name, std::int64_t remainTime = 5) {
  return std::make_shared<const ContentsPin>(bound, 0.0, std::vector<std::string>{std::move(name), "", "", ""}, "", "A",
                                             remainTime);
}

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    navigator_key::bind(&widget, &host);
    widget.resize(1200, 800);
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    subscription = cubit.subscribe([this](const MainState&) { ++snapshots; });
  }
  void TearDown() override { cubit.unsubscribe(subscription); }

  // Opens a project in the temporary folder with the given background.
  void openProject(std::int64_t width, std::int64_t height, const std::string& image) {
    host.saveFileAnswers.push_back(dir.filePath("project.json").toStdString());
    ASSERT_TRUE(cubit.reset());
    cubit.updateBackground(std::make_shared<const Background>(width, height, image));
    QApplication::processEvents();
  }
  // A 400 x 300 grey map "site.pgm" and the description `yamlName` holding `yaml`.
  void writeMap(const char* yamlName, const char* yaml) {
    QImage img(400, 300, QImage::Format_Grayscale8);
    img.fill(200);
    ASSERT_TRUE(img.save(dir.filePath("site.pgm"), "PGM"));
    QFile file(dir.filePath(yamlName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(yaml);
  }
  void copyMap(const QString& from, const QString& name) {
    ASSERT_TRUE(QFile::copy(sharedMaps() + from, dir.filePath(name))) << from.toStdString();
  }
  ObjWidget* canvas() { return widget.centerWidget()->objWidget(); }
  StatusBarWidget* bar() { return widget.statusBar(); }
  QString position() { return bar()->positionLabel()->text(); }
  QString counts() { return bar()->countsLabel()->text(); }
  QString checks() { return bar()->checksButton()->text(); }

  // Puts the map point at the canvas's centre and the pointer on it.
  void pointAt(Point mapPt) {
    QApplication::processEvents();
    const double w = canvas()->width(), h = canvas()->height();
    const QPointF dp(std::floor(w / 2), std::floor(h / 2));
    // dp maps to org + (dp - size / 2) at zoom 1.
    cubit.updateMapZoom(1.0);
    cubit.updateMapOrgPt({mapPt.x + w / 2 - dp.x(), mapPt.y + h / 2 - dp.y()}, true);
    canvas()->repaint();  // the view size is taken at paint
    hover(canvas(), dp);
  }

  QTemporaryDir dir;
  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  int subscription = 0;
  int snapshots = 0;
};

TEST_F(StatusBarTest, RealMapsOpenThroughTheirDescriptionAndShowMetres) {
  if (sharedMaps().isEmpty() || !QDir(sharedMaps()).exists()) GTEST_SKIP() << "sample maps not available";
  struct Point3 {
    Point map;
    const char* text;
  };
  struct Case {
    const char* folder;
    const char* base;
    int width, height;
    std::vector<Point3> points;  // metres calculated by hand from resolution and origin
  };
  const std::vector<Case> cases = {
      {"willow_2010/",
       "willow-2010-02-18-0.10",
       566,
       608,
       {{{0, 0}, "x 0.0  y 0.0     0.00 m, 60.80 m"},
        {{566, 608}, "x 566.0  y 608.0     56.60 m, 0.00 m"},
        {{123, 567}, "x 123.0  y 567.0     12.30 m, 4.10 m"}}},
      {"nav2_warehouse/",
       "warehouse",
       1006,
       1674,
       {{{0, 0}, "x 0.0  y 0.0     -15.10 m, 25.22 m"},
        {{1006, 1674}, "x 1006.0  y 1674.0     15.08 m, -25.00 m"},
        {{500, 837}, "x 500.0  y 837.0     -0.10 m, 0.11 m"}}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const QString sub = QString(c.base);
    QDir(dir.path()).mkpath(sub);
    copyMap(QString(c.folder) + c.base + ".png", sub + "/" + c.base + ".png");
    copyMap(QString(c.folder) + c.base + ".yaml", sub + "/" + c.base + ".yaml");
    if (first) openProject(1000, 1000, "");
    first = false;

    // The description is picked in the background dialog: its (converted) image and size.
    BackgroundSettingDialog dlg(cubit.state(), cubit, &widget);
    dlg.show();
    host.openFileAnswers.push_back(dir.filePath(sub + "/" + c.base + ".yaml").toStdString());
    QTest::mouseClick(dlg.imageField()->pickButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.workBackground()->width == c.width; }, 10000));
    EXPECT_EQ(dlg.workBackground()->image, (sub + "/" + c.base + ".png").toStdString());
    EXPECT_EQ(dlg.workBackground()->height, c.height);
    dlg.apply();

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bar()->positionLabel()->toolTip().contains(QString(c.base) + ".yaml"); }, 10000));
    for (const Point3& p : c.points) {
      pointAt(p.map);
      EXPECT_EQ(position(), QString(p.text));
    }
  }
}

TEST_F(StatusBarTest, PointerMovesChangeOnlyTheStatusText) {
  openProject(1000, 1000, "");
  pointAt({200, 300});
  const int before = snapshots;
  const QString first = position();
  EXPECT_EQ(first, "x 200.0  y 300.0");  // no description: map units only
  hover(canvas(), QPointF(canvas()->width() / 2 + 7, canvas()->height() / 2 - 3));
  EXPECT_NE(position(), first);
  EXPECT_EQ(snapshots, before) << "hovering must not go through the editor state";

  // The bar keeps its height, fill and white line under the text.
  const QImage shot = widget.grab().toImage();
  const int top = widget.height() - MainWidget::kBottomBarHeight;
  EXPECT_EQ(widget.bottomBar()->height(), MainWidget::kBottomBarHeight);
  EXPECT_EQ(shot.pixelColor(widget.width() / 2, top), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(widget.width() / 2, top + 20), QColor(0x21, 0x21, 0x21));

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(canvas(), &leave);
  EXPECT_EQ(position(), "");
}

TEST_F(StatusBarTest, CountsAndTheSizeOfOneSelectedPinInMetres) {
  // A hand-made description with a yaw: metres use the resolution, the tooltip tells about the yaw.
  writeMap("site.yaml", "image: site.pgm\nresolution: 0.05\norigin: [2.0, -1.0, 0.25]\n");
  openProject(400, 300, "site.pgm");
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->positionLabel()->toolTip().contains("yaw"); }, 10000));

  EXPECT_EQ(counts(), "콘텐츠 0 · 미니맵 0 · 선택 0");
  cubit.insertContentsPin(0, namedPin({10, 10, 52, 30}, "a"));
  cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(Rect{0, 0, 50, 50}, 0.0, ""));
  EXPECT_EQ(counts(), "콘텐츠 1 · 미니맵 1 · 선택 1 · 50.00 × 50.00 (2.50 × 2.50 m)");
  cubit.setSelPin(cubit.state().contentsPinList->front());
  EXPECT_EQ(counts(), "콘텐츠 1 · 미니맵 1 · 선택 1 · 42.00 × 20.00 (2.10 × 1.00 m)");
  cubit.addSelPin(cubit.state().miniMapPinList->front());
  EXPECT_EQ(counts(), "콘텐츠 1 · 미니맵 1 · 선택 2");

  pointAt({100, 100});
  // x: 2.0 + 100 * 0.05 = 7.00; y: -1.0 + (300 - 100) * 0.05 = 9.00
  EXPECT_EQ(position(), "x 100.0  y 100.0     7.00 m, 9.00 m");

  // The background loses its description: map units only again.
  cubit.updateBackground(cubit.state().background->copyWith(std::nullopt, std::nullopt, std::string("other.png")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->positionLabel()->toolTip().isEmpty(); }, 10000));
  EXPECT_EQ(position(), "x 100.0  y 100.0");
}

TEST_F(StatusBarTest, CounterFollowsTheDocumentAndItsDialogShowsTheChosenPin) {
  QImage img(800, 600, QImage::Format_RGB32);
  img.fill(Qt::gray);
  ASSERT_TRUE(img.save(dir.filePath("map.png"), "PNG"));
  openProject(800, 600, "map.png");
  ASSERT_TRUE(QTest::qWaitFor([&] { return checks() == "검사 ✓"; }, 10000)) << checks().toStdString();

  cubit.insertContentsPin(0, namedPin({10, 10, 60, 60}, "hall"));
  cubit.insertContentsPin(1, namedPin({500, 400, 560, 450}, "hall", 0));
  auto withImage = std::make_shared<const ContentsPin>(
      Rect{200, 10, 240, 50}, 0.0, std::vector<std::string>{"door", "", "", ""}, "gone.png", "A", 5);
  cubit.insertContentsPin(2, withImage);
  // Name twice, remain time 0 at once; the missing file once the file checks are back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return checks() == "검사 3"; }, 10000)) << checks().toStdString();

  // Leave the pins off the centre of the view, then choose the second pin's row.
  cubit.setSelPin(cubit.state().contentsPinList->front());
  QTimer::singleShot(0, [&] {
    auto* dlg = widget.findChild<ChecksDialog*>();
    if (!dlg) {
      ADD_FAILURE() << "the checks dialog did not open";
      return;
    }
    [&] {
      ASSERT_EQ(dlg->list()->count(), 3);
      EXPECT_EQ(dlg->list()->item(2)->text(), "콘텐츠 3 'door'  —  이미지 파일이 없습니다. ('gone.png')");
      // Keys go where the window system sends them: to the widget with the focus.
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dlg->list(); }, 2000));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }();
    if (dlg->isVisible()) dlg->finish(0);  // a failed step must not leave the test waiting
  });
  QTest::mouseClick(bar()->checksButton(), Qt::LeftButton);

  ASSERT_EQ(cubit.state().selPinList->size(), 1u);
  EXPECT_EQ(cubit.state().selPinList->front(), cubit.state().contentsPinList->at(1));
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{530, 425})) << "the map is centred on the chosen pin";

  // Mending the problems brings the counter down without a further click.
  cubit.updateContentsPin(
      1,
      cubit.state().contentsPinList->at(1)->copyWith(std::nullopt, std::nullopt,
                                                     std::vector<std::string>{"exit", "", "", ""}, std::int64_t{9}),
      true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return checks() == "검사 1"; }, 10000)) << checks().toStdString();
  QFile::copy(dir.filePath("map.png"), dir.filePath("gone.png"));
  cubit.updateContentsPin(2, cubit.state().contentsPinList->at(2)->copyWith(Rect{200, 10, 250, 50}), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return checks() == "검사 ✓"; }, 10000)) << checks().toStdString();
}

// Metres count from the image's own bottom row, whatever height was typed; a description
// whose numbers cannot be shown is set aside (the tooltip says why) and no text can widen
// the window.
TEST_F(StatusBarTest, MetresFollowTheImageAndUnshowableScalesAreSetAside) {
  writeMap("site.yml", "image: site.pgm\nresolution: 0.05\norigin: [2.0, -1.0, 0.0]\n");
  // The typed height (2000) is not the image's (300).
  openProject(400, 2000, "site.pgm");
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->positionLabel()->toolTip().contains("site.yml"); }, 10000));
  pointAt({100, 100});
  EXPECT_EQ(position(), "x 100.0  y 100.0     7.00 m, 9.00 m");
  EXPECT_TRUE(bar()->positionLabel()->toolTip().contains("300 px"));

  const int width = widget.width();
  const int minimumWidth = widget.minimumSizeHint().width();
  writeMap("site.yml", "image: site.pgm\nresolution: 0.05\norigin: [1e300, -1.0, 0.0]\n");
  cubit.updateBackground(cubit.state().background->copyWith(400, 300));  // looks again
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->positionLabel()->toolTip().contains("origin"); }, 10000));
  pointAt({100, 100});
  EXPECT_EQ(position(), "x 100.0  y 100.0");
  // A position far beyond any map, and a narrow window: the text is cut, the window stays.
  cubit.updateBackground(cubit.state().background->copyWith(1000000000, 300));
  pointAt({123456789012345.0, 100});
  QApplication::processEvents();
  EXPECT_EQ(bar()->positionLabel()->minimumSizeHint().width(), 0) << "gives way: cut, never widening";
  EXPECT_EQ(bar()->countsLabel()->minimumSizeHint().width(), 0);
  EXPECT_EQ(widget.width(), width);
  EXPECT_EQ(widget.minimumSizeHint().width(), minimumWidth);
}

}  // namespace status_bar_test
