#include "core/names_table/names_table.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/names_table/csv.h"

namespace names_table_test {

ContentsPinPtr pin(std::vector<std::string> names, std::string rank = "A", std::int64_t time = 5) {
  return std::make_shared<const ContentsPin>(Rect{1, 2, 3, 4}, 15.0, std::move(names), "img/x.png", std::move(rank),
                                             time);
}

const std::string kHead = "\xEF\xBB\xBF번호,name,name (english),name (china),name (japan),service rank,remain time\r\n";

names_table::Import imported(const std::string& text, const ContentsPinList& pins) {
  auto result = names_table::read(text, pins);
  if (auto* refusal = std::get_if<names_table::Refusal>(&result)) ADD_FAILURE() << refusal->message;
  return std::get_if<names_table::Import>(&result) ? std::get<names_table::Import>(result) : names_table::Import{};
}

TEST(NamesTable, WritesTheSpreadsheetForm) {
  const ContentsPinList pins = {pin({"입구", "Entrance", "入口", "入口"}, "A", 5),
                                pin({"say \"hi\", then go", "two\r\nlines", " padded ", "😀"}, "B", -3),
                                pin({"짧은"}, "", 0)};
  EXPECT_EQ(names_table::write(pins), kHead +
                                          "1,입구,Entrance,入口,入口,A,5\r\n"
                                          "2,\"say \"\"hi\"\", then go\",\"two\r\nlines\",\" padded \",😀,B,-3\r\n"
                                          "3,짧은,,,,,0\r\n");
  EXPECT_EQ(names_table::write({}), kHead);
}

// Awkward names go out and come back unchanged: reading what was written changes nothing.
TEST(NamesTable, RoundTripChangesNothing) {
  const ContentsPinList pins = {pin({"a,b", "\"", "\n", "\r"}),
                                pin({"", "", "", ""}, "", 0),
                                pin({}),
                                pin({"only"}),
                                pin({"1", "2", "3", "4", "fifth kept"}),
                                pin({"👩‍👩‍👧 家族", "", "", "\t"})};
  const names_table::Import result = imported(names_table::write(pins), pins);
  EXPECT_TRUE(result.replacements.empty());
  EXPECT_TRUE(result.renamed.empty());
}

TEST(NamesTable, ImportChangesNamesRankAndTimeOnly) {
  const ContentsPinList pins = {pin({"입구", "Entrance", "", ""}), pin({"안내"}, "B", 7), pin({"출구", "", "", ""})};
  // Rows in another order, LF line ends and no byte-order mark, as some spreadsheets save.
  const std::string table =
      "번호,name,name (english),name (china),name (japan),service rank,remain time\n"
      "3,출구,Exit,出口,出口,A,5\n"
      "1,입구,Entrance,,,A,5\n"
      "2,안내소,Information,,,S, 0x10 \n";
  const names_table::Import result = imported(table, pins);
  ASSERT_EQ(result.replacements.size(), 2u);  // row of pin 1 is unchanged
  const auto& [old3, new3] = result.replacements[0];
  EXPECT_EQ(old3, pins[2]);
  EXPECT_EQ(new3->nameArr, (std::vector<std::string>{"출구", "Exit", "出口", "出口"}));
  EXPECT_EQ(new3->bound.right, 3.0);
  EXPECT_EQ(new3->angle, 15.0);
  EXPECT_EQ(new3->imagePath, "img/x.png");
  const auto& new2 = result.replacements[1].second;
  EXPECT_EQ(new2->nameArr, (std::vector<std::string>{"안내소", "Information"}));  // grown only as far as needed
  EXPECT_EQ(new2->serviceRank, "S");
  EXPECT_EQ(new2->remainTime, 16);  // read as the panel reads it
  ASSERT_EQ(result.renamed.size(), 1u);
  EXPECT_EQ(result.renamed[0].row, 4u);
  EXPECT_EQ(result.renamed[0].number, 2u);
  EXPECT_NE(names_table::renamedQuestion(result.renamed).find("4행 (콘텐츠 2): '안내' → '안내소'"), std::string::npos);
}

// One table per reason; the message names the first bad row (the header is row 1).
TEST(NamesTable, RefusedTables) {
  const ContentsPinList pins = {pin({"a"}), pin({"b"})};
  const std::string head = kHead;
  const struct {
    std::string table;
    const char* message;
  } cases[] = {
      {"", "이름표 1행: 비어 있습니다."},
      {"번호,name\r\n1,a\r\n",
       "이름표 1행: 머리글이 '번호,name,name (english),name (china),name (japan),service rank,remain time'이 아닙니다."},
      {head + "1,a,,,,A,5\r\n", "이름표 3행: 줄이 1개뿐입니다. 콘텐츠는 2개입니다."},
      {head + "1,a,,,,A,5\r\n2,b,,,,A,5\r\n3,c,,,,A,5\r\n", "이름표 4행: 번호에 맞는 콘텐츠가 없습니다. ('3')"},
      {head + "1,a,,,,A,5\r\n0,b,,,,A,5\r\n", "이름표 3행: 번호에 맞는 콘텐츠가 없습니다. ('0')"},
      {head + "1,a,,,,A,5\r\nx,b,,,,A,5\r\n", "이름표 3행: 번호에 맞는 콘텐츠가 없습니다. ('x')"},
      {head + "2,a,,,,A,5\r\n2,b,,,,A,5\r\n", "이름표 3행: 번호가 두 번 나옵니다. ('2')"},
      {head + "1,a,,,,A,5.5\r\n2,b,,,,A,5\r\n", "이름표 2행: 활성화 시간이 정수가 아닙니다. ('5.5')"},
      {head + "1,a,,,,A,\r\n2,b,,,,A,5\r\n", "이름표 2행: 활성화 시간이 정수가 아닙니다. ('')"},
      {head + "1,a,,,,A,5\r\n2,b,,,A,5\r\n", "이름표 3행: 칸이 7개가 아니라 6개입니다."},
      {head + "1,a,,,,A,5,\r\n2,b,,,,A,5\r\n", "이름표 2행: 칸이 7개가 아니라 8개입니다."},
      {head + "1,a,,,,A,5\r\n2,\"b,,,,A,5\r\n", "이름표 3행: 따옴표가 닫히지 않았습니다."},
      {head + "1,a\"b,,,,A,5\r\n", "이름표 2행: 따옴표로 싸지 않은 칸에 따옴표가 있습니다."},
      {head + "1,\"a\"b,,,,A,5\r\n", "이름표 2행: 닫는 따옴표 뒤에 다른 글자가 있습니다."},
      {head + "1,a,,,,A,5\r\n2,\xB0\xA1,,,,A,5\r\n", "이름표 3행: UTF-8 텍스트가 아닙니다."},  // EUC-KR 가
      {head + "1,a,,,,A,5\r\n\r\n2,b,,,,A,5\r\n", "이름표 3행: 칸이 7개가 아니라 1개입니다."},
  };
  for (const auto& c : cases) {
    const auto result = names_table::read(c.table, pins);
    ASSERT_TRUE(std::holds_alternative<names_table::Refusal>(result)) << c.message;
    EXPECT_EQ(std::get<names_table::Refusal>(result).message, c.message);
  }
  // Blank lines after the table are no rows.
  EXPECT_TRUE(std::holds_alternative<names_table::Import>(
      names_table::read(head + "1,a,,,,A,5\r\n2,b,,,,A,5\r\n\r\n\n", pins)));
}

TEST(Csv, ReaderEdges) {
  using Records = std::vector<csv::Record>;
  const struct {
    std::string text;
    Records records;
  } cases[] = {
      {"a,b", {{"a", "b"}}},
      {"a,", {{"a", ""}}},
      {",", {{"", ""}}},
      {"\"\"", {}},  // one empty field is a blank line
      {"\"a\"\"\",\"\r\n\",x\ry\r\n", {{"a\"", "\r\n", "x"}, {"y"}}},
      {"\xEF\xBB\xBF"
       "a",
       {{"a"}}},
      {"a\xEF\xBB\xBF", {{"a\xEF\xBB\xBF"}}},  // only a leading mark is passed over
  };
  for (const auto& c : cases) {
    const auto result = csv::read(c.text);
    ASSERT_TRUE(std::holds_alternative<Records>(result)) << c.text;
    EXPECT_EQ(std::get<Records>(result), c.records) << c.text;
  }
}

}  // namespace names_table_test
