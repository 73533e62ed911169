/*
 * Tests how the editor writes a project as text and reads it back. The project file, the compact
 * document text and the clipboard text are written straight from the pin records, and each is
 * checked character by character against writeJson applied to the tree that docTree builds from
 * the same records. The tests also cover what a read replaces and what it leaves alone, absent,
 * null and unknown members, the rule that a failed read changes nothing, how the history restores
 * the view, project_io::readProject's tag check and error texts, and verifyLoad's reports through
 * the host. cubit_seam and MainCubitSeam set and read the cubit's inner state that the tests need.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clipboard/clipboard.h"
#include "core/json_io.h"
#include "core/main_cubit.h"
#include "core/project_io/project_file.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"

namespace project_file_test {

// The value written under "uuid" at the head of every project file; project_io::readProject
// refuses a file whose "uuid" differs from it in any way, while readProjectText does not check it.
const std::string kTag = "d90b1cd6-e5c1-4e7a-af98-029327d9130a";

// The document's JSON tree, member by member from the records: what the writers that work
// without a tree must give.
Json docTree(const MainCubit& c) {
  // Built from each record's own toJson, so it is the reference the direct writers are held to.
  Json obj = Json::object();
  obj["background"] = c.state().background->toJson();
  Json minis = Json::array();
  // Pins are added in list order, the order the written lists must keep.
  for (const auto& p : *c.state().miniMapPinList) minis.push_back(p->toJson());
  obj["mini_map_pin_list"] = minis;
  Json contents = Json::array();
  for (const auto& p : *c.state().contentsPinList) contents.push_back(p->toJson());
  obj["contents_pin_list"] = contents;
  return obj;
}

// A small project: one mini-map pin and two contents pins, one of them with a Korean name.
void fillSample(MainCubit& c) {
  cubit_seam::setBackground(c, std::make_shared<const Background>(2048, 1024, "maps/floor1.png"));
  // An angle of 12.345 is written as 12.35 and reads back as 12.35.
  cubit_seam::appendMiniMaps(c, {std::make_shared<const MiniMapPin>(Rect{1, 2, 101, 52}, 12.345, "tiles/t1.png")});
  // Worked rounding: x 10.004 is written as 10.0, y 20.006 as 20.01, and h = 70 - 20.006 = 49.994
  // as 49.99, so the pin reads back with its bottom at 70.0.
  cubit_seam::appendContents(c, {std::make_shared<const ContentsPin>(
                                    Rect{10.004, 20.006, 110.0, 70.0}, 0.0,
                                    std::vector<std::string>{"안내데스크", "Info", "", ""}, "img/info.jpg", "A", 5)});
  // A name holding a quote and a backslash exercises escaping; a height of 1e-7 is written as 0.0.
  cubit_seam::appendContents(c, {std::make_shared<const ContentsPin>(Rect{-5.5, 0, 0, 1e-7}, -90.0,
                                                                     std::vector<std::string>{"q\"\\"}, "", "S", 120)});
}

TEST(ProjectFile, NewEmptyProjectText) {
  MainCubit c;
  // Indented by two spaces, with "uuid" first, and the default background 1000 by 1000 with no
  // image.
  EXPECT_EQ(c.projectFileText(),
            "{\n"
            "  \"uuid\": \"d90b1cd6-e5c1-4e7a-af98-029327d9130a\",\n"
            "  \"background\": {\n"
            "    \"width\": 1000,\n"
            "    \"height\": 1000,\n"
            "    \"image\": \"\"\n"
            "  },\n"
            "  \"mini_map_pin_list\": [],\n"
            "  \"contents_pin_list\": []\n"
            "}");
  // The compact document text has no "uuid"; it is the document alone.
  EXPECT_EQ(c.docJson(),
            R"({"background":{"width":1000,"height":1000,"image":""},"mini_map_pin_list":[],"contents_pin_list":[]})");
}

// Reals always keep a decimal point (1.0, 0.0), and integers such as width and remain_time do not.
TEST(ProjectFile, PinsLayoutAndTextForms) {
  MainCubit c;
  fillSample(c);
  EXPECT_EQ(c.projectFileText(),
            "{\n"
            "  \"uuid\": \"d90b1cd6-e5c1-4e7a-af98-029327d9130a\",\n"
            "  \"background\": {\n"
            "    \"width\": 2048,\n"
            "    \"height\": 1024,\n"
            "    \"image\": \"maps/floor1.png\"\n"
            "  },\n"
            "  \"mini_map_pin_list\": [\n"
            "    {\n"
            "      \"image_path\": \"tiles/t1.png\",\n"
            "      \"bound\": {\n"
            "        \"x\": 1.0,\n"
            "        \"y\": 2.0,\n"
            "        \"w\": 100.0,\n"
            "        \"h\": 50.0\n"
            "      },\n"
            "      \"angle\": 12.35\n"
            "    }\n"
            "  ],\n"
            "  \"contents_pin_list\": [\n"
            "    {\n"
            "      \"name_list\": [\n"
            "        \"안내데스크\",\n"
            "        \"Info\",\n"
            "        \"\",\n"
            "        \"\"\n"
            "      ],\n"
            "      \"image_path\": \"img/info.jpg\",\n"
            "      \"service_rank\": \"A\",\n"
            "      \"remain_time\": 5,\n"
            "      \"bound\": {\n"
            "        \"x\": 10.0,\n"
            "        \"y\": 20.01,\n"
            "        \"w\": 100.0,\n"
            "        \"h\": 49.99\n"
            "      },\n"
            "      \"angle\": 0.0\n"
            "    },\n"
            "    {\n"
            "      \"name_list\": [\n"
            "        \"q\\\"\\\\\"\n"
            "      ],\n"
            "      \"image_path\": \"\",\n"
            "      \"service_rank\": \"S\",\n"
            "      \"remain_time\": 120,\n"
            "      \"bound\": {\n"
            "        \"x\": -5.5,\n"
            "        \"y\": 0.0,\n"
            "        \"w\": 5.5,\n"
            "        \"h\": 0.0\n"
            "      },\n"
            "      \"angle\": -90.0\n"
            "    }\n"
            "  ]\n"
            "}");
}

// The compact document is written without a tree for speed; it must stay the tree's text.
TEST(ProjectFile, CompactDocumentIsTheTreeWrittenCompactly) {
  MainCubit c;
  fillSample(c);
  // The values are at the edges of what the writer handles: width -1, the largest 64-bit height, a
  // tab, a backslash, a control byte and Hangul in the path.
  cubit_seam::setBackground(c, std::make_shared<const Background>(-1, 9223372036854775807, "a\tb\\c\x01한"));
  // Reals of 1e22 and -1e-9 and halfway values such as 2.675 and 1.005 test the exponent form and
  // the rounding the direct writer must share with the tree writer.
  cubit_seam::appendMiniMaps(c, {std::make_shared<const MiniMapPin>(Rect{1e22, -1e-9, 1e22, 2.675}, 1.005, "")});
  cubit_seam::appendMiniMaps(c, {std::make_shared<const MiniMapPin>(Rect{0.125, 0, -0.125, 0}, 359.999, "m\"n")});
  // An empty rectangle, an empty name list, an empty rank and a negative remain time.
  cubit_seam::appendContents(
      c, {std::make_shared<const ContentsPin>(Rect{}, 0.0, std::vector<std::string>{}, "", "", -7)});
  EXPECT_EQ(c.docJson(), writeJson(docTree(c), false));
  MainCubit empty;
  // A new cubit's document must agree as well, because empty lists take their own path in the
  // writers.
  EXPECT_EQ(empty.docJson(), writeJson(docTree(empty), false));
}

// Every field form the writers know: empty and full name lists, Korean text, escapes and
// control characters, integers at the ends of their range, reals in plain and exponent form,
// rounding, empty lists of either kind.
void fillEveryForm(MainCubit& c) {
  fillSample(c);
  // As in the compact test, with more characters in the path.
  cubit_seam::setBackground(c, std::make_shared<const Background>(-1, 9223372036854775807, "a\tb\\c\x01한/지도 1.png"));
  cubit_seam::appendMiniMaps(c, {std::make_shared<const MiniMapPin>(Rect{1e22, -1e-9, 1e22, 2.675}, 1.005, "")});
  // Carriage return, form feed and backspace each have a short escape form.
  cubit_seam::appendMiniMaps(c, {std::make_shared<const MiniMapPin>(Rect{0.125, 0, -0.125, 0}, 359.999, "m\"n\r\f\b")});
  cubit_seam::appendContents(
      c, {std::make_shared<const ContentsPin>(Rect{}, 0.0, std::vector<std::string>{}, "", "", -7)});
  // A very large coordinate, a small negative y and angle, a newline and a low control byte in the
  // names, text in several scripts, and the smallest 64-bit remain time.
  cubit_seam::appendContents(c, {std::make_shared<const ContentsPin>(
                                    Rect{123456789.125, -0.004, 123456790.0, 1e-7}, -0.001,
                                    std::vector<std::string>{"전시실\n2층", "Hall \"B\"", "展厅", "展示室\x1f"},
                                    "이미지/사진 1.jpg", "최상", std::numeric_limits<std::int64_t>::min())});
}

// The project file and the clipboard text are written straight from the records; they must
// stay, character for character, what writing the records' JSON trees gives.
TEST(ProjectFile, TextsWrittenFromTheRecordsAreTheTreesWrittenIndented) {
  MainCubit c;
  fillEveryForm(c);
  const Json doc = docTree(c);
  Json file = Json::object();
  // The file puts "uuid" ahead of the document's members, so it is set before they are copied in.
  file["uuid"] = kTag;
  for (const auto& [key, value] : doc.items()) file[key] = value;
  EXPECT_EQ(c.projectFileText(), writeJson(file, true));

  Json clip = Json::object();
  clip["mini_map_pin_list"] = doc["mini_map_pin_list"];
  clip["contents_pin_list"] = doc["contents_pin_list"];
  // The clipboard text holds the two pin lists and then the project path, which here has
  // backslashes, quotes and Hangul to escape.
  clip["project_path"] = "C:\\현장\\프로젝트 \"1\".json";
  EXPECT_EQ(clipboard::toText({*c.state().miniMapPinList, *c.state().contentsPinList}, "C:\\현장\\프로젝트 \"1\".json"),
            writeJson(clip, true));
  EXPECT_EQ(clipboard::toText({}, ""),
            "{\n  \"mini_map_pin_list\": [],\n  \"contents_pin_list\": [],\n  \"project_path\": \"\"\n}");

  MainCubit empty;
  const Json emptyDoc = docTree(empty);
  Json emptyFile = Json::object();
  emptyFile["uuid"] = kTag;
  for (const auto& [key, value] : emptyDoc.items()) emptyFile[key] = value;
  EXPECT_EQ(empty.projectFileText(), writeJson(emptyFile, true));
}

TEST(ProjectFile, ANumberWithoutAFileFormIsRefusedAndTheFileKept) {
  FakeHost host;
  MainCubit c(&host);
  cubit_seam::setFilePath(c, "/p/project.json");
  // An infinite right edge makes w infinite, a number the writer has no form for.
  cubit_seam::appendContents(
      c, {std::make_shared<const ContentsPin>(Rect{0, 0, std::numeric_limits<double>::infinity(), 1}, 0.0,
                                              std::vector<std::string>{"a"}, "", "", 1)});
  EXPECT_THROW(c.projectFileText(), FormatError);
  // The save fails before anything reaches the host: no file is written, and the error text is
  // passed to the host.
  EXPECT_FALSE(MainCubitSeam::saveTo(c, c.filePath()));
  EXPECT_TRUE(host.files.empty());
  EXPECT_EQ(host.errors, std::vector<std::string>{"range error: a number is too large to be written"});
}

// The saved text reuses what the history already wrote; changes made after the last record
// (a drag in progress, a rebase before saving) must be in it all the same.
TEST(ProjectFile, TheSavedTextFollowsChangesNotYetRecorded) {
  FakeHost host;
  MainCubit c(&host);
  fillEveryForm(c);
  cubit_seam::setFilePath(c, "/p/project.json");
  // The document is recorded before the first save, so the saved text can come from what the
  // history wrote.
  c.update(true);
  ASSERT_TRUE(MainCubitSeam::saveTo(c, c.filePath()));
  EXPECT_EQ(cubit_seam::savedText(c), writeJson(docTree(c), false));
  EXPECT_FALSE(c.hasUnsavedChanges());

  cubit_seam::setSelection(c, {c.state().contentsPinList->front()});
  // isUpdate false changes the pin without adding a history entry, so the history text is now
  // stale.
  c.moveSelPin({2.5, -1.25}, /*isUpdate=*/false);
  EXPECT_TRUE(c.hasUnsavedChanges());
  // docJson must follow the move even though the history has not recorded it.
  EXPECT_EQ(c.docJson(), writeJson(docTree(c), false));
  ASSERT_TRUE(MainCubitSeam::saveTo(c, c.filePath()));
  EXPECT_EQ(cubit_seam::savedText(c), writeJson(docTree(c), false));
  EXPECT_EQ(host.files.at(c.filePath()), c.projectFileText());

  // Recording now and undoing it brings back the text saved before the move.
  c.update();
  const std::string moved = c.docJson();
  c.undo();
  EXPECT_NE(c.docJson(), moved);
  EXPECT_EQ(c.docJson(), writeJson(docTree(c), false));
  c.redo();
  EXPECT_EQ(c.docJson(), moved);
  // No unsaved changes after the redo, because the moved state is the one saved above.
  EXPECT_FALSE(c.hasUnsavedChanges());
}

