#include "core/find/filter.h"
#include "core/find/pin_finder.h"
#include "core/find/text_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace find_test {

using find::Hit;
using find::PinKind;

}  // namespace find_test

namespace find {
void PrintTo(const Hit& hit, std::ostream* os) { *os << (hit.kind == PinKind::miniMap ? "m" : "c") << hit.index; }
}  // namespace find

namespace find_test {

ContentsPinPtr contents(std::vector<std::string> names, std::string image = "", std::string rank = "A") {
  return std::make_shared<const ContentsPin>(Rect{0, 0, 10, 10}, 0.0, std::move(names), std::move(image),
                                             std::move(rank), 5);
}

MiniMapPinPtr mini(std::string image) { return std::make_shared<const MiniMapPin>(Rect{0, 0, 10, 10}, 0.0, image); }

struct MatchCase {
  const char* query;
  const char* text;
  bool found;
};

// The query against one name of one pin: every folding rule, and what must stay apart.
TEST(FindMatch, FoldsCaseWidthAndNormalisation) {
  const MatchCase cases[] = {
      {"lobby", "Main LOBBY", true},
      {"LOBBY", "main lobby", true},
      {"ｌｏｂｂｙ", "Lobby", true},                            // full-width query
      {"lobby 2", "ＬＯＢＢＹ　２", true},                      // full-width name, ideographic space
      {"안내", "\u1106\u1161\u11AB\u1102\u1162", false},        // decomposed 만내 is not 안내
      {"안내", "\u110B\u1161\u11AB\u1102\u1162 데스크", true},  // decomposed 안내
      {"\u110B\u1161\u11AB", "안내", true},                     // decomposed query, composed name
      {"café", "CAFE\u0301 2", true},                           // composed query, decomposed capital name
      {"cafe\u0301", "Café", true},
      {"cafe", "Café", true},   // a query without accents finds both,
      {"café", "Cafe", false},  // one with an accent only the accented
      {"ÉCOLE", "école", true},
      {"カフェ", "ｶﾌｪ", true},    // half-width katakana
      {"ガイド", "ｶﾞｲﾄﾞ", true},  // half-width voicing marks
      {"が", "か\u3099", true},   // combining voicing mark
      {"ㅎ", "ﾾ", true},          // half-width Hangul letter
      {"москва", "МОСКВА", true},
      {"ΑΘΗΝΑ", "αθηνα", true},
      {"", "anything", false},
      {"room 10", "Room 1", false},
  };
  for (const auto& c : cases) {
    const find::Query query(c.query);
    EXPECT_EQ(query.matches(find::foldText(c.text)), c.found) << c.query << " in " << c.text;
  }
}

TEST(FindMatch, InitialConsonants) {
  const MatchCase cases[] = {
      {"ㅎㅇㅅ", "회의실", true},
      {"ㅇㄱ", "입구", true},
      {"ㅇㄱ", "1층 입구 앞", true},
      {"ㅎㅇㅅ", "휴게실", false},
      {"ㄱ", "까페", false},  // a double consonant is a letter of its own
      {"ㄲ", "까페", true},
      {"회ㅇ", "회의실", true},                                        // a syllable typed so far, then a consonant
      {"ㅎㅇ", "ㅎㅇ 메모", true},                                     // the letters themselves
      {"ㅎㅇㅅ", "\u1112\u116C\u110B\u1174\u1109\u1175\u11AF", true},  // decomposed 회의실
      {"ㅏ", "가", false},                                             // vowels match only themselves
  };
  for (const auto& c : cases) {
    const find::Query query(c.query);
    EXPECT_EQ(query.matches(find::foldText(c.text)), c.found) << c.query << " in " << c.text;
  }
}

TEST(FindFold, BrokenUtf8AndLoneJamo) {
  // Bytes that are not UTF-8 become one replacement each and never swallow what follows.
  EXPECT_EQ(find::foldText("a\xC3(b\xE2\x82"), (std::u32string{U'a', 0xFFFD, U'(', U'b', 0xFFFD, 0xFFFD}));
  EXPECT_EQ(find::foldText("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // surrogate
  // A lone conjoining consonant reads as the keyboard's letter.
  EXPECT_EQ(find::foldText("\u1112"), U"ㅎ");
}

// Which fields are searched, and the order of the hits.
TEST(PinFinder, SearchesNamesPathRankAndMiniMapLabels) {
  const ContentsPinList pins = {
      contents({"입구", "Entrance", "入口", "入口"}, "images/door.png", "B"),
      contents({"회의실 1", "Meeting room", "", "会議室"}, "images/room.jpg"),
      contents({"안내"}, "", "VIP"),  // a short names list
  };
  const MiniMapPinList minis = {mini("tiles/a.png"), mini("tiles/door_map.png"), mini("tiles/c.png")};
  find::PinFinder finder;
  finder.index(pins, minis);
  const std::vector<std::pair<std::string, std::vector<Hit>>> cases = {
      {"entrance", {{PinKind::contents, 0}}},
      {"会議", {{PinKind::contents, 1}}},
      {"door", {{PinKind::miniMap, 1}, {PinKind::contents, 0}}},  // mini-map pins first
      {"vip", {{PinKind::contents, 2}}},
      {"미니맵 3", {{PinKind::miniMap, 2}}},
      {"미니맵", {{PinKind::miniMap, 0}, {PinKind::miniMap, 1}, {PinKind::miniMap, 2}}},
      {"ㅎㅇㅅ", {{PinKind::contents, 1}}},
      {"a", {{PinKind::miniMap, 0}, {PinKind::miniMap, 1}, {PinKind::contents, 0}, {PinKind::contents, 1}}},
      {"1room", {}},  // no match across two fields
      {"", {}},
  };
  for (const auto& [query, hits] : cases) EXPECT_EQ(finder.search(query), hits) << query;
}

TEST(PinFinder, FollowsTheListsAfterEdits) {
  ContentsPinList pins = {contents({"alpha"}), contents({"beta"}), contents({"gamma"})};
  MiniMapPinList minis = {mini("x.png"), mini("y.png")};
  find::PinFinder finder;
  finder.index(pins, minis);
  // A replaced record, a moved one and a removed mini-map pin (labels renumber).
  pins.set(1, contents({"delta"}));
  const ContentsPinPtr first = pins[0];
  pins.set(0, pins[2]);
  pins.set(2, first);
  minis.erase(0);
  finder.index(pins, minis);
  EXPECT_EQ(finder.search("beta"), std::vector<Hit>{});
  EXPECT_EQ(finder.search("delta"), (std::vector<Hit>{{PinKind::contents, 1}}));
  EXPECT_EQ(finder.search("alpha"), (std::vector<Hit>{{PinKind::contents, 2}}));
  EXPECT_EQ(finder.search("미니맵 1"), (std::vector<Hit>{{PinKind::miniMap, 0}}));
  EXPECT_EQ(finder.search("y.png"), (std::vector<Hit>{{PinKind::miniMap, 0}}));
  EXPECT_EQ(finder.search("미니맵 2"), std::vector<Hit>{});
}

// Field terms, plain words and their mix, against a small site. Mini-map pins have only an
// image path (and their label): terms naming anything else never hold for them.
TEST(PinFinder, FieldTermsAndPlainWords) {
  const ContentsPinList pins = {
      contents({"Large hall", "Large hall", "大厅", "ホール"}, "img/hall.png", "B"),  // 0: "a" in its names
      contents({"안내", "", "问讯处", ""}, "img/desk.png", "A"),                      // 1: English missing
      contents({"회의실 2", "Room 2"}, "img/room.png", "a"),                          // 2: short names list
      contents({"회의실 12", "Room 12", "", ""}, "", "AA"),                           // 3: no image
      contents({"입구", "Entrance", "入口", "入口"}, "img/door.png", ""),             // 4: no rank
  };
  const MiniMapPinList minis = {mini("img/a_tile.png"), mini("")};
  find::PinFinder finder;
  finder.index(pins, minis);
  const auto c = [](std::size_t i) { return Hit{PinKind::contents, i}; };
  const auto m = [](std::size_t i) { return Hit{PinKind::miniMap, i}; };
  const std::vector<std::pair<std::string, std::vector<Hit>>> cases = {
      // The rank exactly, in any case or width; a plain word still finds names.
      {"rank:A", {c(1), c(2)}},
      {"RANK:a", {c(1), c(2)}},
      {"ｒａｎｋ：Ａ", {c(1), c(2)}},
      {"rank:\"A\"", {c(1), c(2)}},
      {"A", {m(0), c(0), c(1), c(2), c(3), c(4)}},  // "Large", "Entrance", "a_tile"
      {"rank:B", {c(0)}},
      {"rank:=", {c(4)}},
      {"rank:", {c(0), c(1), c(2), c(3), c(4)}},  // only the field named so far: every contents pin
      // Names by language; the primary name is name:.
      {"name:회의실", {c(2), c(3)}},
      {"name:ㅎㅇㅅ", {c(2), c(3)}},
      {"name:room", {}},
      {"en:room", {c(2), c(3)}},
      {"zh:入口", {c(4)}},
      {"ja:入口", {c(4)}},
      {"ja:大厅", {}},
      // A missing translation: empty, or beyond a short names list.
      {"en:=", {c(1)}},
      {"ja:=", {c(1), c(2), c(3)}},
      {"zh:= ja:=", {c(2), c(3)}},
      {"name:=\"회의실 2\"", {c(2)}},
      {"name:=회의실 2", {}},  // the name "회의실" exactly, and the word "2"
      {"en:=room", {}},
      // The image path, mini-map pins too; names and ranks never hold for them.
      {"image:tile", {m(0)}},
      {"image:img", {m(0), c(0), c(1), c(2), c(4)}},
      {"image:=", {m(1), c(3)}},
      {"image:", {m(0), m(1), c(0), c(1), c(2), c(3), c(4)}},
      {"en:=  image:=", {}},
      // Every term must hold: plain words, fields, in any order.
      {"rank:A 회의실", {c(2)}},
      {"회의실 rank:a", {c(2)}},
      {"room 2", {c(2), c(3)}},  // two words, each somewhere
      {"\"room 2\"", {c(2)}},    // one phrase
      {"rank:A rank:B", {}},
      {"미니맵 image:tile", {m(0)}},
      // Colons that name no field are plain text.
      {"img/door.png", {c(4)}},
      {"c:", {}},
      {"label:x", {}},
      {"   ", {}},
  };
  for (const auto& [query, hits] : cases) EXPECT_EQ(finder.search(query), hits) << query;
}

}  // namespace find_test
