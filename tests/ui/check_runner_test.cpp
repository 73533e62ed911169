// The data checks run on worker threads: what the editor shows must still be the answer for
// the document as it is now, never for one it has since left behind.

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/checks/checks.h"
#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "ui/checks/check_runner.h"

namespace check_runner_test {

// A probe that finds every file fine, so that only the document decides.
class AllFine : public ImageProbe {
 public:
  FileState probe(const std::string&) override { return FileState::ok; }
  std::optional<ImageSize> imageSize(const std::string&) override { return std::nullopt; }
};

ContentsPinPtr named(Rect bound, const std::string& name, std::int64_t remainTime = 5) {
  return std::make_shared<const ContentsPin>(bound, 0.0, std::vector<std::string>{name, "", "", ""}, "", "A",
                                             remainTime);
}

std::vector<CheckProblem> checkedNow(const MainCubit& cubit) {
  return checkDocument({*cubit.state().background, *cubit.state().contentsPinList, *cubit.state().miniMapPinList});
}

TEST(CheckRunner, ShowsTheAnswerForTheLatestDocumentOnly) {
  FakeHost host;
  MainCubit cubit(&host);
  cubit_seam::setFilePath(cubit, "/p/project.json");
  cubit.update(true);
  CheckRunner runner(cubit, std::make_shared<AllFine>());
  int told = 0;
  QObject::connect(&runner, &CheckRunner::problemsChanged, [&] { ++told; });

  // flush waits: the problems are there on return, the same as checking on the spot.
  for (int i = 0; i < 30; ++i) cubit.insertContentsPin(0, named({i * 10.0, 0, i * 10.0 + 5, 5}, "hall"));
  runner.flush();
  ASSERT_EQ(runner.problems(), checkedNow(cubit));
  // The background names no image; every pin after the first repeats the name.
  ASSERT_EQ(runner.problems().size(), 1u + 29u);

  // A burst of edits while the checks are running: whatever answers arrive on the way, the
  // last one shown is the last document's, and it is not followed by a stale one.
  for (int i = 0; i < 30; ++i) {
    const auto pin = named({i * 10.0, 0, i * 10.0 + 5, 5}, "room " + std::to_string(i), i % 2 ? 5 : 0);
    cubit.updateContentsPin(static_cast<std::size_t>(i), pin, true);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.filesPending(); }, 10000));
  EXPECT_EQ(runner.problems(), checkedNow(cubit));
  EXPECT_EQ(runner.problems().size(), 1u + 15u) << "a remain time of 0 on every other pin";
  const int toldAfterBurst = told;
  QTest::qWait(50);
  EXPECT_EQ(told, toldAfterBurst) << "nothing arrives once the runner says it is done";
  EXPECT_EQ(runner.problems(), checkedNow(cubit));

  // Selection and view changes are no reason to check again.
  cubit.setSelPin(cubit.state().contentsPinList->front());
  cubit.updateMapZoom(2.0, true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(runner.filesPending());
  EXPECT_EQ(told, toldAfterBurst);

  // No project open: nothing to check, nothing shown.
  cubit_seam::setFilePath(cubit, "");
  cubit.update();
  runner.flush();
  EXPECT_TRUE(runner.problems().empty());
}

}  // namespace check_runner_test
