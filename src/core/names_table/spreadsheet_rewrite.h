#pragma once
// What a spreadsheet does to a cell it reads as something other than text: "0101" becomes
// the number 101, "3/4" a date ("2026/03/04", "03월 04일"), "=1+1" the formula's result 2,
// " padded " loses its blanks. A names table that went through a spreadsheet comes back with
// such cells changed although nobody typed them; the import marks them so that the operator
// looks before applying. A mark is a warning, never a refusal: a translator may well have
// written a date on purpose.

#include <string_view>

namespace spreadsheet_rewrite {

enum class Kind {
  none,
  formula,      // the old text started like a formula and the new one is something else
  leadingZero,  // digits that lost their leading zeros
  number,       // the same number in another form ("1.50" -> "1.5", "1e3" -> "1000")
  date,         // the new text is a date
  trimmed,      // only the blanks at the ends are gone
};

// How `after` looks rewritten from `before` (none when they are equal or nothing fits).
Kind classify(std::string_view before, std::string_view after);

// The mark's words in the import's preview ("앞의 0이 사라짐", ...); empty for none.
std::string_view describe(Kind kind);

// Whether the text has a date's form: year-month-day or day-month-year in digits with one
// separator ("2026/03/04", "4-3-26", "2026-03-04 00:00"), a day and an English month
// ("4-Mar", "Mar-26", "Mar 4, 2026"), or Korean ("03월 04일", "2026년 3월 4일").
bool looksLikeDate(std::string_view text);

}  // namespace spreadsheet_rewrite
