// The chunked pin list: it must read exactly like a std::vector given the same building
// steps, and a copy must neither see the original's later changes nor cost more than the
// chunks a change touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/document/document.h"

namespace pin_vector_test {

ContentsPinPtr pin(int i) {
  return std::make_shared<const ContentsPin>(Rect{double(i), 0, double(i) + 1, 1}, 0.0,
                                             std::vector<std::string>{std::to_string(i)}, "", "A", 5);
}

// Every way of reading the list gives the model's pins, in the model's order.
void expectReadsAs(const ContentsPinList& list, const std::vector<ContentsPinPtr>& model, const std::string& step) {
  ASSERT_EQ(list.size(), model.size()) << step;
  ASSERT_EQ(list.empty(), model.empty()) << step;
  for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list[i], model[i]) << step << " at " << i;
  std::size_t i = 0;
  for (const auto& p : list) ASSERT_EQ(p, model[i++]) << step;
  ASSERT_EQ(i, model.size()) << step;
  // Backwards and by jumps, as the standard algorithms walk.
  std::vector<ContentsPinPtr> reversed(std::make_reverse_iterator(list.end()),
                                       std::make_reverse_iterator(list.begin()));
  ASSERT_TRUE(std::equal(reversed.begin(), reversed.end(), model.rbegin(), model.rend())) << step;
  if (!model.empty()) {
    ASSERT_EQ(list.front(), model.front()) << step;
    ASSERT_EQ(list.back(), model.back()) << step;
    const std::size_t mid = model.size() / 2;
    ASSERT_EQ(*(list.begin() + static_cast<std::ptrdiff_t>(mid)), model[mid]) << step;
    ASSERT_EQ(list.end() - list.begin(), static_cast<std::ptrdiff_t>(model.size())) << step;
  }
  EXPECT_THROW(list.at(model.size()), std::out_of_range) << step;
}

// A long random run of building steps on the list and on a std::vector side by side, with
// a copy taken now and then that must keep reading as the model did when it was taken.
TEST(PinVector, ReadsLikeAVectorBuiltTheSameWay) {
  std::mt19937 random(7);
  ContentsPinList list;
  std::vector<ContentsPinPtr> model;
  std::vector<std::pair<ContentsPinList, std::vector<ContentsPinPtr>>> kept;
  int next = 0;
  for (int step = 0; step < 4000; ++step) {
    const auto n = model.size();
    const auto at = [&](std::size_t bound) { return bound == 0 ? 0 : std::size_t(random() % bound); };
    std::string what;
    switch (random() % 7) {
      case 0:
      case 1:
        what = "push_back";
        model.push_back(pin(next++));
        list.push_back(model.back());
        break;
      case 2: {
        what = "insert";
        const std::size_t i = at(n + 1);
        auto p = pin(next++);
        list.insert(i, p);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), p);
        break;
      }
      case 3:
        if (n == 0) continue;
        {
          what = "erase";
          const std::size_t i = at(n);
          list.erase(i);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
      case 4:
        if (n == 0) continue;
        {
          what = "set";
          const std::size_t i = at(n);
          auto p = pin(next++);
          list.set(i, p);
          model[i] = p;
        }
        break;
      case 5: {
        what = "eraseIf";
        const int mod = 5 + int(random() % 20);
        const auto drop = [&](const ContentsPinPtr& p) { return std::stoi(p->nameArr[0]) % mod == 0; };
        list.eraseIf(drop);
        std::erase_if(model, drop);
        break;
      }
      case 6: {
        what = "replaceWhere";
        const int mod = 3 + int(random() % 40);
        std::vector<ContentsPinPtr> fresh;
        list.replaceWhere([&](const ContentsPinPtr& p) -> ContentsPinPtr {
          if (std::stoi(p->nameArr[0]) % mod != 1) return nullptr;
          fresh.push_back(pin(next++));
          return fresh.back();
        });
        std::size_t k = 0;
        for (auto& p : model)
          if (std::stoi(p->nameArr[0]) % mod == 1) p = fresh[k++];
        ASSERT_EQ(k, fresh.size());
        break;
      }
    }
    expectReadsAs(list, model, "step " + std::to_string(step) + " " + what);
    if (step % 97 == 0) kept.emplace_back(list, model);
  }
  for (std::size_t k = 0; k < kept.size(); ++k)
    expectReadsAs(kept[k].first, kept[k].second, "copy " + std::to_string(k));
  list.clear();
  expectReadsAs(list, {}, "cleared");
}

// What a one-pin change of a copy costs: the chunks it touched, every other one shared; the
// original reads as before.
TEST(PinVector, ACopyChangedInOnePlaceSharesEveryOtherChunk) {
  ContentsPinList original;
  for (int i = 0; i < 20000; ++i) original.push_back(pin(i));
  const std::size_t chunks = original.chunkCount();
  ASSERT_GT(chunks, 100u);
  struct Case {
    const char* what;
    void (*apply)(ContentsPinList&);
    std::size_t newChunks;  // at most
  };
  const Case cases[] = {
      {"set in the middle", [](ContentsPinList& l) { l.set(12345, pin(-1)); }, 1},
      {"insert at the front", [](ContentsPinList& l) { l.insert(0, pin(-1)); }, 1},
      {"erase in the middle", [](ContentsPinList& l) { l.erase(9999); }, 1},
      {"append", [](ContentsPinList& l) { l.push_back(pin(-1)); }, 1},
      {"erase two far apart",
       [](ContentsPinList& l) {
         l.eraseIf([](const ContentsPinPtr& p) { return p->nameArr[0] == "5" || p->nameArr[0] == "19000"; });
       },
       2},
      {"nothing replaced",
       [](ContentsPinList& l) { l.replaceWhere([](const ContentsPinPtr&) { return ContentsPinPtr(); }); }, 0},
  };
  for (const Case& c : cases) {
    ContentsPinList copy = original;
    c.apply(copy);
    EXPECT_LE(copy.chunkCount() - copy.chunksSharedWith(original), c.newChunks) << c.what;
    EXPECT_EQ(original.size(), 20000u) << c.what;
    EXPECT_EQ(original[12345]->nameArr[0], "12345") << c.what;
    EXPECT_EQ(original[0]->nameArr[0], "0") << c.what;
  }
}

}  // namespace pin_vector_test