TEST(ProjectFile, ReadingAFileReplacesTheDocumentAndCentresTheView) {
  MainCubit src;
  fillSample(src);
  const std::string file = src.projectFileText();

  MainCubit c;
  cubit_seam::setFilePath(c, "/p/x.json");
  // The saved document is cleared so the check below shows that a read does not set it.
  MainCubitSeam::setSaved(c, std::nullopt);
  c.insertContentsPin(0, ContentsPin::create({0, 0, 1, 1}));
  const auto history = c.undoList().size();
  const PinList sel = *c.state().selPinList;
  c.updateMapZoom(3.0);

  MainCubitSeam::readProjectText(c, file);
  EXPECT_EQ(c.docJson(), src.docJson());
  EXPECT_EQ(c.state().background->image, "maps/floor1.png");
  // The read bound is the file's rounded numbers: 10.004 came back as 10.0, and 49.99 high from
  // 20.01 puts the bottom at 70.0.
  EXPECT_EQ((*c.state().contentsPinList)[0]->bound, (Rect{10.0, 20.01, 110.0, 70.0}));
  EXPECT_EQ((*c.state().miniMapPinList)[0]->angle, 12.35);
  // The view is centred on the read background: half of 2048 by 1024; the zoom goes back to 1.
  EXPECT_EQ(c.state().mapOrgPt, (Point{1024, 512}));
  EXPECT_EQ(c.state().mapZoom, 1.0);
  // Left alone: the selection, the path, the saved document, the history.
  EXPECT_EQ(*c.state().selPinList, sel);
  EXPECT_EQ(c.filePath(), "/p/x.json");
  EXPECT_FALSE(c.savedDocument());
  EXPECT_EQ(c.undoList().size(), history);
}

