// The command line's outputs under a failing disk: in this process, with the storage layer on
// a file system that fails at a chosen step, and as the user runs them, as a child process
// whose files may grow only so far (a disk that fills up), and on a small tmpfs when the
// test may mount one.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "app/cli/cli.h"
#include "app/cli/command_line.h"
#include "core/main_cubit.h"
#include "io/storage/os_file_system.h"
#include "io/storage/storage.h"
#include "support/faulty_file_system.h"
#include "support/run_pinmap.h"

namespace command_faults_test {

// A project with a map and its description beside it, a second map to carry it onto, a route
// file, and an older file at OUT.
struct Site {
  QTemporaryDir dir;
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

  Site() {
    QImage map(200, 100, QImage::Format_Grayscale8);
    map.fill(254);
    EXPECT_TRUE(map.save(path("map.png")));
    EXPECT_TRUE(map.save(path("new.png")));
    EXPECT_TRUE(map.save(path("t.png")));  // the pins' images
    EXPECT_TRUE(map.save(path("a.png")));
    writeText(path("map.yaml"),
              "image: map.png\nresolution: 0.05\norigin: [0.0, 0.0, 0.0]\nnegate: 0\n"
              "occupied_thresh: 0.65\nfree_thresh: 0.196\n");
    writeText(path("new.yaml"),
              "image: new.png\nresolution: 0.05\norigin: [-1.0, 0.0, 0.0]\nnegate: 0\n"
              "occupied_thresh: 0.65\nfree_thresh: 0.196\n");
    writeText(
        path("site.json"),
        QByteArray("{\"uuid\": \"") + kProjectFormatTag +
            "\", \"background\": {\"width\": 200, \"height\": 100, \"image\": \"map.png\"}, "
            "\"mini_map_pin_list\": [{\"image_path\": \"t.png\", \"bound\": {\"x\": 5.0, \"y\": 5.0, \"w\": 40.0, "
            "\"h\": 30.0}, \"angle\": 12.5}], \"contents_pin_list\": [{\"name_list\": [\"회의실\", \"Meeting\", \"\", "
            "\"\"], \"image_path\": \"a.png\", \"service_rank\": \"A\", \"remain_time\": 5, \"bound\": {\"x\": 60.0, "
            "\"y\": 20.0, \"w\": 40.0, \"h\": 30.0}, \"angle\": 0.0}]}");
    // Into the pin and ending there: a walk with nothing to mark.
    writeText(
        path("route.json"),
        "{\"format\": \"pinmap-route\", \"version\": 1, \"routes\": [{\"name\": \"r\", \"kind\": \"drawn\", "
        "\"units\": \"px\", \"speed\": 10.0, \"points\": [{\"x\": 0.0, \"y\": 35.0}, {\"x\": 80.0, \"y\": 35.0}]}]}");
    writeText(path("out.file"), "old bytes of OUT");
  }
};

QStringList listing(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct Command {
  const char* name;
  std::vector<std::string> args;  // PROJECT and OUT stand for the site's files
};

const Command kCommands[] = {
    {"--export-contents", {"--export-contents", "PROJECT", "OUT"}},
    {"--export-mini-map", {"--export-mini-map", "PROJECT", "OUT"}},
    {"--export-names", {"--export-names", "PROJECT", "OUT"}},
    {"--render", {"--render", "PROJECT", "OUT", "--size", "320x200"}},
    {"--remap", {"--remap", "PROJECT", "NEW", "OUT"}},
    {"--simulate --csv", {"--simulate", "PROJECT", "ROUTE", "--csv", "OUT"}},
    {"--simulate --png", {"--simulate", "PROJECT", "ROUTE", "--png", "OUT"}},
};

std::vector<std::string> argsFor(const Command& command, const Site& site) {
  std::vector<std::string> args;
  for (const std::string& a : command.args) {
    if (a == "PROJECT")
      args.push_back(site.path("site.json").toStdString());
    else if (a == "OUT")
      args.push_back(site.path("out.file").toStdString());
    else if (a == "ROUTE")
      args.push_back(site.path("route.json").toStdString());
    else if (a == "NEW")
      args.push_back(site.path("new.yaml").toStdString());
    else
      args.push_back(a);
  }
  return args;
}

TEST(CommandFaults, EveryOutputAtEveryFailedStepAnswersTwoAndKeepsTheOldOut) {
  storage::OsFileSystem os;
  faulty::FaultyFileSystem files(os);
  files.limitWrites(16);  // even the names table takes several writes
  storage::Storage store(files);
  for (const Command& command : kCommands) {
    {
      // Each command works on this site as it is.
      Site site;
      files.heal();
      testing::internal::CaptureStderr();
      const int status = cli::runCommand(cli::parseCommandLine(argsFor(command, site)), store);
      const std::string err = testing::internal::GetCapturedStderr();
      ASSERT_EQ(status, 0) << command.name << ": " << err;
      ASSERT_NE(readAll(site.path("out.file")), "old bytes of OUT") << command.name;
    }
    for (const faulty::FaultCase& fault : faulty::everyFault()) {
      const std::string what = std::string(command.name) + ", " + faulty::describe(fault);
      Site site;
      const QStringList before = listing(site.dir.path());
      files.failAt(fault.step, fault.kind, fault.nth);
      testing::internal::CaptureStderr();
      const int status = cli::runCommand(cli::parseCommandLine(argsFor(command, site)), store);
      const std::string err = testing::internal::GetCapturedStderr();
      ASSERT_TRUE(files.fired()) << what << ": the step was never reached";
      EXPECT_EQ(status, 2) << what;
      EXPECT_EQ(readAll(site.path("out.file")), "old bytes of OUT") << what;
      EXPECT_EQ(listing(site.dir.path()), before) << what << ": a temporary file was left";
      // One line, naming the output.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
      EXPECT_EQ(err.rfind("pinmap: cannot write " + site.path("out.file").toStdString(), 0), 0u) << what << ": " << err;
    }
  }
}

#ifdef Q_OS_UNIX
// The real program on the real disk, in a process whose files may not grow past a few
// kilobytes (the signal that would end it ignored): every write beyond fails as on a full
// disk.
Outcome runLimited(const QStringList& args, const QString& workDir, rlim_t maxFileBytes) {
  QProcess process;
  process.setWorkingDirectory(workDir);
  process.setChildProcessModifier([maxFileBytes] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{maxFileBytes, maxFileBytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  process.start(QStringLiteral(PINMAP_EXECUTABLE), args);
  Outcome outcome;
  if (!process.waitForFinished(60000)) return outcome;
  outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  outcome.err = QString::fromUtf8(process.readAllStandardError());
  return outcome;
}

TEST(CommandFaults, AFileSizeLimitFailsTheExportAndKeepsTheOldOut) {
  Site site;
  // Many pins: the export is far larger than the limit.
  QByteArray pins;
  for (int i = 0; i < 400; ++i)
    pins += QByteArray(i ? ", " : "") +
            "{\"name_list\": [\"이름\", \"\", \"\", \"\"], \"image_path\": \"\", "
            "\"service_rank\": \"A\", \"remain_time\": 5, \"bound\": {\"x\": 1.0, \"y\": 2.0, \"w\": 3.0, \"h\": 4.0}, "
            "\"angle\": 0.0}";
  writeText(site.path("big.json"), QByteArray("{\"uuid\": \"") + kProjectFormatTag +
                                       "\", \"background\": {\"width\": 200, \"height\": 100, \"image\": \"\"}, "
                                       "\"mini_map_pin_list\": [], \"contents_pin_list\": [" +
                                       pins + "]}");
  const QStringList before = listing(site.dir.path());
  const Outcome limited = runLimited({"--export-contents", "big.json", "out.file"}, site.dir.path(), 8192);
  EXPECT_EQ(limited.status, 2) << limited.err.toStdString();
  EXPECT_NE(limited.err.indexOf(QString::fromUtf8(std::strerror(EFBIG))), -1) << limited.err.toStdString();
  EXPECT_EQ(readAll(site.path("out.file")), "old bytes of OUT");
  EXPECT_EQ(listing(site.dir.path()), before);
  // Without the limit the same command writes.
  const Outcome free = runLimited({"--export-contents", "big.json", "out.file"}, site.dir.path(), RLIM_INFINITY);
  EXPECT_EQ(free.status, 0) << free.err.toStdString();
  EXPECT_GT(readAll(site.path("out.file")).size(), 8192);
}

// A real full disk: a tmpfs of 64 KiB filled up. Mounting needs the superuser and a system
// that lets it; the test says so and stops where it cannot.
TEST(CommandFaults, AFullTmpfsFailsTheExportAndKeepsTheOldOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs the superuser";
  Site site;
  QTemporaryDir mountPoint;
  ASSERT_TRUE(mountPoint.isValid());
  const QByteArray where = QFile::encodeName(mountPoint.path());
  if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "this system does not let the test mount a tmpfs: " << std::strerror(errno);
  const QString out = QDir(mountPoint.path()).filePath("out.json");
  writeText(out, "old bytes of OUT");
  {
    // The rest of the disk is filled.
    QFile filler(QDir(mountPoint.path()).filePath("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  const Outcome full = runPinmap({"--export-contents", site.path("site.json"), out}, site.dir.path());
  const QByteArray after = readAll(out);
  const QStringList left = listing(mountPoint.path());
  ::umount(where.constData());
  EXPECT_EQ(full.status, 2) << full.err.toStdString();
  EXPECT_NE(full.err.indexOf(QString::fromUtf8("디스크에 남은 공간이 없습니다")), -1) << full.err.toStdString();
  EXPECT_EQ(after, "old bytes of OUT");
  EXPECT_EQ(left, QStringList({"filler", "out.json"}));
}
#endif

}  // namespace command_faults_test
