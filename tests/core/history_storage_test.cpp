// History entries on documents large enough to span many runs of pins: every entry still
// holds exactly the compact text of its document, restores give the records that reading
// that text gives, and consecutive entries share what an edit did not touch.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/main_cubit.h"

namespace history_storage_test {

ContentsPinPtr exhibit(int i) {
  // More than two decimals, so that what the history reads back differs from what was put in.
  const double x = (i % 40) * 25.125 + 0.0137 * i;
  const double y = (i / 40) * 19.5 + 0.0071 * i;
  return std::make_shared<const ContentsPin>(
      Rect{x, y, x + 20.333, y + 12.5}, 0.0,
      std::vector<std::string>{"전시물 " + std::to_string(i), "Exhibit \"" + std::to_string(i) + "\"", "展品", ""},
      "images/e" + std::to_string(i) + ".jpg", "A", 5 + i % 7);
}

MiniMapPinPtr tile(int i) {
  return std::make_shared<const MiniMapPin>(Rect{i * 3.001, 7.009, i * 3.001 + 50, 57.5}, i * 1.234,
                                            "tiles/t" + std::to_string(i) + ".png");
}

void fill(MainCubit& cubit, int contents, int miniMaps) {
  for (int i = 0; i < contents; ++i) cubit.contentsPinList->push_back(exhibit(i));
  for (int i = 0; i < miniMaps; ++i) cubit.miniMapPinList->push_back(tile(i));
  cubit.update(true);
}

ContentsPinPtr moved(const ContentsPinPtr& pin, double dx) {
  const Rect& b = pin->bound;
  return pin->copyWith(Rect{b.left + dx, b.top, b.right + dx, b.bottom});
}

// Field by field, reals bit for bit through ==: the records of `cubit` against those that
// reading `text` gives.
void expectRecordsReadFrom(const MainCubit& cubit, const std::string& text, const std::string& step) {
  MainCubit reference;
  reference._fromJson(text);
  EXPECT_EQ(cubit.background->width, reference.background->width) << step;
  EXPECT_EQ(cubit.background->height, reference.background->height) << step;
  EXPECT_EQ(cubit.background->image, reference.background->image) << step;
  ASSERT_EQ(cubit.contentsPinList->size(), reference.contentsPinList->size()) << step;
  ASSERT_EQ(cubit.miniMapPinList->size(), reference.miniMapPinList->size()) << step;
  for (std::size_t i = 0; i < cubit.contentsPinList->size(); ++i) {
    const ContentsPin& a = *(*cubit.contentsPinList)[i];
    const ContentsPin& b = *(*reference.contentsPinList)[i];
    ASSERT_TRUE(a.bound == b.bound && a.angle == b.angle && a.nameArr == b.nameArr && a.imagePath == b.imagePath &&
                a.serviceRank == b.serviceRank && a.remainTime == b.remainTime)
        << step << ": contents pin " << i;
  }
  for (std::size_t i = 0; i < cubit.miniMapPinList->size(); ++i) {
    const MiniMapPin& a = *(*cubit.miniMapPinList)[i];
    const MiniMapPin& b = *(*reference.miniMapPinList)[i];
    ASSERT_TRUE(a.bound == b.bound && a.angle == b.angle && a.imagePath == b.imagePath) << step << ": mini-map pin " << i;
  }
}

TEST(HistoryStorage, EveryEntryHoldsItsTextAndRestoresTheRecordsReadFromIt) {
  MainCubit cubit;
  fill(cubit, 300, 70);  // five runs of contents pins, two of mini-map pins
  struct Edit {
    const char* what;
    std::function<void(MainCubit&)> apply;
  };
  const std::vector<Edit> edits = {
      {"move the first pin", [](MainCubit& c) { c.updateContentsPin(0, moved((*c.contentsPinList)[0], 3.5), true); }},
      {"move a pin in the middle",
       [](MainCubit& c) { c.updateContentsPin(150, moved((*c.contentsPinList)[150], -7.25), true); }},
      {"insert at the front", [](MainCubit& c) { c.insertContentsPin(0, exhibit(1000)); }},
      {"insert in the middle of a run", [](MainCubit& c) { c.insertContentsPin(130, exhibit(1001)); }},
      {"delete pins of three runs",
       [](MainCubit& c) {
         c.clearSelPin();
         for (std::size_t at : {5u, 70u, 301u}) c.selPinList->push_back((*c.contentsPinList)[at]);
         c.deletePin();
       }},
      {"reorder across runs", [](MainCubit& c) { c.reorderContentsPin(10, 250); }},
      {"turn a mini-map pin",
       [](MainCubit& c) { c.updateMiniMapPin(65, (*c.miniMapPinList)[65]->copyWith(33.333), true); }},
      {"change the background", [](MainCubit& c) { c.updateBackground(c.background->copyWith(4000, 3000, "맵.png")); }},
      {"append at the end", [](MainCubit& c) { c.insertContentsPin(c.contentsPinList->size(), exhibit(1002)); }},
      {"same length, other digits",
       [](MainCubit& c) {
         const auto& p = (*c.contentsPinList)[200];
         c.updateContentsPin(200, p->copyWith(Rect{p->bound.left + 1.0, p->bound.top, p->bound.right + 1.0, p->bound.bottom}),
                             true);
       }},
  };
  std::vector<std::string> texts{cubit.docJson()};
  for (const auto& edit : edits) {
    const auto entries = cubit.undoList.size();
    edit.apply(cubit);
    ASSERT_EQ(cubit.undoList.size(), entries + 1) << edit.what;
    EXPECT_EQ(cubit.undoList.back().docJson, cubit.docJson()) << edit.what;
    texts.push_back(cubit.docJson());
  }
  for (std::size_t k = texts.size() - 1; k-- > 0;) {
    cubit.undo();
    ASSERT_EQ(cubit.docJson(), texts[k]) << "undo to " << k;
    expectRecordsReadFrom(cubit, texts[k], "undo to " + std::to_string(k));
  }
  for (std::size_t k = 1; k < texts.size(); ++k) {
    cubit.redo();
    ASSERT_EQ(cubit.docJson(), texts[k]) << "redo to " << k;
    expectRecordsReadFrom(cubit, texts[k], "redo to " + std::to_string(k));
  }
  // Edits after a restore build on the restored records.
  cubit.updateContentsPin(42, moved((*cubit.contentsPinList)[42], 0.5), true);
  EXPECT_EQ(cubit.undoList.back().docJson, cubit.docJson());
  cubit.undo();
  EXPECT_EQ(cubit.docJson(), texts.back());
}

TEST(HistoryStorage, ACopyWithTheSameTextMakesNoEntryInAnyRun) {
  MainCubit cubit;
  fill(cubit, 300, 0);
  cubit.updateContentsPin(250, moved((*cubit.contentsPinList)[250], 1.0), true);
  cubit.undo();
  const auto entries = cubit.undoList.size();
  // A new record whose text is the old one's, and one below a hundredth away.
  cubit.updateContentsPin(200, (*cubit.contentsPinList)[200]->copyWith(), true);
  cubit.updateContentsPin(201, moved((*cubit.contentsPinList)[201], 0.001), true);
  EXPECT_EQ(cubit.undoList.size(), entries);
  EXPECT_EQ(cubit.redoList.size(), 1u);
}

// How many runs of `later` the entry before it does not hold.
std::size_t newRuns(const UpdateData& earlier, const UpdateData& later) {
  std::set<const void*> held;
  for (const auto& run : earlier.docJson.contentsRuns()) held.insert(run.get());
  std::size_t fresh = 0;
  for (const auto& run : later.docJson.contentsRuns()) fresh += held.count(run.get()) == 0 ? 1 : 0;
  return fresh;
}

TEST(HistoryStorage, AnEntryWritesOnlyTheRunsAnEditTouched) {
  MainCubit cubit;
  fill(cubit, 2000, 0);
  const std::size_t runs = cubit.undoList.back().docJson.contentsRuns().size();
  ASSERT_GT(runs, 20u);
  struct Case {
    const char* what;
    std::function<void(MainCubit&)> apply;
  };
  const std::vector<Case> cases = {
      {"move", [](MainCubit& c) { c.updateContentsPin(1234, moved((*c.contentsPinList)[1234], 2.0), true); }},
      {"insert at the front", [](MainCubit& c) { c.insertContentsPin(0, exhibit(5000)); }},
      {"delete in the middle", [](MainCubit& c) { c.setSelPin((*c.contentsPinList)[777]); c.deletePin(); }},
  };
  for (const auto& c : cases) {
    c.apply(cubit);
    const auto& entries = cubit.undoList;
    EXPECT_LE(newRuns(entries[entries.size() - 2], entries.back()), 2u) << c.what;
  }
}

// An entry compared with a whole text (the saved one, for the unsaved-changes test) is
// compared run by run: equal only to its own text, whichever piece differs.
TEST(HistoryStorage, AnEntryEqualsOnlyItsOwnText) {
  MainCubit cubit;
  fill(cubit, 300, 70);
  const history::DocText& doc = cubit.undoList.back().docJson;
  const std::string text = doc.str();
  ASSERT_GT(doc.contentsRuns().size(), 2u);
  EXPECT_TRUE(doc.equals(text));
  EXPECT_TRUE(doc == text);
  const std::size_t secondRun = text.find(doc.contentsRuns()[1]->text);
  const std::size_t places[] = {0, 20, text.find("mini_map_pin_list") + 30, secondRun - 1, secondRun + 5,
                                text.size() - 1};
  for (std::size_t at : places) {
    std::string changed = text;
    changed[at] = changed[at] == '7' ? '8' : '7';
    EXPECT_FALSE(doc.equals(changed)) << at;
  }
  EXPECT_FALSE(doc.equals(text.substr(0, text.size() - 1)));
  EXPECT_FALSE(doc.equals(text + " "));
  EXPECT_FALSE(doc.equals(""));
}

}  // namespace
