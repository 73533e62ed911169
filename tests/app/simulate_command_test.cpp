// pinmap --simulate as a user runs it: a straight corridor walked over a few pins on a map of
// 0.05 m per pixel, worked out by hand; what it prints, its exit status, the table and the
// picture it writes, and the files it will not write over.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

#include "app/cli/system_fonts.h"
#include "canvas/route/timeline_picture.h"
#include "core/project_io/project_file.h"
#include "core/route/map_path.h"
#include "core/route/route_walk.h"
#include "support/run_pinmap.h"

namespace simulate_command_test {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// One contents pin of the project file: a name, a rectangle in map pixels, a remain time.
QByteArray pinJson(const char* name, int x, int y, int w, int h, int remain) {
  return QByteArray("{\"name_list\": [\"") + name + "\", \"\", \"\", \"\"], \"image_path\": \"\", " +
         "\"service_rank\": \"A\", \"remain_time\": " + QByteArray::number(remain) +
         ", \"bound\": {\"x\": " + QByteArray::number(x) + ".0, \"y\": " + QByteArray::number(y) +
         ".0, \"w\": " + QByteArray::number(w) + ".0, \"h\": " + QByteArray::number(h) + ".0}, \"angle\": 0.0}";
}

QByteArray projectJson(const char* image, const QList<QByteArray>& pins) {
  return QByteArray("{\"uuid\": \"") + kProjectFormatTag +
         "\", \"background\": {\"width\": 1000, \"height\": 1000, \"image\": \"" + image +
         "\"}, \"mini_map_pin_list\": [], \"contents_pin_list\": [" + pins.join(", ") + "]}";
}

// The map: 1000 x 1000 pixels of 0.05 m, its bottom-left pixel at (-10 m, -5 m). Pixel row
// 500 is y = 20 m; pixel column x is -10 + x / 20 m. The corridor runs along row 500 from
// x = 0 to x = 1000 (-10 m to 40 m) at 1 m/s: column x is passed at x / 20 seconds, 50 s in all.
//   1 입구: columns 100-140, 5 s: in 5-7 s, plays to 10 (left early)
//   2 로비: columns 300-400, 25 s: in 15-20 s, plays to 40 (left early, over 3's content)
//   3 계단: columns 700-720, 1 s: in 35-36 s, plays to 36 (over 2's content)
//   4 창고: below the corridor, never reached
// "clean.json" has only 2 (for 3 s: plays to 18) and 3: nothing wrong.
class SimulateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QImage map(1000, 1000, QImage::Format_Grayscale8);
    map.fill(254);
    ASSERT_TRUE(map.save(path("map.png")));
    ASSERT_TRUE(map.save(path("plain.png")));
    writeText(path("map.yaml"), "image: map.png\nresolution: 0.05\norigin: [-10.0, -5.0, 0.0]\n");
    writeText(path("site.json"),
              projectJson("map.png", {pinJson("입구", 100, 480, 40, 40, 5), pinJson("로비", 300, 450, 100, 100, 25),
                                      pinJson("계단", 700, 490, 20, 110, 1), pinJson("창고", 500, 600, 100, 100, 5)}));
    writeText(path("clean.json"),
              projectJson("map.png", {pinJson("로비", 300, 450, 100, 100, 3), pinJson("계단", 700, 490, 20, 110, 1)}));
    // The same pins on an image without a description: metres cannot be placed there.
    writeText(path("no-meta.json"), projectJson("plain.png", {pinJson("로비", 300, 450, 100, 100, 3)}));
    writeText(path("route.json"),
              "{\"format\": \"pinmap-route\", \"version\": 1, \"routes\": [{\"name\": \"복도\", \"kind\": "
              "\"drawn\", \"units\": \"m\", \"speed\": 1.0, \"points\": [{\"x\": -10.0, \"y\": 20.0}, "
              "{\"x\": 40.0, \"y\": 20.0}]}]}");
    // The corridor and a short walk that reaches nothing: every pin is reached by one route.
    writeText(path("two.json"),
              "{\"format\": \"pinmap-route\", \"version\": 1, \"routes\": [{\"name\": \"복도\", \"kind\": "
              "\"drawn\", \"units\": \"m\", \"speed\": 1.0, \"points\": [{\"x\": -10.0, \"y\": 20.0}, "
              "{\"x\": 40.0, \"y\": 20.0}]}, {\"name\": \"입구만\", \"kind\": \"drawn\", \"units\": \"m\", "
              "\"speed\": 1.0, \"points\": [{\"x\": -10.0, \"y\": 20.0}, {\"x\": -9.0, \"y\": 20.0}]}]}");
    // Drawn in map pixels: a speed in metres a second needs the map's scale.
    writeText(path("px.json"),
              "{\"format\": \"pinmap-route\", \"version\": 1, \"routes\": [{\"name\": \"p\", \"kind\": "
              "\"drawn\", \"units\": \"px\", \"speed\": 20.0, \"points\": [{\"x\": 0.0, \"y\": 500.0}, "
              "{\"x\": 1000.0, \"y\": 500.0}]}]}");
    // The corridor recorded: the same walk as TUM.
    writeText(path("run.tum"), "# t x y z qx qy qz qw\n0 -10 20 0 0 0 0 1\n50 40 20 0 0 0 0 1\n");
    // Into pin 1 and out, back in while its content plays, out again: columns 80 and 120.
    writeText(path("back.csv"), "t,x,y\n0,-6,20\n2,-4,20\n4,-6,20\n6,-4,20\n8,-6,20\n");
    writeText(path("broken.json"), "{\"format\": \"pinmap-route\", \"version\": 1, \"routes\": [");
    writeText(path("empty.json"), "{\"format\": \"pinmap-route\", \"version\": 1, \"routes\": []}");
  }

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  Outcome run(const QStringList& args) const { return runPinmap(args, dir.path()); }

  QTemporaryDir dir;
};

