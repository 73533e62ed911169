// The pin wrappers kept across snapshots: the same pin keeps its wrapper, a replaced or new
// pin gets one of its own, and the list always follows the document's order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/obj_store.h"
#include "support/pin_fixtures.h"

namespace obj_store_test {

// The fixture holds three mini-map pins and six contents pins, each placed 10 apart along x so
// that every pin has its own bound.
class ObjStoreTest : public ::testing::Test {
 public:  // the cases' tables change the fixture through a reference
  ObjStoreTest() {
    for (int i = 0; i < 3; ++i) miniMaps.push_back(miniMapPin(Rect::fromLTWH(i * 10, 0, 5, 5)));
    for (int i = 0; i < 6; ++i) contents.push_back(contentsPin(Rect::fromLTWH(i * 10, 20, 5, 5)));
  }

  // Every wrapper on the very pin of the lists, mini-map pins first.
  void expectFollowsTheLists(const std::string& what) const {
    // The store's list must hold the mini-map wrappers first and then the contents wrappers, in
    // list order. Each wrapper must return the very pin at that position and have the wrapper type
    // that matches the pin's kind.
    const ObjList& list = store.objList();
    ASSERT_EQ(list.size(), miniMaps.size() + contents.size()) << what;
    for (std::size_t i = 0; i < miniMaps.size(); ++i) {
      EXPECT_EQ(list[i]->getPin(), miniMaps[i]) << what << " at " << i;
      EXPECT_NE(dynamic_cast<const MiniMapObj*>(list[i].get()), nullptr) << what << " at " << i;
    }
    for (std::size_t i = 0; i < contents.size(); ++i) {
      EXPECT_EQ(list[miniMaps.size() + i]->getPin(), contents[i]) << what << " at " << i;
      EXPECT_NE(dynamic_cast<const ContentsObj*>(list[miniMaps.size() + i].get()), nullptr) << what;
    }
  }

  MiniMapPinList miniMaps;
  ContentsPinList contents;
  ObjStore store;
};

// The changes are applied one after another to the same fixture, so each starts from the previous
// one's result; for example, "pins back" follows the clearing of every contents pin. sync must
// return true exactly when the wrapper list had to change.
TEST_F(ObjStoreTest, SamePinsKeepTheirWrappersWhateverElseChanges) {
  struct Change {
    const char* what;
    std::function<void(ObjStoreTest&)> apply;
    bool changes;
  };
  const std::vector<Change> changes = {
      {"nothing", [](ObjStoreTest&) {}, false},
      {"one contents pin replaced",
       [](ObjStoreTest& t) { t.contents.set(2, t.contents[2]->copyWith(Rect::fromLTWH(1, 1, 2, 2))); }, true},
      {"one mini-map pin replaced", [](ObjStoreTest& t) { t.miniMaps.set(0, t.miniMaps[0]->copyWith(45.0)); }, true},
      {"a pin added at the end",
       [](ObjStoreTest& t) {
         t.contents.push_back(contentsPin({0, 0, 1, 1}));
       },
       true},
      {"a pin added at the front",
       [](ObjStoreTest& t) {
         t.contents.insert(0, contentsPin({0, 0, 1, 1}));
       },
       true},
      {"a mini-map pin added, which shifts every contents pin",
       [](ObjStoreTest& t) {
         t.miniMaps.push_back(miniMapPin({0, 0, 1, 1}));
       },
       true},
      {"a pin removed from the middle", [](ObjStoreTest& t) { t.contents.erase(3); }, true},
      {"two pins swapped",
       [](ObjStoreTest& t) {
         const ContentsPinPtr first = t.contents[0];
         t.contents.set(0, t.contents[1]);
         t.contents.set(1, first);
       },
       true},
      {"every contents pin removed", [](ObjStoreTest& t) { t.contents.clear(); }, true},
      {"pins back",
       [](ObjStoreTest& t) {
         t.contents.push_back(contentsPin({0, 0, 1, 1}));
       },
       true},
  };
  // The first sync fills a store that starts empty, so it reports a change.
  EXPECT_TRUE(store.sync(&miniMaps, &contents));
  expectFollowsTheLists("first");
  for (const auto& change : changes) {
    // The wrapper of each pin before the change.
    std::vector<std::pair<const Pin*, const Obj*>> before;
    // Each position's pin address and wrapper address are recorded so that reuse of wrappers can
    // be checked after the change.
    for (const ObjPtr& obj : store.objList()) before.emplace_back(obj->rawPin(), obj.get());
    change.apply(*this);
    EXPECT_EQ(store.sync(&miniMaps, &contents), change.changes) << change.what;
    expectFollowsTheLists(change.what);
    // Pins that stayed at their place counted from either end kept their wrappers.
    const ObjList& after = store.objList();
    // Positions are also matched from the end. When a pin is added at the front, n is 9 and m is
    // 10, so for each i from 1 the old entry i - 1 must hold the same pin and the same wrapper.
    // Positions whose pin differs both ways, such as the two swapped ones, are not checked.
    const std::size_t n = before.size(), m = after.size();
    for (std::size_t i = 0; i < m; ++i) {
      const bool samePlace = i < n && before[i].first == after[i]->rawPin();
      const bool samePlaceFromEnd = i + n >= m && before[i + n - m].first == after[i]->rawPin();
      if (samePlace) {
        EXPECT_EQ(after[i].get(), before[i].second) << change.what << " at " << i;
      } else if (samePlaceFromEnd) {
        EXPECT_EQ(after[i].get(), before[i + n - m].second) << change.what << " at " << i;
      }
    }
  }
}

// A null list is read as an empty one. Dropping either list therefore shrinks the store to the
// other list's wrappers, and both counts as a change.
TEST_F(ObjStoreTest, MissingListsCountAsEmpty) {
  store.sync(&miniMaps, &contents);
  EXPECT_TRUE(store.sync(nullptr, &contents));
  EXPECT_EQ(store.objList().size(), contents.size());
  EXPECT_TRUE(store.sync(&miniMaps, nullptr));
  EXPECT_EQ(store.objList().size(), miniMaps.size());
  EXPECT_TRUE(store.sync(nullptr, nullptr));
  EXPECT_TRUE(store.objList().empty());
  // The store is already empty, so a second sync with two null lists changes nothing and returns
  // false.
  EXPECT_FALSE(store.sync(nullptr, nullptr));
}

}  // namespace obj_store_test
