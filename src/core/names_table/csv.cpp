#include "core/names_table/csv.h"

#include "core/text/utf8.h"

namespace csv {

namespace {

bool needsQuotes(std::string_view text) {
  if (text.empty()) return false;
  if (text.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  // Spreadsheets trim unquoted white space at the ends of a field.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return blank(text.front()) || blank(text.back());
}

}  // namespace

std::string field(std::string_view text) {
  if (!needsQuotes(text)) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string record(const Record& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += field(fields[i]);
  }
  out += "\r\n";
  return out;
}

bool isUtf8(std::string_view s) { return utf8::isValid(s); }

std::variant<std::vector<Record>, Error> read(std::string_view text) {
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  std::vector<Record> records;
  Record current;
  std::string fieldText;
  std::size_t i = 0;
  const std::size_t n = text.size();
  const auto endRecord = [&]() -> bool {
    current.push_back(std::move(fieldText));
    fieldText.clear();
    for (const std::string& f : current)
      if (!isUtf8(f)) return false;
    records.push_back(std::move(current));
    current.clear();
    return true;
  };
  const auto notUtf8 = [&] { return Error{records.size() + 1, "UTF-8 텍스트가 아닙니다."}; };
  while (i < n) {
    // At the start of a field.
    if (text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= n) return Error{records.size() + 1, "따옴표가 닫히지 않았습니다."};
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            fieldText += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        fieldText += text[i++];
      }
      // After the closing quote: a separator, a line end or the end.
      if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
        return Error{records.size() + 1, "닫는 따옴표 뒤에 다른 글자가 있습니다."};
    } else {
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return Error{records.size() + 1, "따옴표로 싸지 않은 칸에 따옴표가 있습니다."};
        fieldText += text[i++];
      }
    }
    if (i >= n) break;
    if (text[i] == ',') {
      current.push_back(std::move(fieldText));
      fieldText.clear();
      ++i;
      // A separator at the very end leaves one more, empty, field.
      if (i >= n) break;
      continue;
    }
    // A line end: CR LF, LF or CR.
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    ++i;
    if (!endRecord()) return notUtf8();
  }
  // The last record, unless the text ended right after a line end.
  if (!current.empty() || !fieldText.empty() || (n > 0 && text[n - 1] == ',') || (n > 0 && text.back() == '"')) {
    if (!endRecord()) return notUtf8();
  }
  while (!records.empty() && records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
  return records;
}

}  // namespace csv
