// The command line as a user meets it: the built program run as a child process, with no
// display, its exit status, what it prints and the files it leaves.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_painter.h"
#include "core/main_cubit.h"
#include "core/names_table/names_table.h"
#include "io/storage/storage.h"
#include "support/run_pinmap.h"
#include "ui/main_widget.h"
#include "ui/names_table/names_table_commands.h"
#include "ui/qt_host.h"
#include "ui/top_widget/top_widget.h"

namespace command_line_test {

// Builds a QString from UTF-8 bytes, so the Korean file names and the expected Korean output lines
// below compare as text with what the program prints.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Fill colour of map.png; the render test reads one reference pixel near the background's middle
// and expects exactly this colour, which shows the background image was loaded and painted.
const QColor kMapColor(10, 120, 200);

// A project with a background image, a turned mini-map pin with its own image, and two
// contents pins (Korean names, a width that rounds) away from the map's centre.
QByteArray projectText(const char* backgroundImage, const char* tileImage) {
  // Both image paths go into the text exactly as given and are relative to the project file's
  // folder; SetUp passes names that exist, names that do not, or an empty tile path.
  return QByteArray("{\n  \"uuid\": \"") + kProjectFormatTag + "\",\n" +
         "  \"background\": {\"width\": 400, \"height\": 300, \"image\": \"" + backgroundImage + "\"},\n" +
         "  \"mini_map_pin_list\": [{\"image_path\": \"" + tileImage +
         "\", \"bound\": {\"x\": 20.0, \"y\": 30.0, \"w\": 80.0, \"h\": 60.0}, \"angle\": 15.0}],\n"
         "  \"contents_pin_list\": [\n"
         "    {\"name_list\": [\"입구\", \"Entrance\", \"\", \"\"], \"image_path\": \"\", \"service_rank\": \"B\",\n"
         "     \"remain_time\": 7, \"bound\": {\"x\": 250.0, \"y\": 40.0, \"w\": 100.004, \"h\": 50.0}, \"angle\": 30.0},\n"
         "    {\"name_list\": [\"안내\", \"\", \"\", \"\"], \"image_path\": \"\", \"service_rank\": \"A\",\n"
         "     \"remain_time\": 5, \"bound\": {\"x\": 260.0, \"y\": 200.0, \"w\": 80.0, \"h\": 60.0}, \"angle\": 0.0}\n"
         "  ]\n}";
}

// Every test gets a fresh temporary folder filled by SetUp, so files that one test writes or
// refuses to write never reach another test.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp stops the fixture, and the test body then does not run, so no
    // test works on a half-built folder.
    ASSERT_TRUE(dir.isValid());
    // Same 400 x 300 as the width and height that projectText declares for the background.
    QImage map(400, 300, QImage::Format_RGB32);
    map.fill(kMapColor);
    ASSERT_TRUE(map.save(path("map.png")));
    // The tile sits in a subfolder, so its relative path "tiles/tile.png" must be resolved from
    // the project's folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath("tiles"));
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(QColor(200, 40, 40));
    ASSERT_TRUE(tile.save(path("tiles/tile.png")));
    writeText(path("good.json"), projectText("map.png", "tiles/tile.png"));
    // A name the Windows ANSI code page of most systems cannot spell.
    writeText(path(u("현장 지도.json")), projectText("map.png", "tiles/tile.png"));
    // Names image files that are never created: --check reports both, and --render warns about
    // both and still writes a picture.
    writeText(path("missing-images.json"), projectText("nothere.png", "tiles/gone.png"));
    // The text is built the same way as a good project and then only the format tag is swapped, so
    // a failed read can only come from the tag.
    writeText(path("wrong-tag.json"), QByteArray(projectText("map.png", "")).replace(kProjectFormatTag, "d90b1cd6"));
    // JSON cut off after its first key, so parsing fails before any project content is seen.
    writeText(path("not-json.json"), "{\"uuid\": ");
    // The tag is right, the content is not: a bound written as a whole number.
    writeText(path("bad-content.json"), QByteArray(projectText("map.png", "")).replace("\"x\": 20.0", "\"x\": 20"));
    // A plain file; output paths such as "a-file/out.json" then ask for a folder that is really a
    // file.
    writeText(path("a-file"), "not a folder");
    // Named like a PNG but holding text, so problems.json gets image-unreadable for it rather than
    // image-missing.
    writeText(path("tiles/not-an-image.png"), "text, not an image");
    // A second pin with the first one's name, over it, with no time to show.
    writeText(path("problems.json"),
              QByteArray("{\"uuid\": \"") + kProjectFormatTag +
                  "\", \"background\": {\"width\": 400, \"height\": 300, \"image\": \"map.png\"},"
                  " \"mini_map_pin_list\": [{\"image_path\": \"tiles/not-an-image.png\","
                  " \"bound\": {\"x\": 300.0, \"y\": 200.0, \"w\": 50.0, \"h\": 50.0}, \"angle\": 0.0}],"
                  " \"contents_pin_list\": ["
                  "{\"name_list\": [\"입구\"], \"image_path\": \"\", \"service_rank\": \"A\", \"remain_time\": 5,"
                  " \"bound\": {\"x\": 10.0, \"y\": 10.0, \"w\": 50.0, \"h\": 50.0}, \"angle\": 0.0},"
                  "{\"name_list\": [\"입구\"], \"image_path\": \"\", \"service_rank\": \"A\", \"remain_time\": 0,"
                  " \"bound\": {\"x\": 30.0, \"y\": 30.0, \"w\": 50.0, \"h\": 50.0}, \"angle\": 0.0}]}");
    // A folder with a project's name serves two roles: a project that cannot be read, and an
    // output that cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkpath("a-folder.json"));
  }

  // Joins a relative name onto the temporary folder; the names of the files SetUp writes are the
  // same relative names the tests pass to the program.
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  // Hands the temporary folder to runPinmap, so relative project and output names in args refer to
  // the files SetUp made there.
  Outcome run(const QStringList& args) const { return runPinmap(args, dir.path()); }

  QTemporaryDir dir;
};

