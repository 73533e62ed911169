/*
 * Compares, writes and round-trips documents through their compact text. compactText builds the
 * JSON by hand from the per-record writers. sameText and readBack skip any part the two sides
 * share. readBack rebuilds each record as parsing its text would, but keeps the original pointer
 * wherever nothing changes, so chunk sharing and isSame still hold afterwards.
 */
#include "core/document/document.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/history/compact_text.h"
#include "core/json_io.h"

namespace {

void appendPinText(std::string& out, const MiniMapPin& pin) { appendMiniMapPinText(out, pin); }
void appendPinText(std::string& out, const ContentsPin& pin) { appendContentsPinText(out, pin); }

template <typename P>
bool sameListText(const PinVector<P>& a, const PinVector<P>& b) {
  if (&a == &b || a.sharesAllWith(b)) return true;
  // The list texts join the pin texts with commas, and a pin's text is one JSON object: two
  // lists of as many pins read the same exactly when each pair of pins does.
  std::string ta, tb;
  // allPairs returns false on a size mismatch before any pin text is written, and it passes over
  // chunks both lists share.
  return PinVector<P>::allPairs(a, b, [&](const std::shared_ptr<const P>& x, const std::shared_ptr<const P>& y) {
    ta.clear();
    tb.clear();
    appendPinText(ta, *x);
    appendPinText(tb, *y);
    return ta == tb;
  });
}

template <typename P>
void appendList(std::string& out, const PinVector<P>& pins) {
  bool first = true;
  for (const auto& pin : pins) {
    if (!first) out += ',';
    first = false;
    appendPinText(out, *pin);
  }
}

template <typename P>
std::shared_ptr<const P> readBackRecord(const std::shared_ptr<const P>& pin) {
  // When readBackOf already gives a record, no text is written or parsed for it.
  if (std::shared_ptr<const P> read = readBackOf(pin)) return read;
  // A number that is not finite or a text that is not well-formed UTF-8: only the reader
  // can tell what becomes of it.
  std::string text;
  appendPinText(text, *pin);
  return P::fromJson(parseJson(text));
}

template <typename P>
std::shared_ptr<const PinVector<P>> readBackList(const std::shared_ptr<const PinVector<P>>& list) {
  using Pins = std::vector<std::shared_ptr<const P>>;
  std::optional<PinVector<P>> read = list->inForm([](const Pins& pins) -> std::optional<Pins> {
    // When every pin reads back as itself, returning nullopt marks the chunk as done, so it is
    // shared as it stands and not looked at again.
    if (std::all_of(pins.begin(), pins.end(), [](const auto& p) { return readsBackExactly(*p); })) return std::nullopt;
    Pins records;
    records.reserve(pins.size());
    for (const auto& pin : pins) records.push_back(readBackRecord(pin));
    return records;
  });
  // inForm gives nothing when no chunk changed, so the list object itself is kept.
  if (!read) return list;
  return std::make_shared<const PinVector<P>>(std::move(*read));
}

}  // namespace

bool sameText(const Document& a, const Document& b) {
  if (a.isSame(b)) return true;
  // The backgrounds are different objects, yet their texts may still be equal, so both are written
  // out and compared.
  if (a.background != b.background) {
    std::string ta, tb;
    appendBackgroundText(ta, *a.background);
    appendBackgroundText(tb, *b.background);
    if (ta != tb) return false;
  }
  return sameListText(*a.miniMapPinList, *b.miniMapPinList) && sameListText(*a.contentsPinList, *b.contentsPinList);
}

std::string compactText(const Document& document) {
  std::string out;
  // A guess of 160 bytes per pin: with 10 pins that is 64 + 1600 = 1664 bytes.
  out.reserve(64 + 160 * (document.miniMapPinList->size() + document.contentsPinList->size()));
  out += "{\"background\":";
  appendBackgroundText(out, *document.background);
  out += ",\"mini_map_pin_list\":[";
  appendList(out, *document.miniMapPinList);
  out += "],\"contents_pin_list\":[";
  appendList(out, *document.contentsPinList);
  out += "]}";
  return out;
}

Document readBack(const Document& document) {
  std::string text;
  appendBackgroundText(text, *document.background);
  BackgroundPtr background = Background::fromJson(parseJson(text));
  const Background& was = *document.background;
  // The background is kept only when all three fields come back equal, so a document with a shared
  // background keeps sharing it.
  if (background->width == was.width && background->height == was.height && background->image == was.image)
    background = document.background;
  auto miniMaps = readBackList(document.miniMapPinList);
  auto contents = readBackList(document.contentsPinList);
  // Field order of Document: background, contents, mini-maps.
  return Document{std::move(background), std::move(contents), std::move(miniMaps)};
}