TEST(ProjectFile, AbsentMembersKeepWhatIsThereAndUnknownMembersAreDropped) {
  MainCubit c;
  fillSample(c);
  const auto bg = c.state().background;
  // "uuid" is not checked here, an empty contents list empties the contents, and the absent
  // members leave the background record and the mini-map pins as they were.
  MainCubitSeam::readProjectText(c, R"({"uuid":"anything","contents_pin_list":[],"extra":{"deep":[1,2]}})");
  EXPECT_EQ(c.state().background, bg);
  EXPECT_EQ(c.state().miniMapPinList->size(), 1u);
  EXPECT_TRUE(c.state().contentsPinList->empty());
  // The view is centred on the background that was kept, 2048 by 1024.
  EXPECT_EQ(c.state().mapOrgPt, (Point{1024, 512}));

  // A null background or list counts as absent; "note" in the pin and "r" in the bound are unknown
  // and are dropped, not kept for the next write.
  MainCubitSeam::readProjectText(
      c,
      R"({"background":null,"mini_map_pin_list":null,"contents_pin_list":[{"name_list":["n"],)"
      R"("image_path":"","service_rank":"A","remain_time":1,"note":"x","bound":{"x":1.0,"y":1.0,"w":1.0,"h":1.0,"r":2}}]})");
  EXPECT_EQ(c.state().background, bg);
  EXPECT_EQ(c.state().miniMapPinList->size(), 1u);
  ASSERT_EQ(c.state().contentsPinList->size(), 1u);
  const std::string doc = c.docJson();
  EXPECT_EQ(doc.find("note"), std::string::npos);
  EXPECT_EQ(doc.find("\"r\""), std::string::npos);
  EXPECT_EQ(doc.find("extra"), std::string::npos);
}

