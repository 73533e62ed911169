/*
 * Tests how the editor exchanges pins with two JSON file forms: the older tool's contents-pin list
 * and the mini-map list. A MainCubit is wired to a FakeHost that plays every dialog from queued
 * answers and keeps written files in memory. The fixture queues the answers before each cubit call
 * and counts state snapshots through a subscription. It also captures an Everything record, so a
 * refused or cancelled operation can be shown to change nothing. The cases cover exact export
 * text, round trips with their rounding, older input forms, bad files, the first save after an
 * import, and the plain reader functions.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "core/pin.h"
#include "core/project_io/exchange_files.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"

namespace exchange_test {

// Replaces only the first occurrence of from. For example, replaced(kOldToolElement, "15.0",
// "null") turns the angle into null, because "15.0" occurs once.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // Throwing here makes a fixture edit that no longer matches its source text fail loudly, instead
  // of quietly testing the unmodified element.
  if (at == std::string::npos) throw std::logic_error("fixture text lacks " + from);
  return text.replace(at, from.size(), to);
}

// The defaults rank "B" and time 9 differ from the "A" and 5 that export writes. A test can
// therefore tell a value read from a file from one that export supplied.
ContentsPinPtr contentsPin(Rect bound, double angle, std::vector<std::string> names, std::string image,
                           std::string rank = "B", std::int64_t time = 9) {
  return std::make_shared<const ContentsPin>(bound, angle, std::move(names), std::move(image), std::move(rank), time);
}

class ExchangeTest : public ::testing::Test {
 protected:
  // reset() takes the queued "/maps/site.json" as the document's path, which later tests expect
  // filePath() to still report. The dialog logs are cleared and the subscription is made after
  // reset, so each test sees only its own dialogs and snapshots.
  ExchangeTest() {
    host.saveFileAnswers = {"/maps/site.json"};
    EXPECT_TRUE(cubit.reset());
    host.shown.clear();
    host.saveDlgCalls.clear();
    cubit.subscribe([this](const MainState&) { ++snapshots; });
  }

  void exportContentsTo(const std::string& path) {
    // Queues exactly one answer, so the export may use the save dialog only once.
    host.saveFileAnswers = {path};
    cubit.exportContents();
  }
  void exportMiniMapTo(const std::string& path) {
    host.saveFileAnswers = {path};
    cubit.exportMiniMap();
  }
  // Imports answer "아니오" to the save question, should there be one.
  void importContentsFrom(const std::string& path) {
    host.saveConfirmAnswers = {0};
    host.openFileAnswers = {path};
    cubit.importContents();
  }
  void importMiniMapFrom(const std::string& path) {
    host.saveConfirmAnswers = {0};
    host.openFileAnswers = {path};
    cubit.importMiniMap();
  }

  // A null error means any non-empty dialog text is accepted. Only files whose message is fixed
  // give the exact text.
  struct BadFile {
    const char* what;
    std::string text;
    const char* error;  // the exact dialog text, when it is fixed
  };
  // Each file ends in exactly one error dialog and leaves the editor exactly as it was,
  // without a snapshot.
  void expectRefusedUnchanged(const std::vector<BadFile>& cases,
                              const std::function<void(const std::string&)>& import) {
    // The capture is taken once, before all cases, so every bad file must leave the editor in that
    // same state. Snapshots are compared only after the loop, so any snapshot from any case fails
    // the test.
    const Everything before = everything();
    const int snapshotsBefore = snapshots;
    for (const auto& c : cases) {
      // Errors are cleared per case, so "exactly one" holds for each file on its own rather than
      // summed over all of them.
      host.errors.clear();
      host.files["/maps/in.json"] = c.text;
      import("/maps/in.json");
      ASSERT_EQ(host.errors.size(), 1u) << c.what;
      EXPECT_FALSE(host.errors[0].empty()) << c.what;
      if (c.error) {
        EXPECT_EQ(host.errors[0], c.error) << c.what;
      }
      EXPECT_EQ(everything(), before) << c.what;
    }
    EXPECT_EQ(snapshots, snapshotsBefore);
  }

  // selection holds raw pointers, so equality means the same pin objects are selected, not equal
  // copies. Undo and redo texts share one history list, told apart by their "u" and "r" prefixes.
  struct Everything {
    std::string filePath, docJson, savedJson;
    std::vector<std::string> history;
    std::vector<const Pin*> selection;
    Point org;
    double zoom;
    bool operator==(const Everything&) const = default;
  };
  Everything everything() const {
    // Aggregate order: path, document text, saved text, then empty history and selection filled
    // below, then view origin and zoom.
    Everything e{cubit.filePath(),       cubit.docJson(),      cubit_seam::savedText(cubit), {}, {},
                 cubit.state().mapOrgPt, cubit.state().mapZoom};
    for (const auto& u : cubit.undoList()) e.history.push_back("u" + cubit_seam::entryText(u));
    for (const auto& r : cubit.redoList()) e.history.push_back("r" + cubit_seam::entryText(r));
    for (const auto& p : *cubit.state().selPinList) e.selection.push_back(p.get());
    return e;
  }

  // The state an import starts from: pins of both kinds, a selection, a moved view, history.
  void fillDocument() {
    cubit.insertContentsPin(0, contentsPin({100, 200, 300, 260}, 15.0, {"이름", "name", "名字", "名前"}, "img/a.png"));
    cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(Rect{1, 2, 3, 4}, 45.0, "t.png"));
    cubit.updateMapZoom(3.0);
    cubit.updateMapOrgPt({12.0, 34.0}, true);
  }

  // After an import: exactly one undo entry, no redo, an empty selection, zoom 1, and the view
  // origin at the background's centre. An 800 by 1200 background, for example, gives the origin
  // (400, 600). The document also counts as saved.
  void expectImportedState(const std::string& path) {
    EXPECT_EQ(cubit.filePath(), path);
    EXPECT_FALSE(cubit.hasUnsavedChanges());
    EXPECT_EQ(cubit.undoList().size(), 1u);
    EXPECT_TRUE(cubit.redoList().empty());
    EXPECT_TRUE(cubit.state().selPinList->empty());
    EXPECT_EQ(cubit.state().mapOrgPt,
              (Point{cubit.state().background->width / 2.0, cubit.state().background->height / 2.0}));
    EXPECT_EQ(cubit.state().mapZoom, 1.0);
  }

  FakeHost host;
  // Declared after host, so host is constructed first and can be passed to the cubit by address.
  MainCubit cubit{&host};
  int snapshots = 0;
};

// ---- contents exchange ----

TEST_F(ExchangeTest, ContentsExportIsWrittenToTheCharacter) {
  // Worked numbers for the first pin, with a background 1000 high as these figures imply. Left 100
  // becomes 100 / 10 = 10. Top 200 becomes (1000 − 200) / 10 = 80. Bottom 260 gives 74. The radius
  // is (20 + 6) / 2 = 13. The second pin's left, 0.0004, prints as 0.0, and its angle -7.12345
  // becomes -7.123. Both pins come out with rank "A" and time 5 whatever they held.
  cubit.insertContentsPin(0, contentsPin({100, 200, 300, 260}, 15.0, {"이름", "", "", ""}, "img/a.png"));
  cubit.insertContentsPin(1, contentsPin({0.0004, 0.0, 10.0, 1000.0}, -7.12345, {}, "b.png"));
  const std::string docBefore = cubit.docJson();
  const int snapshotsBefore = snapshots;
  exportContentsTo("/out/contents.json");
  EXPECT_EQ(host.files.at("/out/contents.json"), R"([
  {
    "pinNum": 1,
    "contentName": [
      "이름",
      "",
      "",
      ""
    ],
    "imagePath": "img/a.png",
    "serviceRank": "A",
    "remainTime": 5,
    "shapeType": 0,
    "pinRecSpace": {
      "topLeftX": 10.0,
      "topLeftY": 80.0,
      "topRightX": 30.0,
      "topRightY": 80.0,
      "bottomLeftX": 10.0,
      "bottomLeftY": 74.0,
      "bottomRightX": 30.0,
      "bottomRightY": 74.0,
      "angle": 15.0
    },
    "pinCircleSpace": {
      "centerPosX": 20.0,
      "centerPosY": 77.0,
      "radius": 13.0
    },
    "pinLoc": {
      "x": 20.0,
      "y": 77.0,
      "z": 1.0
    }
  },
  {
    "pinNum": 2,
    "contentName": [],
    "imagePath": "b.png",
    "serviceRank": "A",
    "remainTime": 5,
    "shapeType": 0,
    "pinRecSpace": {
      "topLeftX": 0.0,
      "topLeftY": 100.0,
      "topRightX": 1.0,
      "topRightY": 100.0,
      "bottomLeftX": 0.0,
      "bottomLeftY": 0.0,
      "bottomRightX": 1.0,
      "bottomRightY": 0.0,
      "angle": -7.123
    },
    "pinCircleSpace": {
      "centerPosX": 0.5,
      "centerPosY": 50.0,
      "radius": 50.5
    },
    "pinLoc": {
      "x": 0.5,
      "y": 50.0,
      "z": 1.0
    }
  }
])");
  // Export leaves the editor alone.
  EXPECT_EQ(cubit.docJson(), docBefore);
  // Export does not adopt the exported path as the open file.
  EXPECT_EQ(cubit.filePath(), "/maps/site.json");
  EXPECT_EQ(snapshots, snapshotsBefore);
}

TEST_F(ExchangeTest, ContentsRoundTrip) {
  // The bounds include negative coordinates and a zero-size box. The angles sit at the edges of
  // three-decimal rounding: 359.9996 becomes 360.0.
  const Rect bounds[] = {{12.3456, 78.9012, 345.6789, 456.7891}, {-5.5, 990.25, 20.125, 1000.0}, {0, 0, 0, 0}};
  const double angles[] = {12.34567, -0.0004, 359.9996};
  for (int i = 0; i < 3; ++i)
    cubit.insertContentsPin(i, contentsPin(bounds[i], angles[i], {"n" + std::to_string(i), "영어", "中文", ""},
                                           "img/p" + std::to_string(i) + ".png", "C", 60));
  // The mini-map pin is there to show that a contents import empties the mini-map list.
  cubit.addMiniMapContentsPin(MiniMapPin::create({1, 2, 3, 4}));
  exportContentsTo("/maps/contents.json");
  // Taken after the export, so the import alone must produce exactly one snapshot.
  const int snapshotsBefore = snapshots;
  importContentsFrom("/maps/contents.json");

  // host.errors[0] is streamed only when the assertion fails, that is, when the list is not empty.
  ASSERT_TRUE(host.errors.empty()) << host.errors[0];
  EXPECT_EQ(snapshots, snapshotsBefore + 1);
  EXPECT_TRUE(cubit.state().miniMapPinList->empty());
  ASSERT_EQ(cubit.state().contentsPinList->size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const ContentsPin& pin = *(*cubit.state().contentsPinList)[i];
    // The corners are allowed 0.01 of drift, since export divides by 10 and rounds. Angles are
    // compared exactly against three-decimal rounding.
    EXPECT_NEAR(pin.bound.left, bounds[i].left, 0.01) << i;
    EXPECT_NEAR(pin.bound.top, bounds[i].top, 0.01) << i;
    EXPECT_NEAR(pin.bound.right, bounds[i].right, 0.01) << i;
    EXPECT_NEAR(pin.bound.bottom, bounds[i].bottom, 0.01) << i;
    EXPECT_EQ(pin.angle, Pin::toFixedDouble(angles[i], 3)) << i;
    EXPECT_EQ(pin.nameArr, (std::vector<std::string>{"n" + std::to_string(i), "영어", "中文", ""}));
    EXPECT_EQ(pin.imagePath, "img/p" + std::to_string(i) + ".png");
    // Rank "C" and time 60 come back as "A" and 5, because export writes those values for every
    // pin.
    EXPECT_EQ(pin.serviceRank, "A");
    EXPECT_EQ(pin.remainTime, 5);
  }
  expectImportedState("/maps/contents.json");
}

// A file exported against height 1000 has top 80 and bottom 74. Against height 1200 these read as
// 1200 − 800 = 400 and 1200 − 740 = 460, so the pin moves down by 200.
TEST_F(ExchangeTest, ContentsImportKeepsTheBackgroundSoAnotherHeightShiftsThePins) {
  cubit.insertContentsPin(0, contentsPin({100, 200, 300, 260}, 0.0, {"a"}, ""));
  exportContentsTo("/maps/contents.json");
  cubit.updateBackground(std::make_shared<const Background>(800, 1200, "map.png"));
  importContentsFrom("/maps/contents.json");
  ASSERT_EQ(cubit.state().contentsPinList->size(), 1u);
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound, (Rect{100, 400, 300, 460}));
  EXPECT_EQ(cubit.state().background->image, "map.png");
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{400.0, 600.0}));
}

// Integer corners, no circle or location members, and rank "B" with time 9. The import must keep
// those values, unlike the "A" and 5 that export writes.
const std::string kOldToolElement = R"({"pinNum": 1, "contentName": ["a", "b"], "imagePath": "p.png",
  "serviceRank": "B", "remainTime": 9, "shapeType": 0,
  "pinRecSpace": {"topLeftX": 10, "topLeftY": 80, "topRightX": 30, "topRightY": 80,
                  "bottomLeftX": 10, "bottomLeftY": 74, "bottomRightX": 30, "bottomRightY": 74, "angle": 15.0}})";

// In the "turned corners" case, topRightY 82 gives a top of 1000 − 820 = 180 and bottomLeftX 8
// gives a left of 80. The box takes the extremes of all four corners. The 64-bit case reads 1e20
// as a real and scales it to 1e21.
TEST_F(ExchangeTest, ContentsImportReadsTheOlderToolsForms) {
  const struct {
    const char* what;
    std::string element;
    Rect bound;
    double angle;
  } cases[] = {
      {"whole-number corners", kOldToolElement, {100, 200, 300, 260}, 15.0},
      {"real corners, no angle",
       replaced(replaced(kOldToolElement, ", \"angle\": 15.0", ""), "\"topLeftX\": 10", "\"topLeftX\": 10.0"),
       {100, 200, 300, 260},
       0.0},
      {"null angle", replaced(kOldToolElement, "15.0", "null"), {100, 200, 300, 260}, 0.0},
      {"a corner as an integer beyond 64 bits",
       replaced(replaced(kOldToolElement, "\"topRightX\": 30", "\"topRightX\": 100000000000000000000"),
                "\"bottomRightX\": 30", "\"bottomRightX\": 100000000000000000000"),
       {100, 200, 1e21, 260},
       15.0},
      {"turned corners become the enclosing box",
       replaced(replaced(kOldToolElement, "\"topRightY\": 80", "\"topRightY\": 82"), "\"bottomLeftX\": 10",
                "\"bottomLeftX\": 8"),
       {80, 180, 300, 260},
       15.0},
  };
  for (const auto& c : cases) {
    host.files["/maps/in.json"] = "[" + c.element + "]";
    importContentsFrom("/maps/in.json");
    // Errors are not cleared between cases, so one failing case also fails every case after it.
    ASSERT_TRUE(host.errors.empty()) << c.what << ": " << host.errors[0];
    ASSERT_EQ(cubit.state().contentsPinList->size(), 1u) << c.what;
    const ContentsPin& pin = *(*cubit.state().contentsPinList)[0];
    EXPECT_EQ(pin.bound, c.bound) << c.what;
    EXPECT_EQ(pin.angle, c.angle) << c.what;
    // rank and time are taken from the file as written
    EXPECT_EQ(pin.nameArr, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(pin.imagePath, "p.png");
    EXPECT_EQ(pin.serviceRank, "B");
    EXPECT_EQ(pin.remainTime, 9);
  }
}

// Every file the import dialog may hand us either imports completely or ends in the error
// dialog with the editor exactly as it was: no half-imported document, no lost pins.
TEST_F(ExchangeTest, UnreadableContentsFilesLeaveEverythingAsItWas) {
  fillDocument();
  // Corners may be integers, but the angle must be a real and remainTime an integer. Scaling by 10
  // overflows a corner of 1e308. The far-apart corners span 2e307, which scales to 2e308 and
  // exceeds the largest double, about 1.8e308. Only the empty array has a fixed message, and it
  // names the file by its base name.
  const std::vector<BadFile> cases = {
      {"empty array", "[]", "error: unknown format or empty ('in.json': 가져올 핀이 없거나 알 수 없는 형식입니다.)"},
      {"object", "{\"pinNum\": 1}", nullptr},
      {"empty file", "", nullptr},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), nullptr},
      {"not UTF-8", "[\"\xFF\"]", nullptr},
      {"truncated", "[" + kOldToolElement.substr(0, 100), nullptr},
      {"deeply nested", std::string(5000, '[') + std::string(5000, ']'), nullptr},
      {"element not an object", "[1]", nullptr},
      {"no pinRecSpace", "[{\"contentName\": []}]", nullptr},
      {"pinRecSpace an array", "[" + replaced(kOldToolElement, "\"pinRecSpace\": {", "\"pinRecSpace\": [{") + "]]",
       nullptr},
      {"angle as integer", "[" + replaced(kOldToolElement, "15.0", "15") + "]", nullptr},
      {"corner as text", "[" + replaced(kOldToolElement, "\"topLeftX\": 10", "\"topLeftX\": \"10\"") + "]", nullptr},
      {"corner missing", "[" + replaced(kOldToolElement, "\"topLeftX\": 10,", "") + "]", nullptr},
      {"corner too large", "[" + replaced(kOldToolElement, "\"topLeftX\": 10", "\"topLeftX\": 1e308") + "]", nullptr},
      // Each corner in range, but no width or height can span them.
      {"corners too far apart across",
       "[" +
           replaced(replaced(replaced(replaced(kOldToolElement, "\"topLeftX\": 10", "\"topLeftX\": -1e307"),
                                      "\"bottomLeftX\": 10", "\"bottomLeftX\": -1e307"),
                             "\"topRightX\": 30", "\"topRightX\": 1e307"),
                    "\"bottomRightX\": 30", "\"bottomRightX\": 1e307") +
           "]",
       nullptr},
      {"corners too far apart up and down",
       "[" +
           replaced(replaced(replaced(replaced(kOldToolElement, "\"topLeftY\": 80", "\"topLeftY\": 1e307"),
                                      "\"topRightY\": 80", "\"topRightY\": 1e307"),
                             "\"bottomLeftY\": 74", "\"bottomLeftY\": -1e307"),
                    "\"bottomRightY\": 74", "\"bottomRightY\": -1e307") +
           "]",
       nullptr},
      {"angle as an integer beyond 64 bits", "[" + replaced(kOldToolElement, "15.0", "100000000000000000000") + "]",
       nullptr},
      {"names not a list", "[" + replaced(kOldToolElement, "[\"a\", \"b\"]", "\"a\"") + "]", nullptr},
      {"name not a text", "[" + replaced(kOldToolElement, "[\"a\", \"b\"]", "[\"a\", 2]") + "]", nullptr},
      {"image path missing", "[" + replaced(kOldToolElement, "\"imagePath\": \"p.png\",", "") + "]", nullptr},
      {"remain time real", "[" + replaced(kOldToolElement, "\"remainTime\": 9", "\"remainTime\": 9.0") + "]", nullptr},
      {"good element, then a bad one", "[" + kOldToolElement + ", {}]", nullptr},
  };
  expectRefusedUnchanged(cases, [this](const std::string& path) { importContentsFrom(path); });
}

TEST_F(ExchangeTest, EmptyContentsExportIsRefusedOnImport) {
  // An empty export still writes a file, "[]", which its own import then refuses.
  exportContentsTo("/maps/none.json");
  EXPECT_EQ(host.files.at("/maps/none.json"), "[]");
  importContentsFrom("/maps/none.json");
  EXPECT_EQ(host.errors,
            (std::vector<std::string>{
                "error: unknown format or empty ('none.json': 가져올 핀이 없거나 알 수 없는 형식입니다.)"}));
  // The refused import leaves the open path untouched.
  EXPECT_EQ(cubit.filePath(), "/maps/site.json");
}

TEST_F(ExchangeTest, ImportStopsWhenTheSaveQuestionIsCancelledOrNoFileIsChosen) {
  fillDocument();
  const Everything before = everything();
  host.files["/maps/in.json"] = "[" + kOldToolElement + "]";
  // Cancelling the save question (-1) ends the import before the open dialog. The queued open
  // answer is never used, and host.shown records only the two questions.
  host.saveConfirmAnswers = {-1};
  host.openFileAnswers = {"/maps/in.json"};
  cubit.importContents();
  host.saveConfirmAnswers = {-1};
  cubit.importMiniMap();
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveConfirm", "saveConfirm"}));
  host.saveConfirmAnswers = {0, 0};
  // nullopt plays "no file chosen" after declining to save. Both imports then end without an error
  // dialog or a change.
  host.openFileAnswers = {std::nullopt, std::nullopt};
  cubit.importContents();
  cubit.importMiniMap();
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(host.errors.empty());
}

// ---- mini-map exchange ----

TEST_F(ExchangeTest, MiniMapRoundTrip) {
  // Mini-map files keep pixel units and round to two decimals in x, y, w, h form. For the first
  // pin, 1.234 becomes 1.23 and the width 89.777 becomes 89.78. The right edge is therefore 1.23 +
  // 89.78 = 91.01.
  const Rect bounds[] = {{1.234, 5.678, 91.011, 12.1314}, {-3.005, 0.125, 100.0, 200.0}};
  const double angles[] = {33.333, -45.125};
  cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(bounds[0], angles[0], "tiles/a.png"));
  cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(bounds[1], angles[1], "tiles/b.png"));
  cubit.insertContentsPin(0, ContentsPin::create({1, 2, 3, 4}));
  exportMiniMapTo("/maps/mini.json");
  const std::string exported = host.files.at("/maps/mini.json");
  // rfind(prefix, 0) == 0 is a prefix check. It shows the image path comes before the bound and
  // that x is written already rounded.
  EXPECT_EQ(exported.rfind("[\n  {\n    \"image_path\": \"tiles/a.png\",\n    \"bound\": {\n      \"x\": 1.23,", 0), 0u)
      << exported;
  importMiniMapFrom("/maps/mini.json");

  ASSERT_TRUE(host.errors.empty()) << host.errors[0];
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
  ASSERT_EQ(cubit.state().miniMapPinList->size(), 2u);
  const char* images[] = {"tiles/a.png", "tiles/b.png"};
  for (int i = 0; i < 2; ++i) {
    const MiniMapPin& pin = *(*cubit.state().miniMapPinList)[i];
    const double x = Pin::toFixedDouble(bounds[i].left, 2);
    const double y = Pin::toFixedDouble(bounds[i].top, 2);
    EXPECT_EQ(pin.bound, (Rect{x, y, x + Pin::toFixedDouble(bounds[i].width(), 2),
                               y + Pin::toFixedDouble(bounds[i].height(), 2)}));
    EXPECT_EQ(pin.angle, Pin::toFixedDouble(angles[i], 2));
    EXPECT_EQ(pin.imagePath, images[i]);
  }
  expectImportedState("/maps/mini.json");
}

TEST_F(ExchangeTest, MiniMapElementsMayLeaveOutImageAndBound) {
  // A missing or null image_path reads as an empty path, and a missing or null bound reads as a
  // zero box.
  host.files["/maps/mini.json"] = R"([{"angle": 10.0}, {"image_path": null, "bound": null}])";
  importMiniMapFrom("/maps/mini.json");
  ASSERT_TRUE(host.errors.empty()) << host.errors[0];
  ASSERT_EQ(cubit.state().miniMapPinList->size(), 2u);
  for (const auto& pin : *cubit.state().miniMapPinList) {
    EXPECT_EQ(pin->imagePath, "");
    EXPECT_EQ(pin->bound, (Rect{0, 0, 0, 0}));
  }
}

TEST_F(ExchangeTest, UnreadableMiniMapFilesLeaveEverythingAsItWas) {
  fillDocument();
  const std::string good =
      R"({"image_path": "a.png", "bound": {"x": 1.0, "y": 2.0, "w": 3.0, "h": 4.0}, "angle": 0.0})";
  // An integer bound is refused here, unlike the contents form. The 1.7e308 case has x and w each
  // in range, but x + w overflows.
  const std::vector<BadFile> cases = {
      {"empty array", "[]", "error: unknown format or empty ('in.json': 가져올 핀이 없거나 알 수 없는 형식입니다.)"},
      {"project file", "{\"uuid\": \"" + std::string(kProjectFormatTag) + "\"}", nullptr},
      {"text", "\"mini\"", nullptr},
      {"element not an object", "[" + good + ", []]", nullptr},
      {"integer bound", "[" + replaced(good, "1.0", "1") + "]", nullptr},
      {"image path a number", "[" + replaced(good, "\"a.png\"", "5") + "]", nullptr},
      {"angle a text", "[" + replaced(good, "0.0}", "\"0\"}") + "]", nullptr},
      {"bound beyond the range of numbers", "[" + replaced(replaced(good, "1.0", "1.7e308"), "3.0", "1.7e308") + "]",
       nullptr},
      {"good element, then a bad one", "[" + good + ", {\"bound\": 1}]", nullptr},
  };
  expectRefusedUnchanged(cases, [this](const std::string& path) { importMiniMapFrom(path); });
}

TEST_F(ExchangeTest, EmptyMiniMapExportIsRefusedOnImport) {
  exportMiniMapTo("/maps/none.json");
  EXPECT_EQ(host.files.at("/maps/none.json"), "[]");
  importMiniMapFrom("/maps/none.json");
  EXPECT_EQ(host.errors,
            (std::vector<std::string>{
                "error: unknown format or empty ('none.json': 가져올 핀이 없거나 알 수 없는 형식입니다.)"}));
}

// ---- saving an imported file ----

// The imported file is the older tool's (or the mini-map file): a save must not write the
// project form over it. Every way of saving asks for a project file beside it instead, and
// until one is written, the imported file stays the open file for everything else.
TEST_F(ExchangeTest, FirstSaveAfterAnImportAsksForAProjectFileAndLeavesTheImportedFileAlone) {
  // The image paths are relative, so the project written later in /projects must rewrite them.
  cubit.insertContentsPin(0, contentsPin({100, 200, 300, 260}, 0.0, {"안내"}, "img/a.png"));
  cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(Rect{1, 2, 30, 40}, 0.0, "tiles/t.png"));
  exportContentsTo("/maps/pins.json");
  exportMiniMapTo("/maps/tiles.v2.json");
  const struct {
    const char* file;
    const char* suggested;
    bool contents;
    const char* image;  // as the project written into another folder names it
  } imports[] = {
      {"/maps/pins.json", "pins-project.json", true, "\"../maps/img/a.png\""},
      {"/maps/tiles.v2.json", "tiles.v2-project.json", false, "\"../maps/tiles/t.png\""},
  };
  for (const auto& c : imports) {
    const std::string exchange = host.files.at(c.file);
    if (c.contents)
      importContentsFrom(c.file);
    else
      importMiniMapFrom(c.file);
    ASSERT_TRUE(host.errors.empty()) << host.errors[0];
    EXPECT_TRUE(cubit.holdsImportedFile());
    cubit.selectAll();
    // Moving the selection gives the imported document unsaved work, so the close question asks to
    // save.
    cubit.moveSelPin({5, 0}, true);  // unsaved work

    // Ctrl+S, 다른이름으로 저장 and the close question's "예" each ask; cancelling writes nothing
    // and stops a close that waited on the save.
    host.saveDlgCalls.clear();
    // One cancel answer for each of the three save routes below.
    host.saveFileAnswers = {std::nullopt, std::nullopt, std::nullopt};
    EXPECT_FALSE(cubit.save()) << c.file;
    EXPECT_FALSE(cubit.saveAs()) << c.file;
    host.closeConfirmAnswers = {true};
    // The close is confirmed and the save question is answered 1, which the expectations below
    // treat as the save route.
    host.saveConfirmAnswers = {1};
    EXPECT_FALSE(cubit.closeConfirmAndSave()) << c.file;
    // Each route opens the save dialog exactly once, titled and started at the imported file.
    ASSERT_EQ(host.saveDlgCalls.size(), 3u) << c.file;
    for (const auto& call : host.saveDlgCalls) {
      EXPECT_EQ(call.title, "다른이름으로 저장");
      EXPECT_EQ(call.suggestedName, c.suggested);
      EXPECT_EQ(call.startPath, c.file);
    }
    // The exchange file keeps its exact text through all three cancelled saves.
    EXPECT_EQ(host.files.at(c.file), exchange) << c.file;
    EXPECT_EQ(cubit.filePath(), c.file) << "images still resolve from the imported file's folder";
    EXPECT_TRUE(cubit.hasUnsavedChanges());

    // Saved into another folder, image paths are rewritten from the imported file's folder.
    host.saveFileAnswers = {"/projects/site.json"};
    ASSERT_TRUE(cubit.save()) << c.file;
    EXPECT_EQ(host.files.at(c.file), exchange) << c.file;
    EXPECT_EQ(cubit.filePath(), "/projects/site.json");
    EXPECT_FALSE(cubit.holdsImportedFile());
    const std::string& written = host.files.at("/projects/site.json");
    // The written file begins with the project form's uuid tag, not the exchange form.
    EXPECT_EQ(written.rfind(std::string("{\n  \"uuid\": \"") + kProjectFormatTag, 0), 0u);
    EXPECT_NE(written.find(c.image), std::string::npos) << written;

    // From then on the project saves like any other, without a question.
    cubit.moveSelPin({1, 0}, true);
    host.saveDlgCalls.clear();
    // A save with unsaved work but no dialog shows the path is now settled. The file then matches
    // projectFileText() exactly.
    ASSERT_TRUE(cubit.save());
    EXPECT_TRUE(host.saveDlgCalls.empty());
    EXPECT_EQ(host.files.at("/projects/site.json"), cubit.projectFileText());
  }
}

// A refused mini-map import after a contents import must not clear the imported-file state or
// change the path.
TEST_F(ExchangeTest, AFailedImportKeepsTheImportedFileProtected) {
  cubit.insertContentsPin(0, contentsPin({100, 200, 300, 260}, 0.0, {"안내"}, "img/a.png"));
  exportContentsTo("/maps/pins.json");
  importContentsFrom("/maps/pins.json");
  host.files["/maps/bad.json"] = "[1]";
  importMiniMapFrom("/maps/bad.json");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(cubit.filePath(), "/maps/pins.json");
  EXPECT_TRUE(cubit.holdsImportedFile());
  // Opening a project ends it.
  host.files["/maps/p.json"] = cubit.projectFileText();
  host.openFileAnswers = {"/maps/p.json"};
  cubit.load();
  EXPECT_FALSE(cubit.holdsImportedFile());
}

// ---- the formats as plain functions (what the command line reads and writes with) ----

// The readers test the whole shape before any pin: an element that is no object is named
// even behind elements that would fail on their own; a file with a bad element gives no pins.
TEST(ExchangeFiles, ReadersAnswerTheFirstFailureInTheImportsWords) {
  const struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"object", R"({"pinNum": 1})", "type error: the top level must be an array, but is object"},
      {"empty", "[]", "error: unknown format or empty ('x.json': 가져올 핀이 없거나 알 수 없는 형식입니다.)"},
      {"element not an object behind a bad element", "[{}, 5]",
       "type error: an element of the top-level array must be an object, but is an integer"},
  };
  for (const auto& c : cases) {
    // readContents takes the background height and a file name for messages. readMiniMap takes
    // only the name, yet both give the same top-level messages.
    const auto pins = project_io::readContents(c.text, 1000.0, "x.json");
    EXPECT_FALSE(pins.ok()) << c.what;
    EXPECT_EQ(pins.error, c.error) << c.what;
    const auto tiles = project_io::readMiniMap(c.text, "x.json");
    EXPECT_FALSE(tiles.ok()) << c.what;
    EXPECT_EQ(tiles.error, c.error) << c.what;
  }
  // Here the shape check passes, since every element is an object. The first pin error, the
  // missing pinRecSpace of {}, is then reported.
  const auto bad = project_io::readContents("[" + kOldToolElement + ", {}]", 1000.0, "x.json");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error, "missing member: \"pinRecSpace\"");
  // For mini-map files {} is a valid element, so the error comes from the second element's integer
  // bound.
  EXPECT_EQ(project_io::readMiniMap(R"([{}, {"bound": 1}])", "x.json").error,
            "type error: \"bound\" must be an object, but is an integer");
}

// ---- export failures ----

TEST_F(ExchangeTest, ExportsReportFailedWritesAndIgnoreCancel) {
  fillDocument();
  const Everything before = everything();
  const int snapshotsBefore = snapshots;
  // failWrites makes the host refuse these paths. Each failed write gives one error naming the
  // full path, and nothing is stored.
  host.failWrites = {"/ro/c.json", "/ro/m.json"};
  exportContentsTo("/ro/c.json");
  exportMiniMapTo("/ro/m.json");
  EXPECT_EQ(host.errors, (std::vector<std::string>{"cannot write /ro/c.json", "cannot write /ro/m.json"}));
  // nullopt cancels the contents export and "" cancels the mini-map export. Both are quiet: no
  // file, no new error.
  host.saveFileAnswers = {std::nullopt, ""};
  cubit.exportContents();
  cubit.exportMiniMap();
  EXPECT_TRUE(host.files.empty());
  EXPECT_EQ(host.errors.size(), 2u);
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(snapshots, snapshotsBefore);
}

}  // namespace exchange_test
