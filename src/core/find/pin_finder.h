#pragma once
// Finding pins by text: the four names, the image path and the service rank of contents
// pins, the image path and the label ("미니맵 3") of mini-map pins, by the terms of a Filter
// (filter.h). The folded texts of the pins are kept between searches, so a keystroke costs
// one pass over them.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/main_state.h"

namespace find {

// A typed query, folded. Each letter must match the text's letter, except that a Hangul
// consonant also matches any syllable that starts with it ("ㅎㅇㅅ" finds "회의실").
class Query {
 public:
  explicit Query(std::string_view text);
  // A query of text folded already.
  static Query ofFolded(std::u32string folded);
  bool empty() const { return folded_.empty(); }
  // Whether the query occurs in an already folded text.
  bool matches(std::u32string_view folded) const;

 private:
  Query() = default;
  bool letterMatches(std::size_t k, char32_t c) const;
  std::u32string folded_;
  std::vector<int> initial_;  // per letter: initial consonant position, or -1
};

enum class PinKind { miniMap, contents };

struct Hit {
  PinKind kind;
  std::size_t index;  // position in its list
  bool operator==(const Hit&) const = default;
};

// The label under which a mini-map pin is listed and found: "미니맵 " and its list number.
std::string miniMapLabel(std::size_t index);

class Filter;

class PinFinder {
 public:
  // Brings the kept texts up to these lists. Pins that are still the same objects keep their
  // folded text; only new or changed records are folded again.
  void index(const ContentsPinList& contents, const MiniMapPinList& miniMaps);
  // Every pin the find text matches: mini-map pins, then contents pins, each in list order
  // (the order of the pin list). A text with no term matches nothing.
  std::vector<Hit> search(std::string_view text) const;
  std::vector<Hit> search(const Filter& filter) const;

 private:
  static constexpr std::size_t kFewChanges = 64;
  void refreshMiniMaps(const MiniMapPinList& miniMaps);
  struct Entry {
    std::shared_ptr<const Pin> pin;  // held, so its address cannot stand for another pin
    std::u32string text;
  };
  std::vector<Entry> contents_;
  std::vector<Entry> miniMaps_;
};

}  // namespace find
