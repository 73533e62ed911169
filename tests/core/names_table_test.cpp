#include "core/names_table/names_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/names_table/csv.h"
#include "core/names_table/spreadsheet_rewrite.h"

namespace names_table_test {

using names_table::Column;
using Kind = spreadsheet_rewrite::Kind;

ContentsPinPtr pin(std::vector<std::string> names, std::string rank = "A", std::int64_t time = 5,
                   Rect bound = {1, 2, 3, 4}) {
  return std::make_shared<const ContentsPin>(bound, 15.0, std::move(names), "img/x.png", std::move(rank), time);
}

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHead = kBom + "번호,name,name (english),name (china),name (japan),service rank,remain time,key\r\n";
// The header of tables written before the key column.
const std::string kOldHead = kBom + "번호,name,name (english),name (china),name (japan),service rank,remain time\r\n";

names_table::Import imported(const std::string& text, const ContentsPinList& pins) {
  auto result = names_table::read(text, pins);
  if (auto* refusal = std::get_if<names_table::Refusal>(&result)) ADD_FAILURE() << refusal->message;
  return std::get_if<names_table::Import>(&result) ? std::get<names_table::Import>(result) : names_table::Import{};
}

std::string refusal(const std::string& text, const ContentsPinList& pins) {
  const auto result = names_table::read(text, pins);
  if (const auto* r = std::get_if<names_table::Refusal>(&result)) return r->message;
  return "(read)";
}

// "pin number: column before -> after" for each change, and the pins that are replaced.
std::vector<std::string> described(const names_table::Import& import) {
  std::vector<std::string> out;
  for (const auto& c : import.changes)
    out.push_back(std::to_string(c.number) + " " + std::string(names_table::columnName(c.column)) + ": " + c.before +
                  " -> " + c.after);
  return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string dataFile(const std::string& name) {
  const char* dir = std::getenv("PINMAP_TEST_DATA");
  if (dir == nullptr) {
    ADD_FAILURE() << "PINMAP_TEST_DATA is not set";
    return {};
  }
  std::ifstream in(std::string(dir) + "/names_table/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(NamesTable, WritesTheSpreadsheetForm) {
  const ContentsPinList pins = {pin({"입구", "Entrance", "入口", "入口"}, "A", 5),
                                pin({"say \"hi\", then go", "two\r\nlines", " padded ", "😀"}, "B", -3),
                                pin({"짧은"}, "", 0)};
  const auto key = [&](std::size_t i) { return names_table::pinKey(*pins[i]); };
  EXPECT_EQ(names_table::write(pins), kHead + "1,입구,Entrance,入口,入口,A,5," + key(0) +
                                          "\r\n"
                                          "2,\"say \"\"hi\"\", then go\",\"two\r\nlines\",\" padded \",😀,B,-3," +
                                          key(1) + "\r\n3,짧은,,,,,0," + key(2) + "\r\n");
  EXPECT_EQ(names_table::write({}), kHead);
}

// The key follows a pin through what a translation, a save and an edit of its other
// properties do to it, and changes when the pin is moved, resized or renamed.
TEST(NamesTable, KeyIdentifiesThePinAsExported) {
  const Rect at{100.254, 40.5, 180.75, 90};
  const ContentsPinPtr original = pin({"입구", "", "", ""}, "A", 5, at);
  const std::string key = names_table::pinKey(*original);
  ASSERT_EQ(key.size(), 10u);
  EXPECT_EQ(key.find_first_not_of("BCDFGHJKLMNPQRSTVWXZ"), std::string::npos) << key;

  const struct {
    const char* what;
    ContentsPinPtr pin;
    bool same;
  } cases[] = {
      {"translated",
       original->copyWith(std::nullopt, std::nullopt, std::vector<std::string>{"입구", "Entrance", "入口", "入口"}),
       true},
      {"rank, time, image", original->copyWith(std::nullopt, std::string("b.png"), std::nullopt, 9, std::string("S")),
       true},
      // The project file keeps two decimals: opened again, the edges differ below them.
      {"saved and opened", pin({"입구", "", "", ""}, "A", 5, Rect::fromLTWH(100.25, 40.5, 80.5, 49.5)), true},
      {"jitter below a hundredth", pin({"입구", "", "", ""}, "A", 5, {100.2540001, 40.4999999, 180.75, 90}), true},
      {"moved", pin({"입구", "", "", ""}, "A", 5, at.translated({1, 0})), false},
      {"resized", pin({"입구", "", "", ""}, "A", 5, {100.25, 40.5, 180.75, 91}), false},
      {"renamed", pin({"입구 2", "", "", ""}, "A", 5, at), false},
      {"no names", pin({}, "A", 5, at), false},
  };
  for (const auto& c : cases) EXPECT_EQ(names_table::pinKey(*c.pin) == key, c.same) << c.what;
}

// Awkward names go out and come back unchanged: reading what was written changes nothing.
TEST(NamesTable, RoundTripChangesNothing) {
  const ContentsPinList pins = {pin({"a,b", "\"", "\n", "\r"}),
                                pin({"", "", "", ""}, "", 0),
                                pin({}),
                                pin({"only"}),
                                pin({"1", "2", "3", "4", "fifth kept"}),
                                pin({"👩‍👩‍👧 家族", "", "", "\t"}),
                                pin({"a,b", "\"", "\n", "\r"})};  // the same key as the first
  const names_table::Import result = imported(names_table::write(pins), pins);
  EXPECT_TRUE(result.replacements.empty());
  EXPECT_TRUE(result.changes.empty());
  EXPECT_TRUE(result.lostRows.empty());
  EXPECT_TRUE(result.pinsWithoutRow.empty());
}

// A table written before the key column: matched by number, one row per pin, as it always was.
TEST(NamesTable, TableWithoutKeysImportsByNumber) {
  const ContentsPinList pins = {pin({"입구", "Entrance", "", ""}), pin({"안내"}, "B", 7), pin({"출구", "", "", ""})};
  // Rows in another order, LF line ends and no byte-order mark, as some spreadsheets save.
  const std::string table =
      "번호,name,name (english),name (china),name (japan),service rank,remain time\n"
      "3,출구,Exit,出口,出口,A,5\n"
      "1,입구,Entrance,,,A,5\n"
      "2,안내소,Information,,,S, 0x10 \n";
  const names_table::Import result = imported(table, pins);
  ASSERT_EQ(result.replacements.size(), 2u);  // row of pin 1 is unchanged
  const auto& [old2, new2] = result.replacements[0];
  EXPECT_EQ(old2, pins[1]);
  EXPECT_EQ(new2->nameArr, (std::vector<std::string>{"안내소", "Information"}));  // grown only as far as needed
  EXPECT_EQ(new2->serviceRank, "S");
  EXPECT_EQ(new2->remainTime, 16);  // read as the panel reads it
  const auto& new3 = result.replacements[1].second;
  EXPECT_EQ(new3->nameArr, (std::vector<std::string>{"출구", "Exit", "出口", "出口"}));
  EXPECT_EQ(new3->bound.right, 3.0);
  EXPECT_EQ(new3->angle, 15.0);
  EXPECT_EQ(new3->imagePath, "img/x.png");
  EXPECT_EQ(described(result), (std::vector<std::string>{"2 name: 안내 -> 안내소", "2 name (english):  -> Information",
                                                         "2 service rank: B -> S", "2 remain time: 7 -> 0x10",
                                                         "3 name (english):  -> Exit", "3 name (china):  -> 出口",
                                                         "3 name (japan):  -> 出口"}));
  EXPECT_EQ(result.changes[0].row, 4u);
  EXPECT_EQ(result.renamedCount(), 1u);
  EXPECT_NE(
      names_table::previewSummary(result, pins).find("이름표의 name이 지금 콘텐츠의 이름과 다른 줄이 1개 있습니다."),
      std::string::npos);
  // Such a table must still have a row for every pin.
  EXPECT_EQ(refusal(kOldHead + "1,입구,,,,A,5\r\n", pins), "이름표 3행: 줄이 1개뿐입니다. 콘텐츠는 3개입니다.");
}

// Pins added, removed, moved and copied since the export: every row finds its own pin by its
// key, or is listed; the pins the table lacks are listed too.
TEST(NamesTable, RowsFindTheirPinsByKey) {
  const ContentsPinPtr entrance = pin({"입구"}, "A", 5, {0, 0, 10, 10});
  const ContentsPinPtr desk = pin({"안내"}, "A", 5, {20, 0, 30, 10});
  const ContentsPinPtr exit = pin({"출구"}, "A", 5, {40, 0, 50, 10});
  const ContentsPinPtr toilet = pin({"화장실"}, "A", 5, {60, 0, 70, 10});
  const std::string table = names_table::write({entrance, desk, exit, toilet});
  const std::string translated = replaced(replaced(replaced(table, ",입구,", ",입구,Entrance"), ",출구,", ",출구,Exit"),
                                          ",화장실,", ",화장실,Toilet");
  const auto withEnglish = [](const ContentsPinPtr& p, const char* english) {
    return p->copyWith(std::nullopt, std::nullopt, std::vector<std::string>{p->nameArr[0], english});
  };

  // 안내 removed, a new pin in front, 출구 moved: the numbers no longer hold.
  const ContentsPinPtr added = pin({"새 콘텐츠"}, "A", 5, {80, 0, 90, 10});
  const ContentsPinPtr movedExit = exit->copyWith(exit->bound.translated({5, 0}));
  ContentsPinList now = {added, entrance, movedExit, toilet};
  names_table::Import result = imported(translated, now);
  EXPECT_EQ(described(result),
            (std::vector<std::string>{"2 name (english):  -> Entrance", "4 name (english):  -> Toilet"}));
  ASSERT_EQ(result.lostRows.size(), 2u);
  EXPECT_EQ(result.lostRows[0].row, 3u);
  EXPECT_EQ(result.lostRows[0].name, "안내");
  EXPECT_EQ(result.lostRows[1].name, "출구");
  EXPECT_EQ(result.pinsWithoutRow, (std::vector<std::size_t>{0, 2}));
  const std::string summary = names_table::previewSummary(result, now);
  EXPECT_NE(summary.find("맞는 콘텐츠가 없는 줄 2개는 적용하지 않습니다"), std::string::npos) << summary;
  EXPECT_NE(summary.find("3행 '안내', 4행 '출구'"), std::string::npos) << summary;
  EXPECT_NE(summary.find("이름표에 없는 콘텐츠 2개는 그대로 둡니다: 1 '새 콘텐츠', 3 '출구'"), std::string::npos)
      << summary;
  EXPECT_EQ(names_table::appliedToast(result),
            "이름표를 가져왔습니다: 콘텐츠 2개의 칸 2개를 바꿨습니다. 맞는 콘텐츠가 없는 줄 2개는 건너뛰었습니다.");

  // Only moved, nothing added or removed: the moved pin's row goes by its number.
  now = {entrance, desk, movedExit, toilet};
  result = imported(translated, now);
  EXPECT_EQ(described(result), (std::vector<std::string>{"1 name (english):  -> Entrance", "3 name (english):  -> Exit",
                                                         "4 name (english):  -> Toilet"}));
  EXPECT_TRUE(result.lostRows.empty());

  // Imported once, the same table again: translations kept every key, so nothing is lost
  // even with a pin added meanwhile, and nothing changes.
  now = {withEnglish(entrance, "Entrance"), desk, withEnglish(exit, "Exit"), added, withEnglish(toilet, "Toilet")};
  result = imported(translated, now);
  EXPECT_TRUE(result.changes.empty());
  EXPECT_TRUE(result.lostRows.empty());
  EXPECT_EQ(result.pinsWithoutRow, (std::vector<std::size_t>{3}));
  EXPECT_EQ(names_table::previewSummary(result, now).rfind("바뀌는 칸이 없습니다.", 0), 0u);

  // A key cleared in the spreadsheet: by number while the numbers hold.
  now = {entrance, desk, exit, toilet};
  const std::string cleared = replaced(translated, names_table::pinKey(*exit), "");
  EXPECT_EQ(described(imported(cleared, now))[1], "3 name (english):  -> Exit");
  now = {added, entrance, desk, exit, toilet};
  EXPECT_EQ(imported(cleared, now).lostRows.at(0).name, "출구");
}

// Copies of one pin in one place under one name share a key; their rows go by number, and
// with the numbers moved, each row still lands on one of the copies.
TEST(NamesTable, PinsSharingAKey) {
  const ContentsPinPtr a = pin({"전시"}, "A", 5, {0, 0, 10, 10});
  const ContentsPinPtr b = pin({"전시"}, "B", 5, {0, 0, 10, 10});
  const ContentsPinPtr other = pin({"기타"}, "A", 5, {50, 0, 60, 10});
  const std::string table =
      replaced(replaced(names_table::write({a, b}), "1,전시,,,,A", "1,전시,,,,S"), "2,전시,,,,B", "2,전시,,,,C");
  names_table::Import result = imported(table, {a, b});
  EXPECT_EQ(described(result), (std::vector<std::string>{"1 service rank: A -> S", "2 service rank: B -> C"}));
  result = imported(table, {other, a, b});
  EXPECT_EQ(described(result), (std::vector<std::string>{"2 service rank: A -> S", "3 service rank: B -> C"}));
  EXPECT_EQ(result.pinsWithoutRow, (std::vector<std::size_t>{0}));
  result = imported(table, {b});
  EXPECT_EQ(described(result), (std::vector<std::string>{"1 service rank: B -> S"}));
  ASSERT_EQ(result.lostRows.size(), 1u);
  EXPECT_EQ(result.lostRows[0].row, 3u);
}

// The cells a spreadsheet rewrote, marked; other changes unmarked.
TEST(NamesTable, SpreadsheetRewritesAreMarked) {
  const struct {
    const char* before;
    const char* after;
    Kind kind;
  } cases[] = {
      {"0101", "101", Kind::leadingZero},
      {"007", "7", Kind::leadingZero},
      {"00", "0", Kind::leadingZero},
      {"1.50", "1.5", Kind::number},
      {"+82", "82", Kind::number},
      {"1e3", "1000", Kind::number},
      {"12345678901234567", "1.23457E+16", Kind::number},
      {"3/4", "2026/03/04", Kind::date},
      {"3/4", "03월 04일", Kind::date},
      {"3-4", "4-Mar", Kind::date},
      {"1-2", "2026-01-02 00:00", Kind::date},
      {"Mar 4", "2026/3/4 오전 12:00:00", Kind::date},
      {"", "2026-03-04", Kind::date},
      {"MAR1", "1-Mar", Kind::date},
      {"=1+1", "2", Kind::formula},
      {"=A1", "", Kind::formula},
      {"-1+1", "0", Kind::formula},
      {" padded ", "padded", Kind::trimmed},
      // A translator's own edits.
      {"", "Entrance", Kind::none},
      {"입구", "Entrance", Kind::none},
      {"101", "102", Kind::none},
      {"-5", "5", Kind::none},
      {"Room 3/4", "Room 3", Kind::none},
      {"=", "equals", Kind::none},
      {"Gate 12-3", "Gate 12-4", Kind::none},
      {"March", "Marching band", Kind::none},
      {"1:30", "1:30 PM", Kind::none},
  };
  for (const auto& c : cases)
    EXPECT_EQ(spreadsheet_rewrite::classify(c.before, c.after), c.kind) << c.before << " -> " << c.after;
}

// The names table of three pins exported by the editor (pinmap --export-names), saved to xlsx
// and back to CSV by Gnumeric 1.12.55 (ssconvert exported.csv x.xlsx; ssconvert x.xlsx
// exported.gnumeric.csv): the English "0101" came back as 101, "3/4" as a date and the
// Japanese "=1+1" as 2. Nothing else changed; those three are the table's changes, each marked.
TEST(NamesTable, ThroughASpreadsheet) {
  const ContentsPinList pins = {
      pin({"입구", "0101", "入口", "入口"}, "A", 5, Rect::fromLTWH(10, 20, 100, 50)),
      pin({"안내", "3/4", "服务台", "=1+1"}, "B", 10, Rect::fromLTWH(200.5, 20, 60, 60)),
      pin({"회의실 \"A\", 2층", "Meeting room", " 会议室 ", "会議室"}, "S", 0, Rect::fromLTWH(300, 120.25, 80, 40))};
  // The fixture is what this version writes: a change of the table's form or of the keys
  // shows here first.
  ASSERT_EQ(names_table::write(pins), dataFile("exported.csv"));
  const names_table::Import result = imported(dataFile("exported.gnumeric.csv"), pins);
  EXPECT_EQ(described(result),
            (std::vector<std::string>{"1 name (english): 0101 -> 101", "2 name (english): 3/4 -> 2026/03/04",
                                      "2 name (japan): =1+1 -> 2"}));
  ASSERT_EQ(result.changes.size(), 3u);
  EXPECT_EQ(result.changes[0].rewrite, Kind::leadingZero);
  EXPECT_EQ(result.changes[1].rewrite, Kind::date);
  EXPECT_EQ(result.changes[2].rewrite, Kind::formula);
  EXPECT_EQ(result.markedCount(), 3u);
  EXPECT_NE(names_table::previewSummary(result, pins).find("스프레드시트가 바꾼 것으로 보이는 칸이 3개 있습니다"),
            std::string::npos);
}

// One table per reason; the message names the first bad row (the header is row 1).
TEST(NamesTable, RefusedTables) {
  const ContentsPinList pins = {pin({"a"}), pin({"b"})};
  const std::string head = kOldHead;
  const std::string keyed = names_table::write(pins);
  const std::string cp949 = "\xB9\xF8\xC8\xA3,name";  // "번호,name" as Korean Windows saves it
  const struct {
    std::string table;
    std::string message;
  } cases[] = {
      {"", "이름표 1행: 비어 있습니다."},
      {"번호,name\r\n1,a\r\n",
       "이름표 1행: 'name (english)', 'name (china)', 'name (japan)', 'service rank', 'remain time' 칸이 없습니다."},
      {replaced(keyed, "service rank", "rank"), "이름표 1행: 'service rank' 칸이 없습니다."},
      {replaced(keyed, "name (china)", "name (english)"), "이름표 1행: 'name (english)' 칸이 두 번 나옵니다."},
      {head + "1,a,,,,A,5\r\n2,b,,,,A,5\r\n3,c,,,,A,5\r\n", "이름표 4행: 번호에 맞는 콘텐츠가 없습니다. ('3')"},
      {head + "1,a,,,,A,5\r\n0,b,,,,A,5\r\n", "이름표 3행: 번호에 맞는 콘텐츠가 없습니다. ('0')"},
      {head + "1,a,,,,A,5\r\nx,b,,,,A,5\r\n", "이름표 3행: 번호에 맞는 콘텐츠가 없습니다. ('x')"},
      {replaced(keyed, "\r\n2,", "\r\nx,"), "이름표 3행: 번호에 맞는 콘텐츠가 없습니다. ('x')"},
      {head + "2,a,,,,A,5\r\n2,b,,,,A,5\r\n", "이름표 3행: 번호가 두 번 나옵니다. ('2')"},
      {replaced(keyed, "\r\n2,", "\r\n1,"), "이름표 3행: 번호가 두 번 나옵니다. ('1')"},
      {head + "1,a,,,,A,5.5\r\n2,b,,,,A,5\r\n", "이름표 2행: 활성화 시간이 정수가 아닙니다. ('5.5')"},
      {head + "1,a,,,,A,\r\n2,b,,,,A,5\r\n", "이름표 2행: 활성화 시간이 정수가 아닙니다. ('')"},
      {head + "1,a,,,,A,5\r\n2,b,,,A,5\r\n", "이름표 3행: 칸이 7개가 아니라 6개입니다."},
      {head + "1,a,,,,A,5,\r\n2,b,,,,A,5\r\n", "이름표 2행: 칸이 7개가 아니라 8개입니다."},
      {replaced(keyed, ",A,5,", ",A,5,,"), "이름표 2행: 칸이 8개가 아니라 9개입니다."},
      {head + "1,a,,,,A,5\r\n2,\"b,,,,A,5\r\n", "이름표 3행: 따옴표가 닫히지 않았습니다."},
      {head + "1,a\"b,,,,A,5\r\n", "이름표 2행: 따옴표로 싸지 않은 칸에 따옴표가 있습니다."},
      {head + "1,\"a\"b,,,,A,5\r\n", "이름표 2행: 닫는 따옴표 뒤에 다른 글자가 있습니다."},
      {head + "1,a,,,,A,5\r\n\r\n2,b,,,,A,5\r\n", "이름표 3행: 칸이 7개가 아니라 1개입니다."},
      // Not UTF-8: Korean Windows' code page is named, anything else gets the hint alone.
      {cp949 + ",name (english)\r\n1,\xB0\xA1\r\n",
       "이름표 1행: UTF-8 텍스트가 아닙니다. CP949(한글 Windows의 기본 인코딩)로 저장된 파일로 보입니다. "
       "스프레드시트에서 'CSV UTF-8'로 저장한 뒤 다시 가져오세요."},
      // UTF-8 with one EUC-KR cell (가) pasted in is no CP949 file.
      {head + "1,a,,,,A,5\r\n2,\xB0\xA1,,,,A,5\r\n",
       "이름표 3행: UTF-8 텍스트가 아닙니다. 스프레드시트에서 'CSV UTF-8'로 저장한 뒤 다시 가져오세요."},
      {head + "1,caf\xE9,,,,A,5\r\n",
       "이름표 2행: UTF-8 텍스트가 아닙니다. 스프레드시트에서 'CSV UTF-8'로 저장한 뒤 다시 가져오세요."},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.table, pins), c.message) << c.table;
  // Blank lines after the table are no rows.
  EXPECT_TRUE(std::holds_alternative<names_table::Import>(
      names_table::read(head + "1,a,,,,A,5\r\n2,b,,,,A,5\r\n\r\n\n", pins)));
}

// A spreadsheet may move the columns and add its own: they are found by their header.
TEST(NamesTable, ColumnsFoundByTheirHeader) {
  const ContentsPinList pins = {pin({"입구"}), pin({"출구"})};
  const std::string key0 = names_table::pinKey(*pins[0]);
  const std::string key1 = names_table::pinKey(*pins[1]);
  const std::string table =
      "메모,key,remain time,service rank, name (japan) ,name (china),name (english),name,번호\n"
      "확인함," +
      key1 + ",5,A,,,Exit,출구,2\n,\"  " + key0 + " \",5,A,,,Entrance,입구,1\n";
  EXPECT_EQ(described(imported(table, pins)),
            (std::vector<std::string>{"1 name (english):  -> Entrance", "2 name (english):  -> Exit"}));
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
