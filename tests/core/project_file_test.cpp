#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clipboard/clipboard.h"
#include "core/json_io.h"
#include "core/main_cubit.h"
#include "support/fake_host.h"

namespace project_file_test {

const std::string kTag = "d90b1cd6-e5c1-4e7a-af98-029327d9130a";

// A small project: one mini-map pin and two contents pins, one of them with a Korean name.
void fillSample(MainCubit& c) {
  c.background = std::make_shared<const Background>(2048, 1024, "maps/floor1.png");
  c.miniMapPinList->push_back(std::make_shared<const MiniMapPin>(Rect{1, 2, 101, 52}, 12.345, "tiles/t1.png"));
  c.contentsPinList->push_back(std::make_shared<const ContentsPin>(
      Rect{10.004, 20.006, 110.0, 70.0}, 0.0, std::vector<std::string>{"안내데스크", "Info", "", ""}, "img/info.jpg",
      "A", 5));
  c.contentsPinList->push_back(std::make_shared<const ContentsPin>(Rect{-5.5, 0, 0, 1e-7}, -90.0,
                                                                   std::vector<std::string>{"q\"\\"}, "", "S", 120));
}

TEST(ProjectFile, NewEmptyProjectText) {
  MainCubit c;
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
  EXPECT_EQ(c.docJson(),
            R"({"background":{"width":1000,"height":1000,"image":""},"mini_map_pin_list":[],"contents_pin_list":[]})");
}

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
  c.background = std::make_shared<const Background>(-1, 9223372036854775807, "a\tb\\c\x01한");
  c.miniMapPinList->push_back(std::make_shared<const MiniMapPin>(Rect{1e22, -1e-9, 1e22, 2.675}, 1.005, ""));
  c.miniMapPinList->push_back(std::make_shared<const MiniMapPin>(Rect{0.125, 0, -0.125, 0}, 359.999, "m\"n"));
  c.contentsPinList->push_back(std::make_shared<const ContentsPin>(Rect{}, 0.0, std::vector<std::string>{}, "", "", -7));
  EXPECT_EQ(c.docJson(), writeJson(c._toJson(), false));
  MainCubit empty;
  EXPECT_EQ(empty.docJson(), writeJson(empty._toJson(), false));
}

// Every field form the writers know: empty and full name lists, Korean text, escapes and
// control characters, integers at the ends of their range, reals in plain and exponent form,
// rounding, empty lists of either kind.
void fillEveryForm(MainCubit& c) {
  fillSample(c);
  c.background = std::make_shared<const Background>(-1, 9223372036854775807, "a\tb\\c\x01한/지도 1.png");
  c.miniMapPinList->push_back(std::make_shared<const MiniMapPin>(Rect{1e22, -1e-9, 1e22, 2.675}, 1.005, ""));
  c.miniMapPinList->push_back(std::make_shared<const MiniMapPin>(Rect{0.125, 0, -0.125, 0}, 359.999, "m\"n\r\f\b"));
  c.contentsPinList->push_back(std::make_shared<const ContentsPin>(Rect{}, 0.0, std::vector<std::string>{}, "", "", -7));
  c.contentsPinList->push_back(std::make_shared<const ContentsPin>(
      Rect{123456789.125, -0.004, 123456790.0, 1e-7}, -0.001,
      std::vector<std::string>{"전시실\n2층", "Hall \"B\"", "展厅", "展示室\x1f"}, "이미지/사진 1.jpg", "최상",
      std::numeric_limits<std::int64_t>::min()));
}

// The project file and the clipboard text are written straight from the records; they must
// stay, character for character, what writing the records' JSON trees gives.
TEST(ProjectFile, TextsWrittenFromTheRecordsAreTheTreesWrittenIndented) {
  MainCubit c;
  fillEveryForm(c);
  const Json doc = c._toJson();
  Json file = Json::object();
  file["uuid"] = kTag;
  for (const auto& [key, value] : doc.items()) file[key] = value;
  EXPECT_EQ(c.projectFileText(), writeJson(file, true));

  Json clip = Json::object();
  clip["mini_map_pin_list"] = doc["mini_map_pin_list"];
  clip["contents_pin_list"] = doc["contents_pin_list"];
  clip["project_path"] = "C:\\현장\\프로젝트 \"1\".json";
  EXPECT_EQ(clipboard::toText({*c.miniMapPinList, *c.contentsPinList}, "C:\\현장\\프로젝트 \"1\".json"),
            writeJson(clip, true));
  EXPECT_EQ(clipboard::toText({}, ""), "{\n  \"mini_map_pin_list\": [],\n  \"contents_pin_list\": [],\n  \"project_path\": \"\"\n}");

  MainCubit empty;
  const Json emptyDoc = empty._toJson();
  Json emptyFile = Json::object();
  emptyFile["uuid"] = kTag;
  for (const auto& [key, value] : emptyDoc.items()) emptyFile[key] = value;
  EXPECT_EQ(empty.projectFileText(), writeJson(emptyFile, true));
}

