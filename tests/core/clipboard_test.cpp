// Pins on the clipboard: what a copy writes, what a paste accepts, and image paths that
// keep naming the same files from another project's folder.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/clipboard/clipboard.h"
#include "core/json_io.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"

namespace clipboard_test {

class ClipboardTest : public ::testing::Test {
 protected:
  ClipboardTest() {
    host.saveFileAnswers = {"/maps/a/site.json"};
    cubit.reset();
  }
  FakeHost host;
  MainCubit cubit{&host};
};

TEST_F(ClipboardTest, CopyWritesTheSelectedPinsInListOrderAsProjectPinObjects) {
  addMiniMap(cubit, Rect{0.0, 0.0, 10.0, 10.0});
  auto m2 = addMiniMap(cubit, Rect{5.0, 5.0, 15.0, 15.0}, 30.0);
  auto c1 = addContents(cubit, Rect{1.0, 2.0, 3.0, 4.0});
  auto c2 = std::make_shared<const ContentsPin>(Rect{10.5, 20.0, 110.5, 70.0}, 12.5,
                                                std::vector<std::string>{"이름", "name"}, "img/a.png", "B", 9);
  cubit.insertContentsPin(1, c2);
  addContents(cubit, Rect{7.0, 7.0, 8.0, 8.0});
  // Selected out of list order, one pin of each list left out.
  cubit.setSelPin(c2);
  cubit.addSelPin(m2);
  cubit.addSelPin(c1);

  const std::string text = clipboard::toText(clipboard::selectedPins(cubit), cubit.filePath());
  const Json root = parseJson(text);
  EXPECT_EQ(root.size(), 3u);
  ASSERT_EQ(root["mini_map_pin_list"].size(), 1u);
  EXPECT_EQ(root["mini_map_pin_list"][0], m2->toJson());
  ASSERT_EQ(root["contents_pin_list"].size(), 2u);
  EXPECT_EQ(root["contents_pin_list"][0], c1->toJson());
  EXPECT_EQ(root["contents_pin_list"][1], c2->toJson());
  EXPECT_EQ(root["project_path"], "/maps/a/site.json");
  // People read it too: laid out like the project file, Korean unescaped.
  EXPECT_NE(text.find("\n  \"contents_pin_list\": ["), std::string::npos);
  EXPECT_NE(text.find("\"이름\""), std::string::npos);

  // Read back into the same project: every field survives.
  const auto pins = clipboard::fromText(text, cubit.filePath(), "/work", PathStyle::posix);
  ASSERT_TRUE(pins);
  ASSERT_EQ(pins->miniMapPins.size(), 1u);
  ASSERT_EQ(pins->contentsPins.size(), 2u);
  EXPECT_EQ(pins->miniMapPins[0]->toJson(), m2->toJson());
  EXPECT_EQ(pins->contentsPins[1]->toJson(), c2->toJson());
  EXPECT_NE(pins->contentsPins[1], c2);  // new records, not the copied ones
}

TEST(ClipboardText, AnythingButPinsIsRefusedWhole) {
  const char* good = R"({"image_path": "", "bound": {"x": 1.0, "y": 2.0, "w": 3.0, "h": 4.0}, "angle": 0.0})";
  const std::string cases[] = {
      "",
      "hello",
      "12",
      "[1, 2]",
      R"({"uuid": "x"})",
      R"({"mini_map_pin_list": []})",
      R"({"mini_map_pin_list": [], "contents_pin_list": null})",
      R"({"mini_map_pin_list": {"a": 1}})",
      std::string(R"({"mini_map_pin_list": [)") + good + R"(, 7]})",
      std::string(R"({"mini_map_pin_list": [)") + good + R"(], "contents_pin_list": [{"image_path": ""}]})",
      R"({"mini_map_pin_list": [{"bound": {"x": 5}}]})",
      std::string(R"({"mini_map_pin_list": [)") + good + R"(], "project_path": 3})",
      std::string(R"({"mini_map_pin_list": [)") + good + "]",
      std::string("{\"mini_map_pin_list\": [{\"image_path\": \"\xC0\xAF\"}]}"),
  };
  for (const std::string& text : cases) EXPECT_FALSE(clipboard::fromText(text, "/maps/site.json", "/w")) << text;

  // Either list alone will do; a mini-map pin without an image path reads as one without.
  const auto pins =
      clipboard::fromText(std::string(R"({"mini_map_pin_list": [{}, )") + good + "]}", "/maps/site.json", "/w");
  ASSERT_TRUE(pins);
  EXPECT_EQ(pins->miniMapPins.size(), 2u);
  EXPECT_TRUE(pins->contentsPins.empty());
}

TEST(ClipboardText, RelativeImagePathsNameTheSameFileFromTheTargetFolder) {
  const struct {
    PathStyle style;
    const char* image;
    const char* source;
    const char* target;
    const char* expected;
  } cases[] = {
      {PathStyle::posix, "img/a.png", "/maps/a/site.json", "/maps/a/other.json", "img/a.png"},
      {PathStyle::posix, "img/a.png", "/maps/a/site.json", "/maps/b/site.json", "../a/img/a.png"},
      {PathStyle::posix, "img/a.png", "/maps/a/site.json", "/maps/a/sub/site.json", "../img/a.png"},
      {PathStyle::posix, "../shared/a.png", "/maps/a/site.json", "/maps/b/site.json", "../shared/a.png"},
      {PathStyle::posix, "../shared/a.png", "/maps/a/site.json", "/site.json", "maps/shared/a.png"},
      {PathStyle::posix, "/images/a.png", "/maps/a/site.json", "/maps/b/site.json", "/images/a.png"},
      {PathStyle::posix, "", "/maps/a/site.json", "/maps/b/site.json", ""},
      {PathStyle::posix, "img/a.png", "", "/maps/b/site.json", "img/a.png"},
      {PathStyle::posix, "img/a.png", "rel/site.json", "/work/x/site.json", "../rel/img/a.png"},
      {PathStyle::windows, "img/a.png", "C:\\maps\\a\\site.json", "C:\\maps\\b\\site.json", "../a/img/a.png"},
      {PathStyle::windows, "img\\a.png", "C:\\maps\\A\\site.json", "c:\\MAPS\\a\\other.json", "img\\a.png"},
      {PathStyle::windows, "img/a.png", "C:\\maps\\a\\site.json", "D:\\b\\site.json", "C:/maps/a/img/a.png"},
      {PathStyle::windows, "img/a.png", "\\\\srv\\share\\a\\site.json", "C:\\b\\site.json", "//srv/share/a/img/a.png"},
      {PathStyle::windows, "D:\\images\\a.png", "C:\\maps\\a\\site.json", "C:\\b\\site.json", "D:\\images\\a.png"},
      // Rooted on the current drive: not relative to the project's folder.
      {PathStyle::windows, "\\images\\a.png", "C:\\maps\\a\\site.json", "C:\\b\\site.json", "\\images\\a.png"},
      {PathStyle::windows, "/images/a.png", "C:\\maps\\a\\site.json", "C:\\b\\site.json", "/images/a.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clipboard::rebaseImagePath(c.image, c.source, c.target, "/work", c.style), c.expected)
        << c.image << " from " << c.source << " to " << c.target;
  }

  // Both kinds of pin are rewritten on the way in.
  const std::string text =
      clipboard::toText({{miniMapPin(Rect{0.0, 0.0, 1.0, 1.0}, 0.0, "t.png")},
                         {std::make_shared<const ContentsPin>(Rect{0.0, 0.0, 1.0, 1.0}, 0.0,
                                                              std::vector<std::string>{""}, "c.png", "A", 5)}},
                        "/maps/a/site.json");
  const auto pins = clipboard::fromText(text, "/maps/b/site.json", "/", PathStyle::posix);
  ASSERT_TRUE(pins);
  EXPECT_EQ(pins->miniMapPins[0]->imagePath, "../a/t.png");
  EXPECT_EQ(pins->contentsPins[0]->imagePath, "../a/c.png");
}

}  // namespace clipboard_test
