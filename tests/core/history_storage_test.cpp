// History entries on documents large enough to span many chunks of pins: every entry still
// stands for exactly the compact text of its document, restores give the records that
// reading that text gives, and consecutive entries share what an edit did not touch.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "support/cubit_seam.h"

namespace history_storage_test {

// Builds a contents pin whose place depends on i, forty to a row. The names include a quoted form,
// which needs escaping, and an empty one. The last argument cycles from 5 to 11.
ContentsPinPtr exhibit(int i) {
  // More than two decimals, so that what the history reads back differs from what was put in.
  const double x = (i % 40) * 25.125 + 0.0137 * i;
  // Worked example for i = 41: x = 1*25.125 + 0.5617 = 25.6867 and y = 1*19.5 + 0.2911 = 19.7911.
  // Both have more digits than the text keeps.
  const double y = (i / 40) * 19.5 + 0.0071 * i;
  return std::make_shared<const ContentsPin>(
      Rect{x, y, x + 20.333, y + 12.5}, 0.0,
      std::vector<std::string>{"전시물 " + std::to_string(i), "Exhibit \"" + std::to_string(i) + "\"", "展品", ""},
      "images/e" + std::to_string(i) + ".jpg", "A", 5 + i % 7);
}

// Mini-map pins are spaced 3.001 apart and each has its own angle. For i = 2: left 6.002, right
// 56.002, angle 2.468.
MiniMapPinPtr tile(int i) {
  return std::make_shared<const MiniMapPin>(Rect{i * 3.001, 7.009, i * 3.001 + 50, 57.5}, i * 1.234,
                                            "tiles/t" + std::to_string(i) + ".png");
}

// Builds both lists, appends them through the seam, then calls update(true). The history tests
// show that update(true) leaves a single entry holding the current document, so the filled
// document is where the history starts.
void fill(MainCubit& cubit, int contents, int miniMaps) {
  ContentsPinList exhibits;
  for (int i = 0; i < contents; ++i) exhibits.push_back(exhibit(i));
  MiniMapPinList tiles;
  for (int i = 0; i < miniMaps; ++i) tiles.push_back(tile(i));
  cubit_seam::appendPins(cubit, tiles, exhibits);
  cubit.update(true);
}

// Shifts the bound sideways by dx and keeps its width. copyWith keeps every other field of the
// pin.
ContentsPinPtr moved(const ContentsPinPtr& pin, double dx) {
  const Rect& b = pin->bound;
  return pin->copyWith(Rect{b.left + dx, b.top, b.right + dx, b.bottom});
}

// Field by field, reals bit for bit through ==: the records of `cubit` against those that
// reading `text` gives.
void expectRecordsReadFrom(const MainCubit& cubit, const std::string& text, const std::string& step) {
  // A separate cubit reads `text` through recover. Its records are what reading that text gives,
  // and they serve as the baseline for the comparisons below.
  MainCubit reference;
  reference.recover("", text);
  EXPECT_EQ(cubit.state().background->width, reference.state().background->width) << step;
  EXPECT_EQ(cubit.state().background->height, reference.state().background->height) << step;
  EXPECT_EQ(cubit.state().background->image, reference.state().background->image) << step;
  // The sizes must match before the index loops below, or those loops would read past the end of
  // the reference lists.
  ASSERT_EQ(cubit.state().contentsPinList->size(), reference.state().contentsPinList->size()) << step;
  ASSERT_EQ(cubit.state().miniMapPinList->size(), reference.state().miniMapPinList->size()) << step;
  for (std::size_t i = 0; i < cubit.state().contentsPinList->size(); ++i) {
    const ContentsPin& a = *(*cubit.state().contentsPinList)[i];
    const ContentsPin& b = *(*reference.state().contentsPinList)[i];
    // Reals are compared with ==, so they must match bit for bit. The exhibit pins carry more
    // digits than the text keeps. A restore that handed back the records from before the edit,
    // instead of records read from the text, would fail here.
    ASSERT_TRUE(a.bound == b.bound && a.angle == b.angle && a.nameArr == b.nameArr && a.imagePath == b.imagePath &&
                a.serviceRank == b.serviceRank && a.remainTime == b.remainTime)
        << step << ": contents pin " << i;
  }
  for (std::size_t i = 0; i < cubit.state().miniMapPinList->size(); ++i) {
    const MiniMapPin& a = *(*cubit.state().miniMapPinList)[i];
    const MiniMapPin& b = *(*reference.state().miniMapPinList)[i];
    ASSERT_TRUE(a.bound == b.bound && a.angle == b.angle && a.imagePath == b.imagePath)
        << step << ": mini-map pin " << i;
  }
}

// Each of ten edits must add exactly one entry whose compact text is the current docJson. Undo
// then walks every entry back to the start and redo walks forward again, checking text and records
// at each step.
TEST(HistoryStorage, EveryEntryHoldsItsTextAndRestoresTheRecordsReadFromIt) {
  MainCubit cubit;
  fill(cubit, 300, 70);  // five chunks of contents pins, two of mini-map pins
  struct Edit {
    const char* what;
    std::function<void(MainCubit&)> apply;
  };
  // The edits hit the first pin, the middle, the front, inside a chunk, several chunks at once,
  // the end, a mini-map pin and the background.
  const std::vector<Edit> edits = {
      {"move the first pin",
       [](MainCubit& c) { c.updateContentsPin(0, moved((*c.state().contentsPinList)[0], 3.5), true); }},
      {"move a pin in the middle",
       [](MainCubit& c) { c.updateContentsPin(150, moved((*c.state().contentsPinList)[150], -7.25), true); }},
      {"insert at the front", [](MainCubit& c) { c.insertContentsPin(0, exhibit(1000)); }},
      {"insert in the middle of a chunk", [](MainCubit& c) { c.insertContentsPin(130, exhibit(1001)); }},
      {"delete pins of three chunks",
       [](MainCubit& c) {
         PinList three;
         // By this point two inserts have taken the list from 300 to 302 pins, so index 301 is the
         // last pin.
         for (std::size_t at : {5u, 70u, 301u}) three.push_back((*c.state().contentsPinList)[at]);
         c.selectPins(three);
         c.deletePin();
       }},
      {"reorder across chunks", [](MainCubit& c) { c.reorderContentsPin(10, 250); }},
      {"turn a mini-map pin",
       [](MainCubit& c) { c.updateMiniMapPin(65, (*c.state().miniMapPinList)[65]->copyWith(33.333), true); }},
      {"change the background",
       [](MainCubit& c) { c.updateBackground(c.state().background->copyWith(4000, 3000, "맵.png")); }},
      {"append at the end",
       [](MainCubit& c) { c.insertContentsPin(c.state().contentsPinList->size(), exhibit(1002)); }},
      {"same length, other digits",
       [](MainCubit& c) {
         // The edit moves pin 200 by exactly 1.0. Per its label, the text changes digits but keeps
         // its length, and the entry must still record it.
         const auto& p = (*c.state().contentsPinList)[200];
         c.updateContentsPin(
             200, p->copyWith(Rect{p->bound.left + 1.0, p->bound.top, p->bound.right + 1.0, p->bound.bottom}), true);
       }},
  };
  // texts[k] is the document text after k edits, and texts[0] is the filled start.
  std::vector<std::string> texts{cubit.docJson()};
  for (const auto& edit : edits) {
    const auto entries = cubit.undoList().size();
    edit.apply(cubit);
    ASSERT_EQ(cubit.undoList().size(), entries + 1) << edit.what;
    // The entry's compactText and the cubit's docJson must give the same string for the same
    // document.
    EXPECT_EQ(compactText(cubit.undoList().back().document), cubit.docJson()) << edit.what;
    texts.push_back(cubit.docJson());
  }
  // The decrement in the condition makes the first pass use k = size - 2. With 11 texts, k runs
  // from 9 down to 0, one undo each.
  for (std::size_t k = texts.size() - 1; k-- > 0;) {
    cubit.undo();
    ASSERT_EQ(cubit.docJson(), texts[k]) << "undo to " << k;
    expectRecordsReadFrom(cubit, texts[k], "undo to " + std::to_string(k));
  }
  // After the undo loop the cubit is at texts[0]. Redo then visits texts[1] through texts[10] in
  // order.
  for (std::size_t k = 1; k < texts.size(); ++k) {
    cubit.redo();
    ASSERT_EQ(cubit.docJson(), texts[k]) << "redo to " << k;
    expectRecordsReadFrom(cubit, texts[k], "redo to " + std::to_string(k));
  }
  // Edits after a restore build on the restored records.
  cubit.updateContentsPin(42, moved((*cubit.state().contentsPinList)[42], 0.5), true);
  EXPECT_EQ(compactText(cubit.undoList().back().document), cubit.docJson());
  cubit.undo();
  // Undoing the new edit gives back the last redone text. This shows the edit was applied on top
  // of the restored document.
  EXPECT_EQ(cubit.docJson(), texts.back());
}

TEST(HistoryStorage, ACopyWithTheSameTextMakesNoEntryInAnyChunk) {
  MainCubit cubit;
  fill(cubit, 300, 0);
  // Makes one redo entry first, so the test can check below that the no-op updates keep it.
  cubit.updateContentsPin(250, moved((*cubit.state().contentsPinList)[250], 1.0), true);
  cubit.undo();
  const auto entries = cubit.undoList().size();
  // A new record whose text is the old one's, and one below a hundredth away.
  cubit.updateContentsPin(200, (*cubit.state().contentsPinList)[200]->copyWith(), true);
  // Worked example for pin 201: x = 25.125 + 2.7537 = 27.8787, and moving it gives 27.8797. Both
  // round to 27.88, and the right edge stays at 48.21, so the text does not change.
  cubit.updateContentsPin(201, moved((*cubit.state().contentsPinList)[201], 0.001), true);
  EXPECT_EQ(cubit.undoList().size(), entries);
  // The redo list survives, which shows neither update counted as a document change.
  EXPECT_EQ(cubit.redoList().size(), 1u);
}

// How many chunks of `later`'s contents pins the entry before it does not hold.
std::size_t newChunks(const UpdateData& earlier, const UpdateData& later) {
  // Counts the chunks of the later list that the earlier entry does not share.
  const ContentsPinList& pins = *later.document.contentsPinList;
  return pins.chunkCount() - pins.chunksSharedWith(*earlier.document.contentsPinList);
}

TEST(HistoryStorage, AnEntryHoldsOnlyTheChunksAnEditTouched) {
  MainCubit cubit;
  fill(cubit, 2000, 0);
  // With more than 20 chunks, the bound of at most two new chunks below can only hold if most
  // chunks are shared.
  ASSERT_GT(cubit.undoList().back().document.contentsPinList->chunkCount(), 20u);
  struct Case {
    const char* what;
    std::function<void(MainCubit&)> apply;
  };
  const std::vector<Case> cases = {
      {"move", [](MainCubit& c) { c.updateContentsPin(1234, moved((*c.state().contentsPinList)[1234], 2.0), true); }},
      {"insert at the front", [](MainCubit& c) { c.insertContentsPin(0, exhibit(5000)); }},
      {"delete in the middle",
       [](MainCubit& c) {
         c.setSelPin((*c.state().contentsPinList)[777]);
         c.deletePin();
       }},
      {"reorder", [](MainCubit& c) { c.reorderContentsPin(10, 1500); }},
      {"move two far apart",
       [](MainCubit& c) {
         c.selectPins({(*c.state().contentsPinList)[3], (*c.state().contentsPinList)[1990]});
         c.moveSelPin({1.5, 0}, true);
       }},
  };
  for (const auto& c : cases) {
    const auto entries = cubit.undoList().size();
    c.apply(cubit);
    ASSERT_EQ(cubit.undoList().size(), entries + 1) << c.what;
    const auto& list = cubit.undoList();
    // The limit is two because one edit can touch two places. Examples are a reorder, which
    // removes and inserts, and the move of pins 3 and 1990.
    EXPECT_LE(newChunks(list[list.size() - 2], list.back()), 2u) << c.what;
    // The document of the state is the entry's own: recording copied nothing.
    EXPECT_TRUE(list.back().document.isSame(cubit.document())) << c.what;
  }
  // The pins of this document hold more than two decimals, so an undo hands back records
  // read anew; an entry restored again reads none again.
  cubit.undo();
  // `first` holds the records read back by the first undo.
  const Document first = cubit.document();
  cubit.redo();
  cubit.undo();
  const ContentsPinList& again = *cubit.document().contentsPinList;
  // After redo and a second undo, every chunk is shared with `first`. So restoring the same entry
  // again reused the records already read.
  EXPECT_EQ(again.chunksSharedWith(*first.contentsPinList), again.chunkCount());
}

// Two documents of the same text are the same, however their lists were built and whichever
// records they hold; one character of difference anywhere tells them apart.
TEST(HistoryStorage, DocumentsAreEqualExactlyWhenTheirTextsAre) {
  MainCubit cubit;
  fill(cubit, 300, 70);
  const Document doc = cubit.document();
  const std::string text = compactText(doc);

  // Every record a copy, and the contents list chunked otherwise (built from the back).
  Document copy = doc;
  ContentsPinList contents;
  // Inserting each copy at the front builds the list from the back, so its chunks can break at
  // other places than the pushed original's.
  for (std::size_t i = doc.contentsPinList->size(); i-- > 0;) contents.insert(0, (*doc.contentsPinList)[i]->copyWith());
  copy.contentsPinList = std::make_shared<const ContentsPinList>(std::move(contents));
  MiniMapPinList miniMaps;
  for (const auto& pin : *doc.miniMapPinList) miniMaps.push_back(pin->copyWith());
  copy.miniMapPinList = std::make_shared<const MiniMapPinList>(std::move(miniMaps));
  copy.background = doc.background->copyWith();
  // A precondition: the rebuilt document must give the identical text, or the equality checks
  // below would test nothing.
  ASSERT_EQ(compactText(copy), text);
  EXPECT_TRUE(sameText(doc, copy));
  // Both argument orders are checked, so the comparison is symmetric.
  EXPECT_TRUE(sameText(copy, doc));

  struct Change {
    const char* what;
    std::function<void(Document&)> apply;
  };
  // Each change copies the list before setting one pin, so `copy` and `doc` stay untouched.
  const auto shiftContents = [](std::size_t at, double dx) {
    return [at, dx](Document& d) {
      auto list = std::make_shared<ContentsPinList>(*d.contentsPinList);
      list->set(at, moved((*d.contentsPinList)[at], dx));
      d.contentsPinList = std::move(list);
    };
  };
  // A 0.01 shift is the smallest step the text shows. By their labels, positions 63 and 64 are the
  // last and first pins of neighbouring chunks.
  const std::vector<Change> changes = {
      {"first contents pin by a hundredth", shiftContents(0, 0.01)},
      {"last pin of a chunk", shiftContents(63, 0.01)},
      {"first pin of a chunk", shiftContents(64, -0.01)},
      {"last contents pin", shiftContents(299, 1.0)},
      {"a name",
       [](Document& d) {
         auto list = std::make_shared<ContentsPinList>(*d.contentsPinList);
         // Changes pin 150's names, including filling the last one, which was empty before.
         list->set(150, (*d.contentsPinList)[150]->copyWith(std::nullopt, std::nullopt,
                                                            std::vector<std::string>{"전시물 150", "", "", "x"}));
         d.contentsPinList = std::move(list);
       }},
      {"a mini-map pin's angle",
       [](Document& d) {
         auto list = std::make_shared<MiniMapPinList>(*d.miniMapPinList);
         // Pin 69's angle was 69 * 1.234 = 85.146 and becomes 1.0.
         list->set(69, (*d.miniMapPinList)[69]->copyWith(1.0));
         d.miniMapPinList = std::move(list);
       }},
      {"the background", [](Document& d) { d.background = d.background->copyWith(1000, 1001); }},
      {"one pin fewer",
       [](Document& d) {
         auto list = std::make_shared<ContentsPinList>(*d.contentsPinList);
         // Removes the last pin, so the lists differ in length and not in any record.
         list->erase(299);
         d.contentsPinList = std::move(list);
       }},
  };
  for (const Change& c : changes) {
    // Each change starts from `copy`, which was built another way. The inequality must therefore
    // be found across differently built lists.
    Document changed = copy;
    c.apply(changed);
    ASSERT_NE(compactText(changed), text) << c.what;
    EXPECT_FALSE(sameText(doc, changed)) << c.what;
    EXPECT_FALSE(sameText(changed, doc)) << c.what;
  }
}

}  // namespace history_storage_test
