// Edits of many selected pins at once (arrow nudge, align / distribute / match size, a list of
// replacements) against the same edit done pin by pin with updateContentsPinByPin /
// updateMiniMapPinByPin over the selection and one update: the same document, the same
// selection in the same order, the same history and the same snapshots.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/main_cubit.h"
#include "core/pin_lookup.h"
#include "core/placement/arrange.h"
#include "support/cubit_seam.h"

namespace many_pins_test {

ContentsPinPtr contents(const std::string& name, Rect bound, double angle = 0.0) {
  return std::make_shared<const ContentsPin>(bound, angle, std::vector<std::string>{name, "en", "", ""}, "img/" + name,
                                             "B", 9);
}
MiniMapPinPtr mini(const std::string& image, Rect bound, double angle = 0.0) {
  return std::make_shared<const MiniMapPin>(bound, angle, image);
}

// A document of both kinds, with turned pins and edges off the hundredths.
struct Editor {
  MainCubit cubit;
  int emitted = 0;
  PinPtr stray = contents("stray", {0, 0, 5, 5});  // never in the document

  Editor() {
    cubit.addPins(
        {mini("m0", {0, 0, 40, 30}, 30), mini("m1", {200, 10, 260, 50}), mini("m2", {90.004, 300, 130, 333.3}, -45)},
        {contents("c0", {10, 10, 60, 40}), contents("c1", {300.5, 20, 340, 70}, 15),
         contents("c2", {120, 200.125, 180, 230}), contents("c3", {400, 400, 410.333, 460}),
         contents("c4", {-20, 50, 0, 90})});
    cubit.subscribe([this](const MainState&) { ++emitted; });
  }
  PinPtr c(std::size_t i) const { return (*cubit.state().contentsPinList)[i]; }
  PinPtr m(std::size_t i) const { return (*cubit.state().miniMapPinList)[i]; }
  void select(const PinList& pins) {
    cubit.selectPins(pins);
    emitted = 0;
  }
};

// The selection by place: "c2" for contents pin 2, "m0" for mini-map pin 0, "stray" for the
// stray record itself, "?" for any other pin in neither list.
std::vector<std::string> selectionByPlace(const Editor& e) {
  const MainCubit& cubit = e.cubit;
  std::vector<std::string> out;
  for (const auto& pin : *cubit.state().selPinList) {
    std::string place = pin == e.stray ? "stray" : "?";
    for (std::size_t i = 0; i < cubit.state().contentsPinList->size(); ++i)
      if ((*cubit.state().contentsPinList)[i] == pin) place = "c" + std::to_string(i);
    for (std::size_t i = 0; i < cubit.state().miniMapPinList->size(); ++i)
      if ((*cubit.state().miniMapPinList)[i] == pin) place = "m" + std::to_string(i);
    out.push_back(place);
  }
  return out;
}

// One pin swapped silently the way a single edit swaps it.
void swapByPin(MainCubit& cubit, const PinPtr& old, const PinPtr& next) {
  if (auto contents = std::dynamic_pointer_cast<const ContentsPin>(old))
    cubit.updateContentsPinByPin(contents, std::static_pointer_cast<const ContentsPin>(next));
  else
    cubit.updateMiniMapPinByPin(std::static_pointer_cast<const MiniMapPin>(old),
                                std::static_pointer_cast<const MiniMapPin>(next));
}

// The new record of each selected pin, then the one-by-one swaps.
void swapOneByOne(MainCubit& cubit, const std::function<PinPtr(const PinPtr&, std::size_t)>& newRecord) {
  const PinList selected = *cubit.state().selPinList;
  for (std::size_t i = 0; i < selected.size(); ++i) swapByPin(cubit, selected[i], newRecord(selected[i], i));
}

PinPtr withBound(const PinPtr& pin, Rect bound) {
  if (auto c = std::dynamic_pointer_cast<const ContentsPin>(pin)) return c->copyWith(bound);
  return std::static_pointer_cast<const MiniMapPin>(pin)->copyWith(std::nullopt, bound);
}

void arrangeOneByOne(MainCubit& cubit, placement::Arrange command) {
  std::vector<placement::ArrangePin> pins;
  for (const auto& pin : *cubit.state().selPinList) pins.push_back({pin->bound, pin->angle});
  const auto bounds = placement::arrange(command, pins,
                                         Size{static_cast<double>(cubit.state().background->width),
                                              static_cast<double>(cubit.state().background->height)});
  swapOneByOne(cubit, [&](const PinPtr& pin, std::size_t i) { return withBound(pin, bounds[i]); });
  cubit.update();
}

TEST(ManyPinsTest, EditsOfTheSelectionMatchSwappingPinByPin) {
  using Selection = std::function<PinList(const Editor&)>;
  const std::pair<const char*, Selection> selections[] = {
      {"against list order, kinds mixed",
       [](const Editor& e) {
         return PinList{e.c(4), e.m(2), e.c(1), e.m(0), e.c(3)};
       }},
      {"everything, contents first",
       [](const Editor& e) { return PinList{e.c(0), e.c(1), e.c(2), e.c(3), e.c(4), e.m(0), e.m(1), e.m(2)}; }},
      {"everything as select all gives it",
       [](const Editor& e) { return PinList{e.m(0), e.m(1), e.m(2), e.c(0), e.c(1), e.c(2), e.c(3), e.c(4)}; }},
      {"a pin listed twice",
       [](const Editor& e) {
         return PinList{e.c(2), e.m(1), e.c(2), e.c(0)};
       }},
      {"a selected pin gone from the document",
       [](const Editor& e) {
         return PinList{e.m(2), e.stray, e.c(3), e.c(1)};
       }},
  };
  using Edit = std::function<void(MainCubit&)>;
  struct EditCase {
    const char* what;
    Edit many;  // as the editor does it
    Edit oneByOne;
  };
  const Point offset{1.25, -3.004};
  const auto moved = [offset](const PinPtr& pin, std::size_t) { return withBound(pin, pin->bound.translated(offset)); };
  const auto arrangeCase = [](const char* what, placement::Arrange command) {
    return EditCase{what, [command](MainCubit& c) { placement::arrangeSelection(c, command); },
                    [command](MainCubit& c) { arrangeOneByOne(c, command); }};
  };
  // Every other selected pin, in the order of the selection.
  const auto everyOther = [](const PinList& sel) {
    std::vector<std::pair<PinPtr, PinPtr>> replacements;
    for (std::size_t i = 0; i < sel.size(); i += 2)
      replacements.emplace_back(sel[i], withBound(sel[i], Rect{1.0 * i, 5, 7, 9}));
    return replacements;
  };
  const std::vector<EditCase> edits = {
      {"arrow press, shown at once, recorded when the hold ends",
       [offset](MainCubit& c) {
         c.moveSelPin(offset, false);
         c.moveSelPin(offset, false);
         c.update();
       },
       [moved](MainCubit& c) {
         swapOneByOne(c, moved);
         swapOneByOne(c, moved);
         c.update();
       }},
      {"move command, recorded at once", [offset](MainCubit& c) { c.moveSelPin(offset, true); },
       [moved](MainCubit& c) {
         swapOneByOne(c, moved);
         c.update();
       }},
      arrangeCase("align left", placement::Arrange::alignLeft),
      arrangeCase("align vertical middles", placement::Arrange::alignMiddleY),
      arrangeCase("distribute vertically", placement::Arrange::distributeY),
      arrangeCase("same width", placement::Arrange::sameWidth),
      {"replacements for part of the selection",
       [everyOther](MainCubit& c) { c.replacePins(everyOther(*c.state().selPinList)); },
       [everyOther](MainCubit& c) {
         for (const auto& [oldPin, newPin] : everyOther(*c.state().selPinList)) swapByPin(c, oldPin, newPin);
         c.update();
       }},
      {"replacements in an order of their own",
       [](MainCubit& c) {
         std::vector<std::pair<PinPtr, PinPtr>> replacements;
         const PinList& sel = *c.state().selPinList;
         for (std::size_t i = sel.size(); i-- > 0;)
           replacements.emplace_back(sel[i], withBound(sel[i], Rect{1.0 * i, 2, 3.0 + i, 4}));
         c.replacePins(replacements);
       },
       [](MainCubit& c) {
         // Named twice, a pin takes the first replacement named for it: here the last
         // occurrence in the selection.
         const PinList sel = *c.state().selPinList;
         std::vector<PinPtr> next(sel.size());
         for (std::size_t i = sel.size(); i-- > 0;) next[i] = withBound(sel[i], Rect{1.0 * i, 2, 3.0 + i, 4});
         for (std::size_t i = sel.size(); i-- > 0;) swapByPin(c, sel[i], next[i]);
         c.update();
       }},
  };

  for (const auto& [selectionName, selection] : selections) {
    for (const auto& edit : edits) {
      SCOPED_TRACE(std::string(selectionName) + " / " + edit.what);
      Editor many, reference;
      many.select(selection(many));
      reference.select(selection(reference));
      const std::string before = many.cubit.docJson();
      edit.many(many.cubit);
      edit.oneByOne(reference.cubit);

      EXPECT_NE(many.cubit.docJson(), before);
      EXPECT_EQ(many.cubit.docJson(), reference.cubit.docJson());
      EXPECT_EQ(selectionByPlace(many), selectionByPlace(reference));
      EXPECT_EQ(many.emitted, reference.emitted);
      ASSERT_EQ(many.cubit.undoList().size(), reference.cubit.undoList().size());
      EXPECT_EQ(compactText(many.cubit.undoList().back().document),
                compactText(reference.cubit.undoList().back().document));
      EXPECT_EQ(cubit_seam::entryText(many.cubit.undoList().back()),
                cubit_seam::entryText(reference.cubit.undoList().back()));

      many.cubit.undo();
      reference.cubit.undo();
      EXPECT_EQ(many.cubit.docJson(), before);
      EXPECT_EQ(selectionByPlace(many), selectionByPlace(reference));
    }
  }
}

// Held arrow keys move silently: nothing is recorded or shown until the hold is recorded.
TEST(ManyPinsTest, SilentMovesNeitherRecordNorEmit) {
  Editor e;
  e.select({e.c(3), e.m(1), e.c(0)});
  const auto entries = e.cubit.undoList().size();
  for (int i = 0; i < 3; ++i) e.cubit.moveSelPin({0, 1}, false);
  EXPECT_EQ(e.emitted, 0);
  EXPECT_EQ(e.cubit.undoList().size(), entries);
  EXPECT_EQ(e.c(3)->bound.top, 403);
  EXPECT_EQ(selectionByPlace(e), (std::vector<std::string>{"c3", "m1", "c0"}));
  e.cubit.update();
  EXPECT_EQ(e.cubit.undoList().size(), entries + 1);
  EXPECT_EQ(e.emitted, 1);
}

// A list of replacements is checked whole before anything is swapped.
TEST(ManyPinsTest, ABadReplacementChangesNothing) {
  Editor e;
  e.select({e.c(0), e.m(0)});
  const std::string before = e.cubit.docJson();
  const PinPtr c0 = e.c(0), m0 = e.m(0);
  EXPECT_THROW(e.cubit.replacePins({{c0, withBound(c0, {1, 1, 2, 2})}, {m0, contents("wrong kind", {0, 0, 1, 1})}}),
               std::invalid_argument);
  EXPECT_THROW(e.cubit.replacePins({{c0, withBound(c0, {1, 1, 2, 2})}, {m0, nullptr}}), std::invalid_argument);
  EXPECT_EQ(e.cubit.docJson(), before);
  EXPECT_EQ(e.c(0), c0);
  EXPECT_EQ(e.emitted, 0);
}

// The lookup the edits of many pins stand on: the number a pin was first added with, through
// collisions and growth, for pins that lie next to each other in memory as records do.
TEST(PinLookupTest, FindsEveryPinWithItsFirstNumberAndNothingElse) {
  std::vector<PinPtr> pins;
  for (int i = 0; i < 5000; ++i) pins.push_back(contents("p" + std::to_string(i), {0, 0, 1, 1}));
  const PinPtr outsider = contents("outsider", {0, 0, 1, 1});

  PinLookup grown;  // from empty, growing on the way
  for (std::size_t i = 0; i < pins.size(); ++i) EXPECT_TRUE(grown.insert(pins[i].get(), static_cast<std::uint32_t>(i)));
  EXPECT_FALSE(grown.insert(pins[7].get(), 99));  // the first number stays
  EXPECT_FALSE(grown.insert(nullptr, 1));
  const PinLookup listed(PinList(pins.begin(), pins.end()));  // sized for the list at once
  for (const PinLookup* lookup : {static_cast<const PinLookup*>(&grown), &listed}) {
    EXPECT_EQ(lookup->size(), pins.size());
    for (std::size_t i = 0; i < pins.size(); ++i) ASSERT_EQ(lookup->find(pins[i].get()), i);
    EXPECT_FALSE(lookup->contains(outsider.get()));
    EXPECT_FALSE(lookup->contains(nullptr));
  }
  EXPECT_FALSE(PinLookup().contains(pins[0].get()));
  // A list holding a pin twice: its first place.
  const PinLookup twice(PinList{pins[3], pins[4], pins[3]});
  EXPECT_EQ(twice.size(), 2u);
  EXPECT_EQ(twice.find(pins[3].get()), 0u);
}

}  // namespace many_pins_test
