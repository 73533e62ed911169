/*
 * Writes a list of routes as indented JSON text, building the string by hand so that member order
 * and layout stay fixed, and reads such text back into routes through the JSON library.
 * routeFileText emits the header members, then each route's shared members, then appendDrawn or
 * appendRecorded by the path's kind, with appendItems laying out the arrays. readRouteFile checks
 * the header and hands each array element to readRoute. readRoute's lookup helpers throw Refusal,
 * and the catch blocks turn every failure into a single message.
 */
#include "core/route/route_file.h"

#include <nlohmann/json.hpp>

#include "core/json_io.h"

namespace route {

namespace {

// Any units other than metres are written as "px"; readRoute maps the two names back.
const char* unitsName(Units units) { return units == Units::metres ? "m" : "px"; }

void indent(std::string& out, int level) { out.append(std::size_t(level) * 2, ' '); }

// Writes only the indented key and ": "; the caller appends the value and its own separator.
void appendMember(std::string& out, int level, const char* key) {
  indent(out, level);
  appendJsonText(out, key);
  out += ": ";
}

// An array member's value, one item a line at level 4: "[]" when empty.
template <class Item>
void appendItems(std::string& out, std::size_t count, Item&& item) {
  // An empty array closes on the key's own line, e.g. "points": [].
  if (count == 0) {
    out += "[]\n";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < count; ++i) {
    indent(out, 4);
    item(i);
    // Every item but the last takes a comma: with three items, items 0 and 1 end in ",\n" and item
    // 2 in "\n".
    out += i + 1 < count ? ",\n" : "\n";
  }
  indent(out, 3);
  out += "]\n";
}

void appendDrawn(std::string& out, const DrawnPath& path) {
  appendMember(out, 3, "speed");
  appendJsonReal(out, path.speed, false);
  out += ",\n";
  appendMember(out, 3, "points");
  appendItems(out, path.points.size(), [&](std::size_t i) {
    const Waypoint& w = path.points[i];
    out += "{\"x\": ";
    appendJsonReal(out, w.pt.x, false);
    out += ", \"y\": ";
    appendJsonReal(out, w.pt.y, false);
    // A stop is written only when non-zero; readRoute defaults an absent "stop" to 0.0, so both
    // read back the same.
    if (w.stopSeconds != 0.0) {
      out += ", \"stop\": ";
      appendJsonReal(out, w.stopSeconds, false);
    }
    out += '}';
  });
}

void appendRecorded(std::string& out, const RecordedPath& path) {
  // An empty source is left out, and text() reads an absent "source" back as empty.
  if (!path.source.empty()) {
    appendMember(out, 3, "source");
    appendJsonText(out, path.source);
    out += ",\n";
  }
  appendMember(out, 3, "samples");
  appendItems(out, path.samples.size(), [&](std::size_t i) {
    const TimedPoint& s = path.samples[i];
    // Each sample is one [t, x, y] array, the exact shape readRoute requires.
    out += '[';
    appendJsonReal(out, s.t, false);
    out += ", ";
    appendJsonReal(out, s.pt.x, false);
    out += ", ";
    appendJsonReal(out, s.pt.y, false);
    out += ']';
  });
}

// A reading failure, in the operator's words.
struct Refusal {
  std::string what;
};

std::string routeName(std::size_t index) { return std::to_string(index + 1) + "번째 경로"; }

// Returns a pointer into obj, or null when the key is absent; the pointer is only good while obj
// lives.
const Json* member(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A required number: a missing key, or a value jsonNumber does not accept, throws a Refusal naming
// the place and the key.
double number(const Json& obj, const char* key, const std::string& where) {
  const Json* v = member(obj, key);
  if (!v) throw Refusal{where + "에 '" + key + "'이(가) 없습니다."};
  const auto n = jsonNumber(*v);
  if (!n) throw Refusal{where + "의 '" + key + "'이(가) 수가 아닙니다."};
  return *n;
}

// An optional text: absent gives "", but a present non-string refuses. A missing "units" or "kind"
// therefore fails the checks that follow.
std::string text(const Json& obj, const char* key, const std::string& where) {
  const Json* v = member(obj, key);
  if (!v) return "";
  if (!v->is_string()) throw Refusal{where + "의 '" + key + "'이(가) 글이 아닙니다."};
  return v->get<std::string>();
}

const Json& array(const Json& obj, const char* key, const std::string& where) {
  const Json* v = member(obj, key);
  if (!v) throw Refusal{where + "에 '" + key + "'이(가) 없습니다."};
  if (!v->is_array()) throw Refusal{where + "의 '" + key + "'이(가) 배열이 아닙니다."};
  return *v;
}

// Reads only the members it asks for, so unknown members are passed over; the first bad value
// throws and ends the whole read.
Route readRoute(const Json& value, std::size_t index) {
  const std::string where = routeName(index);
  if (!value.is_object()) throw Refusal{where + "이(가) 객체가 아닙니다."};
  Route route;
  route.name = text(value, "name", where);
  const std::string units = text(value, "units", where);
  if (units == "m")
    route.units = Units::metres;
  else if (units == "px")
    route.units = Units::mapPixels;
  else
    throw Refusal{where + "의 'units'가 \"m\"도 \"px\"도 아닙니다."};
  // The kind picks which alternative of route.path is filled and which members are required.
  const std::string kind = text(value, "kind", where);
  if (kind == "drawn") {
    DrawnPath path;
    path.speed = number(value, "speed", where);
    const Json& points = array(value, "points", where);
    path.points.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::string at = where + "의 " + std::to_string(i + 1) + "번째 점";
      const Json& p = points[i];
      if (!p.is_object()) throw Refusal{at + "이(가) 객체가 아닙니다."};
      Waypoint w{{number(p, "x", at), number(p, "y", at)}, 0.0};
      if (member(p, "stop")) w.stopSeconds = number(p, "stop", at);
      path.points.push_back(w);
    }
    route.path = std::move(path);
  } else if (kind == "recorded") {
    RecordedPath path;
    path.source = text(value, "source", where);
    const Json& samples = array(value, "samples", where);
    path.samples.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const Json& s = samples[i];
      const std::string at = where + "의 " + std::to_string(i + 1) + "번째 위치";
      // Each sample must be an array of exactly three numbers, in the order t, x, y.
      if (!s.is_array() || s.size() != 3) throw Refusal{at + "이(가) [시각, x, y]가 아닙니다."};
      const auto t = jsonNumber(s[0]);
      const auto x = jsonNumber(s[1]);
      const auto y = jsonNumber(s[2]);
      if (!t || !x || !y) throw Refusal{at + "에 수가 아닌 값이 있습니다."};
      path.samples.push_back({*t, {*x, *y}});
    }
    route.path = std::move(path);
  } else {
    throw Refusal{where + "의 'kind'가 \"drawn\"도 \"recorded\"도 아닙니다."};
  }
  // routeProblem's message is thrown as it stands, without the route's label in front.
  if (auto problem = routeProblem(route)) throw Refusal{*problem};
  return route;
}

}  // namespace

