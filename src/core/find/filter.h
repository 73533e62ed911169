#pragma once
// What the find bar's text asks for: terms separated by spaces, every one of which a pin must
// meet.
//
// - A plain word ("회의실", "door") is found in any one searched text of a pin (each of its
//   names, its image path, its service rank; a mini-map pin's label and image path) by the
//   rules of Query: folded case and width, Hangul initial consonants. It never spans two texts.
// - A field term names the text it looks in: `name:` (the primary name), `en:`, `zh:`, `ja:`,
//   `image:` contain the word as a plain word does; `rank:A` is the service rank exactly
//   (folded, so "a" and "Ａ" are "A" too). `field:=` asks for an empty text (`en:=`: no
//   English name), `field:=word` for exactly that text. A field name alone (`rank:`, as it is
//   being typed) asks only that the pin has the field.
// - Double quotes keep spaces in one term: "\"회의실 2\"", `name:"회의실 2"`.
// - Mini-map pins have an image path and a label but no names and no rank: a term naming a
//   field they lack never holds for them.
// A word with a colon that names no field ("c:", "12:30") is a plain word.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/find/pin_finder.h"

namespace find {

// The texts a field term can name.
enum class Field { name, en, zh, ja, image, rank };
inline constexpr std::size_t kFieldCount = 6;

// Between two searched texts of one pin in its folded text: a word never crosses it.
inline constexpr char32_t kTextSeparator = 0;

// Where each field lies among the separated texts of a pin's folded text: the text's number,
// or -1 when the pin has no such field.
struct FieldPlaces {
  int place[kFieldCount];
};

class Filter {
 public:
  explicit Filter(std::string_view text);
  // No term at all (an empty or blank text): nothing is found.
  bool empty() const { return terms_.empty(); }
  // Whether every term holds for a pin's folded text laid out as `places` says.
  bool matches(std::u32string_view text, const FieldPlaces& places) const;

 private:
  enum class Kind {
    word,     // the word occurs in one of the pin's texts
    has,      // the field's text contains the word
    exactly,  // the field's text is the word exactly (empty: the field is empty)
    present,  // the pin has the field
  };
  struct Term {
    Kind kind;
    Field field;
    Query query;          // word, has
    std::u32string text;  // exactly
  };
  std::vector<Term> terms_;
};

}  // namespace find
