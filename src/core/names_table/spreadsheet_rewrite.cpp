/*
 * Judges how a cell's new text could have come from a spreadsheet reading the old text as a
 * number, a date or a formula rather than as text. classify runs its tests in a fixed order
 * (formula, lost leading zeros, same number, date, trimmed blanks) and returns the first that
 * fits, so an earlier kind hides a later one. looksLikeDate trims the text, drops a trailing time
 * of day and splits the rest into tokens. It then accepts the text if any of three shapes fits:
 * digits with one repeated separator, an English month name, or the Korean year, month and day
 * units.
 */
#include "core/names_table/spreadsheet_rewrite.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text_number.h"

namespace spreadsheet_rewrite {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool allDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isDigit); }

// A plain decimal number as a spreadsheet reads one: sign, digits, fraction, exponent.
bool isPlainNumber(std::string_view s) {
  // Digits are counted across the integer part and the fraction together, so ".5" and "5." pass
  // but "-" or "." alone fail. An exponent needs at least one digit, so "1e" and "1e+" fail and
  // "+1.5e-3" passes.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !isDigit(s[i])) return false;
    while (i < s.size() && isDigit(s[i])) ++i;
  }
  return i == s.size();
}

// Equal as a spreadsheet would show them: its general format keeps about six significant
// digits in exponent form ("12345678901234567" -> "1.23457E+16").
bool sameNumber(std::string_view a, std::string_view b) {
  const auto x = parseReal(a);
  const auto y = parseReal(b);
  if (!x || !y) return false;
  // The relative tolerance 1e-5 covers the spreadsheet's rounding to about six significant digits.
  // Example: 12345678901234567 against 1.23457e16 differ by about 2.1e10, which is about 1.7e-6 of
  // the larger, so they count as equal.
  if (*x == *y) return true;
  return std::fabs(*x - *y) <= 1e-5 * std::max(std::fabs(*x), std::fabs(*y));
}

bool startsLikeFormula(std::string_view s) {
  if (s.empty()) return false;
  // A lone "=" is not counted as a formula.
  if (s.front() == '=') return s.size() > 1;
  // "+1+1", "-A1", "@SUM(…)": a sign or an at sign before something that is no number.
  return (s.front() == '+' || s.front() == '-' || s.front() == '@') && s.size() > 1 && !isPlainNumber(s);
}

// ---- dates ----

enum class Tok { digits, word, year, month, day, sep };
struct Token {
  Tok type;
  std::string_view text;
};

constexpr std::string_view kYear = "년";
constexpr std::string_view kMonth = "월";
constexpr std::string_view kDay = "일";

// Digits, ASCII words, the Korean date units and separators (a run of blanks is one " ";
// ", " is one ","). Nothing else may appear in a date.
std::optional<std::vector<Token>> tokens(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    std::size_t j = i;
    if (isDigit(c)) {
      while (j < s.size() && isDigit(s[j])) ++j;
      out.push_back({Tok::digits, s.substr(i, j - i)});
    } else if (isLetter(c)) {
      while (j < s.size() && isLetter(s[j])) ++j;
      out.push_back({Tok::word, s.substr(i, j - i)});
    } else if (isBlank(c)) {
      while (j < s.size() && isBlank(s[j])) ++j;
      // Blanks next to another separator belong to it.
      if (out.empty() || out.back().type != Tok::sep) out.push_back({Tok::sep, " "});
    } else if (c == '/' || c == '-' || c == '.' || c == ',') {
      j = i + 1;
      // A blank just before a separator gives way to it, so "4 - 3" gives the same tokens as
      // "4-3".
      if (!out.empty() && out.back().type == Tok::sep && out.back().text == " ")
        out.back() = {Tok::sep, s.substr(i, 1)};
      else
        out.push_back({Tok::sep, s.substr(i, 1)});
    } else {
      bool unit = false;
      for (const auto& [text, type] : {std::pair{kYear, Tok::year}, {kMonth, Tok::month}, {kDay, Tok::day}}) {
        if (s.substr(i, text.size()) == text) {
          out.push_back({type, text});
          j = i + text.size();
          unit = true;
          break;
        }
      }
      if (!unit) return std::nullopt;
    }
    i = j;
  }
  return out;
}

bool isMonthName(std::string_view word) {
  static constexpr std::array<std::string_view, 12> kMonths = {"january",   "february", "march",    "april",
                                                               "may",       "june",     "july",     "august",
                                                               "september", "october",  "november", "december"};
  // Accepts a full English month name or its first three letters in any case, plus "sept"; fewer
  // than three letters never match.
  if (word.size() < 3) return false;
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "sept") return true;
  return std::any_of(kMonths.begin(), kMonths.end(),
                     [&](std::string_view m) { return lower == m || lower == m.substr(0, 3); });
}

bool digitsOf(const Token& t, std::size_t minLen, std::size_t maxLen) {
  return t.type == Tok::digits && t.text.size() >= minLen && t.text.size() <= maxLen;
}

