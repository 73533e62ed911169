#include "core/history/doc_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/history/compact_text.h"
#include "core/json_io.h"

namespace history {
namespace {

template <typename P>
using Records = std::vector<std::shared_ptr<const P>>;

// Writes the pin's text; true when reading it back gives exactly this record.
bool appendPinText(std::string& out, const MiniMapPin& pin) { return appendMiniMapPinTextReadsBack(out, pin); }
bool appendPinText(std::string& out, const ContentsPin& pin) { return appendContentsPinTextReadsBack(out, pin); }

template <typename P>
PinRunPtr<P> makeRun(Records<P> records) {
  auto run = std::make_shared<PinRun<P>>();
  run->text.reserve(records.size() * 192);
  run->exact = true;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i) run->text += ',';
    if (!appendPinText(run->text, *records[i])) run->exact = false;
  }
  run->records = std::move(records);
  return run;
}

template <typename P>
bool runMatches(const PinRun<P>& run, const Records<P>& pins, std::size_t at) {
  if (run.records.size() > pins.size() - at) return false;
  for (std::size_t k = 0; k < run.records.size(); ++k)
    if (run.records[k].get() != pins[at + k].get()) return false;
  return true;
}

// Splits the pins into runs, taking over every run of `previous` that the pins repeat record
// for record, wherever it now starts (pins inserted or removed before it only shift it).
// The pins in between are written into new runs of up to kRunLength.
template <typename P>
std::vector<PinRunPtr<P>> buildRuns(const Records<P>& pins, const std::vector<PinRunPtr<P>>* previous) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<PinRunPtr<P>> runs;
  runs.reserve(pins.size() / kRunLength + 2);
  Records<P> pending;
  const auto flush = [&] {
    if (pending.empty()) return;
    runs.push_back(makeRun<P>(std::move(pending)));
    pending = {};
  };
  std::unordered_map<const P*, std::size_t> startOf;  // first record -> run of previous, built on demand
  bool indexed = false;
  std::size_t expected = 0;  // the run of previous that usually comes next
  std::size_t at = 0;
  while (at < pins.size()) {
    std::size_t found = kNone;
    if (previous != nullptr && !previous->empty()) {
      const P* here = pins[at].get();
      if (expected < previous->size() && (*previous)[expected]->records.front().get() == here) {
        found = expected;
      } else {
        if (!indexed) {
          startOf.reserve(previous->size());
          for (std::size_t i = 0; i < previous->size(); ++i) startOf.emplace((*previous)[i]->records.front().get(), i);
          indexed = true;
        }
        if (auto it = startOf.find(here); it != startOf.end()) found = it->second;
      }
    }
    if (found != kNone && runMatches(*(*previous)[found], pins, at)) {
      const PinRunPtr<P>& run = (*previous)[found];
      expected = found + 1;
      at += run->records.size();
      // New pins too few to fill a run of their own are written again together with the
      // run that follows them, so that edits do not leave a trail of tiny runs.
      if (!pending.empty() && pending.size() + run->records.size() <= kRunLength) {
        pending.insert(pending.end(), run->records.begin(), run->records.end());
        if (pending.size() == kRunLength) flush();
        continue;
      }
      flush();
      runs.push_back(run);
      continue;
    }
    pending.push_back(pins[at]);
    ++at;
    if (pending.size() == kRunLength) flush();
  }
  flush();
  return runs;
}

// The runs of one list as one stream of characters: run texts with a comma between them.
template <typename P>
std::string_view piece(const std::vector<PinRunPtr<P>>& runs, std::size_t i) {
  return i % 2 == 0 ? std::string_view(runs[i / 2]->text) : std::string_view(",");
}

template <typename P>
std::size_t listLength(const std::vector<PinRunPtr<P>>& runs) {
  std::size_t n = runs.empty() ? 0 : runs.size() - 1;
  for (const auto& run : runs) n += run->text.size();
  return n;
}

template <typename P>
bool sameText(const std::vector<PinRunPtr<P>>& a, const std::vector<PinRunPtr<P>>& b) {
  if (a == b) return true;
  if (listLength(a) != listLength(b)) return false;
  const std::size_t na = a.empty() ? 0 : 2 * a.size() - 1;
  const std::size_t nb = b.empty() ? 0 : 2 * b.size() - 1;
  std::size_t ia = 0, ib = 0, oa = 0, ob = 0;
  while (ia < na && ib < nb) {
    // A run both sides share, met at the same place, needs no look.
    if (oa == 0 && ob == 0 && ia % 2 == 0 && ib % 2 == 0 && a[ia / 2] == b[ib / 2]) {
      ++ia;
      ++ib;
      continue;
    }
    const std::string_view pa = piece(a, ia).substr(oa);
    const std::string_view pb = piece(b, ib).substr(ob);
    const std::size_t k = std::min(pa.size(), pb.size());
    if (std::memcmp(pa.data(), pb.data(), k) != 0) return false;
    oa += k;
    ob += k;
    if (oa == piece(a, ia).size()) {
      ++ia;
      oa = 0;
    }
    if (ob == piece(b, ib).size()) {
      ++ib;
      ob = 0;
    }
  }
  return ia == na && ib == nb;
}

