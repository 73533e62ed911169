#pragma once
// The largest project the editor promises to open again after writing it: 250,000 contents
// pins, each with four long names and a long image path. The read limit of text files is
// sized from this project's files (see kMaxTextFileBytes); the round-trip test and the
// memory benchmark build it here.
//
// "Long", in characters that take three bytes in UTF-8 (Hangul here; Han and Kana take as
// many):
//  - every one of the four names: 64 characters;
//  - every image path: 128 characters (two folders and a file name, all Hangul but for the
//    slashes, a digit and ".png").
// Pins 3.5 map units square lie on a grid with a pitch of 5, turned by angles with two
// decimals, so that no two overlap however they turn, on a 2,500 by 2,500 background.
// Primary names differ. The last pin's remain time is 0, so a check of the whole project
// finds exactly one problem, on its last pin.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "core/pin.h"
#include "support/cubit_seam.h"

namespace largest_project {

inline constexpr int kPins = 250000;
inline constexpr int kNameCharacters = 64;
inline constexpr int kImagePathCharacters = 128;
// Pins of one row, and the background's side.
inline constexpr int kColumns = 500;
inline constexpr int kSide = 2500;
// The pins name this many image files in turn (the check then probes a few files, not one
// per pin).
inline constexpr int kImageFiles = 8;

// The UTF-8 bytes of a Hangul syllable (U+AC00 + offset, offset < 11172).
inline void appendSyllable(std::string& out, int offset) {
  const int code = 0xAC00 + offset;
  out += static_cast<char>(0xE0 | (code >> 12));
  out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (code & 0x3F));
}

// `characters` syllables: a running text chosen by `seed`, ending in three syllables that
// spell `number` (below 1,000,000), so that names of different numbers differ.
inline std::string syllables(int characters, int seed, int number) {
  std::string out;
  out.reserve(static_cast<std::size_t>(characters) * 3);
  for (int i = 0; i < characters - 3; ++i) appendSyllable(out, (seed * 131 + i * 29) % 11172);
  appendSyllable(out, number / 10000);
  appendSyllable(out, number / 100 % 100);
  appendSyllable(out, number % 100);
  return out;
}

// Image file `k` (k < kImageFiles), kImagePathCharacters long, relative to the project's folder.
inline std::string imagePath(int k) {
  // 40 + "/" + 40 + "/" + 41 + digit + ".png" = 128 characters.
  return syllables(40, 1, 0) + "/" + syllables(40, 2, 0) + "/" + syllables(41, 3, 0) + std::to_string(k) + ".png";
}

// The background's image, as long as the pins'.
inline std::string backgroundImagePath() {
  return syllables(40, 4, 0) + "/" + syllables(40, 5, 0) + "/" + syllables(41, 6, 0) + "m.png";
}

// The running text of names: `kNamePrefixes` variants, built once (building every name a
// character at a time would be most of the time the sanitizers' build takes to make them).
inline constexpr int kNamePrefixes = 97;
inline const std::vector<std::string>& namePrefixes() {
  static const std::vector<std::string> prefixes = [] {
    std::vector<std::string> out;
    for (int seed = 0; seed < kNamePrefixes; ++seed) {
      std::string text = syllables(kNameCharacters, seed, 0);
      text.resize(text.size() - 9);  // the three syllables of the number come per pin
      out.push_back(std::move(text));
    }
    return out;
  }();
  return prefixes;
}

// Pin `i`; the `last` one has no remain time.
inline ContentsPinPtr pin(int i, bool last) {
  const double x = (i % kColumns) * 5.0 + 0.75;
  const double y = (i / kColumns) * 5.0 + 0.75;
  const double angle = static_cast<double>(static_cast<long long>(i) * 7919 % 36000) / 100.0 - 180.0;
  std::string number;
  appendSyllable(number, i / 10000);
  appendSyllable(number, i / 100 % 100);
  appendSyllable(number, i % 100);
  std::vector<std::string> names;
  for (int n = 0; n < 4; ++n) names.push_back(namePrefixes()[(i + n) % kNamePrefixes] + number);
  const std::int64_t remainTime = last ? 0 : 1 + i % 3600;
  static const std::vector<std::string> images = [] {
    std::vector<std::string> out;
    for (int k = 0; k < kImageFiles; ++k) out.push_back(imagePath(k));
    return out;
  }();
  return std::make_shared<const ContentsPin>(Rect{x, y, x + 3.5, y + 3.5}, angle, std::move(names),
                                             images[static_cast<std::size_t>(i % kImageFiles)], "A", remainTime);
}

// The document, put into `cubit` without a history entry (a large one costs as much as the
// document); it counts as unsaved.
inline void build(MainCubit& cubit, int pins = kPins) {
  ContentsPinList list;
  list.reserve(static_cast<std::size_t>(pins));
  for (int i = 0; i < pins; ++i) list.push_back(pin(i, i == pins - 1));
  cubit_seam::setContents(cubit, std::move(list));
  cubit_seam::setBackground(cubit, std::make_shared<const Background>(kSide, kSide, backgroundImagePath()));
}

}  // namespace largest_project
