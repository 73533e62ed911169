// A save killed at any moment leaves the project file whole: exactly the text before or
// exactly the text after, and no partly written temporary file beside it.
//
// The save writes into an unnamed file and gives it a name only once it is complete, just
// before renaming it over the project (no system call replaces a file from an unnamed one).
// A kill between those two calls leaves that named copy behind: it is whole, so nothing is
// lost, and it is the only temporary a kill may leave.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "large_project.h"
#include "ui/qt_host.h"

namespace killed_save_test {

std::string fileText(const QString& path) {
  QtHost host;
  const ReadResult r = host.readFile(path.toStdString());
  return r.ok ? r.data : std::string("<unreadable: ") + r.error + ">";
}

TEST(KilledSaveTest, FileIsAlwaysTheWholeOldOrNewTextAndNoPartlyWrittenTemporaryRemains) {
  QTemporaryDir work;
  QTemporaryDir side;
  ASSERT_TRUE(work.isValid() && side.isValid());
  const QString target = work.filePath("project.json");
  const std::string texts[2] = {largeProjectText(kLargeProjectPins, 0), largeProjectText(kLargeProjectPins, 1)};
  ASSERT_GT(texts[0].size(), 3'000'000u) << "a large project";

  QtHost host;
  const QString sources[2] = {side.filePath("first.json"), side.filePath("second.json")};
  for (int i = 0; i < 2; ++i) ASSERT_FALSE(host.writeFile(sources[i].toStdString(), texts[i]));
  // The time one save takes here: the kills are spread over a few of them.
  QElapsedTimer timer;
  timer.start();
  ASSERT_FALSE(host.writeFile(target.toStdString(), texts[0]));
  const int writeMs = std::max<int>(2, static_cast<int>(timer.elapsed()));

  std::mt19937 random(15);
  std::uniform_int_distribution<int> delayUs(0, writeMs * 3000);
  int seen[2] = {0, 0};
  int namedCopies = 0;
  constexpr int kKills = 40;
  for (int kill = 0; kill < kKills; ++kill) {
    QProcess child;
    child.start(PINMAP_SAVE_CHILD, {target, sources[0], sources[1]});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
    ASSERT_EQ(child.readLine().trimmed(), "ready");
    const int delay = delayUs(random);
    QThread::usleep(static_cast<unsigned long>(delay));
    child.kill();  // SIGKILL: no handler, no clean-up
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was still writing when killed";

    const std::string now = fileText(target);
    const int which = now == texts[0] ? 0 : now == texts[1] ? 1 : -1;
    ASSERT_NE(which, -1) << "kill " << kill << " after " << delay << " us left a file of " << now.size()
                         << " bytes that is neither text";
    ++seen[which];
    const QStringList left = QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    ASSERT_TRUE(left.contains("project.json"));
    for (const QString& name : left) {
      if (name == "project.json") continue;
      ASSERT_TRUE(name.startsWith(".pinmap-project.json.")) << "kill " << kill << " left " << name.toStdString();
      const std::string copy = fileText(work.filePath(name));
      ASSERT_TRUE(copy == texts[0] || copy == texts[1])
          << "kill " << kill << " after " << delay << " us left a partly written temporary " << name.toStdString()
          << " of " << copy.size() << " bytes";
      ++namedCopies;
      ASSERT_TRUE(QFile::remove(work.filePath(name)));
    }
  }
  // Kills that only ever found the first text would not have hit a save that got as far as
  // replacing the file.
  EXPECT_GT(seen[1], 0) << "no kill came after a finished save";
  std::printf("%d kills (one save: %d ms): %d found the first text, %d the second, %d left a whole named copy\n",
              kKills, writeMs, seen[0], seen[1], namedCopies);
}

}  // namespace killed_save_test