// Whatever text is handed in, a failed read is described and leaves every part of the
// editor exactly as it was; the reading never stops half way through the document.
TEST(ProjectFile, AFailedReadChangesNothing) {
  const std::string pinOk = R"({"name_list":["n"],"image_path":"","service_rank":"A","remain_time":1})";
  const std::string bgOk = R"("background":{"width":10,"height":20,"image":"new.png"})";
  // Many cases begin with a valid background before the bad part, so a reader that applied members
  // one at a time would already have changed it; other cases are text that is not JSON, raw bytes
  // in a string, deep nesting, a pin missing members, an integer where a real is required and the
  // reverse, a number out of range, and a background given as an array.
  const std::string cases[] = {
      "[]",
      "",
      R"({"background":{"width":10,"height":20,"image":"new.png"},"mini_map_pin_list":[)",
      "{\"background\":{\"width\":10,\"height\":20,\"image\":\"\xc0\xaf\"}}",
      std::string(5000, '[') + std::string(5000, ']'),
      "{" + bgOk + R"(,"mini_map_pin_list":[{"bound":{"x":5,"y":1.0,"w":1.0,"h":1.0}}]})",
      "{" + bgOk + R"(,"mini_map_pin_list":[],"contents_pin_list":[)" + pinOk + R"(,{"image_path":""}]})",
      "{" + bgOk + R"(,"contents_pin_list":[)" + pinOk + ",5]}",
      "{" + bgOk + R"(,"contents_pin_list":{}})",
      "{" + bgOk + R"(,"mini_map_pin_list":[{"angle":1e400}]})",
      R"({"background":{"width":1000.0,"height":20,"image":""}})",
      R"({"background":{"width":10,"height":18446744073709551616,"image":""}})",
      R"({"background":[10,20,""]})",
  };
  for (const auto& text : cases) {
    MainCubit c;
    fillSample(c);
    cubit_seam::setSelection(c, {(*c.state().contentsPinList)[1]});
    c.updateMapZoom(2.0);
    c.updateMapOrgPt({3, 4});
    // The copy keeps the shared pointers, so the checks below compare identity, not merely equal
    // contents.
    const MainState before = c.state();
    try {
      MainCubitSeam::readProjectText(c, text);
      ADD_FAILURE() << "accepted: " << text.substr(0, 80);
    } catch (const FormatError& e) {
      // Every failure must carry a description for the error dialog.
      EXPECT_NE(std::string(e.what()), "") << text.substr(0, 80);
    }
    // Not a part of it replaced: the very same lists, selection and view.
    EXPECT_EQ(c.state().background, before.background) << text.substr(0, 80);
    EXPECT_EQ(c.state().contentsPinList, before.contentsPinList) << text.substr(0, 80);
    EXPECT_EQ(c.state().miniMapPinList, before.miniMapPinList) << text.substr(0, 80);
    EXPECT_EQ(c.state().selPinList, before.selPinList);
    EXPECT_EQ(c.state().mapZoom, 2.0);
    EXPECT_EQ(c.state().mapOrgPt, (Point{3, 4}));
  }
}