// Members come in the fixed order format, version, routes; the text ends at the closing brace with
// no final line end.
std::string routeFileText(const std::vector<Route>& routes) {
  std::string out = "{\n";
  appendMember(out, 1, "format");
  appendJsonText(out, kRouteFileFormat);
  out += ",\n";
  appendMember(out, 1, "version");
  out += std::to_string(kRouteFileVersion);
  out += ",\n";
  appendMember(out, 1, "routes");
  if (routes.empty()) {
    out += "[]\n}";
    return out;
  }
  out += "[\n";
  for (std::size_t i = 0; i < routes.size(); ++i) {
    const Route& route = routes[i];
    indent(out, 2);
    out += "{\n";
    appendMember(out, 3, "name");
    appendJsonText(out, route.name);
    out += ",\n";
    appendMember(out, 3, "kind");
    appendJsonText(out, std::holds_alternative<DrawnPath>(route.path) ? "drawn" : "recorded");
    out += ",\n";
    appendMember(out, 3, "units");
    appendJsonText(out, unitsName(route.units));
    out += ",\n";
    if (const auto* drawn = std::get_if<DrawnPath>(&route.path))
      appendDrawn(out, *drawn);
    else
      appendRecorded(out, std::get<RecordedPath>(route.path));
    indent(out, 2);
    out += i + 1 < routes.size() ? "},\n" : "}\n";
  }
  out += "  ]\n}";
  return out;
}

std::variant<std::vector<Route>, std::string> readRouteFile(std::string_view source) {
  try {
    const Json root = parseJson(source);
    if (!root.is_object()) throw Refusal{"JSON 객체가 아닙니다."};
    const Json* format = member(root, "format");
    // The format member must be a string equal to kRouteFileFormat; otherwise the text is not
    // taken as a route file at all.
    if (!format || !format->is_string() || format->get<std::string>() != kRouteFileFormat)
      throw Refusal{"pinmap 경로 파일이 아닙니다. ('format'이 \"" + std::string(kRouteFileFormat) + "\"가 아닙니다.)"};
    const Json* version = member(root, "version");
    // version must be a JSON integer of at least 1 (1.0 is refused) and no greater than
    // kRouteFileVersion: with that at 1, a file saying 2 is refused with a message that names 2.
    if (!version || !version->is_number_integer() || version->get<std::int64_t>() < 1)
      throw Refusal{"'version'이 1 이상의 정수가 아닙니다."};
    if (version->get<std::int64_t>() > kRouteFileVersion)
      throw Refusal{"더 새로운 pinmap이 쓴 경로 파일입니다. (버전 " + std::to_string(version->get<std::int64_t>()) +
                    ")"};
    const Json& list = array(root, "routes", "파일");
    std::vector<Route> routes;
    routes.reserve(list.size());
    // One bad route refuses the whole file; no partial list is returned.
    for (std::size_t i = 0; i < list.size(); ++i) routes.push_back(readRoute(list[i], i));
    return routes;
  } catch (const Refusal& refusal) {
    // Every failure, whether from the checks here, the JSON helpers or the library, comes back as
    // one message with the same prefix.
    return "경로 파일: " + refusal.what;
  } catch (const FormatError& error) {
    return std::string("경로 파일: ") + error.what();
  } catch (const nlohmann::json::exception& error) {
    return std::string("경로 파일: ") + error.what();
  }
}

}  // namespace route
