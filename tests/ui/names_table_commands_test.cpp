// "이름표 내보내기" / "이름표 가져오기" in the editor: through the Host's dialogs and files, the
// question about renamed rows, refusals and one history entry.

#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "core/names_table/names_table.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/names_table/names_table_commands.h"

namespace names_table_commands_test {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class NamesTableCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.saveFileAnswers = {native("/site/site.json")};
    ASSERT_TRUE(cubit.reset());
    for (const char* name : {"입구", "안내", "출구"})
      cubit.insertContentsPin(cubit.state().contentsPinList->size(),
                              std::make_shared<const ContentsPin>(
                                  Rect{0, 0, 10, 10}, 0.0, std::vector<std::string>{name, "", "", ""}, "", "A", 5));
    host.saveFileAnswers = {native("/site/names.csv")};
    names_table_commands::exportNames(cubit);
    ASSERT_TRUE(host.errors.empty());
    table = host.files.at(native("/site/names.csv"));
  }
  // Imports `text` with the question answered by `answer`; returns the questions asked.
  std::vector<std::string> import(const std::string& text, bool answer = true) {
    host.files[native("/site/in.csv")] = text;
    host.openFileAnswers = {native("/site/in.csv")};
    std::vector<std::string> asked;
    names_table_commands::importNames(cubit, [&](const std::string& q) {
      asked.push_back(q);
      return answer;
    });
    return asked;
  }
  std::string names(std::size_t i) const {
    std::string out;
    for (const auto& n : (*cubit.state().contentsPinList)[i]->nameArr) out += n + "|";
    return out;
  }

  FakeHost host;
  MainCubit cubit{&host};
  std::string table;
};

TEST_F(NamesTableCommandsTest, ExportImportUndo) {
  EXPECT_EQ(host.saveDlgCalls.back().title, "이름표 내보내기");
  EXPECT_EQ(host.saveDlgCalls.back().suggestedName, "site_names.csv");
  EXPECT_EQ(host.saveDlgCalls.back().extensions, std::vector<std::string>{"csv"});
  EXPECT_EQ(table, names_table::write(*cubit.state().contentsPinList));

  // The translator fills in one English name.
  const std::string translated = replaced(table, "2,안내,,,,A,5", "2,안내,Information,,,A,5");
  const std::size_t entries = cubit.undoList().size();
  EXPECT_TRUE(import(translated).empty());  // no primary name changed: no question
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(names(1), "안내|Information|||");
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  cubit.undo();
  EXPECT_EQ(names(1), "안내||||");
  // The same table again, unchanged: nothing recorded.
  import(table);
  EXPECT_EQ(cubit.undoList().size(), entries);
}

TEST_F(NamesTableCommandsTest, RenamedRowsAreAskedAbout) {
  const std::string renamed = replaced(table, "3,출구", "3,나가는 곳");
  const std::string before = cubit.docJson();
  const auto asked = import(renamed, false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("4행 (콘텐츠 3): '출구' → '나가는 곳'"), std::string::npos) << asked[0];
  EXPECT_EQ(cubit.docJson(), before);  // "아니오": nothing
  import(renamed, true);
  EXPECT_EQ(names(2), "나가는 곳||||");
}

TEST_F(NamesTableCommandsTest, RefusalsAndTheProjectFile) {
  const std::string before = cubit.docJson();
  import(replaced(table, "2,안내,,,,A,5", "2,안내,,,,A,five"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "이름표 3행: 활성화 시간이 정수가 아닙니다. ('five')");
  host.failReads.insert(native("/site/in.csv"));
  import(table);
  EXPECT_EQ(host.errors.size(), 2u);
  EXPECT_EQ(cubit.docJson(), before);

  // Never over the open project.
  const std::size_t files = host.files.size();
  host.saveFileAnswers = {native("/site/./site.json")};
  names_table_commands::exportNames(cubit);
  EXPECT_EQ(host.errors.size(), 3u);
  EXPECT_EQ(host.files.size(), files);
  EXPECT_EQ(host.files.count(native("/site/site.json")), 0u);

  // Nor larger than the import reads (the limit lowered to the table's size, then one byte
  // below it).
  cubit.setMaxWrittenBytes(static_cast<std::int64_t>(table.size()));
  host.saveFileAnswers = {native("/site/fits.csv")};
  names_table_commands::exportNames(cubit);
  EXPECT_EQ(host.files.at(native("/site/fits.csv")), table);
  cubit.setMaxWrittenBytes(cubit.maxWrittenBytes() - 1);
  host.saveFileAnswers = {native("/site/big.csv")};
  names_table_commands::exportNames(cubit);
  ASSERT_EQ(host.errors.size(), 4u);
  EXPECT_EQ(host.errors[3].rfind("'big.csv'에 쓰지 않았습니다: 파일이 너무 큽니다 (" + std::to_string(table.size()) +
                                     " 바이트, 최대 " + std::to_string(table.size() - 1) + " 바이트).",
                                 0),
            0u)
      << host.errors[3];
  EXPECT_EQ(host.files.count(native("/site/big.csv")), 0u);
}

}  // namespace names_table_commands_test
