#include "core/names_table/names_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/names_table/csv.h"
#include "core/text_number.h"

namespace names_table {

namespace {

constexpr std::size_t kNames = 4;
constexpr std::size_t kListed = 10;
constexpr std::size_t kKeyLength = 10;
constexpr std::string_view kKeyLetters = "BCDFGHJKLMNPQRSTVWXZ";

constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "번호", "name", "name (english)", "name (china)", "name (japan)", "service rank", "remain time", "key"};

constexpr std::size_t at(Column c) { return static_cast<std::size_t>(c); }
constexpr Column nameColumn(std::size_t i) { return static_cast<Column>(at(Column::name) + i); }

std::string nameAt(const ContentsPin& pin, std::size_t i) { return i < pin.nameArr.size() ? pin.nameArr[i] : ""; }

Refusal refuse(std::size_t row, const std::string& what) {
  return Refusal{"이름표 " + std::to_string(row) + "행: " + what};
}

std::string quotedList(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "'" : ", '") + std::string(n) + "'";
  return out;
}

// One row of the table, checked.
struct Row {
  std::size_t row = 0;  // the table's row (the header is row 1)
  std::int64_t number = 0;
  std::string numberText;
  std::string key;  // as written, blanks trimmed and capitals made, or empty
  std::array<std::string, kNames> names;
  std::string rank;
  std::int64_t time = 0;
  std::string timeText;
};

// Where each column stands in the table: found by the header's texts, so that a spreadsheet
// that moved a column or added one of its own still gives a readable table.
struct Layout {
  std::array<std::optional<std::size_t>, kColumnCount> index;
  std::size_t width = 0;
  bool keyed() const { return index[at(Column::key)].has_value(); }
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::variant<Layout, Refusal> layoutOf(const csv::Record& header) {
  Layout layout;
  layout.width = header.size();
  for (std::size_t i = 0; i < header.size(); ++i) {
    const auto found = std::find(kColumnNames.begin(), kColumnNames.end(), trimmed(header[i]));
    if (found == kColumnNames.end()) continue;
    auto& slot = layout.index[static_cast<std::size_t>(found - kColumnNames.begin())];
    if (slot) return refuse(1, "'" + std::string(*found) + "' 칸이 두 번 나옵니다.");
    slot = i;
  }
  std::vector<std::string_view> missing;
  for (std::size_t c = 0; c < kColumnCount; ++c)
    if (!layout.index[c] && static_cast<Column>(c) != Column::key) missing.push_back(kColumnNames[c]);
  if (!missing.empty()) return refuse(1, quotedList(missing) + " 칸이 없습니다.");
  return layout;
}

// Whether text that is not UTF-8 reads as the two-byte Korean code page of Windows (CP949,
// a superset of EUC-KR): ASCII, and lead bytes 0x81-0xFE each followed by a trail byte.
bool looksLikeCp949(std::string_view text) {
  bool pairs = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) continue;
    if (lead == 0x80 || lead == 0xFF || i + 1 >= text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[++i]);
    const bool fits =
        (trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A) || (trail >= 0x81 && trail <= 0xFE);
    if (!fits) return false;
    pairs = true;
  }
  return pairs;
}

// What the operator can do about a table that is not UTF-8. The table is not converted: which
// code page a file is in cannot be known from its bytes, and names read in the wrong one
// would be applied garbled.
std::string encodingHint(std::string_view text) {
  std::string hint;
  if (looksLikeCp949(text)) hint = " CP949(한글 Windows의 기본 인코딩)로 저장된 파일로 보입니다.";
  return hint + " 스프레드시트에서 'CSV UTF-8'로 저장한 뒤 다시 가져오세요.";
}