TEST(ProjectFile, TopLevelArrayIsATypeError) {
  MainCubit c;
  try {
    MainCubitSeam::readProjectText(c, "[{}]");
    FAIL() << "accepted";
  } catch (const FormatError& e) {
    // An array at the top level is a type error, not a parse error.
    EXPECT_NE(std::string(e.what()).find("type error"), std::string::npos) << e.what();
  }
}

// The view the history keeps with an entry comes back exactly, however many digits it has;
// a view number with no written form (not finite) comes back as a reader of the entry's
// text would give it: 0 for the origin, 1 for the zoom.
TEST(HistoryView, UndoGivesTheViewAsRecorded) {
  struct Case {
    Point org;
    double zoom;
    Point restoredOrg;
    double restoredZoom;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The first case needs every digit to survive; the others check that NaN and infinite numbers
  // come back as 0 for the origin and 1 for the zoom, and that -0.0 keeps its sign.
  const Case cases[] = {
      {{1.0 / 3.0, -2.0}, 0.125, {1.0 / 3.0, -2.0}, 0.125},
      {{nan, 7.5}, inf, {0.0, 7.5}, 1.0},
      {{-inf, nan}, -0.0, {0.0, 0.0}, -0.0},
  };
  for (const Case& k : cases) {
    MainCubit c;
    fillSample(c);
    c.update(true);
    c.updateMapOrgPt(k.org);
    c.updateMapZoom(k.zoom);
    c.insertContentsPin(0, ContentsPin::create({0, 0, 1, 1}));
    c.insertContentsPin(0, ContentsPin::create({0, 0, 2, 2}));
    // Undoing the second insert returns to the entry the first insert recorded, which was taken
    // after the view was set.
    c.undo();
    EXPECT_EQ(c.state().mapOrgPt, k.restoredOrg);
    EXPECT_EQ(c.state().mapZoom, k.restoredZoom);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is compared on its own.
    EXPECT_EQ(std::signbit(c.state().mapZoom), std::signbit(k.restoredZoom));
  }
}

// The project file read as a whole: the tests an open runs and the document it takes.
TEST(ReadProject, ReadsTheDocumentOfATaggedFileOverTheNewDocument) {
  MainCubit src;
  fillSample(src);
  const project_io::Outcome<Document> read = project_io::readProject(src.projectFileText(), "a.json");
  ASSERT_TRUE(read.ok()) << read.error;
  // The read document, written compactly, must match the source's text, so the read dropped
  // nothing.
  EXPECT_EQ(writeJson(project_io::documentTree(*read.value), false), src.docJson());

  // Absent and null members keep the new document's: the default background, no pins.
  const project_io::Outcome<Document> bare =
      project_io::readProject(R"({"mini_map_pin_list":null,"uuid":")" + kTag + "\"}", "a.json");
  ASSERT_TRUE(bare.ok()) << bare.error;
  EXPECT_EQ(writeJson(project_io::documentTree(*bare.value), false), MainCubit().docJson());
}

