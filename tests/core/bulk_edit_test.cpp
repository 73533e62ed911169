/*
 * Tests the bulk edit helpers that change fields across a selection of pins. Covered here are the
 * numbering of name patterns, which fields a selection offers and what value it shows, and apply,
 * which turns an Edit into either a list of (old pin, new pin) replacements or a Refusal. The last
 * test passes those replacements to MainCubit::replacePins and expects one undo entry for them
 * all. The helpers build pins with fixed defaults, so each case states only what it varies.
 */
#include "core/bulk_edit/bulk_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/main_cubit.h"

namespace bulk_edit_test {

using bulk_edit::Field;
using bulk_edit::SelectionKind;

// The default bound is 100 wide and 50 high, which the undo check later reads back as a width of
// 100.
ContentsPinPtr contents(std::vector<std::string> names, Rect bound = {10, 20, 110, 70}, std::int64_t time = 5,
                        std::string rank = "A") {
  return std::make_shared<const ContentsPin>(bound, 0.0, std::move(names), "img/a.png", std::move(rank), time);
}
MiniMapPinPtr mini(Rect bound, double angle, std::string image = "tiles/a.png") {
  return std::make_shared<const MiniMapPin>(bound, angle, std::move(image));
}

// The cast assumes a contents pin; here it only receives pins built by contents() or their
// replacements.
const ContentsPin& asContents(const PinPtr& pin) { return static_cast<const ContentsPin&>(*pin); }

// A refusal is recorded as a test failure with its message, and an empty list comes back, so
// callers can assert the size before indexing.
bulk_edit::Replacements applied(const PinList& sel, const bulk_edit::Edit& edit) {
  auto result = bulk_edit::apply(sel, edit);
  if (auto* refusal = std::get_if<bulk_edit::Refusal>(&result)) ADD_FAILURE() << refusal->message;
  return std::get_if<bulk_edit::Replacements>(&result) ? std::get<bulk_edit::Replacements>(result)
                                                       : bulk_edit::Replacements{};
}

// Only {n} and {n:0W} are replaced; {n:1}, {n:}, {n:x}, {N} and an unclosed {n stay as written.
// The width is a minimum that includes the sign: 123 at width 2 stays 123, and -4 at width 3
// becomes -04.
TEST(BulkEditNumbering, Patterns) {
  const struct {
    const char* pattern;
    std::int64_t n;
    const char* expected;
  } cases[] = {
      {"회의실 {n}", 7, "회의실 7"},
      {"room {n:02}", 3, "room 03"},
      {"room {n:02}", 123, "room 123"},
      {"{n:03}-{n}", -4, "-04--4"},                       // the sign counts in the width
      {"{n:1}{n:}{n:x}{N}{n", 5, "{n:1}{n:}{n:x}{N}{n"},  // not patterns: kept as written
      {"a{n:010}", 42, "a0000000042"},
      {"", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(bulk_edit::numbered(c.pattern, c.n), c.expected) << c.pattern;
  // INT64_MIN has no positive counterpart, yet it is written in full with its sign, and width 2
  // adds nothing.
  EXPECT_EQ(bulk_edit::numbered("{n:02}", INT64_MIN), "-9223372036854775808");
}

// What the dialog offers and shows for a selection: shared values, and "mixed" as nothing.
TEST(BulkEditFields, OfferedFieldsAndMixedValues) {
  // Widths 100 and 100.004 both show as 100.00, so width counts as shared. Heights 50 and 60
  // differ, so height comes back as nullopt.
  const PinList two = {contents({"a", "A", "", ""}, {10, 20, 110, 70}, 5),
                       contents({"b", "A"}, {0, 0, 100.004, 60}, 7)};  // a short names list
  EXPECT_EQ(bulk_edit::kindOf(two), SelectionKind::contents);
  EXPECT_EQ(bulk_edit::fieldsFor(SelectionKind::contents).size(), 9u);
  // The second pin lists only two names, and its missing entries read as empty, matching the first
  // pin's empty entries.
  EXPECT_EQ(bulk_edit::sharedText(two, Field::name), std::nullopt);
  EXPECT_EQ(bulk_edit::sharedText(two, Field::nameEnglish), "A");
  EXPECT_EQ(bulk_edit::sharedText(two, Field::nameChina), "");    // missing entries show as empty
  EXPECT_EQ(bulk_edit::sharedText(two, Field::width), "100.00");  // equal as shown, two decimals
  EXPECT_EQ(bulk_edit::sharedText(two, Field::height), std::nullopt);
  EXPECT_EQ(bulk_edit::sharedText(two, Field::remainTime), std::nullopt);
  EXPECT_EQ(bulk_edit::sharedText(two, Field::serviceRank), "A");

  const PinList minis = {mini({0, 0, 50, 50}, 30), mini({5, 5, 55, 55}, 30.001, "tiles/b.png")};
  EXPECT_EQ(bulk_edit::kindOf(minis), SelectionKind::miniMap);
  EXPECT_EQ(bulk_edit::fieldsFor(SelectionKind::miniMap),
            (std::vector<Field>{Field::imagePath, Field::width, Field::height, Field::angle}));
  // Angles 30 and 30.001 both round to 30.00, while the differing image paths make that field
  // mixed.
  EXPECT_EQ(bulk_edit::sharedText(minis, Field::angle), "30.00");
  EXPECT_EQ(bulk_edit::sharedText(minis, Field::imagePath), std::nullopt);
  EXPECT_EQ(bulk_edit::label(Field::imagePath, SelectionKind::miniMap), "path");

  // One contents pin and one mini-map pin make a mixed selection, which offers only width and
  // height.
  const PinList mixed = {two[0], minis[0]};
  EXPECT_EQ(bulk_edit::kindOf(mixed), SelectionKind::mixed);
  EXPECT_EQ(bulk_edit::fieldsFor(SelectionKind::mixed), (std::vector<Field>{Field::width, Field::height}));
  EXPECT_EQ(bulk_edit::kindOf({}), SelectionKind::none);
}

TEST(BulkEditApply, ChangesOnlyTheChangedFieldsWithNumbering) {
  const PinList sel = {contents({"x", "X", "x", "x"}, {10, 20, 110, 70}, 5, "A"),
                       contents({"y"}, {200, 20, 250, 70}, 9, "B"), contents({"z", "Z", "z", "z"}, {0, 0, 1, 1})};
  bulk_edit::Edit edit;
  // The spaces around 40.5 are accepted. Width keeps the left edge and moves the right edge, so
  // the bottom and the other fields stay.
  edit.changes = {{Field::name, "room {n:02}"}, {Field::serviceRank, "S"}, {Field::width, " 40.5 "}};
  // Start 9 and step -3 number the pins 9, 6 and 3 in selection order, and {n:02} pads them to 09,
  // 06 and 03.
  edit.start = "9";
  edit.step = "-3";
  const auto out = applied(sel, edit);
  ASSERT_EQ(out.size(), 3u);
  const char* names[] = {"room 09", "room 06", "room 03"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].first, sel[i]);  // selection order
    const ContentsPin& before = asContents(sel[i]);
    const ContentsPin& after = asContents(out[i].second);
    EXPECT_EQ(after.nameArr[0], names[i]);
    EXPECT_EQ(after.serviceRank, "S");
    EXPECT_EQ(after.bound.right, before.bound.left + 40.5);
    EXPECT_EQ(after.bound.bottom, before.bound.bottom);
    EXPECT_EQ(after.remainTime, before.remainTime);
    EXPECT_EQ(after.imagePath, before.imagePath);
  }
  // Only the first name entry is replaced; the other language entries keep their values.
  EXPECT_EQ(asContents(out[0].second).nameArr[1], "X");
  // The short list is filled up to four languages, as the panel does on a name change.
  EXPECT_EQ(asContents(out[1].second).nameArr, (std::vector<std::string>{"room 06", "", "", ""}));

  // Mini-map pins: angle and path; a mixed selection takes only sizes, other changes ignored.
  const PinList mixed = {sel[0], mini({0, 0, 50, 50}, 10)};
  bulk_edit::Edit sizes;
  // A hexadecimal text is not read as a number, and the whole edit is refused, even though the
  // name change would be dropped anyway.
  sizes.changes = {{Field::height, "0x10"}, {Field::name, "ignored"}};  // a hexadecimal text is no real
  EXPECT_TRUE(std::holds_alternative<bulk_edit::Refusal>(bulk_edit::apply(mixed, sizes)));
  // -5 is accepted, and the mini-map pin's bottom becomes its top of 0 plus -5. The name change is
  // ignored for a mixed selection.
  sizes.changes = {{Field::height, "-5"}, {Field::name, "ignored"}};
  const auto both = applied(mixed, sizes);
  EXPECT_EQ(asContents(both[0].second).nameArr[0], "x");
  EXPECT_EQ(both[1].second->bound.bottom, -5.0);
}

// A text that cannot be read refuses the whole edit, naming the field; nothing falls back.
TEST(BulkEditApply, Refusals) {
  // Each refusal message starts with the field's label, then the reason, then the offending text
  // in quotes.
  const PinList sel = {contents({"a"}), contents({"b"})};
  const struct {
    std::vector<bulk_edit::Change> changes;
    const char* start;
    const char* step;
    const char* message;
  } cases[] = {
      {{{Field::width, "abc"}}, "1", "1", "width: 숫자로 읽을 수 없습니다. ('abc')"},
      {{{Field::height, ""}}, "1", "1", "height: 숫자로 읽을 수 없습니다. ('')"},
      {{{Field::width, "1e999"}}, "1", "1", "width: 숫자로 읽을 수 없습니다. ('1e999')"},
      {{{Field::remainTime, "5.5"}}, "1", "1", "활성화 시간 기본: 5초: 정수로 읽을 수 없습니다. ('5.5')"},
      {{{Field::name, "r{n}"}}, "one", "1", "번호 시작: 정수로 읽을 수 없습니다. ('one')"},
      {{{Field::name, "r{n}"}}, "1", "", "번호 간격: 정수로 읽을 수 없습니다. ('')"},
      {{{Field::name, "r{n}"}}, "9223372036854775807", "1", "번호 간격: 번호가 너무 커집니다. ('1')"},
  };
  // In the last case numbering starts at INT64_MAX with step 1, so the second number cannot be
  // made, and the refusal names the step.
  for (const auto& c : cases) {
    bulk_edit::Edit edit{c.changes, c.start, c.step};
    const auto result = bulk_edit::apply(sel, edit);
    ASSERT_TRUE(std::holds_alternative<bulk_edit::Refusal>(result)) << c.message;
    EXPECT_EQ(std::get<bulk_edit::Refusal>(result).message, c.message);
  }
  // Start and step are read only when a name asks for numbers.
  bulk_edit::Edit plain{{{Field::name, "same"}}, "x", "y"};
  // Start "x" and step "y" pass because the name has no {n} and so asks for no numbers.
  EXPECT_EQ(applied(sel, plain).size(), 2u);
}

TEST(BulkEditApply, OneHistoryEntryThroughTheOwner) {
  MainCubit cubit;
  // Four contents pins are appended and one mini-map pin is added; selectAll then selects all
  // five.
  for (int i = 0; i < 4; ++i) cubit.insertContentsPin(cubit.state().contentsPinList->size(), contents({"p"}));
  cubit.addMiniMapContentsPin(mini({0, 0, 10, 10}, 0));
  cubit.selectAll();
  const std::size_t entries = cubit.undoList().size();
  const PinList before = *cubit.state().selPinList;
  bulk_edit::Edit edit{{{Field::width, "25"}}};
  // All five replacements go through one call, which adds a single undo entry.
  cubit.replacePins(applied(*cubit.state().selPinList, edit));
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  ASSERT_EQ(cubit.state().selPinList->size(), 5u);  // the new records are selected in the same order
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NE((*cubit.state().selPinList)[i], before[i]);
    EXPECT_EQ((*cubit.state().selPinList)[i]->bound.width(), 25.0);
  }
  // Each new pin takes the place of the one it replaced in its list; here the third contents pin
  // is the fourth in the selection.
  EXPECT_EQ((*cubit.state().contentsPinList)[2], (*cubit.state().selPinList)[3]);
  cubit.undo();
  // One undo restores every pin, here the default width of 100.
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound.width(), 100.0);
  // A replacement of the other kind is refused before anything changes.
  const auto pinNow = (*cubit.state().contentsPinList)[0];
  // A contents pin replaced by a mini-map pin throws invalid_argument, and the check after it
  // shows the list was left untouched.
  EXPECT_THROW(cubit.replacePins({{pinNow, mini({0, 0, 1, 1}, 0)}}), std::invalid_argument);
  EXPECT_EQ((*cubit.state().contentsPinList)[0], pinNow);
}

}  // namespace bulk_edit_test
