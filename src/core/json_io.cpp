#include "core/json_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace {

// Deeper documents than this are refused before parsing: nothing we write comes close, and
// the writer and every reader walk the tree recursively.
constexpr int kMaxDepth = 512;

// The numbers of a document are almost all on two decimals (every record is rounded so when
// written): v is then the double nearest to K / 100 for a whole K. Below 10^14 hundredths no
// other decimal of as few significant digits lies within a unit in the last place of v, so
// K / 100 with its trailing zeros dropped are the shortest digits that read back to v:
// exactly what the general path below finds, spelled out from K without a conversion.
// nullptr, with nothing written, for any other v.
char* writeHundredths(char* out, double v) {
  const double magnitude = std::fabs(v);
  if (!(magnitude < 1e12)) return nullptr;
  const double scaled = std::round(magnitude * 100.0);  // within 0.03 of K, so K itself
  if (scaled / 100.0 != magnitude) return nullptr;
  const auto k = static_cast<std::uint64_t>(scaled);
  if (std::signbit(v)) *out++ = '-';
  out = std::to_chars(out, out + 24, k / 100).ptr;
  const auto cents = static_cast<unsigned>(k % 100);
  *out++ = '.';
  *out++ = static_cast<char>('0' + cents / 10);
  if (cents % 10 != 0) *out++ = static_cast<char>('0' + cents % 10);
  return out;
}

char* append(char* out, std::string_view s) {
  std::memcpy(out, s.data(), s.size());
  return out + s.size();
}

char* writeReal(char* out, double v, bool nullForNonFinite) {
  if (char* end = writeHundredths(out, v)) return end;
  if (!std::isfinite(v)) {
    // JSON has no form for these. In a file a null would read back as 0 and lose the value
    // unnoticed, so a file is refused; the history's own texts take the null rather than
    // end an edit halfway.
    if (nullForNonFinite) return append(out, "null");
    throw FormatError("range error: a number is too large to be written");
  }
  // The shortest digits that read back to v, from to_chars in exponent form: d.ddde±x.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  const bool negative = sci.front() == '-';
  // At most 17 significant digits: kept on the stack, as every number of a save passes here.
  char digitBuf[32];
  std::size_t digitCount = 0;
  for (char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
    if (c != '.') digitBuf[digitCount++] = c;
  const std::string_view digits(digitBuf, digitCount);
  int exponent = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

  const double mag = std::fabs(v);
  if (mag >= 1e21 || (mag < 1e-6 && v != 0.0)) {
    // Exponent form without the leading zeros to_chars pads with: "1.5e-07" becomes "1.5e-7".
    out = append(out, sci.substr(0, e + 2));  // mantissa, 'e' and the sign
    std::size_t d = e + 2;
    while (d + 1 < sci.size() && sci[d] == '0') ++d;
    return append(out, sci.substr(d));
  }
  // Plain form with the same digits: 12345678901234567890.0 is 12345678901234567000.0, not
  // the exact 12345678901234567168.0 that fixed notation spells out.
  if (negative) *out++ = '-';
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    out = append(out, "0.");
    out = std::fill_n(out, -exponent - 1, '0');
    return append(out, digits);
  }
  if (exponent + 1 >= count) {
    out = append(out, digits);
    out = std::fill_n(out, exponent + 1 - count, '0');
    return append(out, ".0");
  }
  out = append(out, digits.substr(0, static_cast<std::size_t>(exponent + 1)));
  *out++ = '.';
  return append(out, digits.substr(static_cast<std::size_t>(exponent + 1)));
}

// The characters of a text between its quotes, escaped; at most six times as many.
char* writeTextBody(char* out, std::string_view s) {
  // Characters that need no escape are copied in runs: names and paths are nearly all of a
  // large project's text, and a character at a time would be most of the time a save takes.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\') continue;
    out = append(out, s.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"': out = append(out, "\\\""); break;
      case '\\': out = append(out, "\\\\"); break;
      case '\b': out = append(out, "\\b"); break;
      case '\f': out = append(out, "\\f"); break;
      case '\n': out = append(out, "\\n"); break;
      case '\r': out = append(out, "\\r"); break;
      case '\t': out = append(out, "\\t"); break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto u = static_cast<unsigned char>(c);
        out = append(out, "\\u00");
        *out++ = kHex[u >> 4];
        *out++ = kHex[u & 0xF];
      }
    }
  }
  return append(out, s.substr(run));
}