TEST_F(SimulateCommandTest, TimelineSummaryAndExitStatus) {
  const QString corridor =
      u("콘텐츠 1 '입구': 들어감 5.000초, 나옴 7.000초, 재생 끝 10.000초: 짧게 머묾\n"
        "콘텐츠 2 '로비': 들어감 15.000초, 나옴 20.000초, 재생 끝 40.000초: 짧게 머묾, 동시 재생 (콘텐츠 3)\n"
        "콘텐츠 3 '계단': 들어감 35.000초, 나옴 36.000초, 재생 끝 36.000초: 동시 재생 (콘텐츠 2)\n"
        "경로 '복도' 50.0초: 콘텐츠 4개 중 3개 도달, 짧게 머묾 2개, 동시 재생 2개, 재진입 0개, 도달하지 않음 1개\n"
        "도달하지 않음: 콘텐츠 4 '창고'\n");
  const QString clean =
      u("콘텐츠 1 '로비': 들어감 15.000초, 나옴 20.000초, 재생 끝 18.000초\n"
        "콘텐츠 2 '계단': 들어감 35.000초, 나옴 36.000초, 재생 끝 36.000초\n");
  const struct {
    QStringList args;
    int status;
    QString out;
  } cases[] = {
      {{"--simulate", "site.json", "route.json"}, 1, u("경로 파일 route.json: 경로 1개\n\n") + corridor},
      {{"--simulate", "clean.json", "route.json"},
       0,
       u("경로 파일 route.json: 경로 1개\n\n") + clean +
           u("경로 '복도' 50.0초: 콘텐츠 2개 중 2개 도달, 짧게 머묾 0개, 동시 재생 0개, 재진입 0개, 도달하지 않음 0개\n")},
      // Two routes: each has its block; a pin one of them reached is no problem.
      {{"--simulate", "clean.json", "two.json"},
       0,
       u("경로 파일 two.json: 경로 2개\n\n") + clean +
           u("경로 '복도' 50.0초: 콘텐츠 2개 중 2개 도달, 짧게 머묾 0개, 동시 재생 0개, 재진입 0개, 도달하지 않음 0개\n"
             "\n"
             "경로 '입구만' 1.0초: 콘텐츠 2개 중 0개 도달, 짧게 머묾 0개, 동시 재생 0개, 재진입 0개, 도달하지 않음 2개\n"
             "도달하지 않음: 콘텐츠 1 '로비', 콘텐츠 2 '계단'\n"
             "\n"
             "어느 경로로도 도달하지 않음: 없음\n")},
      // Recorded: named after the file, times from its first stamp.
      {{"--simulate", "clean.json", "run.tum"},
       0,
       u("TUM 궤적 run.tum: 경로 1개\n\n") + clean +
           u("경로 'run' 50.0초: 콘텐츠 2개 중 2개 도달, 짧게 머묾 0개, 동시 재생 0개, 재진입 0개, 도달하지 않음 0개\n")},
      // In at 1 s, out at 3 s while playing until 6; back at 5 s: a re-entry, out at 7 s.
      {{"--simulate", "site.json", "back.csv"},
       1,
       u("CSV 궤적 back.csv: 경로 1개\n\n"
         "콘텐츠 1 '입구': 들어감 1.000초, 나옴 3.000초, 재생 끝 6.000초: 짧게 머묾\n"
         "콘텐츠 1 '입구': 들어감 5.000초, 나옴 7.000초, 재생 끝 6.000초: 재진입\n"
         "경로 'back' 8.0초: 콘텐츠 4개 중 1개 도달, 짧게 머묾 1개, 동시 재생 0개, 재진입 1개, 도달하지 않음 3개\n"
         "도달하지 않음: 콘텐츠 2 '로비', 콘텐츠 3 '계단', 콘텐츠 4 '창고'\n")},
      // Two and a half times the speed: column x passed at x / 50 seconds; 1's content now
      // plays on into 2's.
      {{"--simulate", "site.json", "route.json", "--speed", "2.5"},
       1,
       u("경로 파일 route.json: 경로 1개\n\n"
         "콘텐츠 1 '입구': 들어감 2.000초, 나옴 2.800초, 재생 끝 7.000초: 짧게 머묾, 동시 재생 (콘텐츠 2)\n"
         "콘텐츠 2 '로비': 들어감 6.000초, 나옴 8.000초, 재생 끝 31.000초: 짧게 머묾, 동시 재생 (콘텐츠 1, 3)\n"
         "콘텐츠 3 '계단': 들어감 14.000초, 나옴 14.400초, 재생 끝 15.000초: 짧게 머묾, 동시 재생 (콘텐츠 2)\n"
         "경로 '복도' 20.0초: 콘텐츠 4개 중 3개 도달, 짧게 머묾 3개, 동시 재생 3개, 재진입 0개, 도달하지 않음 1개\n"
         "도달하지 않음: 콘텐츠 4 '창고'\n")},
  };
  for (const auto& c : cases) {
    const std::string name = c.args.join(' ').toStdString();
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.status, c.status) << name << "\n" << outcome.err.toStdString();
    EXPECT_EQ(outcome.out.toStdString(), c.out.toStdString()) << name;
    EXPECT_TRUE(outcome.err.isEmpty()) << name << "\n" << outcome.err.toStdString();
  }
}

