#include "core/find/pin_finder.h"

#include "core/find/filter.h"
#include "core/find/text_fold.h"

namespace find {

namespace {

// A contents pin's texts: its four names (a short names list leaves empty ones: a missing
// translation is an empty name), the image path, the service rank, then any further names.
constexpr std::size_t kNameSlots = 4;
constexpr FieldPlaces kContentsPlaces{{0, 1, 2, 3, 4, 5}};
// A mini-map pin's texts: its label and its image path.
constexpr FieldPlaces kMiniMapPlaces{{-1, -1, -1, -1, 1, -1}};

std::u32string contentsText(const ContentsPin& pin) {
  std::u32string text;
  for (std::size_t i = 0; i < kNameSlots; ++i) {
    if (i < pin.nameArr.size()) appendFolded(pin.nameArr[i], text);
    text.push_back(kTextSeparator);
  }
  appendFolded(pin.imagePath, text);
  text.push_back(kTextSeparator);
  appendFolded(pin.serviceRank, text);
  for (std::size_t i = kNameSlots; i < pin.nameArr.size(); ++i) {
    text.push_back(kTextSeparator);
    appendFolded(pin.nameArr[i], text);
  }
  return text;
}

std::u32string miniMapText(const MiniMapPin& pin, std::size_t index) {
  std::u32string text = foldText(miniMapLabel(index));
  text.push_back(kTextSeparator);
  appendFolded(pin.imagePath, text);
  return text;
}

}  // namespace

Query::Query(std::string_view text) : Query(ofFolded(foldText(text))) {}

Query Query::ofFolded(std::u32string folded) {
  Query query;
  query.folded_ = std::move(folded);
  query.initial_.reserve(query.folded_.size());
  for (char32_t c : query.folded_) query.initial_.push_back(initialConsonantIndex(c));
  return query;
}

bool Query::letterMatches(std::size_t k, char32_t c) const {
  if (folded_[k] == c) return true;
  return initial_[k] >= 0 && syllableInitialIndex(c) == initial_[k];
}

bool Query::matches(std::u32string_view folded) const {
  if (folded_.empty() || folded.size() < folded_.size()) return false;
  const std::size_t last = folded.size() - folded_.size();
  const char32_t first = folded_[0];
  const int firstInitial = initial_[0];
  for (std::size_t start = 0; start <= last; ++start) {
    const char32_t c = folded[start];
    if (c != first && (firstInitial < 0 || syllableInitialIndex(c) != firstInitial)) continue;
    std::size_t k = 1;
    while (k < folded_.size() && letterMatches(k, folded[start + k])) ++k;
    if (k == folded_.size()) return true;
  }
  return false;
}

std::string miniMapLabel(std::size_t index) { return "미니맵 " + std::to_string(index + 1); }

void PinFinder::index(const ContentsPinList& contents, const MiniMapPinList& miniMaps) {
  refreshMiniMaps(miniMaps);
  // The usual change replaces a few records in place (an edit, a drag): fold only those.
  if (contents.size() == contents_.size()) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < contents.size() && changed.size() <= kFewChanges; ++i)
      if (contents_[i].pin.get() != contents[i].get()) changed.push_back(i);
    if (changed.size() <= kFewChanges) {
      for (std::size_t i : changed) contents_[i] = Entry{contents[i], contentsText(*contents[i])};
      return;
    }
  }
  // Otherwise (insertions, deletions, reordering) texts are found by identity, wherever the
  // pin moved in the list.
  std::unordered_map<const Pin*, std::u32string*> kept;
  kept.reserve(contents_.size());
  for (auto& e : contents_) kept.emplace(e.pin.get(), &e.text);
  std::vector<Entry> fresh;
  fresh.reserve(contents.size());
  for (const auto& pin : contents) {
    auto it = kept.find(pin.get());
    fresh.push_back(Entry{pin, it != kept.end() ? std::move(*it->second) : contentsText(*pin)});
  }
  contents_ = std::move(fresh);
}

void PinFinder::refreshMiniMaps(const MiniMapPinList& miniMaps) {
  // Few, and their label follows the position: simply folded again when anything differs.
  bool same = miniMaps.size() == miniMaps_.size();
  for (std::size_t i = 0; same && i < miniMaps.size(); ++i) same = miniMaps_[i].pin.get() == miniMaps[i].get();
  if (same) return;
  miniMaps_.clear();
  for (std::size_t i = 0; i < miniMaps.size(); ++i)
    miniMaps_.push_back(Entry{miniMaps[i], miniMapText(*miniMaps[i], i)});
}

std::vector<Hit> PinFinder::search(std::string_view text) const { return search(Filter(text)); }

std::vector<Hit> PinFinder::search(const Filter& filter) const {
  std::vector<Hit> hits;
  if (filter.empty()) return hits;
  for (std::size_t i = 0; i < miniMaps_.size(); ++i)
    if (filter.matches(miniMaps_[i].text, kMiniMapPlaces)) hits.push_back({PinKind::miniMap, i});
  for (std::size_t i = 0; i < contents_.size(); ++i)
    if (filter.matches(contents_[i].text, kContentsPlaces)) hits.push_back({PinKind::contents, i});
  return hits;
}

}  // namespace find