std::variant<Row, Refusal> rowOf(const csv::Record& cells, std::size_t rowNumber, const Layout& layout,
                                 std::size_t pinCount, std::unordered_set<std::int64_t>& numbers) {
  if (cells.size() != layout.width)
    return refuse(rowNumber,
                  "칸이 " + std::to_string(layout.width) + "개가 아니라 " + std::to_string(cells.size()) + "개입니다.");
  const auto cell = [&](Column c) -> const std::string& { return cells[*layout.index[at(c)]]; };
  Row row;
  row.row = rowNumber;
  row.numberText = cell(Column::number);
  const auto number = parseInteger(row.numberText);
  // A keyed table may name numbers beyond today's list: those pins may have moved up.
  if (!number || *number < 1 || (!layout.keyed() && static_cast<std::uint64_t>(*number) > pinCount))
    return refuse(rowNumber, "번호에 맞는 콘텐츠가 없습니다. ('" + row.numberText + "')");
  row.number = *number;
  if (!numbers.insert(row.number).second) return refuse(rowNumber, "번호가 두 번 나옵니다. ('" + row.numberText + "')");
  row.timeText = cell(Column::time);
  const auto time = parseInteger(row.timeText);
  if (!time) return refuse(rowNumber, "활성화 시간이 정수가 아닙니다. ('" + row.timeText + "')");
  row.time = *time;
  for (std::size_t i = 0; i < kNames; ++i) row.names[i] = cell(nameColumn(i));
  row.rank = cell(Column::rank);
  if (layout.keyed()) {
    row.key = std::string(trimmed(cell(Column::key)));
    for (char& c : row.key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return row;
}

// The pin each row is for (an index into pins, or nothing).
std::vector<std::optional<std::size_t>> matchByKey(const std::vector<Row>& rows, const ContentsPinList& pins) {
  std::unordered_map<std::string, std::vector<std::size_t>> byKey;
  for (std::size_t i = 0; i < pins.size(); ++i) byKey[pinKey(*pins[i])].push_back(i);
  std::vector<std::optional<std::size_t>> pinOf(rows.size());
  std::vector<bool> claimed(pins.size(), false);
  const auto claim = [&](std::size_t r, std::size_t p) {
    pinOf[r] = p;
    claimed[p] = true;
  };
  const auto numbered = [&](const Row& row) -> std::optional<std::size_t> {
    if (static_cast<std::uint64_t>(row.number) > pins.size()) return std::nullopt;
    return static_cast<std::size_t>(row.number - 1);
  };
  // A key only one pin has.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto it = byKey.find(rows[r].key);
    if (it != byKey.end() && it->second.size() == 1 && !claimed[it->second[0]]) claim(r, it->second[0]);
  }
  // A key several pins share (copies in one place under one name): the one at the row's number
  // if it is one of them, else the first one left.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto it = byKey.find(rows[r].key);
    if (it == byKey.end() || it->second.size() < 2) continue;
    const auto n = numbered(rows[r]);
    if (n && !claimed[*n] && std::find(it->second.begin(), it->second.end(), *n) != it->second.end()) {
      claim(r, *n);
      continue;
    }
    for (std::size_t p : it->second)
      if (!claimed[p]) {
        claim(r, p);
        break;
      }
  }
  // Rows whose key is empty or names no pin any more (the pin was moved or renamed since):
  // by number, but only while the numbers still hold, that is while the table has a row per
  // pin and every row found by its key sits at its own number.
  bool numbersHold = rows.size() == pins.size();
  for (std::size_t r = 0; r < rows.size() && numbersHold; ++r)
    if (pinOf[r] && numbered(rows[r]) != pinOf[r]) numbersHold = false;
  if (!numbersHold) return pinOf;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto n = numbered(rows[r]);
    if (!pinOf[r] && n && !claimed[*n]) claim(r, *n);
  }
  return pinOf;
}

// The pin's names with the table's four put in. Entries the list lacks are added only when
// the table gives them a text, so a short list read back unchanged stays as it was; entries
// beyond four are kept.
std::vector<std::string> mergedNames(const ContentsPin& pin, const std::array<std::string, kNames>& table) {
  std::vector<std::string> names = pin.nameArr;
  for (std::size_t i = 0; i < kNames; ++i) {
    if (i < names.size())
      names[i] = table[i];
    else if (!table[i].empty()) {
      names.resize(i + 1);
      names[i] = table[i];
    }
  }
  return names;
}

