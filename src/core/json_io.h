#pragma once
// Our own JSON writer (the number and layout forms are fixed to the character) and the
// checked readers shared by every file format. Reading uses nlohmann's ordered_json.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::ordered_json;

// A reading failure with a description meant for the error dialog.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Integers in digits; reals in the shortest round-trip form, always with a fraction part
// (100.0), in exponent form at or above 1e21 and below 1e-6 (1e+21, 1.5e-7); texts with the
// escapes for quote, backslash and control characters, everything else as UTF-8.
// indented: two spaces per level, "key": value, [] and {} for empty containers, no final
// line break. Otherwise compact, no whitespace.
// A real that is not finite has no JSON form: it throws FormatError, unless nullForNonFinite
// (the history's in-memory texts) writes it as null.
std::string writeJson(const Json& value, bool indented, bool nullForNonFinite = false);
// The real and text forms of writeJson, appended to out, for the history's compact document
// text, built directly rather than through a Json tree (a non-finite real becomes null,
// or, for a file's text, throws as writeJson does).
void appendJsonReal(std::string& out, double value, bool nullForNonFinite = true);
void appendJsonText(std::string& out, std::string_view text);
// The same forms written into a buffer the caller made large enough (kMaxJsonRealChars for a
// real, jsonTextBound for a text), for writers of many small values: each returns the end of
// what it wrote.
inline constexpr std::size_t kMaxJsonRealChars = 32;
constexpr std::size_t jsonTextBound(std::string_view text) { return text.size() * 6 + 2; }
char* writeJsonReal(char* out, double value, bool nullForNonFinite = true);
char* writeJsonText(char* out, std::string_view text);

// The text of a reading or writing failure for the error dialog, without the JSON library's
// bracketed id ("[json.exception.type_error.302] ").
std::string describeFailure(const std::exception& e);

// Parses a whole text. Throws FormatError with a description for text that is not UTF-8 or
// not JSON. Never crashes on hostile input (deep nesting is refused with an error).
Json parseJson(std::string_view text);
// The same, and `text` is emptied and its memory freed once parsed: a reader of a large file
// then never holds the text and what it builds from the tree at once.
Json parseJsonAndFree(std::string& text);

// A whole number written without fraction or exponent that does not fit in 64 bits. The
// parser keeps it apart from the reals, so that readReal refuses it as the integer it is.
bool isWideInteger(const Json& value);
// The value of any JSON number, a wide integer included; nullopt for anything else.
std::optional<double> jsonNumber(const Json& value);
// The JSON type of a value for failure descriptions ("number" for a wide integer as well).
const char* jsonTypeName(const Json& value);

// Checked member readers. "Required" readers throw FormatError when the member is absent;
// all throw FormatError on a wrong type. A real must be a JSON number written with a
// fraction part or an exponent: 5 is an integer, not a real.
double readReal(const Json& obj, const char* key, double whenAbsentOrNull);
std::int64_t readRequiredInt(const Json& obj, const char* key);
std::string readRequiredText(const Json& obj, const char* key);
std::string readText(const Json& obj, const char* key, const std::string& whenAbsentOrNull);
// Requires obj to be an object; throws FormatError naming `what` otherwise.
const Json& requireObject(const Json& value, const char* what);
// Requires the value of member `key` to be an array; throws FormatError otherwise.
const Json& requireArray(const Json& value, const char* key);
// The member `key` of an object, or nullptr when it is absent or null.
const Json* presentMember(const Json& obj, const char* key);
