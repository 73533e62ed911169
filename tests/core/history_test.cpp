/*
 * Tests MainCubit's undo and redo through a fixture that gives the cubit a FakeHost, which records
 * toasts, and counts each state emitted to a subscriber. Each test makes edits with calls such as
 * insertContentsPin or updateContentsPin(..., true), then moves through the history. It checks
 * undoList and redoList, the docJson text, the toasts and the emit count. The cases cover an empty
 * history, toast numbering, which actions drop the redo list, restoring selection and view,
 * changes too small to show in the text, restarting the history, saved-state tracking, running
 * without a host, and an entry that cannot be read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json_io.h"
#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"

namespace history_test {

// Only the first name is set, and selNames reads it.
ContentsPinPtr cpin(const std::string& name, double left = 0.0) {
  return std::make_shared<const ContentsPin>(Rect{left, 0, left + 10, 10}, 0.0,
                                             std::vector<std::string>{name, "", "", ""}, "", "A", 5);
}
MiniMapPinPtr mpin(const std::string& image) {
  return std::make_shared<const MiniMapPin>(Rect{0, 0, 10, 10}, 0.0, image);
}

// Joins the selection in order, each item followed by a space. Contents pins give their first name
// and mini-map pins their image path, so a selection comes out like "M0 M1 C0 C2 ".
std::string selNames(const MainCubit& c) {
  std::string out;
  for (const auto& p : *c.state().selPinList) {
    // Anything that is not a ContentsPin is cast to MiniMapPin without a check, so selections here
    // must hold only these two kinds.
    if (auto cp = std::dynamic_pointer_cast<const ContentsPin>(p))
      out += cp->nameArr[0];
    else
      out += std::static_pointer_cast<const MiniMapPin>(p)->imagePath;
    out += ' ';
  }
  return out;
}

class HistoryTest : public ::testing::Test {
 protected:
  FakeHost host;
  // host is declared before cubit, so it is constructed first and destroyed after the cubit that
  // points to it.
  MainCubit cubit{&host};
  int emitted = 0;
  void SetUp() override {
    cubit.subscribe([this](const MainState&) { ++emitted; });
  }
};

TEST_F(HistoryTest, NothingToUndoOrRedoAtStart) {
  cubit.undo();
  cubit.redo();
  EXPECT_EQ(emitted, 0);
  EXPECT_TRUE(host.toasts.empty());
  // A fresh cubit already holds one entry, the starting document. Undo with only that entry has
  // nothing to go back to.
  EXPECT_EQ(cubit.undoList().size(), 1u);
}

TEST_F(HistoryTest, UndoAndRedoWalkThroughTheEntriesWithTheirToasts) {
  const std::string s = cubit.docJson();
  cubit.insertContentsPin(0, cpin("A"));
  const std::string a = cubit.docJson();
  cubit.insertContentsPin(1, cpin("B"));
  const std::string b = cubit.docJson();
  ASSERT_EQ(cubit.undoList().size(), 3u);
  EXPECT_EQ(compactText(cubit.undoList()[0].document), s);
  EXPECT_EQ(compactText(cubit.undoList()[1].document), a);
  EXPECT_EQ(compactText(cubit.undoList()[2].document), b);
  // Resets the count so that only emits from undo and redo are counted.
  emitted = 0;

  cubit.undo();
  EXPECT_EQ(cubit.docJson(), a);
  cubit.undo();
  EXPECT_EQ(cubit.docJson(), s);
  cubit.undo();  // nothing left: no snapshot, no toast
  EXPECT_EQ(cubit.docJson(), s);
  // Only two of the three undos emitted, because the third found nothing left.
  EXPECT_EQ(emitted, 2);
  cubit.redo();
  EXPECT_EQ(cubit.docJson(), a);
  cubit.redo();
  EXPECT_EQ(cubit.docJson(), b);
  cubit.redo();
  EXPECT_EQ(emitted, 4);
  // Each toast gives the steps still left in its own direction after the move. After the first
  // undo one undo remains, so it reads undo(1).
  EXPECT_EQ(host.toasts, (std::vector<std::string>{"undo(1)", "undo(0)", "redo(1)", "redo(0)"}));
}

TEST_F(HistoryTest, MenuCountIsOneMoreThanTheNextToast) {
  for (int i = 0; i < 4; ++i) cubit.insertContentsPin(0, cpin("P" + std::to_string(i)));
  cubit.undo();
  // Worked example: after four inserts and one undo, undoBefore is 3 and redoBefore is 1. The next
  // undo toasts undo(2), and the redo after it toasts redo(1).
  const int undoBefore = cubit.undoCount();
  const int redoBefore = cubit.redoCount();
  cubit.undo();
  EXPECT_EQ(host.toasts.back(), "undo(" + std::to_string(undoBefore - 1) + ")");
  cubit.redo();
  EXPECT_EQ(host.toasts.back(), "redo(" + std::to_string(redoBefore + 1 - 1) + ")");
  EXPECT_EQ(cubit.undoCount(), 3);
  EXPECT_EQ(cubit.redoCount(), 1);
}

TEST_F(HistoryTest, OnlyADocumentChangeDropsTheRedoList) {
  cubit.insertContentsPin(0, cpin("A"));
  cubit.insertContentsPin(1, cpin("B"));
  cubit.undo();
  ASSERT_EQ(cubit.redoList().size(), 1u);

  // Selecting, zooming, moving the origin, clearing the selection and a plain update are none of
  // them document changes, so the redo entry survives.
  cubit.setSelPin((*cubit.state().contentsPinList)[0]);
  cubit.updateMapZoom(2.0, true);
  cubit.updateMapOrgPt({1, 2}, true);
  cubit.clearSelPin();
  cubit.update();
  EXPECT_EQ(cubit.redoList().size(), 1u);
  cubit.redo();
  EXPECT_EQ(cubit.state().contentsPinList->size(), 2u);

  cubit.undo();
  cubit.insertContentsPin(0, cpin("C"));
  EXPECT_TRUE(cubit.redoList().empty());
  cubit.redo();
  // At this point entries are start, C, and two more. The undo at 370 toasted undo(1), and nothing
  // has toasted since.
  EXPECT_EQ(host.toasts.back(), "undo(1)");  // the redo above showed nothing
}

TEST_F(HistoryTest, UndoRestoresTheSelectionAndViewStoredWithTheEntry) {
  cubit.insertContentsPin(0, cpin("C0"));
  cubit.insertContentsPin(1, cpin("C1"));
  cubit.insertContentsPin(2, cpin("C2"));
  cubit.addMiniMapContentsPin(mpin("M0"));
  cubit.addMiniMapContentsPin(mpin("M1"));
  // Select in a mixed order, look elsewhere, then make the entry that stores all of it.
  cubit.setSelPin((*cubit.state().contentsPinList)[2]);
  cubit.addSelPin((*cubit.state().miniMapPinList)[1]);
  cubit.addSelPin((*cubit.state().contentsPinList)[0]);
  cubit.addSelPin((*cubit.state().miniMapPinList)[0]);
  cubit.updateMapZoom(0.3);
  cubit.updateMapOrgPt({123.456789, -7.25});
  // Passing true makes the entry. Per the test's comment, that entry stores the selection and view
  // as they are at this moment.
  cubit.updateContentsPin(1, (*cubit.state().contentsPinList)[1]->copyWith(Rect{50, 50, 60, 60}), true);
  const auto entryDoc = cubit.docJson();

  cubit.insertContentsPin(0, cpin("late"));  // selection becomes just "late"
  cubit.updateMapZoom(5.0);
  cubit.undo();

  EXPECT_EQ(cubit.docJson(), entryDoc);
  // The restored order differs from the order of selecting. Here the mini-map pins come first,
  // then the contents pins, each in list order.
  EXPECT_EQ(selNames(cubit), "M0 M1 C0 C2 ");
  // The restored selection is made of the restored records, not of the ones they replaced.
  for (const auto& p : *cubit.state().selPinList) EXPECT_TRUE(containsPin(cubit.getPinList(), p.get()));
  // The stored view is compared exactly, with no rounding.
  EXPECT_EQ(cubit.state().mapZoom, 0.3);
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{123.456789, -7.25}));
}

TEST_F(HistoryTest, ChangesBelowAHundredthMakeNoEntry) {
  cubit.insertContentsPin(0, std::make_shared<const ContentsPin>(Rect{10.001, 0, 20, 10}, 0.0,
                                                                 std::vector<std::string>{"", "", "", ""}, "", "A", 5));
  const auto entries = cubit.undoList().size();
  // 10.001 and 10.004 are both written as 10.00, so no entry is made.
  cubit.updateContentsPin(0, (*cubit.state().contentsPinList)[0]->copyWith(Rect{10.004, 0, 20, 10}), true);
  EXPECT_EQ(cubit.undoList().size(), entries);
  // 10.006 is written as 10.01, which differs from the text, so one entry is added.
  cubit.updateContentsPin(0, (*cubit.state().contentsPinList)[0]->copyWith(Rect{10.006, 0, 20, 10}), true);
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
}

TEST_F(HistoryTest, InitActionRestartsTheHistory) {
  cubit.insertContentsPin(0, cpin("A"));
  cubit.insertContentsPin(0, cpin("B"));
  cubit.undo();
  emitted = 0;
  // update(true) clears redo, leaves a single entry holding the current document, and emits
  // exactly once.
  cubit.update(true);
  EXPECT_EQ(cubit.undoList().size(), 1u);
  EXPECT_TRUE(cubit.redoList().empty());
  EXPECT_EQ(compactText(cubit.undoList()[0].document), cubit.docJson());
  EXPECT_EQ(emitted, 1);
}

TEST_F(HistoryTest, UndoingToTheSavedDocumentCountsAsSaved) {
  cubit.insertContentsPin(0, cpin("A"));
  cubit_seam::markSaved(cubit);  // as a save does
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  // Undoing away from the marked document makes it unsaved, and redoing back to it makes it saved
  // again.
  cubit.undo();
  EXPECT_TRUE(cubit.hasUnsavedChanges());
  cubit.redo();
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  const std::string saved = cubit_seam::savedText(cubit);
  cubit.undo();
  EXPECT_EQ(cubit_seam::savedText(cubit), saved);  // history never moves the saved state
}

TEST_F(HistoryTest, WorksWithoutAHost) {
  // With no host there is nowhere to show toasts, but undo and redo still change the document.
  MainCubit bare;
  bare.insertContentsPin(0, cpin("A"));
  bare.undo();
  EXPECT_TRUE(bare.state().contentsPinList->empty());
  bare.redo();
  EXPECT_EQ(bare.state().contentsPinList->size(), 1u);
}

// An entry whose document cannot be read back (a name that is not UTF-8, which no reader
// takes) is refused as a whole: document, selection, view and history stay as they were.
TEST_F(HistoryTest, AnEntryThatCannotBeReadBackChangesNothing) {
  cubit.insertContentsPin(0, cpin("A"));
  cubit.insertContentsPin(1, cpin("\xC0\x80"));
  cubit.insertContentsPin(2, cpin("C"));
  cubit.updateMapZoom(2.0);
  const std::string doc = cubit.docJson();
  const PinList sel = *cubit.state().selPinList;
  emitted = 0;

  // The undo target is the entry made after the second insert, whose name cannot be read back.
  EXPECT_THROW(cubit.undo(), FormatError);
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(*cubit.state().selPinList, sel);
  EXPECT_EQ(cubit.state().mapZoom, 2.0);
  // All four entries remain (start plus three inserts) and redo stays empty, so the failed undo
  // moved no entry.
  EXPECT_EQ(cubit.undoList().size(), 4u);
  EXPECT_TRUE(cubit.redoList().empty());
  EXPECT_EQ(emitted, 0);
  EXPECT_TRUE(host.toasts.empty());
}

}  // namespace history_test
