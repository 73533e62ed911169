// pinmap --remap and the walls check of --check, run as the user runs them: the built program
// as a child process, on copies of the shared sample maps.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

#include "core/main_cubit.h"
#include "support/run_pinmap.h"

namespace remap_command_test {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

std::optional<QString> sharedMaps() {
  const char* shared = std::getenv("PINMAP_SHARED_DIR");
  if (!shared || !*shared || !QDir(QString::fromUtf8(shared) + "/maps").exists()) return std::nullopt;
  return QString::fromUtf8(shared) + "/maps/";
}

// A copy of a shared sample the test may change or delete: the samples are read-only, and a
// copy keeps that mark on Windows, where a read-only file cannot be deleted.
bool copySample(const QString& from, const QString& to) {
  return QFile::copy(from, to) &&
         QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

std::string real(double v) {
  std::string text = std::to_string(v);
  return text;
}

struct PinPlace {
  double x, y, w, h, angle;
};

// A project file text: background, mini-map pins, contents pins (named 1, 2, ...).
QByteArray project(const std::string& image, int width, int height, const std::vector<PinPlace>& minis,
                   const std::vector<PinPlace>& contents, const std::string& contentsImage = "img/c.png") {
  auto bound = [](const PinPlace& p) {
    return "\"bound\": {\"x\": " + real(p.x) + ", \"y\": " + real(p.y) + ", \"w\": " + real(p.w) +
           ", \"h\": " + real(p.h) + "}, \"angle\": " + real(p.angle);
  };
  std::string text =
      std::string("{\"uuid\": \"") + kProjectFormatTag + "\", \"background\": {\"width\": " + std::to_string(width) +
      ", \"height\": " + std::to_string(height) + ", \"image\": \"" + image + "\"}, \"mini_map_pin_list\": [";
  for (std::size_t i = 0; i < minis.size(); ++i)
    text += (i ? ", " : "") + std::string("{\"image_path\": \"tiles/t.png\", ") + bound(minis[i]) + "}";
  text += "], \"contents_pin_list\": [";
  for (std::size_t i = 0; i < contents.size(); ++i)
    text += (i ? ", " : "") + std::string("{\"name_list\": [\"") + std::to_string(i + 1) +
            "\", \"\", \"\", \"\"], \"image_path\": \"" + contentsImage +
            "\", \"service_rank\": \"A\", \"remain_time\": 5, " + bound(contents[i]) + "}";
  return QByteArray::fromStdString(text + "]}");
}

// Willow (0.1 m per pixel, origin 0, 566 x 608) against a copy at 0.05 m, drawn 40 pixels in
// from the left and 30 from the top of a 1192 x 1296 image, its description's origin set so
// that both describe the same place: (−2.0, −2.5). By hand, a point (x, y) of the old map lies
// at (2x + 40, 2y + 30) on the new one.
class WillowRemap : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto maps = sharedMaps();
    if (!maps) GTEST_SKIP() << "sample maps not available";
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("old") && root.mkpath("new") && root.mkpath("out"));
    const QString willow = *maps + "willow_2010/willow-2010-02-18-0.10";
    ASSERT_TRUE(copySample(willow + ".png", path("old/willow-2010-02-18-0.10.png")));
    ASSERT_TRUE(copySample(willow + ".yaml", path("old/willow-2010-02-18-0.10.yaml")));
    oldMap = QImage(path("old/willow-2010-02-18-0.10.png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(oldMap.size(), QSize(566, 608));
    newMap = QImage(1192, 1296, QImage::Format_Grayscale8);
    newMap.fill(205);
    for (int y = 0; y < 1216; ++y)
      for (int x = 0; x < 1132; ++x) newMap.setPixel(x + 40, y + 30, oldMap.pixel(x / 2, y / 2));
    ASSERT_TRUE(newMap.save(path("new/willow_05.png")));
    writeText(path("new/willow_05.yaml"),
              "image: willow_05.png\nresolution: 0.05\norigin: [-2.0, -2.5, 0.0]\nnegate: 0\n"
              "occupied_thresh: 0.65\nfree_thresh: 0.196\n");

    // Laid out over the whole map: contents pins on a grid, a few turned mini-map tiles.
    for (int i = 0; i < 24; ++i)
      contents.push_back({20.0 + 90.0 * (i % 6) + 0.37 * i, 15.0 + 140.0 * (i / 6) + 0.11 * i, 30.0 + i, 20.5, 0.0});
    minis = {{100.0, 100.0, 80.0, 60.0, 15.0}, {300.25, 400.5, 40.0, 40.0, -30.0}, {500.0, 550.0, 50.0, 30.0, 90.0}};
    writeText(path("site.json"), project("old/willow-2010-02-18-0.10.png", 566, 608, minis, contents));
  }

  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  Outcome run(const QStringList& args) const { return runPinmap(args, dir.path(), 120000); }

  // Every pin of OUT lies where the hand calculation puts it, within half a pixel, with twice
  // the size, and the new map shows there what the old one showed.
  void expectCarried(const QString& out, double tolerance, double sizeTolerance) {
    const nlohmann::json doc = nlohmann::json::parse(readAll(out).toStdString());
    EXPECT_EQ(doc["background"]["width"], 1192);
    EXPECT_EQ(doc["background"]["height"], 1296);
    auto check = [&](const nlohmann::json& list, const std::vector<PinPlace>& places, bool contentsPins) {
      ASSERT_EQ(list.size(), places.size());
      for (std::size_t i = 0; i < places.size(); ++i) {
        const PinPlace& p = places[i];
        const auto& b = list[i]["bound"];
        const double cx = b["x"].get<double>() + b["w"].get<double>() / 2;
        const double cy = b["y"].get<double>() + b["h"].get<double>() / 2;
        const double ox = p.x + p.w / 2, oy = p.y + p.h / 2;
        EXPECT_NEAR(cx, 2 * ox + 40, tolerance) << "pin " << i;
        EXPECT_NEAR(cy, 2 * oy + 30, tolerance) << "pin " << i;
        EXPECT_NEAR(b["w"].get<double>(), 2 * p.w, sizeTolerance) << "pin " << i;
        EXPECT_NEAR(b["h"].get<double>(), 2 * p.h, sizeTolerance) << "pin " << i;
        EXPECT_NEAR(list[i]["angle"].get<double>(), p.angle, sizeTolerance) << "pin " << i;
        EXPECT_EQ(newMap.pixel(int(std::floor(cx)), int(std::floor(cy))), oldMap.pixel(int(ox), int(oy))) << i;
        // Image paths still name the same files from OUT's folder.
        EXPECT_EQ(list[i]["image_path"], contentsPins ? "../img/c.png" : "../tiles/t.png");
      }
    };
    check(doc["contents_pin_list"], contents, true);
    check(doc["mini_map_pin_list"], minis, false);
  }

  QTemporaryDir dir;
  QImage oldMap, newMap;
  std::vector<PinPlace> contents, minis;
};

TEST_F(WillowRemap, ByTheDescriptions) {
  const Outcome o = run({"--remap", "site.json", "new/willow_05.yaml", "out/site.json"});
  ASSERT_EQ(o.status, 0) << o.err.toStdString();
  EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
  EXPECT_TRUE(o.out.contains(u("회전 0.00°, 배율 2.000배, 이동 (40.00, 30.00)"))) << o.out.toStdString();
  const nlohmann::json doc = nlohmann::json::parse(readAll(path("out/site.json")).toStdString());
  EXPECT_EQ(doc["background"]["image"], "../new/willow_05.png");
  expectCarried(path("out/site.json"), 0.5, 0.01);
}

TEST_F(WillowRemap, ByPointPairs) {
  // Three places picked on both maps, each a little off (as clicks are).
  const Outcome o = run({"--remap", "site.json", "new/willow_05.png", "out/pairs.json", "--pairs",
                         "10,10=60.2,49.9;500,40=1040,110.1;250,600=540.1,1229.8"});
  ASSERT_EQ(o.status, 0) << o.err.toStdString();
  EXPECT_TRUE(o.out.contains("RMS")) << o.out.toStdString();
  EXPECT_TRUE(o.out.contains(u("(가장 큼)"))) << o.out.toStdString();
  expectCarried(path("out/pairs.json"), 0.5, 0.5);
}

// Refusals answer 2 with the reason and leave every file as it was.
TEST_F(WillowRemap, RefusalsLeaveEverythingAlone) {
  writeText(path("out/old.json"), "old");
  writeText(path("plain.png"), readAll(path("new/willow_05.png")));  // an image without a description
  const QByteArray projectBefore = readAll(path("site.json"));
  const QString oldDescription = path("old/willow-2010-02-18-0.10.yaml");
  const QByteArray oldDescriptionBefore = readAll(oldDescription);
  const QByteArray oldImageBefore = readAll(path("old/willow-2010-02-18-0.10.png"));
  const QByteArray newDescriptionBefore = readAll(path("new/willow_05.yaml"));
  const struct {
    QStringList args;
    const char* reason;
  } cases[] = {
      {{"--remap", "site.json", "new/willow_05.yaml", "site.json"}, "which this command reads"},
      {{"--remap", "site.json", "new/willow_05.yaml", "./old/../site.json"}, "which this command reads"},
      {{"--remap", "site.json", "new/willow_05.yaml", "new/willow_05.yaml"}, "which this command reads"},
      {{"--remap", "site.json", "new/willow_05.yaml", "new/willow_05.png"}, "which this command reads"},
      // The old map's description and image, and the new map's description found beside its
      // image, with or without point pairs.
      {{"--remap", "site.json", "new/willow_05.yaml", "old/willow-2010-02-18-0.10.yaml"}, "which this command reads"},
      {{"--remap", "site.json", "new/willow_05.yaml", "old/./willow-2010-02-18-0.10.png"}, "which this command reads"},
      {{"--remap", "site.json", "new/willow_05.png", "new/willow_05.yaml"}, "which this command reads"},
      {{"--remap", "site.json", "new/willow_05.png", "old/willow-2010-02-18-0.10.yaml", "--pairs",
        "10,10=60,50;500,40=1040,110"},
       "which this command reads"},
      {{"--remap", "site.json", "plain.png", "out/old.json"}, "the new map has no description"},
      {{"--remap", "site.json", "new/missing.yaml", "out/old.json"}, "missing.yaml"},
      {{"--remap", "site.json", "new/willow_05.png", "out/old.json", "--pairs", "1,1=2,2"}, "두 개 이상"},
      {{"--remap", "site.json", "new/willow_05.png", "out/old.json", "--pairs", "1,1=2,2;1,1=5,5"}, "한곳에"},
      {{"--remap", "site.json", "new/willow_05.png", "out/old.json", "--pairs", "1,1=2"}, "invalid value for --pairs"},
  };
  for (const auto& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(o.err.startsWith("pinmap: cannot remap site.json: ") && o.err.contains(u(c.reason)))
        << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
  }
  EXPECT_EQ(readAll(path("site.json")), projectBefore);
  EXPECT_EQ(readAll(path("out/old.json")), "old");
  EXPECT_EQ(readAll(oldDescription), oldDescriptionBefore);
  EXPECT_EQ(readAll(path("old/willow-2010-02-18-0.10.png")), oldImageBefore);
  EXPECT_EQ(readAll(path("new/willow_05.yaml")), newDescriptionBefore);

  // The project's own map without a description: only pairs can relate it.
  ASSERT_TRUE(QFile::remove(path("old/willow-2010-02-18-0.10.yaml")));
  const Outcome o = run({"--remap", "site.json", "new/willow_05.yaml", "out/old.json"});
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(o.err.contains("the project's map has no description")) << o.err.toStdString();
  // Usage: --pairs belongs to --remap.
  EXPECT_EQ(run({"--check", "site.json", "--pairs", "1,1=2,2"}).status, 2);
}

// The warehouse (trinary, free below 0.1): shelves are grey, which the map server takes as
// unknown. Pins placed on shelves by hand are reported; pins in the aisles are not.
TEST(WarehouseWalls, PinsOnShelvesAreReported) {
  const auto maps = sharedMaps();
  if (!maps) GTEST_SKIP() << "sample maps not available";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString wh = *maps + "nav2_warehouse/warehouse";
  ASSERT_TRUE(copySample(wh + ".png", dir.filePath("warehouse.png")));
  ASSERT_TRUE(copySample(wh + ".yaml", dir.filePath("warehouse.yaml")));
  const std::vector<PinPlace> pins = {
      {180, 1000, 46, 100, 0},   // 1: on the left shelf of the lower three
      {550, 750, 100, 100, 0},   // 2: open floor
      {420, 1200, 40, 100, 0},   // 3: on the middle lower shelf
      {280, 1100, 100, 100, 0},  // 4: the aisle between the left and middle shelves
      {300, 210, 200, 50, 0},    // 5: on the top shelf
      {150, 1300, 100, 40, 0},   // 6: two thirds on the left shelf's edge
      {780, 1300, 80, 100, 0},   // 7: right of the right shelf
      {600, 500, 100, 40, 90},   // 8: turned upright, two thirds across the middle shelf
  };
  writeText(dir.filePath("wh.json"), project("warehouse.png", 1006, 1674, {}, pins, ""));
  const Outcome o = runPinmap({"--check", "wh.json"}, dir.path());
  EXPECT_EQ(o.status, 1) << o.err.toStdString();
  QStringList onWalls;
  for (const QString& line : o.out.split('\n'))
    if (line.startsWith("pin-on-obstacle: ")) onWalls << line;
  ASSERT_EQ(onWalls.size(), 5) << o.out.toStdString();
  EXPECT_EQ(onWalls[0], u("pin-on-obstacle: 콘텐츠 1 '1': 벽이나 미확인 영역 위에 있습니다 (100%)"));
  EXPECT_TRUE(onWalls[1].startsWith(u("pin-on-obstacle: 콘텐츠 3 '3': ")) && onWalls[1].endsWith("(100%)"));
  EXPECT_TRUE(onWalls[2].startsWith(u("pin-on-obstacle: 콘텐츠 5 '5': ")) && onWalls[2].endsWith("(100%)"));
  EXPECT_TRUE(onWalls[3].startsWith(u("pin-on-obstacle: 콘텐츠 6 '6': "))) << onWalls[3].toStdString();
  const int percent = onWalls[3].section('(', -1).section('%', 0, 0).toInt();
  EXPECT_GT(percent, 55);
  EXPECT_LT(percent, 80);
  EXPECT_TRUE(onWalls[4].startsWith(u("pin-on-obstacle: 콘텐츠 8 '8': "))) << onWalls[4].toStdString();
  // Without its description the map's walls are unknown: no such problem.
  ASSERT_TRUE(QFile::remove(dir.filePath("warehouse.yaml")));
  EXPECT_FALSE(runPinmap({"--check", "wh.json"}, dir.path()).out.contains("pin-on-obstacle"));
}

}  // namespace remap_command_test
