#include "core/names_table/names_table.h"

#include <algorithm>

#include "core/names_table/csv.h"
#include "core/text_number.h"

namespace names_table {

namespace {

constexpr std::size_t kColumns = 7;
constexpr std::size_t kNames = 4;
constexpr std::size_t kListedRenames = 10;

std::string nameAt(const ContentsPin& pin, std::size_t i) { return i < pin.nameArr.size() ? pin.nameArr[i] : ""; }

Refusal refuse(std::size_t row, const std::string& what) {
  return Refusal{"이름표 " + std::to_string(row) + "행: " + what};
}

// The pin's names with the table's four put in. Entries the list lacks are added only when
// the table gives them a text, so a short list read back unchanged stays as it was; entries
// beyond four are kept.
std::vector<std::string> mergedNames(const ContentsPin& pin, const csv::Record& row) {
  std::vector<std::string> names = pin.nameArr;
  for (std::size_t i = 0; i < kNames; ++i) {
    const std::string& text = row[1 + i];
    if (i < names.size())
      names[i] = text;
    else if (!text.empty()) {
      names.resize(i + 1);
      names[i] = text;
    }
  }
  return names;
}

}  // namespace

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
    out += csv::record(row);
  }
  return out;
}

std::variant<Import, Refusal> read(std::string_view text, const ContentsPinList& pins) {
  auto parsed = csv::read(text);
  if (const auto* error = std::get_if<csv::Error>(&parsed)) return refuse(error->record, error->what);
  const std::vector<csv::Record>& rows = std::get<std::vector<csv::Record>>(parsed);
  if (rows.empty()) return refuse(1, "비어 있습니다.");
  const csv::Record header = [] {
    const auto headerRows = csv::read(kHeader);
    return std::get<std::vector<csv::Record>>(headerRows).front();
  }();
  if (rows[0] != header) return refuse(1, "머리글이 '" + std::string(kHeader) + "'이 아닙니다.");

  Import result;
  std::vector<bool> seen(pins.size(), false);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const csv::Record& row = rows[r];
    const std::size_t rowNumber = r + 1;
    if (row.size() != kColumns)
      return refuse(rowNumber,
                    "칸이 " + std::to_string(kColumns) + "개가 아니라 " + std::to_string(row.size()) + "개입니다.");
    const auto number = parseInteger(row[0]);
    if (!number || *number < 1 || static_cast<std::uint64_t>(*number) > pins.size())
      return refuse(rowNumber, "번호에 맞는 콘텐츠가 없습니다. ('" + row[0] + "')");
    const auto index = static_cast<std::size_t>(*number - 1);
    if (seen[index]) return refuse(rowNumber, "번호가 두 번 나옵니다. ('" + row[0] + "')");
    seen[index] = true;
    const auto remainTime = parseInteger(row[6]);
    if (!remainTime) return refuse(rowNumber, "활성화 시간이 정수가 아닙니다. ('" + row[6] + "')");

    const ContentsPinPtr& pin = pins[index];
    if (row[1] != nameAt(*pin, 0)) result.renamed.push_back({rowNumber, index + 1, nameAt(*pin, 0), row[1]});
    auto names = mergedNames(*pin, row);
    const bool same = names == pin->nameArr && row[5] == pin->serviceRank && *remainTime == pin->remainTime;
    if (!same)
      result.replacements.emplace_back(
          pin, pin->copyWith(std::nullopt, std::nullopt, std::move(names), *remainTime, row[5]));
  }
  if (rows.size() - 1 != pins.size())
    return refuse(rows.size() + 1, "줄이 " + std::to_string(rows.size() - 1) + "개뿐입니다. 콘텐츠는 " +
                                       std::to_string(pins.size()) + "개입니다.");
  return result;
}

std::string renamedQuestion(const std::vector<Import::Renamed>& renamed) {
  std::string text =
      "이름표의 name이 지금 콘텐츠의 이름과 다른 줄이 " + std::to_string(renamed.size()) + "개 있습니다.\n";
  for (std::size_t i = 0; i < renamed.size() && i < kListedRenames; ++i) {
    const auto& r = renamed[i];
    text += std::to_string(r.row) + "행 (콘텐츠 " + std::to_string(r.number) + "): '" + r.current + "' → '" + r.table +
            "'\n";
  }
  if (renamed.size() > kListedRenames) text += "… 외 " + std::to_string(renamed.size() - kListedRenames) + "줄\n";
  text += "그래도 가져올까요?";
  return text;
}

}  // namespace names_table
