#pragma once
// The names table: the contents pins' names, service rank and remain time as a CSV table that
// a translator opens in a spreadsheet. UTF-8 with a byte-order mark, RFC 4180 quoting, CR LF
// line ends, one row per contents pin in list order, numbered as the pin list numbers them.
//
// Reading a table back is all or nothing: the first row that is wrong refuses the whole table.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/main_state.h"

namespace names_table {

inline constexpr std::string_view kHeader =
    "번호,name,name (english),name (china),name (japan),service rank,remain time";

// The whole file: byte-order mark, header and one row per contents pin.
std::string write(const ContentsPinList& pins);

struct Refusal {
  std::string message;  // names the first bad row ("이름표 3행: …")
};

struct Import {
  // The new record of every pin the table changes (names, rank and time only).
  std::vector<std::pair<ContentsPinPtr, ContentsPinPtr>> replacements;
  // Rows whose primary name is not the pin's current one: the operator is asked about these.
  // Each entry: the table's row number (the header is row 1), the list number, the pin's
  // name and the table's name.
  struct Renamed {
    std::size_t row;
    std::size_t number;
    std::string current;
    std::string table;
  };
  std::vector<Renamed> renamed;
};

std::variant<Import, Refusal> read(std::string_view text, const ContentsPinList& pins);

// The question's text listing the renamed rows (at most a few lines of them).
std::string renamedQuestion(const std::vector<Import::Renamed>& renamed);

}  // namespace names_table