// What cannot be read or walked answers 2 with one line that says why, and writes nothing.
TEST_F(SimulateCommandTest, UnreadableInputsAnswerTwoWithTheReason) {
  const struct {
    QStringList args;
    QString errStart;
  } cases[] = {
      {{"--simulate", "site.json", "nothere.json"}, "pinmap: cannot read nothere.json: "},
      {{"--simulate", "nothere.json", "route.json"}, "pinmap: cannot read nothere.json: "},
      {{"--simulate", "site.json", "broken.json"}, u("pinmap: cannot read broken.json (경로 파일): ")},
      {{"--simulate", "site.json", "empty.json"}, "pinmap: no route in empty.json"},
      // Metres need the map's description: refused for a route file and a trajectory alike.
      {{"--simulate", "no-meta.json", "route.json"},
       u("pinmap: cannot simulate route.json: 경로 '복도': 배경 지도에 지도 설명(.yaml)이 없어")},
      {{"--simulate", "no-meta.json", "run.tum"}, u("pinmap: cannot read run.tum (TUM 궤적): 배경 지도에 지도 설명")},
      {{"--simulate", "no-meta.json", "px.json", "--speed", "1"},
       u("pinmap: cannot simulate px.json: 경로 'p': --speed는 초당 미터입니다.")},
      // A CSV read as TUM by its name says which format refused it.
      {{"--simulate", "site.json", "back.tum"}, u("pinmap: cannot read back.tum (TUM 궤적): TUM 궤적 1행")},
  };
  ASSERT_TRUE(QFile::copy(path("back.csv"), path("back.tum")));
  for (const auto& c : cases) {
    const std::string name = c.args.join(' ').toStdString();
    const Outcome outcome = run(c.args + QStringList{"--csv", "out.csv", "--png", "out.png"});
    EXPECT_EQ(outcome.status, 2) << name;
    EXPECT_TRUE(outcome.err.startsWith(c.errStart) && outcome.err.count('\n') == 1) << name << "\n"
                                                                                    << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.isEmpty()) << name;
    EXPECT_FALSE(QFile::exists(path("out.csv")) || QFile::exists(path("out.png"))) << name;
  }
}

