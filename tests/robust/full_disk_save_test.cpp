// A save on a disk that fills up part way, as the real program meets it: the saving process
// may not grow a file past a few kilobytes (the signal that would end it ignored), so its
// writes fail as on a full disk. The project file keeps its old text, nothing is left beside
// it, and the save says it failed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#endif

#include "large_project.h"

namespace full_disk_save_test {

TEST(FullDiskSave, ASaveThatCannotGrowTheFileFailsAndKeepsTheProject) {
#ifndef Q_OS_UNIX
  GTEST_SKIP() << "a process file size limit is a POSIX feature";
#else
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString project = dir.filePath("site.json");
  const QByteArray old = QByteArray::fromStdString(largeProjectText(200, 0));
  ASSERT_GT(old.size(), 16 * 1024);
  {
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(old), old.size());
  }
  for (const bool limited : {true, false}) {
    QProcess child;
    if (limited) {
      child.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      });
    }
    child.start(PINMAP_SAVE_CHILD, {"--save", project});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList({"site.json"})) << (limited ? "limited" : "free");
    if (limited) {
      EXPECT_EQ(child.exitCode(), 1) << err.toStdString();
      EXPECT_NE(err.indexOf(QString::fromUtf8(std::strerror(EFBIG))), -1) << err.toStdString();
      EXPECT_EQ(now, old) << "the project changed although its save failed";
    } else {
      EXPECT_EQ(child.exitCode(), 0) << err.toStdString();
      EXPECT_NE(now, old);
      EXPECT_NE(now.indexOf("새 핀"), -1);
    }
  }
#endif
}

}  // namespace full_disk_save_test