// Every command and every way of misusing it: exit status, what goes to which stream, and
// whether OUT (which holds "old" before each run) was written or left alone.
TEST_F(CommandLineTest, CommandsAnswerWithStatusOutputAndFiles) {
  // Says what the loop expects in "out" after a run: untouched means it still holds "old", json
  // means it starts like a pretty-printed array of objects, png means it decodes to 64 x 48.
  enum class OutFile { untouched, json, png };
  // The storage layer's words for a missing file, once: the line names the path only once.
  const std::string absent = QDir::toNativeSeparators(path("no-such.json")).toStdString();
  const ReadResult missing = storage::osStorage().read(absent);
  ASSERT_FALSE(missing.ok);
  ASSERT_EQ(missing.error.rfind(absent + ": ", 0), 0u) << missing.error;
  // Drops the path and the ": " after it. For example, "<absent>: 파일이나…" leaves only the message
  // text, so the CLI's expected line can be built with the short name "no-such.json" whatever the
  // platform's wording is.
  const QString noSuchFile = QString::fromStdString(missing.error.substr(absent.size() + 2));
  ASSERT_TRUE(noSuchFile.startsWith(QString::fromUtf8("파일이나 폴더가 없습니다."))) << missing.error;
  // out and err are predicates, so a case can demand an exact line, a prefix, or just one line.
  // &QString::isEmpty converts to std::function because a member pointer can be called with a
  // const QString&.
  const struct {
    QStringList args;
    int status;
    std::function<bool(const QString&)> out;
    std::function<bool(const QString&)> err;
    OutFile outFile;
  } cases[] = {
      {{"--version"},
       0,
       [](const QString& o) { return o == "pinmap " PINMAP_VERSION "\n"; },
       [](const QString& e) { return e.isEmpty(); },
       OutFile::untouched},
      {{"--help"},
       0,
       [](const QString& o) {
         // Only two usage lines are checked, which ties the help text to the option syntax that
         // the cases below use.
         return o.contains("--render PROJECT OUT.png [--size WxH] [--grid] [--selection N,M]") &&
                o.contains("--export-mini-map PROJECT OUT");
       },
       [](const QString& e) { return e.isEmpty(); },
       OutFile::untouched},
      {{"--check", "good.json"},
       0,
       [](const QString& o) { return o == u("검사 결과: 문제 없음\n"); },
       &QString::isEmpty,
       OutFile::untouched},
      {{"--check", u("현장 지도.json")},
       0,
       [](const QString& o) { return o == u("검사 결과: 문제 없음\n"); },
       &QString::isEmpty,
       OutFile::untouched},
      {{"--check", "missing-images.json"},
       1,
       [](const QString& o) {
         // Status 1 with every problem on standard output, the background first and then the
         // mini-map pin, followed by the count line; standard error stays empty.
         return o == u("background-image-missing: 배경: 배경 이미지 파일이 없습니다. ('nothere.png')\n"
                       "image-missing: 미니맵 1: 이미지 파일이 없습니다. ('tiles/gone.png')\n"
                       "검사 결과: 문제 2건\n");
       },
       &QString::isEmpty,
       OutFile::untouched},
      {{"--check", "problems.json"},
       1,
       [](const QString& o) {
         // Four problems in the order printed: the unreadable tile, then the second pin's
         // duplicate name, its overlap with pin 1 and its zero remain_time.
         return o == u("image-unreadable: 미니맵 1: 이미지 파일을 읽을 수 없습니다. ('tiles/not-an-image.png')\n"
                       "name-duplicate: 콘텐츠 2 '입구': 이름이 중복됩니다. (콘텐츠 1)\n"
                       "overlap: 콘텐츠 2 '입구': 다른 콘텐츠와 겹칩니다. (콘텐츠 1 '입구')\n"
                       "remain-time-not-positive: 콘텐츠 2 '입구': 활성화 시간이 0초 이하입니다.\n"
                       "검사 결과: 문제 4건\n");
       },
       &QString::isEmpty,
       OutFile::untouched},
      {{"--export-contents", "good.json", "out"}, 0, &QString::isEmpty, &QString::isEmpty, OutFile::json},
      {{"--export-mini-map", "--", "good.json", "out"}, 0, &QString::isEmpty, &QString::isEmpty, OutFile::json},
      {{"--render", "good.json", "out", "--size=64x48", "--grid", "--selection", "2,m1"},
       0,
       &QString::isEmpty,
       &QString::isEmpty,
       OutFile::png},
      // The picture is made without the images it cannot read, and says which.
      {{"--render", "missing-images.json", "out", "--size", "64x48"},
       0,
       &QString::isEmpty,
       [](const QString& e) {
         // Status stays 0: each image that cannot be read gives one warning line on standard
         // error, in the order the project lists them, and the PNG is still written.
         return e ==
                "pinmap: warning: cannot read image nothere.png\npinmap: warning: cannot read image tiles/gone.png\n";
       },
       OutFile::png},

      // Projects that cannot be read: one line, nothing written.
      {{"--export-contents", "no-such.json", "out"},
       2,
       &QString::isEmpty,
       [&](const QString& e) { return e == "pinmap: cannot read no-such.json: " + noSuchFile + "\n"; },
       OutFile::untouched},
      {{"--check", "no-such.json"},
       2,
       &QString::isEmpty,
       [&](const QString& e) { return e == "pinmap: cannot read no-such.json: " + noSuchFile + "\n"; },
       OutFile::untouched},
      {{"--export-mini-map", "wrong-tag.json", "out"},
       2,
       &QString::isEmpty,
       [](const QString& e) {
         // The whole message is fixed here, including the file name repeated inside the
         // parentheses, not just a prefix.
         return e == u("pinmap: cannot read wrong-tag.json: error: unknown format ('wrong-tag.json': pinmap 프로젝트 "
                       "파일이 아닙니다.)\n");
       },
       OutFile::untouched},
      {{"--render", "not-json.json", "out"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: cannot read not-json.json: ") && e.count('\n') == 1; },
       OutFile::untouched},
      {{"--export-contents", "bad-content.json", "out"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: cannot read bad-content.json: ") && e.count('\n') == 1; },
       OutFile::untouched},
      {{"--render", "a-folder.json", "out"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: cannot read a-folder.json: ") && e.count('\n') == 1; },
       OutFile::untouched},
      {{"--render", "good.json", "out", "--selection", "3"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e == "pinmap: no pin 3 in good.json\n"; },
       OutFile::untouched},
      {{"--render", "good.json", "out", "--selection", "m2"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e == "pinmap: no pin m2 in good.json\n"; },
       OutFile::untouched},

      // Wrong usage: what was wrong, then the usage, on the standard error.
      {{"--frobnicate"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: unknown option --frobnicate\n사용법: pinmap"); },
       OutFile::untouched},
      {{"--export-contents", "good.json"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: missing argument for --export-contents\n사용법:"); },
       OutFile::untouched},
      {{"--export-contents", "good.json", "out", "extra"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: too many arguments\n사용법:"); },
       OutFile::untouched},
      {{"good.json", "other.json"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: too many arguments\n사용법:"); },
       OutFile::untouched},
      {{"--render", "good.json", "--export-contents", "out"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.contains("only one of --render and --export-contents"); },
       OutFile::untouched},
      {{"--export-contents", "good.json", "out", "--grid"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.contains("go with --render only"); },
       OutFile::untouched},
      {{"--render", "good.json", "out", "--size", "0x48"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: invalid value for --size: 0x48\n"); },
       OutFile::untouched},
      {{"--render", "good.json", "out", "--size"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: option --size needs a value\n"); },
       OutFile::untouched},
      {{"--render", "good.json", "out", "--selection", "1,,2"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: invalid value for --selection: 1,,2\n"); },
       OutFile::untouched},
      {{"--version=2"},
       2,
       &QString::isEmpty,
       [](const QString& e) { return e.startsWith("pinmap: option --version takes no value\n"); },
       OutFile::untouched},
  };
  // The cases share one folder and one "out" file, so each one has to reset that file before it
  // runs.
  for (const auto& c : cases) {
    const std::string name = c.args.join(' ').toStdString();
    // Writing "old" before every run lets "untouched" catch any write, and keeps a json or png
    // case from passing on a file that an earlier case left behind.
    writeText(path("out"), "old");
    const Outcome outcome = run(c.args);
    // On a wrong status the failure message also prints the program's stderr, which usually gives
    // the reason.
    EXPECT_EQ(outcome.status, c.status) << name << "\n" << outcome.err.toStdString();
    EXPECT_TRUE(c.out(outcome.out)) << name << "\nstdout: " << outcome.out.toStdString();
    EXPECT_TRUE(c.err(outcome.err)) << name << "\nstderr: " << outcome.err.toStdString();
    const QByteArray written = readAll(path("out"));
    switch (c.outFile) {
      case OutFile::untouched: EXPECT_EQ(written, "old") << name; break;
      // Checks only the opening "[", newline, two spaces, "{", the shape of a pretty-printed
      // top-level array, not the exported content.
      case OutFile::json: EXPECT_TRUE(written.startsWith("[\n  {\n")) << name << "\n" << written.toStdString(); break;
      case OutFile::png: {
        // Decoding as PNG and checking the size shows that both spellings of the size option,
        // "--size=64x48" and "--size 64x48", took effect.
        const QImage image = QImage::fromData(written, "png");
        EXPECT_EQ(image.size(), QSize(64, 48)) << name;
        break;
      }
    }
  }
}

// A write that cannot happen is a failure with one line, and the file there stays as it was.
TEST_F(CommandLineTest, UnwritableOutIsReportedAndLeavesNothingBehind) {
  writeText(path("kept.json"), "old");
  // The outputs lie inside a plain file, inside a folder that does not exist, or are themselves an
  // existing folder; the expected error line repeats each one as it was passed.
  const struct {
    QStringList args;
    QString out;
  } cases[] = {
      {{"--export-contents", "good.json", "a-file/out.json"}, "a-file/out.json"},
      {{"--export-mini-map", "good.json", "no-folder/out.json"}, "no-folder/out.json"},
      {{"--render", "good.json", "a-file/out.png", "--size", "8x8"}, "a-file/out.png"},
      {{"--export-contents", "good.json", "a-folder.json"}, "a-folder.json"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.args);
    // Status 2 for every case, like an unreadable project.
    EXPECT_EQ(outcome.status, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(outcome.err.startsWith("pinmap: cannot write " + c.out + ": ") && outcome.err.count('\n') == 1)
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.isEmpty());
  }
  // The folder used as an output must still be empty afterwards, so nothing was written inside it
  // under another name.
  EXPECT_EQ(QDir(path("a-folder.json")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  // Looks in the temporary folder's top level for files matching *.tmp or hidden files, and
  // expects none after all the failed writes.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.tmp", ".*"}, QDir::Files | QDir::Hidden), QStringList())
      << "no temporary file left behind";
}

// An output named like the project it is made from, however spelled, would replace the
// project: refused with one line, the project left byte for byte.
TEST_F(CommandLineTest, OutputsAimedAtTheProjectAreRefused) {
  // The project's bytes before any run; every refused run is compared against them.
  const QByteArray project = readAll(path("good.json"));
#ifdef Q_OS_UNIX
  // On Unix a symbolic link gives one more name for the same project file; QFile::link creates
  // such a link there.
  ASSERT_TRUE(QFile::link(path("good.json"), path("link.json")));
#endif
  // The same file spelled four ways: bare, with "./", through "tiles/..", and as an absolute path.
  QStringList outs = {"good.json", "./good.json", "tiles/../good.json", path("good.json")};
#ifdef Q_OS_UNIX
  outs << "link.json";
#endif
  for (const QString& out : outs) {
    // Every command that writes OUT is tried, --render and --export-names included, so each
    // command has to refuse an output that is the project.
    for (const char* command : {"--export-contents", "--export-mini-map", "--render", "--export-names"}) {
      const Outcome outcome = run({command, "good.json", out});
      EXPECT_EQ(outcome.status, 2) << command << " " << out.toStdString();
      // The error line repeats OUT exactly as the user spelled it, not a resolved path.
      EXPECT_TRUE(outcome.err.startsWith("pinmap: will not write " + out + ": ") && outcome.err.count('\n') == 1)
          << outcome.err.toStdString();
      EXPECT_EQ(readAll(path("good.json")), project) << command << " " << out.toStdString();
    }
  }
}

// Only regular files are read as projects, and only up to a size: a device or a pipe would
// never end or block for ever.
TEST_F(CommandLineTest, ProjectsThatAreNoRegularFilesAreRefusedAtOnce) {
  QStringList projects = {"a-folder.json"};
#ifdef Q_OS_UNIX
  // /dev/zero never ends, so reading it would not stop unless the program refuses it before
  // reading.
  projects << "/dev/zero";
  // mkfifo is run as an external program and given 5 seconds; a pipe with no writer would block a
  // reader.
  QProcess mkfifo;
  mkfifo.start("mkfifo", {path("pipe.json")});
  ASSERT_TRUE(mkfifo.waitForFinished(5000) && mkfifo.exitCode() == 0);
  projects << "pipe.json";
  // Sparse: larger than any project without taking the disk space.
  QFile huge(path("huge.json"));
  // One byte over kMaxTextFileBytes, the smallest size that has to be refused.
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(kMaxTextFileBytes + 1));
  huge.close();
  projects << "huge.json";
#endif
  // Each non-regular project is tried with a command that only reads and with one that would
  // write.
  for (const QString& project : projects) {
    for (const QStringList& args :
         {QStringList{"--check", project}, QStringList{"--export-contents", project, "out"}}) {
      const Outcome outcome = run(args);
      EXPECT_EQ(outcome.status, 2) << args.join(' ').toStdString();
      EXPECT_TRUE(outcome.err.startsWith("pinmap: cannot read " + project + ": ") && outcome.err.count('\n') == 1)
          << outcome.err.toStdString();
      // "out" is never created in this test, so its absence shows that no refused read produced an
      // output.
      EXPECT_FALSE(QFile::exists(path("out")));
    }
  }
}

// The window's host with its file dialogs answered: the menu commands run exactly as they
// do for the operator, reading and writing through the real file layer.
class AnsweringHost : public QtHost {
 public:
  // Returned as-is by the open dialog, so a menu command receives this path as if the operator had
  // picked it.
  std::optional<std::string> openAnswer;
  std::optional<std::string> saveAnswer;
  // Text of each error dialog, collected instead of shown; the tests require it to be empty after
  // a successful command.
  std::vector<std::string> errors;
  // Ignores the title, filters and suggested name, and returns the preset answer.
  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&, const std::string&,
                                             const std::string&) override {
    return saveAnswer;
  }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return openAnswer;
  }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
};

// A void helper, because gtest's ASSERT macros can only return from a void function; a failed
// ASSERT ends only this helper, and the caller's next check catches the result.
void chooseMenuEntry(TopWidget& bar, const QString& text) {
  QTest::mouseClick(bar.menuButton(), Qt::LeftButton);
  QMenu* menu = bar.menu();
  ASSERT_NE(menu, nullptr);
  QAction* found = nullptr;
  // Needs an exact text match; if several actions match, the last one is used.
  for (QAction* action : menu->actions())
    if (action->text() == text) found = action;
  ASSERT_NE(found, nullptr) << text.toStdString();
  found->trigger();
  menu->close();
  QTest::qWait(20);  // the command starts once the menu has closed
}

// For each export, the window's menu command writes menu.json, the CLI writes cli.json from the
// same project, and the two must match byte for byte.
TEST_F(CommandLineTest, ExportsAreTheMenuCommandsFilesByteForByte) {
  const struct {
    const char* entry;
    const char* option;
  } cases[] = {{"내보내기 (콘텐츠)", "--export-contents"}, {"내보내기 (미니맵)", "--export-mini-map"}};
  for (const auto& c : cases) {
    // Host, cubit and window are built again for each case, so nothing loaded or exported in one
    // case can carry into the next.
    AnsweringHost host;
    MainCubit cubit(&host);
    MainWidget window(cubit);
    window.show();
    TopWidget& bar = *window.topWidget();
    // Must be set before choosing the load entry, because the command reads the answer from the
    // open dialog.
    host.openAnswer = path("good.json").toStdString();
    chooseMenuEntry(bar, u("불러오기"));
    // Both contents pins are there, which shows the menu actually loaded good.json.
    ASSERT_EQ(cubit.state().contentsPinList->size(), 2u);
    host.saveAnswer = path("menu.json").toStdString();
    chooseMenuEntry(bar, u(c.entry));
    ASSERT_TRUE(host.errors.empty());

    const Outcome outcome = run({c.option, "good.json", "cli.json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    const QByteArray menuFile = readAll(path("menu.json"));
    // Stops the comparison from passing when both reads come back empty.
    ASSERT_FALSE(menuFile.isEmpty()) << c.entry;
    EXPECT_EQ(readAll(path("cli.json")), menuFile) << c.entry;
  }
}

// The canvas painter itself, for the view the picture claims to show: the whole
// background fitted into a canvas of that size, images loaded.
struct Frame {
  // Reference picture painted in this process.
  QImage image;
  // Fitted mapping from logical to device coordinates, kept so the test can find where a project
  // point lands in the picture.
  Maper maper;
};
// Loads the project into a cubit with no host, builds the painter's objects and selection, waits
// for both images, fits the background into size and paints onto white.
Frame paintedByTheCanvas(const QString& project, QSize size, bool grid, const std::vector<int>& contents,
                         const std::vector<int>& miniMaps) {
  MainCubit cubit;
  QFile file(project);
  // Returns an empty Frame if the project cannot be opened; the later size assertion then fails.
  if (!file.open(QIODevice::ReadOnly)) return {};
  cubit.recover(project.toStdString(), file.readAll().toStdString());
  ObjList objList;
  // Mini-map objects go in before contents objects, all wrapping the cubit's own pins.
  for (const MiniMapPinPtr& pin : *cubit.state().miniMapPinList) objList.push_back(std::make_shared<MiniMapObj>(pin));
  for (const ContentsPinPtr& pin : *cubit.state().contentsPinList)
    objList.push_back(std::make_shared<ContentsObj>(pin));
  // Indices are zero-based: the CLI's "--selection 2,m1" becomes contents {1} and miniMaps {0}.
  PinList selection;
  for (int i : miniMaps) selection.push_back((*cubit.state().miniMapPinList)[i]);
  for (int i : contents) selection.push_back((*cubit.state().contentsPinList)[i]);

  CenterResource resource;
  resource.setDir(cubit.filePath());
  const std::vector<std::string> images = {cubit.state().background->image,
                                           (*cubit.state().miniMapPinList)[0]->imagePath};
  for (const std::string& image : images) resource.getImage(image);
  // Waits in 10 ms steps, up to 500 steps (about 5 seconds), until both images are cached, so the
  // reference is not painted without them.
  for (int i = 0; i < 500 && !(resource.isCached(images[0]) && resource.isCached(images[1])); ++i) QTest::qWait(10);

  Maper maper;
  // The view is the output size, and fit takes in the whole background rectangle from (0, 0) to
  // its declared width and height.
  maper.viewSize = {double(size.width()), double(size.height())};
  maper.fit(Rect{0, 0, double(cubit.state().background->width), double(cubit.state().background->height)});
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter canvas(&image);
  ObjPainter(resource, cubit.state().background, objList, selection, maper, nullptr, nullptr, true, grid)
      .paint(canvas, QSizeF(size));
  // Ends the painter so that all painting is finished before the image is copied into the Frame.
  canvas.end();
  return {image, maper};
}

TEST_F(CommandLineTest, RenderIsWhatThePainterPaintsForTheFittedView) {
  const struct {
    QStringList options;
    QSize size;
    bool grid;
    std::vector<int> contents;
    std::vector<int> miniMaps;
  } cases[] = {
      {{}, {1920, 1080}, false, {}, {}},
      {{"--size", "640x400", "--grid", "--selection", "2,m1"}, {640, 400}, true, {1}, {0}},
  };
  for (const auto& c : cases) {
    // The first case passes no options, so the expected 1920 x 1080 is the size the program uses
    // when no size is given.
    const Outcome outcome = run(QStringList{"--render", "good.json", "out.png"} + c.options);
    ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
    // Converted to RGB32, the reference's format, so the equality below compares pixels of the
    // same kind.
    const QImage rendered = QImage(path("out.png")).convertToFormat(QImage::Format_RGB32);
    const Frame frame = paintedByTheCanvas(path("good.json"), c.size, c.grid, c.contents, c.miniMaps);
    const QImage& expected = frame.image;
    ASSERT_EQ(rendered.size(), c.size);
    // The reference really shows the map (the loaded image near the centre, off the grid)...
    const Point mapPoint = frame.maper.lpToDp({205.0, 155.0});
    EXPECT_EQ(expected.pixelColor(int(mapPoint.x), int(mapPoint.y)), kMapColor);
    // ...and the selection in red where one was asked for.
    bool hasRed = false;
    // Looks for one exact colour, qRgb(255, 82, 82); the second case also selects a mini-map pin,
    // but only the contents selection decides whether red is expected.
    for (int y = 0; y < expected.height() && !hasRed; ++y)
      for (int x = 0; x < expected.width() && !hasRed; ++x) hasRed = expected.pixel(x, y) == qRgb(255, 82, 82);
    EXPECT_EQ(hasRed, !c.contents.empty());
    // After the checks on the reference itself, the whole program output must equal it pixel for
    // pixel.
    EXPECT_TRUE(rendered == expected) << c.options.join(' ').toStdString();
  }
}

// The names table: the window's "이름표 내보내기" and --export-names write the same bytes; the
// project itself is never the output, however OUT names it.
TEST_F(CommandLineTest, ExportNamesIsTheWindowsTableAndNeverTheProject) {
  AnsweringHost host;
  MainCubit cubit(&host);
  host.openAnswer = path("good.json").toStdString();
  // load takes the path from the host's openAnswer, just as exportNames below takes its output
  // from saveAnswer.
  cubit.load();
  ASSERT_EQ(cubit.state().contentsPinList->size(), 2u);
  host.saveAnswer = path("window.csv").toStdString();
  names_table_commands::exportNames(cubit);
  ASSERT_TRUE(host.errors.empty());
  const QByteArray windowFile = readAll(path("window.csv"));
  // A UTF-8 byte-order mark, then the header's first columns.
  EXPECT_TRUE(
      windowFile.startsWith("\xEF\xBB\xBF"
                            "번호,name,"));
  // The last row belongs to the second contents pin: number 2, its one name, three empty names,
  // rank A, time 5, then its key, with CRLF line ends.
  const std::string key = names_table::pinKey(*(*cubit.state().contentsPinList)[1]);
  EXPECT_TRUE(windowFile.endsWith(QByteArray::fromStdString("\r\n2,안내,,,,A,5," + key + "\r\n")));

  const Outcome outcome = run({"--export-names", "good.json", "cli.csv"});
  ASSERT_EQ(outcome.status, 0) << outcome.err.toStdString();
  // The CLI must produce the window's file exactly, byte-order mark and line ends included.
  EXPECT_EQ(readAll(path("cli.csv")), windowFile);

  // OUT is the project, spelled another way: refused, the project untouched; the same in the
  // window.
  const QByteArray project = readAll(path("good.json"));
  // "sub" is created so that "sub/../good.json" goes through a folder that exists.
  ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
  const Outcome same = run({"--export-names", "good.json", "sub/../good.json"});
  EXPECT_EQ(same.status, 2);
  // Beyond the prefix, the reason is fixed here: the output is the project file.
  EXPECT_TRUE(same.err.startsWith("pinmap: will not write sub/../good.json: it is the project file"))
      << same.err.toStdString();
  EXPECT_EQ(readAll(path("good.json")), project);
  // The window gets the same spelling; it must refuse with one error dialog and leave the project
  // unchanged.
  host.saveAnswer = path("sub/../good.json").toStdString();
  names_table_commands::exportNames(cubit);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(readAll(path("good.json")), project);

  // A project that cannot be read writes nothing.
  const Outcome unreadable = run({"--export-names", "not-json.json", "never.csv"});
  // An unreadable project gives status 2, and the CSV file must not be created at all.
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_FALSE(QFile::exists(path("never.csv")));
}

}  // namespace command_line_test
