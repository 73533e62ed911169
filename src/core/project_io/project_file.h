#pragma once
// The project file: the format tag, the background and both pin lists. Reading runs every
// test an open runs (the text is JSON, its top level an object, the tag is ours, each member
// reads) and answers the document or the description the error dialog shows; writing gives
// the exact bytes a save writes.

#include <string>

#include "core/document/document.h"
#include "core/pin.h"
#include "core/project_io/outcome.h"

inline constexpr const char* kProjectFormatTag = "d90b1cd6-e5c1-4e7a-af98-029327d9130a";

namespace project_io {

// The document a project file's text holds. `fileName` is the file's name as the message for
// a wrong or missing tag names it. A member absent or null keeps the new document's default
// (the 1000 by 1000 background without an image, no pins); members not ours are ignored.
// The text is taken over and let go once parsed, before the pins are built: the largest
// project's text and its pins are never held at once.
Outcome<Document> readProject(std::string text, const std::string& fileName);

// The project file's text: the tag first, two spaces a level, no final line break. Fails
// only for a real without a JSON form (not finite).
Outcome<std::string> writeProject(const Document& document);

// The document's members of a parsed project file or document text over `base`: background,
// mini-map pins and contents pins, each kept from `base` when absent or null. Throws
// FormatError, with nothing built, when a member cannot be read. The tag is not looked at.
Document documentFromTree(const Json& root, const Document& base);
// The document as a JSON object without the tag, for the compact text the history and the
// unsaved-changes test compare.
Json documentTree(const Document& document);

}  // namespace project_io