void addChanges(Import& result, const Row& row, const ContentsPin& pin, std::size_t index) {
  const auto add = [&](Column column, std::string before, std::string after) {
    if (before == after) return;
    const auto rewrite = spreadsheet_rewrite::classify(before, after);
    result.changes.push_back(
        {row.row, index + 1, nameAt(pin, 0), column, std::move(before), std::move(after), rewrite});
  };
  for (std::size_t i = 0; i < kNames; ++i) add(nameColumn(i), nameAt(pin, i), row.names[i]);
  add(Column::rank, pin.serviceRank, row.rank);
  if (row.time != pin.remainTime) add(Column::time, std::to_string(pin.remainTime), std::string(trimmed(row.timeText)));
}

std::string countedList(std::vector<std::string> items, std::size_t total, const char* unit) {
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < kListed; ++i) out += (i ? ", " : "") + items[i];
  if (total > kListed) out += " … 외 " + std::to_string(total - kListed) + unit;
  return out;
}

}  // namespace

std::string_view columnName(Column column) { return kColumnNames[at(column)]; }

std::string pinKey(const ContentsPin& pin) {
  // The rectangle in the project file's form (two decimals, width and height from the edges),
  // so that saving and opening the project again keeps every key.
  const Rect& b = pin.bound;
  std::string text;
  char buf[64];
  for (double v : {b.left, b.top, b.right - b.left, b.bottom - b.top}) {
    double rounded = Pin::toFixedDouble(v, 2);
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    const auto end = std::to_chars(buf, buf + sizeof buf, rounded).ptr;
    text.append(buf, end);
    text += ';';
  }
  text += nameAt(pin, 0);
  // FNV-1a, then a final mix so that every letter depends on every byte.
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  std::string key;
  for (std::size_t i = 0; i < kKeyLength; ++i) {
    key += kKeyLetters[h % kKeyLetters.size()];
    h /= kKeyLetters.size();
  }
  return key;
}

std::string write(const ContentsPinList& pins) {
  std::string out(csv::kBom);
  out += kHeader;
  out += "\r\n";
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const ContentsPin& pin = *pins[i];
    csv::Record row{std::to_string(i + 1)};
    for (std::size_t k = 0; k < kNames; ++k) row.push_back(nameAt(pin, k));
    row.push_back(pin.serviceRank);
    row.push_back(std::to_string(pin.remainTime));
    row.push_back(pinKey(pin));
    out += csv::record(row);
  }
  return out;
}

std::variant<Import, Refusal> read(std::string_view text, const ContentsPinList& pins) {
  auto parsed = csv::read(text);
  if (const auto* error = std::get_if<csv::Error>(&parsed)) {
    Refusal refusal = refuse(error->record, error->what);
    if (!csv::isUtf8(text)) refusal.message += encodingHint(text);
    return refusal;
  }
  const std::vector<csv::Record>& records = std::get<std::vector<csv::Record>>(parsed);
  if (records.empty()) return refuse(1, "비어 있습니다.");
  const auto layout = layoutOf(records[0]);
  if (const auto* refusal = std::get_if<Refusal>(&layout)) return *refusal;
  const Layout& columns = std::get<Layout>(layout);

  std::vector<Row> rows;
  rows.reserve(records.size() - 1);
  std::unordered_set<std::int64_t> numbers;
  for (std::size_t r = 1; r < records.size(); ++r) {
    auto row = rowOf(records[r], r + 1, columns, pins.size(), numbers);
    if (const auto* refusal = std::get_if<Refusal>(&row)) return *refusal;
    rows.push_back(std::move(std::get<Row>(row)));
  }

  std::vector<std::optional<std::size_t>> pinOf;
  if (columns.keyed()) {
    pinOf = matchByKey(rows, pins);
  } else {
    if (rows.size() != pins.size())
      return refuse(records.size() + 1, "줄이 " + std::to_string(rows.size()) + "개뿐입니다. 콘텐츠는 " +
                                            std::to_string(pins.size()) + "개입니다.");
    for (const Row& row : rows) pinOf.emplace_back(static_cast<std::size_t>(row.number - 1));
  }

  Import result;
  std::vector<const Row*> rowOfPin(pins.size(), nullptr);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (pinOf[r])
      rowOfPin[*pinOf[r]] = &rows[r];
    else
      result.lostRows.push_back({rows[r].row, rows[r].numberText, rows[r].names[0]});
  }
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const Row* row = rowOfPin[i];
    if (row == nullptr) {
      result.pinsWithoutRow.push_back(i);
      continue;
    }
    const ContentsPinPtr& pin = pins[i];
    const std::size_t before = result.changes.size();
    addChanges(result, *row, *pin, i);
    if (result.changes.size() != before)
      result.replacements.emplace_back(
          pin, pin->copyWith(std::nullopt, std::nullopt, mergedNames(*pin, row->names), row->time, row->rank));
  }
  return result;
}

