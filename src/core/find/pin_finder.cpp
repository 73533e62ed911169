#include "core/find/pin_finder.h"

#include "core/find/text_fold.h"

namespace find {

namespace {

// Between two searched texts of one pin: a query never crosses it.
constexpr char32_t kSeparator = 0;

std::u32string contentsText(const ContentsPin& pin) {
  std::u32string text;
  for (const auto& name : pin.nameArr) {
    appendFolded(name, text);
    text.push_back(kSeparator);
  }
  appendFolded(pin.imagePath, text);
  text.push_back(kSeparator);
  appendFolded(pin.serviceRank, text);
  return text;
}

std::u32string miniMapText(const MiniMapPin& pin, std::size_t index) {
  std::u32string text = foldText(miniMapLabel(index));
  text.push_back(kSeparator);
  appendFolded(pin.imagePath, text);
  return text;
}

}  // namespace

Query::Query(std::string_view text) : folded_(foldText(text)) {
  initial_.reserve(folded_.size());
  for (char32_t c : folded_) initial_.push_back(initialConsonantIndex(c));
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

std::vector<Hit> PinFinder::search(std::string_view query) const { return search(Query(query)); }

std::vector<Hit> PinFinder::search(const Query& query) const {
  std::vector<Hit> hits;
  if (query.empty()) return hits;
  for (std::size_t i = 0; i < miniMaps_.size(); ++i)
    if (query.matches(miniMaps_[i].text)) hits.push_back({PinKind::miniMap, i});
  for (std::size_t i = 0; i < contents_.size(); ++i)
    if (query.matches(contents_[i].text)) hits.push_back({PinKind::contents, i});
  return hits;
}

}  // namespace find
