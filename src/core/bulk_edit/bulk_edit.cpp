/*
 * Builds the new pin records for an edit of several selected pins at once, and the texts the edit
 * dialog shows for them. kindOf sorts the selection into a kind, fieldsFor picks the fields that
 * kind offers, and shownText and sharedText fill those fields. apply reads every changed field
 * once into Values, refusing any text it cannot read. It then walks the selection in order and
 * builds a copy of each pin with the new bound, texts and numbered names. The caller gets the
 * replacements only when every pin was built; otherwise it gets the first refusal.
 */
#include "core/bulk_edit/bulk_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/text_number.h"

namespace bulk_edit {

namespace {

// Both casts give null for a pin of the other kind, which the callers use to choose the branch.
const ContentsPin* asContents(const Pin& pin) { return dynamic_cast<const ContentsPin*>(&pin); }
const MiniMapPin* asMiniMap(const Pin& pin) { return dynamic_cast<const MiniMapPin*>(&pin); }

// Relies on the four name fields following Field::name in the enum, so nameEnglish gives 1,
// nameChina 2 and nameJapan 3, the positions in nameArr.
std::size_t nameIndex(Field field) { return static_cast<std::size_t>(field) - static_cast<std::size_t>(Field::name); }

std::string refusalText(const std::string& caption, const char* what, const std::string& text) {
  return caption + ": " + what + " ('" + text + "')";
}

// The values read from the changed fields, checked once before any pin is built.
struct Values {
  std::vector<std::pair<Field, std::string>> texts;
  std::optional<std::int64_t> remainTime;
  std::optional<double> width, height, angle;
  // Both stay 1 unless some changed name field uses numbering.
  std::int64_t start = 1, step = 1;
};

bool finiteBound(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

}  // namespace

SelectionKind kindOf(const PinList& selection) {
  bool contents = false, miniMap = false;
  // Any pin that is not a contents pin counts as a mini-map pin; an empty selection sets neither
  // flag and gives none.
  for (const auto& pin : selection) (asContents(*pin) ? contents : miniMap) = true;
  if (contents && miniMap) return SelectionKind::mixed;
  if (contents) return SelectionKind::contents;
  return miniMap ? SelectionKind::miniMap : SelectionKind::none;
}

std::vector<Field> fieldsFor(SelectionKind kind) {
  switch (kind) {
    case SelectionKind::contents:
      return {Field::name,        Field::nameEnglish, Field::nameChina, Field::nameJapan, Field::imagePath,
              Field::serviceRank, Field::remainTime,  Field::width,     Field::height};
    case SelectionKind::miniMap: return {Field::imagePath, Field::width, Field::height, Field::angle};
    case SelectionKind::mixed: return {Field::width, Field::height};
    case SelectionKind::none: break;
  }
  return {};
}

std::string label(Field field, SelectionKind kind) {
  switch (field) {
    case Field::name: return "name";
    case Field::nameEnglish: return "name (english)";
    case Field::nameChina: return "name (china)";
    case Field::nameJapan: return "name (japan)";
    case Field::imagePath: return kind == SelectionKind::miniMap ? "path" : "image path";
    case Field::serviceRank: return "서비스 등급 기본: A";
    case Field::remainTime: return "활성화 시간 기본: 5초";
    case Field::width: return "width";
    case Field::height: return "height";
    case Field::angle: return "angle";
  }
  return {};
}

bool isNameField(Field field) {
  return field == Field::name || field == Field::nameEnglish || field == Field::nameChina || field == Field::nameJapan;
}

std::string shownText(const Pin& pin, Field field) {
  const ContentsPin* contents = asContents(pin);
  const MiniMapPin* miniMap = asMiniMap(pin);
  switch (field) {
    case Field::name:
    case Field::nameEnglish:
    case Field::nameChina:
    case Field::nameJapan: {
      const std::size_t i = nameIndex(field);
      // A name missing from a short nameArr, or any name asked of a mini-map pin, shows as empty
      // text.
      return contents && i < contents->nameArr.size() ? contents->nameArr[i] : std::string();
    }
    case Field::imagePath: return contents ? contents->imagePath : miniMap ? miniMap->imagePath : std::string();
    case Field::serviceRank: return contents ? contents->serviceRank : std::string();
    case Field::remainTime: return contents ? std::to_string(contents->remainTime) : std::string();
    case Field::width: return formatFixed(pin.bound.width(), 2);
    case Field::height: return formatFixed(pin.bound.height(), 2);
    case Field::angle: return formatFixed(pin.angle, 2);
  }
  return {};
}

std::optional<std::string> sharedText(const PinList& selection, Field field) {
  // An empty selection shares nothing, so the caller can tell it apart from pins that all show
  // empty text.
  if (selection.empty()) return std::nullopt;
  std::string first = shownText(*selection.front(), field);
  for (std::size_t i = 1; i < selection.size(); ++i)
    if (shownText(*selection[i], field) != first) return std::nullopt;
  return first;
}

std::string numbered(std::string_view pattern, std::int64_t n) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    // Near the end of the pattern, compare sees only the characters left, so a trailing "{n" does
    // not match and is copied as it stands.
    if (pattern.compare(i, 3, "{n}") == 0) {
      out += std::to_string(n);
      i += 3;
      continue;
    }
    // "{n:0W}" with one or two digits of width.
    if (pattern.compare(i, 4, "{n:0") == 0) {
      std::size_t j = i + 4;
      std::size_t width = 0;
      // Reads at most two width digits, because j stops at i + 6.
      while (j < pattern.size() && j < i + 6 && pattern[j] >= '0' && pattern[j] <= '9')
        width = width * 10 + static_cast<std::size_t>(pattern[j++] - '0');
      // The closing brace must follow the digits at once, so "{n:0}" and "{n:0123}" are copied as
      // written. For "{n:03}" with n = 7, width is 3, digits is "7" and the output is "007".
      if (j > i + 4 && j < pattern.size() && pattern[j] == '}') {
        // Takes the magnitude without negating n itself, so INT64_MIN does not overflow. For n =
        // -5 this is 4 + 1 = 5, and "{n:03}" then gives "-05", because the sign counts towards the
        // width.
        const std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ULL : static_cast<unsigned long long>(n));
        const std::string sign = n < 0 ? "-" : "";
        const std::size_t used = sign.size() + digits.size();
        out += sign + std::string(width > used ? width - used : 0, '0') + digits;
        i = j + 1;
        continue;
      }
    }
    out += pattern[i++];
  }
  return out;
}