TEST(ReadProject, RefusesWithTheDescriptionTheErrorDialogShows) {
  std::string oneOff = kTag;
  // The tag with only its last character changed.
  oneOff.back() = 'b';
  // The tag's message, with the file named in the operator's language.
  const std::string unknown = "error: unknown format ('a.json': pinmap 프로젝트 파일이 아닙니다.)";
  const struct {
    std::string content;
    // Matched as a prefix at position 0, so the other entries need give only the start of the
    // description.
    std::string message;  // exact, or the start of the description
  } cases[] = {
      {R"({"uuid":")" + oneOff + "\"}", unknown},
      {R"({"background":{}})", unknown},
      {R"({"uuid":null})", unknown},
      {R"({"uuid":["d90b1cd6-e5c1-4e7a-af98-029327d9130a"]})", unknown},
      {R"({"uuid":")" + kTag + " \"}", unknown},
      // Not the tag's message: the top level is tested first.
      {R"([{"uuid":")" + kTag + "\"}]", "type error: the top level must be an object, but is array"},
      {"{\"uuid\":\"" + kTag + "\",", "parse error"},
      {"{\"uuid\":\"" + kTag + "\",\"x\":\"\xff\"}", "parse error"},
      {"", "parse error"},
      // The tag is right, a member is not.
      {R"({"contents_pin_list":"not even a list","uuid":")" + kTag + "\"}",
       "type error: \"contents_pin_list\" must be an array, but is string"},
      {R"({"uuid":")" + kTag + R"(","background":{"width":10,"height":20}})", "missing member: \"image\""},
      {R"({"uuid":")" + kTag + R"(","mini_map_pin_list":[{"bound":{"x":5}}]})",
       "type error: \"x\" must be a real number, but is an integer"},
  };
  for (const auto& c : cases) {
    const project_io::Outcome<Document> read = project_io::readProject(c.content, "a.json");
    EXPECT_FALSE(read.ok()) << c.content;
    EXPECT_EQ(read.error.rfind(c.message, 0), 0u) << c.content << "\n" << read.error;
    // The unknown-format message must appear exactly when it is expected, never in place of a more
    // exact member error.
    EXPECT_EQ(read.error == unknown, c.message == unknown) << c.content;
  }
}