TEST(ProjectFile, ANumberWithoutAFileFormIsRefusedAndTheFileKept) {
  FakeHost host;
  MainCubit c(&host);
  c.filePath = "/p/project.json";
  c.contentsPinList->push_back(std::make_shared<const ContentsPin>(
      Rect{0, 0, std::numeric_limits<double>::infinity(), 1}, 0.0, std::vector<std::string>{"a"}, "", "", 1));
  EXPECT_THROW(c.projectFileText(), FormatError);
  EXPECT_FALSE(c._save(c.filePath));
  EXPECT_TRUE(host.files.empty());
  EXPECT_EQ(host.errors, std::vector<std::string>{"range error: a number is too large to be written"});
}

// The saved text reuses what the history already wrote; changes made after the last record
// (a drag in progress, a rebase before saving) must be in it all the same.
TEST(ProjectFile, TheSavedTextFollowsChangesNotYetRecorded) {
  FakeHost host;
  MainCubit c(&host);
  fillEveryForm(c);
  c.filePath = "/p/project.json";
  c.update(true);
  ASSERT_TRUE(c._save(c.filePath));
  EXPECT_EQ(c.savedJson, writeJson(c._toJson(), false));
  EXPECT_FALSE(c.hasUnsavedChanges());

  c.selPinList->push_back(c.contentsPinList->front());
  c.moveSelPin({2.5, -1.25}, /*isUpdate=*/false);
  EXPECT_TRUE(c.hasUnsavedChanges());
  EXPECT_EQ(c.docJson(), writeJson(c._toJson(), false));
  ASSERT_TRUE(c._save(c.filePath));
  EXPECT_EQ(c.savedJson, writeJson(c._toJson(), false));
  EXPECT_EQ(host.files.at(c.filePath), c.projectFileText());

  // Recording now and undoing it brings back the text saved before the move.
  c.update();
  const std::string moved = c.docJson();
  c.undo();
  EXPECT_NE(c.docJson(), moved);
  EXPECT_EQ(c.docJson(), writeJson(c._toJson(), false));
  c.redo();
  EXPECT_EQ(c.docJson(), moved);
  EXPECT_FALSE(c.hasUnsavedChanges());
}

TEST(ProjectFile, ReadingAFileReplacesTheDocumentAndCentresTheView) {
  MainCubit src;
  fillSample(src);
  const std::string file = src.projectFileText();

  MainCubit c;
  c.filePath = "/p/x.json";
  c.savedJson = "saved";
  c.insertContentsPin(0, ContentsPin::create({0, 0, 1, 1}));
  const auto history = c.undoList.size();
  const PinList sel = *c.selPinList;
  const auto liveContents = c.contentsPinList.get();
  c.updateMapZoom(3.0);

  c._fromJson(file);
  EXPECT_EQ(c.docJson(), src.docJson());
  EXPECT_EQ(c.background->image, "maps/floor1.png");
  EXPECT_EQ((*c.contentsPinList)[0]->bound, (Rect{10.0, 20.01, 110.0, 70.0}));
  EXPECT_EQ((*c.miniMapPinList)[0]->angle, 12.35);
  EXPECT_EQ(c.mapOrgPt, (Point{1024, 512}));
  EXPECT_EQ(c.mapZoom, 1.0);
  // Left alone: the selection, the path, the saved text, the history, the list objects.
  EXPECT_EQ(*c.selPinList, sel);
  EXPECT_EQ(c.filePath, "/p/x.json");
  EXPECT_EQ(c.savedJson, "saved");
  EXPECT_EQ(c.undoList.size(), history);
  EXPECT_EQ(c.contentsPinList.get(), liveContents);
}

