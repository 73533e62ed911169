#include "core/history/compact_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/json_io.h"

namespace {

double round2(double v) { return Pin::toFixedDouble(v, 2); }

void appendInt(std::string& out, std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The five numbers a record's text holds for its bound and angle, rounded as written.
struct RoundedShape {
  double x, y, w, h, angle;
};

RoundedShape roundedShape(const Pin& p) {
  return {round2(p.bound.left), round2(p.bound.top), round2(p.bound.right - p.bound.left),
          round2(p.bound.bottom - p.bound.top), round2(p.angle)};
}

// A record's text written straight into the end of `out`, with room for the most it can take
// made first and the rest given back at the end: std::string's own appends are calls into
// the library, a dozen and more for each record, and after an edit of every pin the history
// writes every record again.
class RecordWriter {
 public:
  // `textRoom`: the room the record's texts may take (jsonTextBound of each), the only room
  // that is not fixed.
  RecordWriter(std::string& out, std::size_t textRoom) : out_(out), start_(out.size()) {
    out_.resize(start_ + kFixedRoom + textRoom);
    p_ = out_.data() + start_;
  }
  ~RecordWriter() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void raw(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
  }
  void text(std::string_view s) { p_ = writeJsonText(p_, s); }
  void integer(std::int64_t v) { p_ = std::to_chars(p_, p_ + 24, v).ptr; }
  void real(double v) { p_ = writeJsonReal(p_, v); }

  void boundAndAngle(const RoundedShape& r) {
    raw("\"bound\":{\"x\":");
    real(r.x);
    raw(",\"y\":");
    real(r.y);
    raw(",\"w\":");
    real(r.w);
    raw(",\"h\":");
    real(r.h);
    raw("},\"angle\":");
    real(r.angle);
  }

 private:
  // Keys, punctuation, an integer and five reals: well below this.
  static constexpr std::size_t kFixedRoom = 256 + 5 * kMaxJsonRealChars;
  std::string& out_;
  std::size_t start_;
  char* p_;
};

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The reader takes left = x and right = x + w from the rounded members; a record reads back
// as itself only when those sums give its own edges, bit for bit.
bool boundAndAngleReadBack(const Pin& p, const RoundedShape& r) {
  const Rect& b = p.bound;
  if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) || !std::isfinite(b.bottom) ||
      !std::isfinite(p.angle))
    return false;
  return sameBits(r.x, b.left) && sameBits(r.y, b.top) && sameBits(r.x + r.w, b.right) &&
         sameBits(r.y + r.h, b.bottom) && sameBits(r.angle, p.angle);
}

bool boundAndAngleReadBack(const Pin& p) { return boundAndAngleReadBack(p, roundedShape(p)); }

// Well-formed UTF-8 as the JSON reader demands it: no stray continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool wellFormedUtf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i <= static_cast<std::size_t>(more)) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (d < l || d > h) return false;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

bool allFinite(const Pin& p) {
  const Rect& b = p.bound;
  return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom) &&
         std::isfinite(p.angle) && std::isfinite(b.right - b.left) && std::isfinite(b.bottom - b.top);
}

// The bound as read back, or false when the sums leave the range of numbers (the reader
// refuses such a bound).
bool readBackBound(const Pin& p, Rect& out) {
  const Rect& b = p.bound;
  const double x = round2(b.left), y = round2(b.top);
  out = Rect{x, y, x + round2(b.right - b.left), y + round2(b.bottom - b.top)};
  return std::isfinite(out.right) && std::isfinite(out.bottom);
}

}  // namespace

void appendBackgroundText(std::string& out, const Background& background) {
  out += "{\"width\":";
  appendInt(out, background.width);
  out += ",\"height\":";
  appendInt(out, background.height);
  out += ",\"image\":";
  appendJsonText(out, background.image);
  out += '}';
}

namespace {

void appendText(std::string& out, const MiniMapPin& pin, const RoundedShape& shape) {
  RecordWriter w(out, jsonTextBound(pin.imagePath));
  w.raw("{\"image_path\":");
  w.text(pin.imagePath);
  w.raw(",");
  w.boundAndAngle(shape);
  w.raw("}");
}

void appendText(std::string& out, const ContentsPin& pin, const RoundedShape& shape) {
  std::size_t textRoom = jsonTextBound(pin.imagePath) + jsonTextBound(pin.serviceRank);
  for (const auto& name : pin.nameArr) textRoom += jsonTextBound(name) + 1;  // and its comma
  RecordWriter w(out, textRoom);
  w.raw("{\"name_list\":[");
  for (std::size_t i = 0; i < pin.nameArr.size(); ++i) {
    if (i) w.raw(",");
    w.text(pin.nameArr[i]);
  }
  w.raw("],\"image_path\":");
  w.text(pin.imagePath);
  w.raw(",\"service_rank\":");
  w.text(pin.serviceRank);
  w.raw(",\"remain_time\":");
  w.integer(pin.remainTime);
  w.raw(",");
  w.boundAndAngle(shape);
  w.raw("}");
}

bool textsReadBack(const MiniMapPin& pin) { return wellFormedUtf8(pin.imagePath); }

bool textsReadBack(const ContentsPin& pin) {
  if (!wellFormedUtf8(pin.imagePath) || !wellFormedUtf8(pin.serviceRank)) return false;
  for (const auto& name : pin.nameArr)
    if (!wellFormedUtf8(name)) return false;
  return true;
}

}  // namespace

void appendMiniMapPinText(std::string& out, const MiniMapPin& pin) { appendText(out, pin, roundedShape(pin)); }
void appendContentsPinText(std::string& out, const ContentsPin& pin) { appendText(out, pin, roundedShape(pin)); }

bool readsBackExactly(const MiniMapPin& pin) { return boundAndAngleReadBack(pin) && textsReadBack(pin); }
bool readsBackExactly(const ContentsPin& pin) { return boundAndAngleReadBack(pin) && textsReadBack(pin); }

// Each number rounded once for both.
bool appendMiniMapPinTextReadsBack(std::string& out, const MiniMapPin& pin) {
  const RoundedShape shape = roundedShape(pin);
  appendText(out, pin, shape);
  return boundAndAngleReadBack(pin, shape) && textsReadBack(pin);
}

bool appendContentsPinTextReadsBack(std::string& out, const ContentsPin& pin) {
  const RoundedShape shape = roundedShape(pin);
  appendText(out, pin, shape);
  return boundAndAngleReadBack(pin, shape) && textsReadBack(pin);
}

MiniMapPinPtr readBackOf(const MiniMapPinPtr& pin) {
  if (readsBackExactly(*pin)) return pin;
  Rect bound;
  if (!allFinite(*pin) || !textsReadBack(*pin) || !readBackBound(*pin, bound)) return nullptr;
  return std::make_shared<const MiniMapPin>(bound, round2(pin->angle), pin->imagePath);
}

ContentsPinPtr readBackOf(const ContentsPinPtr& pin) {
  if (readsBackExactly(*pin)) return pin;
  Rect bound;
  if (!allFinite(*pin) || !textsReadBack(*pin) || !readBackBound(*pin, bound)) return nullptr;
  return std::make_shared<const ContentsPin>(bound, round2(pin->angle), pin->nameArr, pin->imagePath, pin->serviceRank,
                                             pin->remainTime);
}
