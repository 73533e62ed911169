#include "core/find/filter.h"

#include <optional>
#include <utility>

#include "core/find/text_fold.h"

namespace find {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

// The field a folded name (before its colon) stands for.
std::optional<Field> fieldNamed(std::u32string_view name) {
  if (name == U"name") return Field::name;
  if (name == U"en") return Field::en;
  if (name == U"zh") return Field::zh;
  if (name == U"ja") return Field::ja;
  if (name == U"image") return Field::image;
  if (name == U"rank") return Field::rank;
  return std::nullopt;
}

// The n-th of the separated texts (empty when there are fewer).
std::u32string_view nthText(std::u32string_view text, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t end = text.find(kTextSeparator, start);
    if (end == std::u32string_view::npos) return {};
    start = end + 1;
  }
  const std::size_t end = text.find(kTextSeparator, start);
  return text.substr(start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start);
}

// Reads a value from `at`: a quoted one up to its closing quote (or the end), otherwise up to
// the next space.
std::u32string readValue(std::u32string_view text, std::size_t& at) {
  if (at < text.size() && text[at] == U'"') {
    const std::size_t close = text.find(U'"', at + 1);
    const std::size_t end = close == std::u32string_view::npos ? text.size() : close;
    std::u32string value(text.substr(at + 1, end - at - 1));
    at = close == std::u32string_view::npos ? text.size() : close + 1;
    return value;
  }
  const std::size_t start = at;
  while (at < text.size() && !isSpace(text[at])) ++at;
  return std::u32string(text.substr(start, at - start));
}

}  // namespace

Filter::Filter(std::string_view utf8) {
  // Folded first, so that a full-width colon, quote or field name reads as the ASCII one.
  const std::u32string text = foldText(utf8);
  std::size_t at = 0;
  while (at < text.size()) {
    if (isSpace(text[at])) {
      ++at;
      continue;
    }
    // A field name is letters up to a colon, within the word.
    std::size_t colon = at;
    while (colon < text.size() && text[colon] >= U'a' && text[colon] <= U'z') ++colon;
    const std::optional<Field> field = colon < text.size() && text[colon] == U':'
                                           ? fieldNamed(std::u32string_view(text).substr(at, colon - at))
                                           : std::nullopt;
    if (!field) {
      std::u32string word = readValue(text, at);
      if (!word.empty()) terms_.push_back(Term{Kind::word, Field::name, Query::ofFolded(std::move(word)), {}});
      continue;
    }
    at = colon + 1;
    const bool exact = at < text.size() && text[at] == U'=';
    if (exact) ++at;
    std::u32string value = readValue(text, at);
    if (exact)
      terms_.push_back(Term{Kind::exactly, *field, Query::ofFolded({}), std::move(value)});
    else if (value.empty())
      terms_.push_back(Term{Kind::present, *field, Query::ofFolded({}), {}});
    else if (*field == Field::rank)  // a rank is a short code: "A" is not found in "AA"
      terms_.push_back(Term{Kind::exactly, *field, Query::ofFolded({}), std::move(value)});
    else
      terms_.push_back(Term{Kind::has, *field, Query::ofFolded(std::move(value)), {}});
  }
}

bool Filter::matches(std::u32string_view text, const FieldPlaces& places) const {
  for (const Term& term : terms_) {
    if (term.kind == Kind::word) {
      if (!term.query.matches(text)) return false;
      continue;
    }
    const int place = places.place[static_cast<std::size_t>(term.field)];
    if (place < 0) return false;
    switch (term.kind) {
      case Kind::present: break;
      case Kind::exactly:
        if (nthText(text, place) != term.text) return false;
        break;
      case Kind::has:
        if (!term.query.matches(nthText(text, place))) return false;
        break;
      case Kind::word: break;
    }
  }
  return true;
}

}  // namespace find
