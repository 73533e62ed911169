// Every text the editor reads comes through one reader that accepts regular files of a
// bounded size only: a device, a pipe, a folder or a huge file is refused at once.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "canvas/file_read/text_file.h"

namespace text_file_test {

// The test first reads back a small file holding multibyte text and expects the bytes unchanged.
// It then passes each refused path to read with that case's limit; the "over the limit" case
// reuses the good file with a limit of 5 bytes, far below its length.
TEST(TextFile, ReadsRegularFilesAndRefusesEverythingElse) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString good = dir.filePath("p.json");
  {
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"a\": \"한글\"}");
  }
  const ReadResult read = text_file::read(good);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.data, "{\"a\": \"한글\"}");

  struct Case {
    const char* what;
    QString path;
    std::int64_t limit;
  };
  std::vector<Case> cases = {
      {"missing", dir.filePath("missing.json"), kMaxTextFileBytes},
      {"folder", dir.path(), kMaxTextFileBytes},
      {"over the limit", good, 5},
  };
#ifdef Q_OS_UNIX
  cases.push_back({"device", "/dev/zero", kMaxTextFileBytes});
  QProcess mkfifo;
  mkfifo.start("mkfifo", {dir.filePath("pipe.json")});
  // mkfifo runs as an outside process, and the test stops if the pipe is not made within five
  // seconds.
  ASSERT_TRUE(mkfifo.waitForFinished(5000) && mkfifo.exitCode() == 0);
  cases.push_back({"pipe (would block for ever)", dir.filePath("pipe.json"), kMaxTextFileBytes});
  ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.json")));
  cases.push_back({"link to a device", dir.filePath("zero.json"), kMaxTextFileBytes});
  // link.json is left out of the refused cases; it is checked separately below and must read as
  // its target.
  ASSERT_TRUE(QFile::link(good, dir.filePath("link.json")));
#endif
  for (const Case& c : cases) {
    const ReadResult r = text_file::read(c.path, c.limit);
    EXPECT_FALSE(r.ok) << c.what;
    // rfind from position 0 can only match at the start, so this asserts the error begins with the
    // path and ": ".
    EXPECT_EQ(r.error.rfind(c.path.toStdString() + ": ", 0), 0u) << c.what << ": " << r.error;
  }
#ifdef Q_OS_UNIX
  EXPECT_TRUE(text_file::read(dir.filePath("link.json")).ok) << "a link to a regular file is that file";
#endif
}

}  // namespace
