#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/commands/command_registry.h"
#include "core/commands/hangul_initials.h"
#include "core/commands/key_table.h"

namespace command_registry_test {

std::vector<std::string> ids(const std::vector<const Command*>& commands) {
  std::vector<std::string> out;
  for (const auto* c : commands) out.push_back(c->id);
  return out;
}

class CommandRegistryTest : public ::testing::Test {
 protected:
  CommandRegistryTest() {
    registry.add({"align.left", "왼쪽 맞춤", "Align left", "Alt+A", {}, [this] { ran.push_back("align.left"); }});
    registry.add({"align.right", "오른쪽 맞춤", "Align right", "Alt+D", {}, {}});
    registry.add(
        {"file.save", "저장하기", "Save", "Ctrl+S", [this] { return reason; }, [this] { ran.push_back("save"); }});
    registry.add({"edit.paste", "붙여넣기", "Paste", "Ctrl+V", {}, {}});
    registry.add({"file.saveAs", "다른이름으로 저장", "Save as", "Ctrl+Shift+S", {}, {}});
    registry.add({"names.export", "이름표 내보내기", "Export names table", "Ctrl+Shift+E", {}, {}});
  }
  CommandRegistry registry;
  std::vector<std::string> ran;
  std::optional<std::string> reason;
};

TEST_F(CommandRegistryTest, FiltersByKoreanInitialsAliasAndKey) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {"align.left", "align.right", "file.save", "edit.paste", "file.saveAs", "names.export"}},
      {"ㅇㅉ", {"align.left"}},                 // 왼쪽 by its initials
      {"ㅇㅉ ㅁㅊ", {"align.left"}},            // both words
      {"ㅁㅊ", {"align.left", "align.right"}},  // 맞춤 in both
      {"왼쪽맞춤", {"align.left"}},             // spaces in the name do not matter
      {"쪽 맞", {"align.left", "align.right"}},
      {"align", {"align.left", "align.right"}},
      {"ALIGN LEFT", {"align.left"}},
      {"left align", {"align.left"}},            // words in any order
      {"ctrl+s", {"file.save", "file.saveAs"}},  // whole parts of a chord: not Ctrl+Shift+E
      {"shift+ctrl+e", {"names.export"}},
      {"alt+d", {"align.right"}},
      // "Save" starts with it, "Shift" in a key starts a part, "Paste" only holds it.
      {"s", {"file.save", "file.saveAs", "names.export", "edit.paste"}},
      {"ㅈ맞", {}},  // ㅈ does not start 맞
      {"zzz", {}},
  };
  for (const auto& [query, expected] : cases) {
    SCOPED_TRACE(query);
    EXPECT_EQ(ids(registry.filter(query)), expected);
  }
}

TEST_F(CommandRegistryTest, RunsOnlyWhenItCanAndAddReplacesBySameId) {
  EXPECT_EQ(CommandRegistry::run(*registry.find("align.left")), std::nullopt);
  reason = "프로젝트가 열려 있지 않습니다.";
  EXPECT_EQ(CommandRegistry::run(*registry.find("file.save")), reason);
  reason.reset();
  EXPECT_EQ(CommandRegistry::run(*registry.find("file.save")), std::nullopt);
  EXPECT_EQ(ran, (std::vector<std::string>{"align.left", "save"}));

  registry.add({"align.left", "왼쪽 맞춤", "Align left edges", "Alt+A", {}, {}});
  EXPECT_EQ(registry.all().size(), 6u);
  EXPECT_EQ(registry.all().front().alias, "Align left edges");
  EXPECT_EQ(registry.find("nothing"), nullptr);
}

// The key sheet and the README list only commands with a key, by group in the order the
// groups first appear, each command once under its own group.
TEST(KeyTableTest, GroupsInTableOrderAndMarkdownRows) {
  CommandRegistry registry;
  registry.add({.id = "file.new", .name = "새로 만들기", .alias = "New", .keys = "Ctrl+N", .group = "파일"});
  registry.add({.id = "app.version", .name = "버전", .alias = "Version", .group = "도움말"});  // no key
  registry.add({.id = "edit.delete", .name = "삭제", .alias = "Delete", .keys = "Delete, Backspace", .group = "편집"});
  registry.add({.id = "file.save",
                .name = "저장하기",
                .alias = "Save | write",
                .keys = "Ctrl+S",
                .group = "파일",
                .scope = KeyScope::windowAndFields});
  registry.add({.id = "find.next",
                .name = "다음 찾기",
                .alias = "Next",
                .keys = "Enter",
                .group = "찾기",
                .scope = KeyScope::findBar});

  const std::vector<KeyGroup> groups = keyGroups(registry);
  std::vector<std::pair<std::string, std::vector<std::string>>> shown;
  for (const KeyGroup& g : groups) shown.emplace_back(g.name, ids(g.commands));
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                       {"파일", {"file.new", "file.save"}}, {"편집", {"edit.delete"}}, {"찾기", {"find.next"}}}));

  EXPECT_EQ(keyTableMarkdown(registry),
            "| Group | Key | Command | English | Where |\n"
            "|---|---|---|---|---|\n"
            "| 파일 | Ctrl+N | 새로 만들기 | New | window |\n"
            "| 파일 | Ctrl+S | 저장하기 | Save \\| write | window, text fields too |\n"
            "| 편집 | Delete, Backspace | 삭제 | Delete | window |\n"
            "| 찾기 | Enter | 다음 찾기 | Next | find bar |\n");
}

TEST(KeyTableTest, KeyAlternativesSplitAtCommaSpace) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {"Ctrl+S", {"Ctrl+S"}},
      {"Delete, Backspace", {"Delete", "Backspace"}},
      {"Ctrl+Shift+P, Ctrl+K", {"Ctrl+Shift+P", "Ctrl+K"}},
      {"Shift+←", {"Shift+←"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(keyAlternatives(text), expected) << text;
}

TEST(HangulTest, InitialsAndBrokenUtf8) {
  EXPECT_EQ(hangul::initialOf(U'가'), U'ㄱ');
  EXPECT_EQ(hangul::initialOf(U'힣'), U'ㅎ');
  EXPECT_EQ(hangul::initialOf(U'쪽'), U'ㅉ');
  EXPECT_EQ(hangul::initialOf(U'a'), 0u);
  EXPECT_FALSE(hangul::isInitialJamo(U'ㅏ'));  // a vowel starts no syllable
  EXPECT_FALSE(hangul::charMatches(U'ㅏ', U'아'));
  EXPECT_EQ(hangul::decodeUtf8("a\xED\x95\x9C"), U"a한");
  // A cut-off sequence and a stray continuation byte each become one replacement character.
  EXPECT_EQ(hangul::decodeUtf8("\xED\x95"), std::u32string(U"\uFFFD\uFFFD"));
  EXPECT_EQ(hangul::decodeUtf8("\x80z"), U"\uFFFDz");
}

}  // namespace command_registry_test