TEST(ProjectFile, AbsentMembersKeepWhatIsThereAndUnknownMembersAreDropped) {
  MainCubit c;
  fillSample(c);
  const auto bg = c.background;
  c._fromJson(R"({"uuid":"anything","contents_pin_list":[],"extra":{"deep":[1,2]}})");
  EXPECT_EQ(c.background, bg);
  EXPECT_EQ(c.miniMapPinList->size(), 1u);
  EXPECT_TRUE(c.contentsPinList->empty());
  EXPECT_EQ(c.mapOrgPt, (Point{1024, 512}));

  c._fromJson(R"({"background":null,"mini_map_pin_list":null,"contents_pin_list":[{"name_list":["n"],)"
              R"("image_path":"","service_rank":"A","remain_time":1,"note":"x","bound":{"x":1.0,"y":1.0,"w":1.0,"h":1.0,"r":2}}]})");
  EXPECT_EQ(c.background, bg);
  EXPECT_EQ(c.miniMapPinList->size(), 1u);
  ASSERT_EQ(c.contentsPinList->size(), 1u);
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
    c.selPinList->push_back((*c.contentsPinList)[1]);
    c.updateMapZoom(2.0);
    c.updateMapOrgPt({3, 4});
    const auto bg = c.background;
    const ContentsPinList contents = *c.contentsPinList;
    const MiniMapPinList mini = *c.miniMapPinList;
    const PinList sel = *c.selPinList;
    try {
      c._fromJson(text);
      ADD_FAILURE() << "accepted: " << text.substr(0, 80);
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()), "") << text.substr(0, 80);
    }
    EXPECT_EQ(c.background, bg) << text.substr(0, 80);
    EXPECT_EQ(*c.contentsPinList, contents) << text.substr(0, 80);
    EXPECT_EQ(*c.miniMapPinList, mini) << text.substr(0, 80);
    EXPECT_EQ(*c.selPinList, sel);
    EXPECT_EQ(c.mapZoom, 2.0);
    EXPECT_EQ(c.mapOrgPt, (Point{3, 4}));
  }
}

TEST(ProjectFile, TopLevelArrayIsATypeError) {
  MainCubit c;
  try {
    c._fromJson("[{}]");
    FAIL() << "accepted";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("type error"), std::string::npos) << e.what();
  }
}

TEST(ExtraJson, WritesPositionsInListOrderAndTheUnroundedView) {
  MainCubit c;
  fillSample(c);
  c.contentsPinList->push_back(ContentsPin::create({0, 0, 1, 1}));
  c.selPinList->push_back((*c.contentsPinList)[2]);
  c.selPinList->push_back((*c.miniMapPinList)[0]);
  c.selPinList->push_back((*c.contentsPinList)[0]);
  c.mapOrgPt = {1.0 / 3.0, -2.0};
  c.mapZoom = 0.125;
  EXPECT_EQ(c._toExtraJson(), R"({"sel_mini_map_pin_list":[0],"sel_contents_pin_list":[0,2],)"
                              R"("map_org_pt":{"x":0.3333333333333333,"y":-2.0},"map_zoom":0.125})");
}

TEST(ExtraJson, ReadsSelectionInTheGivenOrderAndDefaultsTheView) {
  MainCubit c;
  fillSample(c);
  c._fromExtraJson(R"({"sel_contents_pin_list":[1,0],"sel_mini_map_pin_list":[0],"map_zoom":2.5})");
  EXPECT_EQ(*c.selPinList, (PinList{(*c.miniMapPinList)[0], (*c.contentsPinList)[1], (*c.contentsPinList)[0]}));
  EXPECT_EQ(c.mapOrgPt, (Point{0, 0}));
  EXPECT_EQ(c.mapZoom, 2.5);

  c._fromExtraJson(R"({"sel_mini_map_pin_list":null,"map_org_pt":{"y":7.5}})");
  EXPECT_TRUE(c.selPinList->empty());
  EXPECT_EQ(c.mapOrgPt, (Point{0, 7.5}));
  EXPECT_EQ(c.mapZoom, 1.0);
}

