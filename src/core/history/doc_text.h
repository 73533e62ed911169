#pragma once
// The document as a history entry keeps it: the compact document text, held in shared,
// immutable runs of pin texts. Consecutive entries share every run whose pins did not
// change, so an entry costs the runs that an edit touched, not a copy of the whole document,
// and telling two entries apart or restoring one touches only the runs that differ.
//
// It reads like the text it stands for: it converts to std::string, compares with one, and
// joins with one, so code that handles entry texts as strings keeps working.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/main_state.h"
#include "core/pin.h"

namespace history {

// Up to this many pins of one list share a run.
inline constexpr std::size_t kRunLength = 64;

// Consecutive pins of one list: their compact objects joined by commas, and the records the
// text stands for. `exact` says that reading the text gives exactly these records' values;
// until then a restore reads the text, and keeps the records it read in their place.
template <typename P>
struct PinRun {
  std::string text;
  std::vector<std::shared_ptr<const P>> records;
  bool exact = false;
};

template <typename P>
using PinRunPtr = std::shared_ptr<PinRun<P>>;

class DocText {
 public:
  DocText() = default;

  // The text of the document. Runs whose pins are, one by one, the records of a run of
  // `previous` are taken over from it without being written again.
  static DocText of(const Background& background, const MiniMapPinList& miniMapPins,
                    const ContentsPinList& contentsPins, const DocText* previous);

  // The document as read back from the text: new background, both pin lists. Reads only the
  // runs that were never read, or whose records would not read back as they are. Throws
  // (FormatError) on a text that cannot be read, before returning anything.
  struct Read {
    BackgroundPtr background;
    MiniMapPinList miniMapPins;
    ContentsPinList contentsPins;
  };
  Read read() const;

  std::string str() const;
  operator std::string() const { return str(); }  // NOLINT: reads as the text it stands for
  std::size_t size() const;

  // Character-by-character equality of the texts; shared runs are equal without a look.
  bool operator==(const DocText& other) const;
  // The same against a whole text, run by run: a large document is not written out whole
  // (hundreds of megabytes at once) to be compared.
  bool equals(std::string_view text) const;
  friend bool operator==(const DocText& doc, const std::string& text) { return doc.equals(text); }
  friend std::string operator+(std::string a, const DocText& b) {
    a += b.str();
    return a;
  }
  friend std::string operator+(const char* a, const DocText& b) { return std::string(a) + b; }
  friend std::string operator+(const DocText& a, const std::string& b) {
    std::string out = a.str();
    out += b;
    return out;
  }
  friend std::ostream& operator<<(std::ostream& os, const DocText& doc) { return os << doc.str(); }

  const std::vector<PinRunPtr<MiniMapPin>>& miniMapRuns() const { return miniMapRuns_; }
  const std::vector<PinRunPtr<ContentsPin>>& contentsRuns() const { return contentsRuns_; }

 private:
  std::string background_;
  std::vector<PinRunPtr<MiniMapPin>> miniMapRuns_;
  std::vector<PinRunPtr<ContentsPin>> contentsRuns_;
};

}  // namespace history