std::size_t Import::renamedCount() const {
  return static_cast<std::size_t>(
      std::count_if(changes.begin(), changes.end(), [](const Change& c) { return c.column == Column::name; }));
}

std::size_t Import::markedCount() const {
  return static_cast<std::size_t>(std::count_if(
      changes.begin(), changes.end(), [](const Change& c) { return c.rewrite != spreadsheet_rewrite::Kind::none; }));
}

std::string previewSummary(const Import& import, const ContentsPinList& pins) {
  std::string text;
  if (import.changes.empty())
    text = "바뀌는 칸이 없습니다.";
  else
    text = "콘텐츠 " + std::to_string(import.replacements.size()) + "개의 칸 " + std::to_string(import.changes.size()) +
           "개가 바뀝니다.";
  if (const std::size_t renamed = import.renamedCount())
    text += "\n이름표의 name이 지금 콘텐츠의 이름과 다른 줄이 " + std::to_string(renamed) + "개 있습니다.";
  if (const std::size_t marked = import.markedCount())
    text += "\n스프레드시트가 바꾼 것으로 보이는 칸이 " + std::to_string(marked) +
            "개 있습니다(⚠ 표시). 내보낸 값이 맞는지 확인하세요.";
  if (!import.lostRows.empty()) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < import.lostRows.size() && i < kListed; ++i)
      items.push_back(std::to_string(import.lostRows[i].row) + "행 '" + import.lostRows[i].name + "'");
    text += "\n맞는 콘텐츠가 없는 줄 " + std::to_string(import.lostRows.size()) +
            "개는 적용하지 않습니다 (내보낸 뒤 지웠거나, 옮기거나 이름을 바꾼 콘텐츠): " +
            countedList(std::move(items), import.lostRows.size(), "줄");
  }
  if (!import.pinsWithoutRow.empty()) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < import.pinsWithoutRow.size() && i < kListed; ++i) {
      const std::size_t index = import.pinsWithoutRow[i];
      items.push_back(std::to_string(index + 1) + " '" + nameAt(*pins[index], 0) + "'");
    }
    text += "\n이름표에 없는 콘텐츠 " + std::to_string(import.pinsWithoutRow.size()) +
            "개는 그대로 둡니다: " + countedList(std::move(items), import.pinsWithoutRow.size(), "개");
  }
  return text;
}

std::string appliedToast(const Import& import) {
  std::string text = import.changes.empty()
                         ? std::string("이름표를 가져왔습니다: 바뀐 칸이 없습니다.")
                         : "이름표를 가져왔습니다: 콘텐츠 " + std::to_string(import.replacements.size()) + "개의 칸 " +
                               std::to_string(import.changes.size()) + "개를 바꿨습니다.";
  if (!import.lostRows.empty())
    text += " 맞는 콘텐츠가 없는 줄 " + std::to_string(import.lostRows.size()) + "개는 건너뛰었습니다.";
  return text;
}

}  // namespace names_table