void writeReal(std::string& out, double v, bool nullForNonFinite) {
  char buf[kMaxJsonRealChars];
  out.append(buf, writeReal(buf, v, nullForNonFinite));
}

void writeText(std::string& out, std::string_view s) {
  // Through a buffer on the stack, a piece at a time, whatever the length of the text.
  constexpr std::size_t kPiece = 512;
  char buf[kPiece * 6 + 2];
  char* p = buf;
  *p++ = '"';
  for (std::size_t at = 0;; at += kPiece) {
    p = writeTextBody(p, s.substr(at, kPiece));
    if (at + kPiece >= s.size()) break;
    out.append(buf, p);
    p = buf;
  }
  *p++ = '"';
  out.append(buf, p);
}

void writeIndent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

void writeValue(std::string& out, const Json& v, bool indented, bool nullForNonFinite, int level) {
  switch (v.type()) {
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get<std::int64_t>());
      out.append(buf, r.ptr);
      return;
    }
    case Json::value_t::number_unsigned: {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get<std::uint64_t>());
      out.append(buf, r.ptr);
      return;
    }
    case Json::value_t::number_float: writeReal(out, v.get<double>(), nullForNonFinite); return;
    case Json::value_t::string: writeText(out, v.get_ref<const std::string&>()); return;
    case Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        if (indented) {
          out += '\n';
          writeIndent(out, level + 1);
        }
        writeValue(out, e, indented, nullForNonFinite, level + 1);
      }
      if (indented) {
        out += '\n';
        writeIndent(out, level);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, e] : v.items()) {
        if (!first) out += ',';
        first = false;
        if (indented) {
          out += '\n';
          writeIndent(out, level + 1);
        }
        writeText(out, key);
        out += indented ? ": " : ":";
        writeValue(out, e, indented, nullForNonFinite, level + 1);
      }
      if (indented) {
        out += '\n';
        writeIndent(out, level);
      }
      out += '}';
      return;
    }
    case Json::value_t::binary:
      if (isWideInteger(v)) {
        out.append(v.get_binary().begin(), v.get_binary().end());
        return;
      }
      break;
    case Json::value_t::discarded: break;
  }
  throw FormatError("type error: value cannot be written as JSON");
}

// Counts bracket nesting outside of strings, so that a hostile text is refused before the
// parser builds (and later code walks) a tree of that depth. Also refuses NUL bytes, which
// valid JSON never holds raw and which nlohmann takes for the end of the input, so that
// "123<NUL>anything" would otherwise read as 123.
void prescan(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (c == '\0') throw FormatError("parse error: unexpected NUL byte in the text");
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth)
        throw FormatError("parse error: nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// nlohmann prefixes its messages with an id like "[json.exception.parse_error.101] ";
// the operator gains nothing from it.
std::string describe(const nlohmann::json::exception& e) {
  std::string s = e.what();
  if (!s.empty() && s.front() == '[') {
    const auto close = s.find("] ");
    if (close != std::string::npos) s.erase(0, close + 2);
  }
  return s;
}

const Json* member(const Json& obj, const char* key) {
  if (!obj.is_object())
    throw FormatError(std::string("type error: cannot read \"") + key + "\" of a " + jsonTypeName(obj));
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value) {
  throw FormatError(std::string("type error: \"") + key + "\" must be " + expected + ", but is " +
                    (value.is_number_integer() || isWideInteger(value) ? "an integer" : jsonTypeName(value)));
}

}  // namespace

std::string describeFailure(const std::exception& e) {
  std::string s = e.what();
  if (s.rfind("[json.exception.", 0) == 0) {
    const auto close = s.find("] ");
    if (close != std::string::npos) s.erase(0, close + 2);
  }
  return s;
}

void appendJsonReal(std::string& out, double value, bool nullForNonFinite) { writeReal(out, value, nullForNonFinite); }