// Plain text comes out the same for 0 and 1; any "{n}" or valid padded form does not.
bool hasNumbering(std::string_view pattern) { return numbered(pattern, 0) != numbered(pattern, 1); }

std::variant<Replacements, Refusal> apply(const PinList& selection, const Edit& edit) {
  const SelectionKind kind = kindOf(selection);
  const std::vector<Field> offered = fieldsFor(kind);
  Values v;
  bool numbering = false;
  for (const Change& change : edit.changes) {
    // A change to a field the selection kind does not offer is dropped without a refusal.
    if (std::find(offered.begin(), offered.end(), change.field) == offered.end()) continue;
    const std::string caption = label(change.field, kind);
    switch (change.field) {
      case Field::remainTime:
        v.remainTime = parseInteger(change.text);
        if (!v.remainTime) return Refusal{refusalText(caption, "정수로 읽을 수 없습니다.", change.text)};
        break;
      case Field::width:
      case Field::height:
      case Field::angle: {
        const std::optional<double> number = parseReal(change.text);
        if (!number) return Refusal{refusalText(caption, "숫자로 읽을 수 없습니다.", change.text)};
        (change.field == Field::width ? v.width : change.field == Field::height ? v.height : v.angle) = number;
        break;
      }
      default:
        // Only name fields count for numbering; image path and service rank texts are taken
        // literally.
        numbering = numbering || (isNameField(change.field) && hasNumbering(change.text));
        v.texts.emplace_back(change.field, change.text);
    }
  }
  // Start and step are parsed only when some name is numbered, so an unreadable start is ignored
  // otherwise.
  if (numbering) {
    const auto start = parseInteger(edit.start), step = parseInteger(edit.step);
    if (!start) return Refusal{refusalText("번호 시작", "정수로 읽을 수 없습니다.", edit.start)};
    if (!step) return Refusal{refusalText("번호 간격", "정수로 읽을 수 없습니다.", edit.step)};
    v.start = *start;
    v.step = *step;
  }

  Replacements out;
  out.reserve(selection.size());
  std::int64_t n = v.start;
  for (const PinPtr& pin : selection) {
    Rect bound = pin->bound;
    // A new size moves only the right or bottom edge; left and top stay where they are.
    if (v.width) bound.right = bound.left + *v.width;
    if (v.height) bound.bottom = bound.top + *v.height;
    // Checked per pin, because left + width can overflow to infinity for one pin and not another.
    // The refusal names width when width was changed, else height.
    if (!finiteBound(bound))
      return Refusal{refusalText(label(v.width ? Field::width : Field::height, kind), "숫자가 너무 큽니다.",
                                 v.width ? formatFixed(*v.width, 2) : formatFixed(*v.height, 2))};
    if (const ContentsPin* contents = asContents(*pin)) {
      std::vector<std::string> names = contents->nameArr;
      std::optional<std::string> imagePath, serviceRank;
      bool namesChanged = false;
      for (const auto& [field, text] : v.texts) {
        if (isNameField(field)) {
          const std::size_t i = nameIndex(field);
          // As the panel does: a short list is filled up to the four languages.
          if (names.size() < 4) names.resize(4);
          names[i] = numbered(text, n);
          namesChanged = true;
        } else if (field == Field::imagePath) {
          imagePath = text;
        } else if (field == Field::serviceRank) {
          serviceRank = text;
        }
      }
      // Fields not edited are passed as nullopt, and names only when some name field changed.
      out.emplace_back(
          pin, contents->copyWith(bound, imagePath, namesChanged ? std::optional(std::move(names)) : std::nullopt,
                                  v.remainTime, serviceRank));
    } else if (const MiniMapPin* miniMap = asMiniMap(*pin)) {
      std::optional<std::string> imagePath;
      for (const auto& [field, text] : v.texts)
        if (field == Field::imagePath) imagePath = text;
      out.emplace_back(pin, miniMap->copyWith(v.angle, bound, imagePath));
    }
    if (numbering && &pin != &selection.back()) {
      // Tested before adding, so n never passes the limits. With step = 3, overflow means n >
      // INT64_MAX - 3; with step = -2, it means n < INT64_MIN + 2.
      const bool overflow = v.step > 0 ? n > INT64_MAX - v.step : n < INT64_MIN - v.step;
      if (overflow) return Refusal{refusalText("번호 간격", "번호가 너무 커집니다.", edit.step)};
    }
    n += v.step;
  }
  return out;
}

}  // namespace bulk_edit