// Drops a time of day after the date ("2026-03-04 00:00", "2026/3/4 오전 12:00:00"): the text
// from the first blank on, when it holds only digits, ':', blanks and AM/PM or 오전/오후.
std::string_view withoutTime(std::string_view s) {
  // Only the text after the first blank is tested, and only when it holds a ':'. "오전" and "오후"
  // take six bytes each in UTF-8. Example: "2026/3/4 오전 12:00:00" comes back as "2026/3/4".
  const std::size_t blank = s.find(' ');
  if (blank == std::string_view::npos) return s;
  std::string_view rest = s.substr(blank);
  if (rest.find(':') == std::string_view::npos) return s;
  std::size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (isDigit(c) || c == ':' || isBlank(c)) {
      ++i;
    } else if (rest.substr(i, 2) == "AM" || rest.substr(i, 2) == "PM" || rest.substr(i, 2) == "am" ||
               rest.substr(i, 2) == "pm") {
      i += 2;
    } else if (rest.substr(i, 6) == "오전" || rest.substr(i, 6) == "오후") {
      i += 6;
    } else {
      return s;
    }
  }
  return s.substr(0, blank);
}

bool digitDate(const std::vector<Token>& t) {
  // Exactly five tokens with the same separator twice. A blank or a comma as that separator is
  // refused. "2026/03/04" and "4-3-26" pass; "3/4" has only three tokens and does not.
  if (t.size() != 5 || t[1].type != Tok::sep || t[3].type != Tok::sep || t[1].text != t[3].text) return false;
  if (t[1].text == " " || t[1].text == ",") return false;
  // year-month-day, or day-month-year / month-day-year
  return (digitsOf(t[0], 4, 4) && digitsOf(t[2], 1, 2) && digitsOf(t[4], 1, 2)) ||
         (digitsOf(t[0], 1, 2) && digitsOf(t[2], 1, 2) && (digitsOf(t[4], 2, 2) || digitsOf(t[4], 4, 4)));
}

bool monthWordDate(const std::vector<Token>& t) {
  const auto isMonth = [](const Token& k) { return k.type == Tok::word && isMonthName(k.text); };
  // "4-Mar", "Mar-26", "Mar 4", then an optional year: "4-Mar-2026", "Mar 4, 2026"
  if (t.size() != 3 && t.size() != 5) return false;
  for (std::size_t i = 1; i < t.size(); i += 2)
    if (t[i].type != Tok::sep) return false;
  const bool dayFirst = digitsOf(t[0], 1, 2) && isMonth(t[2]);
  // A month first may be followed by up to four digits, so "Mar-26" and "Mar 2026" both count.
  const bool monthFirst = isMonth(t[0]) && digitsOf(t[2], 1, 4);
  if (!dayFirst && !monthFirst) return false;
  return t.size() == 3 || digitsOf(t[4], 2, 4);
}

bool koreanDate(std::vector<Token> t) {
  // Blanks between the parts carry nothing.
  std::erase_if(t, [](const Token& k) { return k.type == Tok::sep && k.text == " "; });
  std::size_t i = 0;
  // Six tokens left means a year and "년" come first; the remaining four must be month digits, "월",
  // day digits and "일". Example: "2026년 3월 4일" leaves six tokens, "03월 04일" leaves four.
  if (t.size() == 6) {
    if (!digitsOf(t[0], 2, 4) || t[1].type != Tok::year) return false;
    i = 2;
  }
  if (t.size() - i != 4) return false;
  return digitsOf(t[i], 1, 2) && t[i + 1].type == Tok::month && digitsOf(t[i + 2], 1, 2) && t[i + 3].type == Tok::day;
}

}  // namespace

bool looksLikeDate(std::string_view text) {
  const auto t = tokens(withoutTime(trimmed(text)));
  if (!t || t->empty()) return false;
  return digitDate(*t) || monthWordDate(*t) || koreanDate(*t);
}

Kind classify(std::string_view before, std::string_view after) {
  if (before == after) return Kind::none;
  if (startsLikeFormula(before)) return Kind::formula;
  // Example: "0101" strips to "101", which matches the after text. "00" strips only to "0",
  // because one digit is always kept.
  if (allDigits(before) && before.size() > 1 && before.front() == '0') {
    std::string_view stripped = before;
    while (stripped.size() > 1 && stripped.front() == '0') stripped.remove_prefix(1);
    if (after == stripped || sameNumber(before, after)) return Kind::leadingZero;
  }
  if (isPlainNumber(trimmed(before)) && isPlainNumber(trimmed(after)) && sameNumber(before, after)) return Kind::number;
  // Also a date that was one already and comes back in the spreadsheet's own form.
  if (looksLikeDate(after)) return Kind::date;
  // A before that is only blanks also counts when the after text is empty.
  if (!before.empty() && trimmed(before) == after) return Kind::trimmed;
  return Kind::none;
}

std::string_view describe(Kind kind) {
  switch (kind) {
    case Kind::none: return "";
    case Kind::formula: return "수식의 결과로 바뀜";
    case Kind::leadingZero: return "앞의 0이 사라짐";
    case Kind::number: return "숫자 모양이 바뀜";
    case Kind::date: return "날짜로 바뀜";
    case Kind::trimmed: return "앞뒤 공백이 사라짐";
  }
  // Reached only for a value outside the listed kinds.
  return "";
}

}  // namespace spreadsheet_rewrite