class VerifyLoadTest : public ::testing::Test {
 protected:
  FakeHost host;
  MainCubit cubit{&host};

  // Places the text at a fixed host path and runs the check on it.
  bool verify(const std::string& content) {
    host.files["/p/a.json"] = content;
    return MainCubitSeam::verifyLoad(cubit, "/p/a.json");
  }
};

TEST_F(VerifyLoadTest, FailuresShowTheirDescriptionInTheErrorDialog) {
  EXPECT_FALSE(MainCubitSeam::verifyLoad(cubit, "/p/missing.json"));
  host.files["/p/locked.json"] = "{}";
  host.failReads.insert("/p/locked.json");
  EXPECT_FALSE(MainCubitSeam::verifyLoad(cubit, "/p/locked.json"));
  EXPECT_FALSE(verify(R"({"uuid":"other"})"));
  // One host error for each failure, in call order: a missing file, a failed read, and a foreign
  // tag.
  EXPECT_EQ(host.errors,
            (std::vector<std::string>{"no such file: /p/missing.json", "cannot read /p/locked.json",
                                      "error: unknown format ('a.json': pinmap 프로젝트 파일이 아닙니다.)"}));
}

TEST_F(VerifyLoadTest, LeavesTheOpenProjectAlone) {
  cubit.insertContentsPin(0, ContentsPin::create({0, 0, 5, 5}));
  const std::string doc = cubit.docJson();
  const auto history = cubit.undoList().size();
  EXPECT_FALSE(verify(R"({"uuid":"other"})"));
  // A file with the right tag passes, yet the check leaves the open document and its history
  // unchanged.
  EXPECT_TRUE(verify(R"({"uuid":")" + kTag + "\"}"));
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(cubit.undoList().size(), history);
}

}  // namespace project_file_test
