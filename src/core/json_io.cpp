#include "core/json_io.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace {

// Deeper documents than this are refused before parsing: nothing we write comes close, and
// the writer and every reader walk the tree recursively.
constexpr int kMaxDepth = 512;

void writeReal(std::string& out, double v) {
  if (!std::isfinite(v)) {
    // JSON has no form for these; null reads back as the member's default.
    out += "null";
    return;
  }
  char buf[400];
  const double mag = std::fabs(v);
  if (mag >= 1e21 || (mag < 1e-6 && v != 0.0)) {
    // Shortest digits, then the exponent without the leading zeros to_chars pads with:
    // "1.5e-07" becomes "1.5e-7", "1e+21" stays.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    const auto e = s.find('e');
    out.append(s, 0, e + 2);  // mantissa, 'e' and the sign
    std::size_t d = e + 2;
    while (d + 1 < s.size() && s[d] == '0') ++d;
    out.append(s, d, std::string::npos);
    return;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  bool hasPoint = false;
  for (const char* p = buf; p != r.ptr; ++p)
    if (*p == '.') hasPoint = true;
  out.append(buf, r.ptr);
  if (!hasPoint) out += ".0";
}

void writeText(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += esc;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void writeIndent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

void writeValue(std::string& out, const Json& v, bool indented, int level) {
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
    case Json::value_t::number_float: writeReal(out, v.get<double>()); return;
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
        writeValue(out, e, indented, level + 1);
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
        writeValue(out, e, indented, level + 1);
      }
      if (indented) {
        out += '\n';
        writeIndent(out, level);
      }
      out += '}';
      return;
    }
    case Json::value_t::binary:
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
  if (!obj.is_object()) throw FormatError(std::string("type error: cannot read \"") + key + "\" of a " + obj.type_name());
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value) {
  throw FormatError(std::string("type error: \"") + key + "\" must be " + expected + ", but is " +
                    (value.is_number_integer() ? "an integer" : value.type_name()));
}

}  // namespace

void appendJsonReal(std::string& out, double value) { writeReal(out, value); }

void appendJsonText(std::string& out, std::string_view text) { writeText(out, text); }

std::string writeJson(const Json& value, bool indented) {
  std::string out;
  writeValue(out, value, indented, 0);
  return out;
}

Json parseJson(std::string_view text) {
  prescan(text);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw FormatError(describe(e));
  }
}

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
                      (value.is_number_integer() ? "an integer" : value.type_name()));
  return value;
}