void appendJsonText(std::string& out, std::string_view text) { writeText(out, text); }

char* writeJsonReal(char* out, double value, bool nullForNonFinite) { return writeReal(out, value, nullForNonFinite); }

char* writeJsonText(char* out, std::string_view text) {
  *out++ = '"';
  out = writeTextBody(out, text);
  *out++ = '"';
  return out;
}

std::string writeJson(const Json& value, bool indented, bool nullForNonFinite) {
  std::string out;
  writeValue(out, value, indented, nullForNonFinite, 0);
  return out;
}

namespace {

// Marks a whole number written without fraction or exponent that does not fit in 64 bits.
// The parser hands it over as a real; it is kept as the digits it was written with, so that
// a reader that wants a real refuses it like any other integer.
constexpr std::uint64_t kWideIntegerSubtype = 0x57;

class DomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using json_sax_dom_parser::json_sax_dom_parser;
  bool number_float(double value, const std::string& lexeme) {
    if (lexeme.find_first_of(".eE") != std::string::npos) return json_sax_dom_parser::number_float(value, lexeme);
    Json::binary_t digits(std::vector<std::uint8_t>(lexeme.begin(), lexeme.end()), kWideIntegerSubtype);
    return json_sax_dom_parser::binary(digits);
  }
};

}  // namespace

Json parseJson(std::string_view text) {
  prescan(text);
  try {
    Json root;
    DomBuilder builder(root);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return root;
  } catch (const nlohmann::json::exception& e) {
    throw FormatError(describe(e));
  }
}

Json parseJsonAndFree(std::string& text) {
  Json root = parseJson(text);
  std::string().swap(text);
  return root;
}

bool isWideInteger(const Json& value) {
  return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kWideIntegerSubtype;
}

std::optional<double> jsonNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!isWideInteger(value)) return std::nullopt;
  const auto& digits = value.get_binary();
  double v = 0.0;
  const char* first = reinterpret_cast<const char*>(digits.data());
  std::from_chars(first, first + digits.size(), v);
  return v;
}

const char* jsonTypeName(const Json& value) { return isWideInteger(value) ? "number" : value.type_name(); }

double readReal(const Json& obj, const char* key, double whenAbsentOrNull) {
  const Json* v = member(obj, key);
  if (v == nullptr || v->is_null()) return whenAbsentOrNull;
  // A whole number written without fraction or exponent is an integer, not a real.
  if (!v->is_number_float()) wrongType(key, "a real number", *v);
  return v->get<double>();
}

std::int64_t readRequiredInt(const Json& obj, const char* key) {
  const Json* v = member(obj, key);
  if (v == nullptr) throw FormatError(std::string("missing member: \"") + key + "\"");
  if (isWideInteger(*v)) throw FormatError(std::string("range error: \"") + key + "\" is too large");
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw FormatError(std::string("range error: \"") + key + "\" is too large");
    return static_cast<std::int64_t>(u);
  }
  if (!v->is_number_integer()) wrongType(key, "an integer", *v);
  return v->get<std::int64_t>();
}

std::string readRequiredText(const Json& obj, const char* key) {
  const Json* v = member(obj, key);
  if (v == nullptr) throw FormatError(std::string("missing member: \"") + key + "\"");
  if (!v->is_string()) wrongType(key, "a string", *v);
  return v->get<std::string>();
}

std::string readText(const Json& obj, const char* key, const std::string& whenAbsentOrNull) {
  const Json* v = member(obj, key);
  if (v == nullptr || v->is_null()) return whenAbsentOrNull;
  if (!v->is_string()) wrongType(key, "a string", *v);
  return v->get<std::string>();
}

const Json& requireObject(const Json& value, const char* what) {
  if (!value.is_object())
    throw FormatError(std::string("type error: ") + what + " must be an object, but is " +
                      (value.is_number_integer() || isWideInteger(value) ? "an integer" : jsonTypeName(value)));
  return value;
}

const Json& requireArray(const Json& value, const char* key) {
  if (!value.is_array())
    throw FormatError(std::string("type error: \"") + key + "\" must be an array, but is " + jsonTypeName(value));
  return value;
}

const Json* presentMember(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}
