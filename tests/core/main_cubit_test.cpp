/*
 * Checks MainCubit's document, selection, history and listener notifications, mostly through its
 * public calls, with cubit_seam helpers used to set up pins, the path or the saved mark without
 * going through an edit. The fixture subscribes an Emissions counter to the cubit, and tests zero
 * its count after setup so only the step under test is counted. Across the tests, recorded edits
 * add one undo entry and emit once, silent edits do neither, selection changes never add an entry,
 * and bad positions throw before any change. Pins are compared by pointer identity, so a replaced
 * pin is always a new shared record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"

namespace main_cubit_test {

// Contents pin with a 10 × 10 bound starting at left; names() reads the name back from nameArr[0].
ContentsPinPtr cpin(const std::string& name, double left = 0.0) {
  return std::make_shared<const ContentsPin>(Rect{left, 0, left + 10, 10}, 0.0,
                                             std::vector<std::string>{name, "", "", ""}, "", "A", 5);
}
MiniMapPinPtr mpin(const std::string& image, double left = 0.0) {
  return std::make_shared<const MiniMapPin>(Rect{left, 0, left + 10, 10}, 0.0, image);
}

// Counts emitted snapshots and keeps the last one.
struct Emissions {
  // Subscribes in the constructor, so it must be built after the cubit it listens to, as the
  // fixture's member order gives.
  explicit Emissions(MainCubit& cubit) {
    cubit.subscribe([this](const MainState& s) {
      ++count;
      // The kept snapshot shares its lists with the cubit's state rather than copying them.
      last = s;
    });
  }
  int count = 0;
  MainState last;
};

std::vector<std::string> names(const ContentsPinList& list) {
  std::vector<std::string> out;
  for (const auto& p : list) out.push_back(p->nameArr[0]);
  return out;
}

class MainCubitTest : public ::testing::Test {
 protected:
  MainCubit cubit;
  // Declared after cubit so that cubit already exists when the constructor subscribes.
  Emissions emitted{cubit};

  // Four contents pins A B C D, added silently so that each test starts from one history entry.
  void addABCD() {
    // appendContents bypasses the edit calls, and the history still holds its single starting
    // entry afterwards, as later tests assert.
    cubit_seam::appendContents(cubit, {cpin("A"), cpin("B"), cpin("C"), cpin("D")});
    cubit.update(true);
    // Zeroed so the emission from update(true) is not counted by the tests.
    emitted.count = 0;
  }
};

TEST_F(MainCubitTest, StartsWithTheEmptyDocumentAndOneHistoryEntry) {
  EXPECT_EQ(cubit.filePath(), "");
  EXPECT_EQ(cubit.state().background->width, 1000);
  EXPECT_EQ(cubit.state().background->height, 1000);
  EXPECT_EQ(cubit.state().background->image, "");
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
  EXPECT_TRUE(cubit.state().miniMapPinList->empty());
  EXPECT_TRUE(cubit.state().selPinList->empty());
  // The view starts centred on the 1000 × 1000 background.
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500, 500}));
  EXPECT_EQ(cubit.state().mapZoom, 1.0);
  EXPECT_EQ(cubit_seam::savedText(cubit), cubit.docJson());
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  ASSERT_EQ(cubit.undoList().size(), 1u);
  // The single entry holds the current document, and compactText of it equals docJson.
  EXPECT_EQ(compactText(cubit.undoList()[0].document), cubit.docJson());
  EXPECT_TRUE(cubit.redoList().empty());
  EXPECT_EQ(cubit.undoCount(), 0);
  EXPECT_EQ(cubit.redoCount(), 0);
}

// A snapshot is a value: what a listener (or anyone) kept never changes afterwards, whether
// the change was emitted or silent.
TEST_F(MainCubitTest, SnapshotsKeepWhatTheyHeld) {
  addABCD();
  cubit.setSelPin((*cubit.state().contentsPinList)[1]);
  // Copy of the snapshot that setSelPin emitted.
  const MainState old = emitted.last;
  EXPECT_EQ(old.contentsPinList, cubit.state().contentsPinList);  // nothing copied to hand it out
  ASSERT_EQ(old.selPinList->size(), 1u);

  cubit.clearSelPin();  // silent
  // Still 1 from setSelPin: clearSelPin changed the state without telling listeners.
  EXPECT_EQ(emitted.count, 1);
  EXPECT_TRUE(cubit.state().selPinList->empty());
  EXPECT_EQ(old.selPinList->size(), 1u);

  cubit.insertContentsPin(0, cpin("X"));
  cubit.deletePin();
  // X was inserted and selected, then deleted, so A B C D remain; moving A from 0 into gap 3 gives
  // B C A D.
  cubit.reorderContentsPin(0, 3);
  // The old snapshot's list is unchanged by three later edits.
  EXPECT_EQ(names(*old.contentsPinList), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(names(*cubit.state().contentsPinList), (std::vector<std::string>{"B", "C", "A", "D"}));
}

// The selection becomes [C, M, A]; each replacement must keep its slot in that order.
TEST_F(MainCubitTest, ReplacingAPinKeepsItSelectedAtTheSamePlace) {
  cubit_seam::appendMiniMaps(cubit, {mpin("m")});
  addABCD();
  cubit.addSelPin((*cubit.state().contentsPinList)[2]);
  cubit.addSelPin((*cubit.state().miniMapPinList)[0]);
  cubit.addSelPin((*cubit.state().contentsPinList)[0]);
  emitted.count = 0;

  const auto newC = cpin("C2");
  cubit.updateContentsPin(2, newC, false);  // silent
  EXPECT_EQ(emitted.count, 0);
  EXPECT_EQ((*cubit.state().contentsPinList)[2], newC);
  EXPECT_EQ((*cubit.state().selPinList)[0], newC);
  // A silent replacement adds no history entry.
  EXPECT_EQ(cubit.undoList().size(), 1u);

  const auto newM = mpin("m2");
  cubit.updateMiniMapPin(0, newM, true);  // records
  EXPECT_EQ(emitted.count, 1);
  EXPECT_EQ((*cubit.state().selPinList)[1], newM);
  EXPECT_EQ(cubit.undoList().size(), 2u);

  // Replacing an unselected pin leaves the selection alone.
  cubit.updateContentsPin(3, cpin("D2"), false);
  EXPECT_EQ(cubit.state().selPinList->size(), 3u);
  EXPECT_EQ((*cubit.state().selPinList)[2], (*cubit.state().contentsPinList)[0]);
}

// The lookalike equals B in content but is another record, so nothing is replaced.
TEST_F(MainCubitTest, ReplacingByPinFindsTheRecordByIdentityOnly) {
  addABCD();
  const auto b = (*cubit.state().contentsPinList)[1];
  const auto lookalike = b->copyWith();
  cubit.updateContentsPinByPin(lookalike, cpin("nobody"));
  EXPECT_EQ(names(*cubit.state().contentsPinList), (std::vector<std::string>{"A", "B", "C", "D"}));

  cubit.setSelPin(b);
  emitted.count = 0;
  const auto moved = b->copyWith(Rect{5, 5, 6, 6});
  // updateContentsPinByPin is silent: the list and the selection change with no emission.
  cubit.updateContentsPinByPin(b, moved);
  EXPECT_EQ((*cubit.state().contentsPinList)[1], moved);
  EXPECT_EQ((*cubit.state().selPinList)[0], moved);
  EXPECT_EQ(emitted.count, 0);

  cubit_seam::appendMiniMaps(cubit, {mpin("m")});
  const auto m = (*cubit.state().miniMapPinList)[0];
  cubit.updateMiniMapPinByPin(m, m->copyWith(90.0));
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->angle, 90.0);
  // m was replaced just above, so its old pointer matches nothing and the call changes nothing.
  cubit.updateMiniMapPinByPin(m, mpin("stale"));  // m is gone from the list
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->imagePath, "m");
  EXPECT_EQ(emitted.count, 0);
}

TEST_F(MainCubitTest, SelectionOperations) {
  addABCD();
  const auto& list = *cubit.state().contentsPinList;
  cubit.setSelPin(list[0]);
  cubit.addSelPin(list[2]);
  cubit.addSelPin(list[1]);
  EXPECT_EQ(*cubit.state().selPinList, (PinList{list[0], list[2], list[1]}));  // order of selecting
  cubit.removeSelPin(list[2]);
  EXPECT_EQ(*cubit.state().selPinList, (PinList{list[0], list[1]}));
  cubit.removeSelPin(list[3]);  // absent: no change, still emits
  EXPECT_EQ(cubit.state().selPinList->size(), 2u);
  cubit.setSelPin(list[3]);
  EXPECT_EQ(*cubit.state().selPinList, (PinList{list[3]}));
  // Six emissions: setSelPin, two addSelPin, two removeSelPin (one of them a no-op) and the final
  // setSelPin.
  EXPECT_EQ(emitted.count, 6);
  EXPECT_EQ(cubit.undoList().size(), 1u);  // selecting never makes an entry of its own
}

// getPinList lists mini-map pins before contents pins, each in list order.
TEST_F(MainCubitTest, PinListHasMiniMapPinsFirst) {
  cubit.addMiniMapContentsPin(mpin("M1"));
  cubit.addMiniMapContentsPin(mpin("M2"));
  cubit.insertContentsPin(0, cpin("C1"));
  cubit.insertContentsPin(1, cpin("C2"));
  const PinList all = cubit.getPinList();
  EXPECT_EQ(all, (PinList{(*cubit.state().miniMapPinList)[0], (*cubit.state().miniMapPinList)[1],
                          (*cubit.state().contentsPinList)[0], (*cubit.state().contentsPinList)[1]}));
  // The combined list is a new list, not the selection's storage.
  EXPECT_NE(&all, cubit.state().selPinList.get());
}

TEST_F(MainCubitTest, DeletePinRemovesEverySelectedPinOfBothKinds) {
  addABCD();
  cubit.addMiniMapContentsPin(mpin("M1"));
  cubit.addMiniMapContentsPin(mpin("M2"));
  const auto entries = cubit.undoList().size();
  cubit.setSelPin((*cubit.state().contentsPinList)[3]);
  cubit.addSelPin((*cubit.state().miniMapPinList)[0]);
  cubit.addSelPin((*cubit.state().contentsPinList)[1]);
  cubit.deletePin();
  EXPECT_EQ(names(*cubit.state().contentsPinList), (std::vector<std::string>{"A", "C"}));
  ASSERT_EQ(cubit.state().miniMapPinList->size(), 1u);
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->imagePath, "M2");
  EXPECT_TRUE(cubit.state().selPinList->empty());
  EXPECT_EQ(cubit.undoList().size(), entries + 1);

  emitted.count = 0;
  // With nothing selected the delete records nothing but still emits.
  cubit.deletePin();  // nothing selected: nothing removed, nothing recorded, still emits
  EXPECT_EQ(cubit.state().contentsPinList->size(), 2u);
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  EXPECT_EQ(emitted.count, 1);
}

// Operations on the whole document tell the listeners once and record at most one entry,
// however many pins they touch: panels that rebuild per snapshot must not see one per pin.
TEST_F(MainCubitTest, WholeDocumentOperationsEmitOnceAndRecordOnce) {
  // 300 contents and 30 mini-map pins, 20 apart, enough that an emission per pin would show in the
  // counts.
  ContentsPinList many;
  MiniMapPinList tiles;
  for (int i = 0; i < 300; ++i) many.push_back(cpin("p" + std::to_string(i), i * 20.0));
  for (int i = 0; i < 30; ++i) tiles.push_back(mpin("t" + std::to_string(i), i * 20.0));
  struct Step {
    const char* what;
    std::function<void()> run;
    int entries;  // history entries the step adds (-1: takes one back)
  };
  const std::vector<Step> steps = {
      {"paste", [&] { cubit.addPins(tiles, many); }, 1},
      {"select all", [&] { cubit.selectAll(); }, 0},
      {"delete all", [&] { cubit.deletePin(); }, 1},
      {"undo", [&] { cubit.undo(); }, -1},
      {"redo", [&] { cubit.redo(); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The history size before the step, so each step's own change in entries can be compared.
    const auto before = static_cast<int>(cubit.undoList().size());
    emitted.count = 0;
    step.run();
    EXPECT_EQ(emitted.count, 1);
    EXPECT_EQ(static_cast<int>(cubit.undoList().size()) - before, step.entries);
  }
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
  // One undo past the delete brings back all 330 pasted pins.
  cubit.undo();
  EXPECT_EQ(cubit.state().contentsPinList->size(), 300u);
  EXPECT_EQ(cubit.state().miniMapPinList->size(), 30u);
}

TEST_F(MainCubitTest, InsertAndAddSelectTheNewPin) {
  addABCD();
  const auto x = cpin("X");
  // With four pins, position 4 inserts after the last.
  cubit.insertContentsPin(4, x);  // the end is a valid position
  const auto y = cpin("Y");
  cubit.insertContentsPin(0, y);
  EXPECT_EQ(names(*cubit.state().contentsPinList), (std::vector<std::string>{"Y", "A", "B", "C", "D", "X"}));
  EXPECT_EQ(*cubit.state().selPinList, (PinList{y}));
  const auto m = mpin("M");
  cubit.addMiniMapContentsPin(m);
  EXPECT_EQ(*cubit.state().selPinList, (PinList{m}));
  // Three recorded inserts on top of the starting entry give four entries and three emissions.
  EXPECT_EQ(cubit.undoList().size(), 4u);
  EXPECT_EQ(emitted.count, 3);
}

// to is a gap in the list before removal: from 0 to 3 puts A before D, giving B C A D, and to
// equal to from or from + 1 leaves the order as it was.
TEST_F(MainCubitTest, ReorderMovesAndSelectsThePin) {
  struct Case {
    std::size_t from, to;
    std::vector<std::string> order;
    std::string selected;
  };
  const Case cases[] = {
      {0, 3, {"B", "C", "A", "D"}, "A"}, {3, 0, {"D", "A", "B", "C"}, "D"}, {1, 4, {"A", "C", "D", "B"}, "B"},
      {2, 2, {"A", "B", "C", "D"}, "C"}, {2, 3, {"A", "B", "C", "D"}, "C"}, {0, 1, {"A", "B", "C", "D"}, "A"},
  };
  for (const auto& c : cases) {
    // A fresh cubit per case; the reorder selects the moved pin even though the pins were added
    // through the seam.
    MainCubit cb;
    cubit_seam::appendContents(cb, {cpin("A"), cpin("B"), cpin("C"), cpin("D")});
    cb.reorderContentsPin(c.from, c.to);
    EXPECT_EQ(names(*cb.state().contentsPinList), c.order) << c.from << "->" << c.to;
    ASSERT_EQ(cb.state().selPinList->size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<const ContentsPin>((*cb.state().selPinList)[0])->nameArr[0], c.selected);
  }
}

// With four pins, insertion takes gaps 0 to 4 and updateContentsPin indices 0 to 3, and no
// mini-map pin exists, so each call is one past the valid range.
TEST_F(MainCubitTest, BadPositionsThrowBeforeAnythingChanges) {
  addABCD();
  cubit.setSelPin((*cubit.state().contentsPinList)[0]);
  emitted.count = 0;
  const std::string before = cubit.docJson();
  const PinList selBefore = *cubit.state().selPinList;
  EXPECT_THROW(cubit.insertContentsPin(5, cpin("X")), std::out_of_range);
  EXPECT_THROW(cubit.reorderContentsPin(4, 0), std::out_of_range);
  EXPECT_THROW(cubit.reorderContentsPin(0, 5), std::out_of_range);
  EXPECT_THROW(cubit.updateContentsPin(4, cpin("X"), true), std::out_of_range);
  EXPECT_THROW(cubit.updateMiniMapPin(0, mpin("X"), true), std::out_of_range);
  EXPECT_EQ(cubit.docJson(), before);
  EXPECT_EQ(*cubit.state().selPinList, selBefore);
  EXPECT_EQ(emitted.count, 0);
  // Nothing was recorded, emitted or changed in the selection by any of the throwing calls.
  EXPECT_EQ(cubit.undoList().size(), 1u);
}

// Zoom and origin change the state at once but emit only when passed true, and never add a history
// entry.
TEST_F(MainCubitTest, ViewChangesAreSilentUnlessAskedAndNeverMakeEntries) {
  cubit.updateMapZoom(2.5);
  cubit.updateMapOrgPt({10, 20});
  EXPECT_EQ(cubit.state().mapZoom, 2.5);
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{10, 20}));
  EXPECT_EQ(emitted.count, 0);

  cubit.updateMapZoom(3.0, true);
  cubit.updateMapOrgPt({30, 40}, true);
  EXPECT_EQ(emitted.count, 2);
  EXPECT_EQ(emitted.last.mapZoom, 3.0);
  EXPECT_EQ(emitted.last.mapOrgPt, (Point{30, 40}));
  EXPECT_EQ(cubit.undoList().size(), 1u);
}

TEST_F(MainCubitTest, UpdateBackgroundRecords) {
  const auto bg = cubit.state().background->copyWith(2000, std::nullopt, std::string("map.png"));
  cubit.updateBackground(bg);
  EXPECT_EQ(cubit.state().background, bg);
  EXPECT_EQ(emitted.count, 1);
  EXPECT_EQ(emitted.last.background, bg);
  EXPECT_EQ(cubit.undoList().size(), 2u);
  // The recorded background differs from the saved text, so the document is unsaved.
  EXPECT_TRUE(cubit.hasUnsavedChanges());
}

// The empty document of a new project and of an import: the import keeps the background,
// both centre the view on it (in reals) and count the result as saved, and the path is the
// one chosen.
TEST_F(MainCubitTest, NewAndImportEmptyTheDocumentAndCentreTheView) {
  FakeHost host;
  // The host answers the open and save dialogs that importMiniMap and reset show.
  cubit.setHost(&host);
  cubit_seam::setFilePath(cubit, "/p/a.json");
  cubit.updateBackground(std::make_shared<const Background>(1001, 600, "map.png"));
  cubit.insertContentsPin(0, cpin("A"));
  cubit.addMiniMapContentsPin(mpin("M"));
  cubit.updateMapZoom(4.0);
  // Marks the edited document as saved, so the import starts from a clean state.
  cubit_seam::markSaved(cubit);

  host.files["/p/tiles.json"] = R"([{"image_path":"t.png","bound":{"x":1.0,"y":2.0,"w":3.0,"h":4.0},"angle":0.0}])";
  host.openFileAnswers = {std::string("/p/tiles.json")};
  cubit.importMiniMap();
  EXPECT_EQ(cubit.state().background->width, 1001);
  EXPECT_EQ(cubit.state().background->image, "map.png");
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
  EXPECT_EQ(cubit.state().miniMapPinList->size(), 1u);
  EXPECT_TRUE(cubit.state().selPinList->empty());
  // The centre is taken in reals: 1001 / 2 = 500.5 and 600 / 2 = 300, with no rounding.
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500.5, 300.0}));
  EXPECT_EQ(cubit.state().mapZoom, 1.0);
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  EXPECT_EQ(cubit.undoList().size(), 1u);

  host.saveFileAnswers = {std::string("/p/b.json")};
  ASSERT_TRUE(cubit.reset());
  // reset takes its path from the queued save answer.
  EXPECT_EQ(cubit.filePath(), "/p/b.json");
  EXPECT_EQ(cubit.state().background->width, 1000);
  EXPECT_EQ(cubit.state().background->image, "");
  EXPECT_TRUE(cubit.state().miniMapPinList->empty());
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500, 500}));
  EXPECT_EQ(cubit_seam::savedText(cubit), cubit.docJson());
  EXPECT_EQ(cubit.undoList().size(), 1u);
}

TEST_F(MainCubitTest, UnsubscribedListenersHearNothing) {
  int other = 0;
  // subscribe returns an id that unsubscribe takes; the fixture's counter stays subscribed
  // throughout.
  const int id = cubit.subscribe([&](const MainState&) { ++other; });
  cubit.update();
  cubit.unsubscribe(id);
  cubit.update();
  EXPECT_EQ(other, 1);
  EXPECT_EQ(emitted.count, 2);
  // A listener may leave while being told.
  int selfish = 0;
  int selfId = 0;
  // selfId is assigned after subscribe returns, and the lambda captures it by reference, so it
  // holds the id by the time the listener runs.
  selfId = cubit.subscribe([&](const MainState&) {
    ++selfish;
    cubit.unsubscribe(selfId);
  });
  cubit.update();
  cubit.update();
  // The listener removed itself during the first update, so the second update does not reach it.
  EXPECT_EQ(selfish, 1);
}

}  // namespace main_cubit_test