TEST_F(SimulateCommandTest, UsageErrors) {
  const struct {
    QStringList args;
    const char* err;
  } cases[] = {
      {{"--simulate", "site.json"}, "pinmap: missing argument for --simulate\n"},
      {{"--simulate", "site.json", "route.json", "--speed", "0"}, "pinmap: invalid value for --speed: 0\n"},
      {{"--simulate", "site.json", "route.json", "--speed=-1"}, "pinmap: invalid value for --speed: -1\n"},
      {{"--simulate", "site.json", "route.json", "--speed", "fast"}, "pinmap: invalid value for --speed: fast\n"},
      {{"--simulate", "site.json", "route.json", "--csv"}, "pinmap: option --csv needs a value\n"},
      {{"--simulate", "site.json", "route.json", "--png", "a.png", "--png", "b.png"},
       "pinmap: option --png given twice\n"},
      {{"--check", "site.json", "--csv", "out.csv"}, "pinmap: --speed, --csv and --png go with --simulate only\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.status, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(outcome.err.startsWith(c.err) && outcome.err.contains(u("사용법:")))
        << c.args.join(' ').toStdString() << "\n"
        << outcome.err.toStdString();
  }
  EXPECT_TRUE(run({"--help"}).out.contains("--simulate PROJECT ROUTE [--speed M/S] [--csv OUT.csv] [--png OUT.png]"));
}

TEST_F(SimulateCommandTest, TableBytes) {
  const Outcome outcome = run({"--simulate", "site.json", "route.json", "--csv", "walk.csv"});
  ASSERT_EQ(outcome.status, 1) << outcome.err.toStdString();
  EXPECT_EQ(readAll(path("walk.csv")).toStdString(),
            "\xEF\xBB\xBF"
            "경로,번호,이름,들어감(초),나옴(초),재생 끝(초),상태,함께 재생된 콘텐츠\r\n"
            "복도,1,입구,5.000,7.000,10.000,짧게 머묾,\r\n"
            "복도,2,로비,15.000,20.000,40.000,\"짧게 머묾, 동시 재생\",3\r\n"
            "복도,3,계단,35.000,36.000,36.000,동시 재생,2\r\n"
            "복도,4,창고,,,,도달하지 않음,\r\n");
}

// The picture: its time axis 1200 pixels for the route's 50 s, and each bar where the hand-worked
// times put it, in the row of its pin (rows in the order of entry).
TEST_F(SimulateCommandTest, PictureBarsLieWhereTheTimesSay) {
  const Outcome outcome = run({"--simulate", "site.json", "route.json", "--png", "walk.png", "--csv", "walk.csv"});
  ASSERT_EQ(outcome.status, 1) << outcome.err.toStdString();
  const QImage image = QImage(path("walk.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());

  // The same walk laid out in this process, for the rows' places and the label column.
  route::WalkReport report;
  report.duration = 50.0;
  report.pins.resize(4);
  for (std::size_t i = 0; i < 4; ++i) report.pins[i].number = i + 1;
  report.pins[0].entries.resize(1);
  report.pins[0].entries[0].enter = 5.0;
  report.pins[1].entries.resize(1);
  report.pins[1].entries[0].enter = 15.0;
  report.pins[2].entries.resize(1);
  report.pins[2].entries[0].enter = 35.0;
  report.pins[0].name = "입구";
  report.pins[1].name = "로비";
  report.pins[2].name = "계단";
  report.pins[3].name = "창고";
  const QString title =
      u("경로 '복도' 50.0초: 콘텐츠 4개 중 3개 도달, 짧게 머묾 2개, 동시 재생 2개, 재진입 0개, 도달하지 "
        "않음 1개");
  const TimelinePicture layout(report, system_fonts::uiFont(), title);
  const double pps = 1200.0 / 50.0;
  EXPECT_EQ(image.size(), layout.contentSize(pps).toSize());
  const TimelinePicture::View view{pps, 0.0, 0.0, std::nullopt};
  const auto x = [&](double t) { return int(layout.labelWidth() + t * pps); };
  const auto barY = [&](std::size_t row) { return int(layout.rowTop(row, view) + layout.rowHeight() * 0.3); };
  const QColor play(66, 133, 244), shortStay(229, 57, 53), overlap(142, 36, 170);
  const struct {
    std::size_t row;
    double t;
    QColor colour;
    bool is;
  } pixels[] = {
      {0, 4.8, play, false},     {0, 6.0, play, true},      {0, 8.5, shortStay, true},  {0, 10.2, shortStay, false},
      {1, 14.8, overlap, false}, {1, 17.0, overlap, true},  {1, 30.0, shortStay, true}, {1, 40.2, shortStay, false},
      {2, 35.5, overlap, true},  {2, 36.3, overlap, false},
  };
  for (const auto& p : pixels)
    EXPECT_EQ(image.pixelColor(x(p.t), barY(p.row)) == p.colour, p.is)
        << "row " << p.row << " at " << p.t << " s: " << image.pixelColor(x(p.t), barY(p.row)).name().toStdString();
}

// An output never replaces the project, the route or the other output, however spelled;
// nothing is written then.
TEST_F(SimulateCommandTest, OutputsNeverGoOverTheInputsOrEachOther) {
  const QByteArray project = readAll(path("site.json"));
  const QByteArray route = readAll(path("route.json"));
  const struct {
    QStringList options;
    QString errStart;
  } cases[] = {
      {{"--csv", "site.json"}, "pinmap: will not write site.json: it is the project file site.json"},
      {{"--png", "./site.json"}, "pinmap: will not write ./site.json: it is the project file site.json"},
      {{"--csv", "sub/../route.json"}, "pinmap: will not write sub/../route.json: it is the route route.json"},
      {{"--png", path("route.json")}, "pinmap: will not write " + path("route.json") + ": it is the route"},
      {{"--csv", "out.x", "--png", "./out.x"}, "pinmap: will not write ./out.x: --csv and --png name the same file"},
  };
  ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
  for (const auto& c : cases) {
    const Outcome outcome = run(QStringList{"--simulate", "site.json", "route.json"} + c.options);
    EXPECT_EQ(outcome.status, 2) << c.options.join(' ').toStdString();
    EXPECT_TRUE(outcome.err.startsWith(c.errStart) && outcome.err.count('\n') == 1) << outcome.err.toStdString();
    EXPECT_EQ(readAll(path("site.json")), project);
    EXPECT_EQ(readAll(path("route.json")), route);
    EXPECT_FALSE(QFile::exists(path("out.x")));
  }
}

}  // namespace simulate_command_test
