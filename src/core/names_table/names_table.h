#pragma once
// The names table: the contents pins' names, service rank and remain time as a CSV table that
// a translator opens in a spreadsheet. UTF-8 with a byte-order mark, RFC 4180 quoting, CR LF
// line ends, one row per contents pin in list order, numbered as the pin list numbers them,
// and a key that tells which pin a row was written for.
//
// Reading a table back checks every row first: one malformed row refuses the whole table.
// Rows are then matched to pins by their key, so pins added or removed since the table was
// written leave the other rows in place; what matches nothing is listed, not applied. A table
// without the key column (written before there was one) is matched by number only, and must
// have one row per pin.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/main_state.h"
#include "core/names_table/spreadsheet_rewrite.h"

namespace names_table {

inline constexpr std::string_view kHeader =
    "번호,name,name (english),name (china),name (japan),service rank,remain time,key";

// The columns a table is read by, found by their header text; the key may be missing.
enum class Column { number, name, english, china, japan, rank, time, key };
inline constexpr std::size_t kColumnCount = 8;
std::string_view columnName(Column column);

// The whole file: byte-order mark, header and one row per contents pin.
std::string write(const ContentsPinList& pins);

// The key column's text for a pin: ten capital consonants (no vowel, no digit, so that no
// spreadsheet reads it as a number, a date or a word), a digest of the pin's rectangle as the
// project file stores it and its primary name. Translations do not change it, so a table that
// was imported once still finds its pins the next time.
std::string pinKey(const ContentsPin& pin);

struct Refusal {
  std::string message;  // names the first bad row ("이름표 3행: …")
};

struct Import {
  // The new record of every pin the table changes (names, rank and time only).
  std::vector<std::pair<ContentsPinPtr, ContentsPinPtr>> replacements;

  // Every cell that differs from the pin it was matched to, in pin list order.
  struct Change {
    std::size_t row;      // the table's row (the header is row 1)
    std::size_t number;   // the pin's list number now
    std::string pinName;  // the pin's primary name now
    Column column;        // name … time
    std::string before;   // the pin's value
    std::string after;    // the table's value
    spreadsheet_rewrite::Kind rewrite = spreadsheet_rewrite::Kind::none;
  };
  std::vector<Change> changes;

  // Rows for which no pin was found (removed since the table was written, or moved or renamed
  // while other pins were added or removed): not applied.
  struct LostRow {
    std::size_t row;
    std::string number;  // as the table gives it
    std::string name;    // the table's primary name
  };
  std::vector<LostRow> lostRows;
  // Pins no row was found for (list indices): left as they are.
  std::vector<std::size_t> pinsWithoutRow;

  std::size_t renamedCount() const;
  std::size_t markedCount() const;
};

std::variant<Import, Refusal> read(std::string_view text, const ContentsPinList& pins);

// The lines the preview shows above its list of changes: what changes, the rows whose primary
// name differs, the cells a spreadsheet seems to have rewritten, the rows and pins that match
// nothing.
std::string previewSummary(const Import& import, const ContentsPinList& pins);
// The toast after the changes were applied.
std::string appliedToast(const Import& import);

}  // namespace names_table
