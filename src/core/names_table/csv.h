#pragma once
// Comma-separated tables as RFC 4180 writes them: fields separated by commas, records ended
// by CR LF, a field that holds a comma, a double quote, a line break or white space at either
// end is quoted, and a double quote inside a quoted field is doubled.
//
// The reader takes what spreadsheets write: a record may also end with LF or CR alone, the
// last record may lack its line break, and a byte-order mark at the start is passed over.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace csv {

using Record = std::vector<std::string>;

// One field, quoted when it needs to be.
std::string field(std::string_view text);
// One record with its CR LF.
std::string record(const Record& fields);

struct Error {
  std::size_t record;  // 1 for the first record
  std::string what;
};

// Every record, or the first one that breaks the quoting rules or is not UTF-8 text.
// Empty records at the very end (blank lines after the table) are dropped.
std::variant<std::vector<Record>, Error> read(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view text);

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace csv
