#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/pin.h"

// The older contents tool counts in units of 10 map pixels and measures y upwards from the
// bottom edge of the background.

namespace {

constexpr double kUnit = 0.1;

double fixed3(double v) { return Pin::toFixedDouble(v, 3); }

// A corner coordinate: the older tool writes whole numbers without a fraction part, so
// integers are as good as reals here (unlike everywhere else in our files).
double readCoordinate(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end()) throw FormatError(std::string("missing member: \"") + key + "\"");
  const std::optional<double> value = jsonNumber(*it);
  if (!value)
    throw FormatError(std::string("type error: \"") + key + "\" must be a number, but is " + jsonTypeName(*it));
  return *value;
}

std::vector<std::string> readNames(const Json& obj) {
  const auto it = obj.find("contentName");
  if (it == obj.end()) throw FormatError("missing member: \"contentName\"");
  if (!it->is_array())
    throw FormatError(std::string("type error: \"contentName\" must be an array, but is ") + jsonTypeName(*it));
  std::vector<std::string> names;
  names.reserve(it->size());
  for (const Json& entry : *it) {
    if (!entry.is_string())
      throw FormatError(std::string("type error: entries of \"contentName\" must be strings, but one is ") +
                        jsonTypeName(entry));
    names.push_back(entry.get<std::string>());
  }
  return names;
}

}  // namespace

Json ContentsPin::toOldToolJson(int index, double backgroundHeight) const {
  const double H = backgroundHeight;
  const double l = bound.left;
  const double t = bound.top;
  const double r = bound.right;
  const double b = bound.bottom;
  const double cx = l + (r - l) / 2.0;
  const double cy = t + (b - t) / 2.0;

  Json rec = Json::object();
  rec["topLeftX"] = fixed3(l * kUnit);
  rec["topLeftY"] = fixed3((H - t) * kUnit);
  rec["topRightX"] = fixed3(r * kUnit);
  rec["topRightY"] = fixed3((H - t) * kUnit);
  rec["bottomLeftX"] = fixed3(l * kUnit);
  rec["bottomLeftY"] = fixed3((H - b) * kUnit);
  rec["bottomRightX"] = fixed3(r * kUnit);
  rec["bottomRightY"] = fixed3((H - b) * kUnit);
  rec["angle"] = fixed3(angle);

  Json circle = Json::object();
  circle["centerPosX"] = fixed3(cx * kUnit);
  circle["centerPosY"] = fixed3((H - cy) * kUnit);
  circle["radius"] = fixed3(((r - l) + (b - t)) * 0.5 * kUnit);

  Json loc = Json::object();
  loc["x"] = fixed3(cx * kUnit);
  loc["y"] = fixed3((H - cy) * kUnit);
  loc["z"] = fixed3(1.0);

  Json names = Json::array();
  for (const std::string& name : nameArr) names.push_back(name);

  Json obj = Json::object();
  obj["pinNum"] = static_cast<std::int64_t>(index) + 1;
  obj["contentName"] = std::move(names);
  obj["imagePath"] = imagePath;
  // The older tool knows one rank and one activation time; ours are not carried over.
  obj["serviceRank"] = "A";
  obj["remainTime"] = 5;
  obj["shapeType"] = 0;
  obj["pinRecSpace"] = std::move(rec);
  obj["pinCircleSpace"] = std::move(circle);
  obj["pinLoc"] = std::move(loc);
  return obj;
}

ContentsPinPtr ContentsPin::fromOldToolJson(const Json& obj, double backgroundHeight) {
  requireObject(obj, "a contents entry");
  const auto recIt = obj.find("pinRecSpace");
  if (recIt == obj.end()) throw FormatError("missing member: \"pinRecSpace\"");
  const Json& rec = requireObject(*recIt, "\"pinRecSpace\"");

  static constexpr const char* kCorners[4][2] = {{"topLeftX", "topLeftY"},
                                                 {"topRightX", "topRightY"},
                                                 {"bottomLeftX", "bottomLeftY"},
                                                 {"bottomRightX", "bottomRightY"}};
  // The enclosing upright rectangle of the four corners: a turned or skewed set of corners
  // comes in as the box around it.
  Rect box;
  for (int i = 0; i < 4; ++i) {
    const Point p{readCoordinate(rec, kCorners[i][0]) * 10.0,
                  backgroundHeight - readCoordinate(rec, kCorners[i][1]) * 10.0};
    // Huge coordinates overflow in the conversion; the document could not be written again.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      throw FormatError(std::string("range error: \"") + kCorners[i][0] + "\" or \"" + kCorners[i][1] +
                        "\" is too large");
    box = i == 0 ? Rect{p.x, p.y, p.x, p.y} : box.united(Rect{p.x, p.y, p.x, p.y});
  }
  // Corners that are each in range can still lie further apart than any width can say.
  if (!std::isfinite(box.right - box.left) || !std::isfinite(box.bottom - box.top))
    throw FormatError("range error: the corners of \"pinRecSpace\" lie too far apart");
  const double pinAngle = readReal(rec, "angle", 0.0);

  std::vector<std::string> names = readNames(obj);
  std::string image = readRequiredText(obj, "imagePath");
  std::string rank = readRequiredText(obj, "serviceRank");
  const std::int64_t time = readRequiredInt(obj, "remainTime");
  return std::make_shared<const ContentsPin>(box, pinAngle, std::move(names), std::move(image), std::move(rank), time);
}
