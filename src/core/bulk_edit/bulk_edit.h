#pragma once
// Editing several selected pins at once: which properties they share, the value a field shows
// (or none when the pins differ), and the new records for the fields the operator changed.
// Typed numbers are read as the property panel reads them, but a text that cannot be read is
// refused instead of falling back to a fixed value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/main_state.h"

namespace bulk_edit {

enum class Field { name, nameEnglish, nameChina, nameJapan, imagePath, serviceRank, remainTime, width, height, angle };

enum class SelectionKind { none, contents, miniMap, mixed };

SelectionKind kindOf(const PinList& selection);

// The fields a selection of that kind offers, in the order the dialog shows them: contents
// pins the four names, image path, service rank, remain time, width, height; mini-map pins
// image path, width, height, angle; a mixed selection width and height.
std::vector<Field> fieldsFor(SelectionKind kind);

// The field's caption, as the property panel words it.
std::string label(Field field, SelectionKind kind);
bool isNameField(Field field);

// The text the field shows for one pin (sizes and angle with two decimals, as the panel).
std::string shownText(const Pin& pin, Field field);
// The shown text when it is the same for every selected pin; nothing when they differ.
std::optional<std::string> sharedText(const PinList& selection, Field field);

// Numbering in names: "{n}" becomes the number, "{n:03}" the number padded with zeros to three
// characters (the sign counts). Anything else in braces stays as written.
std::string numbered(std::string_view pattern, std::int64_t n);
bool hasNumbering(std::string_view pattern);

struct Change {
  Field field;
  std::string text;
};

struct Edit {
  std::vector<Change> changes;  // only the fields the operator changed
  std::string start = "1";      // numbering of the names, in selection order
  std::string step = "1";
};

struct Refusal {
  std::string message;  // what could not be read, for the dialog
};

using Replacements = std::vector<std::pair<PinPtr, PinPtr>>;

// The new record of every selected pin, in selection order, or the first refusal. Nothing is
// refused for fields the selection does not offer; such changes are ignored.
std::variant<Replacements, Refusal> apply(const PinList& selection, const Edit& edit);

}  // namespace bulk_edit