TEST(ExtraJson, BadPositionsAndTypesChangeNothing) {
  const char* cases[] = {
      R"({"sel_contents_pin_list":[2]})",
      R"({"sel_contents_pin_list":[0,-1]})",
      R"({"sel_mini_map_pin_list":[1]})",
      R"({"sel_contents_pin_list":[0.0]})",
      R"({"sel_contents_pin_list":0})",
      R"({"sel_contents_pin_list":[0],"map_zoom":2})",
      R"({"map_org_pt":[1.0,2.0]})",
      R"({"sel_contents_pin_list":[18446744073709551615]})",
      "[]",
  };
  for (const char* text : cases) {
    MainCubit c;
    fillSample(c);
    c.selPinList->push_back((*c.miniMapPinList)[0]);
    c.mapZoom = 4.0;
    const PinList sel = *c.selPinList;
    EXPECT_THROW(c._fromExtraJson(text), FormatError) << text;
    EXPECT_EQ(*c.selPinList, sel) << text;
    EXPECT_EQ(c.mapZoom, 4.0) << text;
  }
}

class VerifyLoadTest : public ::testing::Test {
 protected:
  FakeHost host;
  MainCubit cubit{&host};

  bool verify(const std::string& content) {
    host.files["/p/a.json"] = content;
    return cubit._verifyLoad("/p/a.json");
  }
};

TEST_F(VerifyLoadTest, AcceptsAProjectFileWithTheTag) {
  MainCubit src;
  fillSample(src);
  EXPECT_TRUE(verify(src.projectFileText()));
  // Only the tag is tested; the content is read later.
  EXPECT_TRUE(verify(R"({"contents_pin_list":"not even a list","uuid":")" + kTag + "\"}"));
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(VerifyLoadTest, RefusesWithTheDescriptionInTheErrorDialog) {
  std::string oneOff = kTag;
  oneOff.back() = 'b';
  struct Case {
    std::string content;
    std::string message;  // exact, or "" for "some description other than the tag message"
  };
  // The tag's message, with the file named in the operator's language.
  const std::string unknown = "error: unknown format ('a.json': pinmap 프로젝트 파일이 아닙니다.)";
  const Case cases[] = {
      {R"({"uuid":")" + oneOff + "\"}", unknown},
      {R"({"background":{}})", unknown},
      {R"({"uuid":null})", unknown},
      {R"({"uuid":["d90b1cd6-e5c1-4e7a-af98-029327d9130a"]})", unknown},
      {R"({"uuid":")" + kTag + " \"}", unknown},
      {R"([{"uuid":")" + kTag + "\"}]", ""},
      {"{\"uuid\":\"" + kTag + "\",", ""},
      {"{\"uuid\":\"" + kTag + "\",\"x\":\"\xff\"}", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    host.errors.clear();
    EXPECT_FALSE(verify(c.content)) << c.content;
    ASSERT_EQ(host.errors.size(), 1u) << c.content;
    if (c.message.empty()) {
      EXPECT_NE(host.errors[0], unknown) << c.content;
      EXPECT_NE(host.errors[0], "") << c.content;
    } else {
      EXPECT_EQ(host.errors[0], c.message) << c.content;
    }
  }
  host.errors.clear();
  EXPECT_FALSE(verify("[]"));
  EXPECT_NE(host.errors.at(0).find("type error"), std::string::npos) << host.errors.at(0);
}

TEST_F(VerifyLoadTest, UnreadableFileShowsTheHostsDescription) {
  EXPECT_FALSE(cubit._verifyLoad("/p/missing.json"));
  host.files["/p/locked.json"] = "{}";
  host.failReads.insert("/p/locked.json");
  EXPECT_FALSE(cubit._verifyLoad("/p/locked.json"));
  EXPECT_EQ(host.errors, (std::vector<std::string>{"no such file: /p/missing.json", "cannot read /p/locked.json"}));
}

TEST_F(VerifyLoadTest, LeavesTheOpenProjectAlone) {
  cubit.insertContentsPin(0, ContentsPin::create({0, 0, 5, 5}));
  const std::string doc = cubit.docJson();
  const auto history = cubit.undoList.size();
  EXPECT_FALSE(verify(R"({"uuid":"other"})"));
  EXPECT_TRUE(verify(R"({"uuid":")" + kTag + "\"}"));
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(cubit.undoList.size(), history);
}

}  // namespace