template <typename P>
void appendList(std::string& out, const std::vector<PinRunPtr<P>>& runs) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i) out += ',';
    out += runs[i]->text;
  }
}

template <typename P>
Records<P> readRun(const PinRun<P>& run) {
  std::string text;
  text.reserve(run.text.size() + 2);
  text += '[';
  text += run.text;
  text += ']';
  const Json array = parseJson(text);
  if (!array.is_array() || array.size() != run.records.size())
    throw FormatError("format error: a history entry does not hold the pins it was written from");
  Records<P> records;
  records.reserve(array.size());
  for (const auto& e : array) records.push_back(P::fromJson(e));
  return records;
}

// The records reading the run's text gives: worked out from the records it was written
// from where that is certain, read from the text where it is not.
template <typename P>
Records<P> readBack(const PinRun<P>& run) {
  Records<P> records;
  records.reserve(run.records.size());
  for (const auto& pin : run.records) {
    auto read = readBackOf(pin);
    if (!read) return readRun(run);
    records.push_back(std::move(read));
  }
  return records;
}

// Reads every run that has not been read yet; nothing is kept unless all of them could be.
template <typename P>
void readRuns(const std::vector<PinRunPtr<P>>& runs) {
  std::vector<std::pair<PinRun<P>*, Records<P>>> read;
  for (const auto& run : runs)
    if (!run->exact) read.emplace_back(run.get(), readBack(*run));
  for (auto& [run, records] : read) {
    run->records = std::move(records);
    run->exact = true;
  }
}

template <typename P>
Records<P> concat(const std::vector<PinRunPtr<P>>& runs) {
  std::size_t n = 0;
  for (const auto& run : runs) n += run->records.size();
  Records<P> pins;
  pins.reserve(n);
  for (const auto& run : runs) pins.insert(pins.end(), run->records.begin(), run->records.end());
  return pins;
}

}  // namespace

DocText DocText::of(const Background& background, const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins,
                    const DocText* previous) {
  DocText doc;
  appendBackgroundText(doc.background_, background);
  doc.miniMapRuns_ = buildRuns<MiniMapPin>(miniMapPins, previous ? &previous->miniMapRuns_ : nullptr);
  doc.contentsRuns_ = buildRuns<ContentsPin>(contentsPins, previous ? &previous->contentsRuns_ : nullptr);
  return doc;
}

DocText::Read DocText::read() const {
  BackgroundPtr background = Background::fromJson(parseJson(background_));
  readRuns(miniMapRuns_);
  readRuns(contentsRuns_);
  return Read{std::move(background), concat(miniMapRuns_), concat(contentsRuns_)};
}

std::string DocText::str() const {
  std::string out;
  out.reserve(size());
  out += "{\"background\":";
  out += background_;
  out += ",\"mini_map_pin_list\":[";
  appendList(out, miniMapRuns_);
  out += "],\"contents_pin_list\":[";
  appendList(out, contentsRuns_);
  out += "]}";
  return out;
}

std::size_t DocText::size() const {
  static constexpr std::string_view kFrame = "{\"background\":,\"mini_map_pin_list\":[],\"contents_pin_list\":[]}";
  return kFrame.size() + background_.size() + listLength(miniMapRuns_) + listLength(contentsRuns_);
}

bool DocText::equals(std::string_view text) const {
  if (text.size() != size()) return false;
  std::size_t at = 0;
  const auto next = [&](std::string_view piece) {
    if (text.compare(at, piece.size(), piece) != 0) return false;
    at += piece.size();
    return true;
  };
  const auto list = [&](const auto& runs) {
    for (std::size_t i = 0; i < runs.size(); ++i)
      if ((i > 0 && !next(",")) || !next(runs[i]->text)) return false;
    return true;
  };
  return next("{\"background\":") && next(background_) && next(",\"mini_map_pin_list\":[") && list(miniMapRuns_) &&
         next("],\"contents_pin_list\":[") && list(contentsRuns_) && next("]}");
}

bool DocText::operator==(const DocText& other) const {
  return background_ == other.background_ && sameText(miniMapRuns_, other.miniMapRuns_) &&
         sameText(contentsRuns_, other.contentsRuns_);
}

}  // namespace history
