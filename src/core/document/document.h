#pragma once
// The document: what a project file holds (the background and the two pin lists). A value:
// its lists are shared and never change once made, so a copy costs three pointers, and one
// held by a snapshot, the history or a worker never sees a later edit. The lists keep their
// pins in shared chunks, so a document made from another by an edit of a few pins shares
// every chunk the edit did not touch.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/pin_vector.h"
#include "core/pin.h"

using ContentsPinList = PinVector<ContentsPin>;
using MiniMapPinList = PinVector<MiniMapPin>;
using PinList = std::vector<PinPtr>;

struct Document {
  BackgroundPtr background = std::make_shared<const Background>(1000, 1000, "");
  std::shared_ptr<const ContentsPinList> contentsPinList = std::make_shared<const ContentsPinList>();
  std::shared_ptr<const MiniMapPinList> miniMapPinList = std::make_shared<const MiniMapPinList>();

  // The very same parts: equal without a look at any pin.
  bool isSame(const Document& other) const {
    return background == other.background && contentsPinList == other.contentsPinList &&
           miniMapPinList == other.miniMapPinList;
  }
};

// The very same document, or none on both sides.
inline bool isSame(const std::optional<Document>& a, const std::optional<Document>& b) {
  return a.has_value() == b.has_value() && (!a || a->isSame(*b));
}

// Whether the two documents have the same compact text, character for character: parts
// they share are equal without a look, and of two lists only the pins that are not one
// record are written out (one pair at a time, stopping at the first that differs).
bool sameText(const Document& a, const Document& b);

// The compact document text: {"background", "mini_map_pin_list", "contents_pin_list"}, no
// whitespace, non-finite numbers as null.
std::string compactText(const Document& document);

// The document that reading its compact text gives: every record as the reader would build
// it from its text (reals rounded to two decimals, edges added up from x and w). Records
// that read back as themselves are kept, and so is every list (and the document's parts)
// in which all of them do. Throws FormatError, before anything is returned, when a record's
// text cannot be read.
Document readBack(const Document& document);
