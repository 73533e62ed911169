// The editor opens every project it writes, up to the largest it is made for: that project,
// saved by the editor, opens again with `pinmap --check` (the built program, which opens a
// project as 불러오기 does) and, in the plain build, in the editor itself.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "largest_project.h"
#include "support/cubit_seam.h"
#include "support/run_pinmap.h"
#include "ui/qt_host.h"

#if defined(__SANITIZE_ADDRESS__)
#define LARGEST_PROJECT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LARGEST_PROJECT_TEST_SANITIZED 1
#endif
#endif

namespace largest_project_test {

// The window's host without a window: the new-project dialog answers a path, errors are kept.
class ScriptedHost : public QtHost {
 public:
  std::optional<std::string> saveFileAnswer;
  std::vector<std::string> errors;

  std::optional<bool> showCloseConfirmDlg() override { return true; }
  std::optional<int> showSaveConfirmDlg() override { return 0; }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&, const std::string&,
                                             const std::string&) override {
    return saveFileAnswer;
  }
  void showToast(const std::string&) override {}
};

bool saveImage(const QString& path, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "PNG");
}

// `pinmap --check` on the project. Under the sanitizers the child does without their
// stack-frame check, which would more than double the time the JSON reader takes on a file of
// this size; everything else they check stays on.
Outcome checkInChild(const QString& workDir) {
#ifdef LARGEST_PROJECT_TEST_SANITIZED
  const QByteArray saved = qgetenv("ASAN_OPTIONS");
  QByteArray options = saved;
  options.replace("detect_stack_use_after_return=1", "detect_stack_use_after_return=0");
  qputenv("ASAN_OPTIONS", options);
  Outcome outcome = runPinmap({"--check", "site.json"}, workDir, 280000);
  qputenv("ASAN_OPTIONS", saved);
  return outcome;
#else
  return runPinmap({"--check", "site.json"}, workDir, 280000);
#endif
}

TEST(LargestProjectTest, SavedByTheEditorItOpensAgainAndChecks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Every image the project names exists, so that the check has only the one problem the
  // project is made with to report.
  ASSERT_TRUE(saveImage(dir.filePath(QString::fromStdString(largest_project::backgroundImagePath())),
                        QSize(largest_project::kSide, largest_project::kSide)));
  for (int k = 0; k < largest_project::kImageFiles; ++k)
    ASSERT_TRUE(saveImage(dir.filePath(QString::fromStdString(largest_project::imagePath(k))), QSize(4, 4)));
  const std::string path = dir.filePath("site.json").toStdString();

  std::size_t documentHash = 0;
  {
    ScriptedHost host;
    MainCubit cubit(&host);
    host.saveFileAnswer = path;
    ASSERT_TRUE(cubit.reset());
    largest_project::build(cubit);
    ASSERT_TRUE(cubit.save()) << (host.errors.empty() ? "" : host.errors[0]);
    documentHash = std::hash<std::string>{}(cubit_seam::savedText(cubit));
  }
  const qint64 bytes = QFileInfo(QString::fromStdString(path)).size();
  // Far more than 64 MB, which the reader once took for the largest project; within the limit.
  EXPECT_GT(bytes, 5 * 64LL * 1024 * 1024);
  EXPECT_LE(bytes, kMaxTextFileBytes);
  std::printf("the largest project's file: %lld bytes\n", static_cast<long long>(bytes));

#ifndef LARGEST_PROJECT_TEST_SANITIZED
  // The same open in the editor, compared with what was saved. (The sanitizers' build leaves
  // this to the child below: reading the file takes minutes there.)
  {
    ScriptedHost host;
    MainCubit cubit(&host);
    cubit.loadPath(path);
    ASSERT_TRUE(host.errors.empty()) << host.errors[0];
    EXPECT_EQ(cubit.filePath(), path);
    ASSERT_EQ(cubit.state().contentsPinList->size(), static_cast<std::size_t>(largest_project::kPins));
    EXPECT_EQ(std::hash<std::string>{}(cubit_seam::savedText(cubit)), documentHash)
        << "the document read is the one written";
    EXPECT_FALSE(cubit.hasUnsavedChanges());
  }
#else
  (void)documentHash;
#endif

  // The command line opens it as the window does and checks every pin: only the last one,
  // made without a remain time, has a problem.
  const Outcome check = checkInChild(dir.path());
  EXPECT_EQ(check.status, 1) << check.err.toStdString();
  const QStringList lines = check.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << check.out.left(2000).toStdString();
  EXPECT_TRUE(
      lines[0].startsWith(QString::fromUtf8("remain-time-not-positive: 콘텐츠 250000 '") +
                          QString::fromStdString(largest_project::pin(largest_project::kPins - 1, true)->nameArr[0])))
      << lines[0].toStdString();
  EXPECT_EQ(lines[1], QString::fromUtf8("검사 결과: 문제 1건"));
}

}  // namespace largest_project_test
