// The walls check in the editor: the checks' worker reads the map and its description, and
// the problem follows the pin as it is moved.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "canvas/qt_image_probe.h"
#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "ui/checks/check_runner.h"

namespace walls_check_test {

std::vector<CheckProblem> onWalls(const CheckRunner& runner) {
  std::vector<CheckProblem> found;
  for (const CheckProblem& p : runner.problems())
    if (p.kind == CheckKind::pinOnObstacle) found.push_back(p);
  return found;
}

TEST(WallsCheck, FollowsThePinAndNeedsTheDescription) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // 100 x 100: the left half wall, the right half floor.
  QImage map(100, 100, QImage::Format_Grayscale8);
  map.fill(254);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) map.setPixel(x, y, qRgb(0, 0, 0));
  ASSERT_TRUE(map.save(dir.filePath("map.png")));
  QFile yaml(dir.filePath("map.yaml"));
  ASSERT_TRUE(yaml.open(QIODevice::WriteOnly));
  yaml.write("image: map.pgm\nresolution: 0.05\norigin: [0, 0, 0]\n");
  yaml.close();

  FakeHost host;
  MainCubit cubit(&host);
  cubit_seam::setFilePath(cubit, dir.filePath("project.json").toStdString());
  cubit.updateBackground(std::make_shared<const Background>(200, 200, "map.png"));  // stretched twice
  addContents(cubit, {20, 20, 60, 60});                                             // on the wall (pixels 10..29)
  addContents(cubit, {140, 20, 180, 60});
  CheckRunner runner(cubit, std::make_shared<QtImageProbe>());
  runner.flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.filesPending(); }, 10000));
  auto found = onWalls(runner);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].index, 0);
  EXPECT_EQ(checkProblemText(found[0]), "벽이나 미확인 영역 위에 있습니다 (100%)");

  // Half on the wall: 50 %; then onto the floor: no problem.
  cubit.updateContentsPin(0, cubit.state().contentsPinList->at(0)->copyWith(Rect{80, 20, 120, 60}), true);
  runner.flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.filesPending(); }, 10000));
  found = onWalls(runner);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].percent, 50);
  cubit.updateContentsPin(0, cubit.state().contentsPinList->at(0)->copyWith(Rect{110, 20, 130, 60}), true);
  runner.flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.filesPending(); }, 10000));
  EXPECT_TRUE(onWalls(runner).empty());

  // Without a description nothing says where the walls are.
  cubit.updateContentsPin(0, cubit.state().contentsPinList->at(0)->copyWith(Rect{20, 20, 60, 60}), true);
  ASSERT_TRUE(QFile::remove(dir.filePath("map.yaml")));
  cubit.updateBackground(std::make_shared<const Background>(201, 200, "map.png"));
  runner.flush();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.filesPending(); }, 10000));
  EXPECT_TRUE(onWalls(runner).empty());
}

}  // namespace walls_check_test
