#include "core/checks/checks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "core/path_rules/path_rules.h"
#include "core/prefetch.h"

namespace {

// Pins are stored with two decimals; anything thinner than this along every separating
// direction is a shared edge, not an overlap (tiles laid edge to edge are fine).
constexpr double kTouchTolerance = 1e-6;

constexpr double kPi = 3.14159265358979323846;

// A pin's outline on the map: its rectangle (sides sorted) turned about its centre.
struct Outline {
  std::array<Point, 4> corner;
  // Unit directions of the two sides.
  Point axisU{1.0, 0.0};
  Point axisV{0.0, 1.0};
  bool turned = false;
  // Axis-parallel box around the corners.
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

bool finitePin(const Pin& pin) {
  const Rect& b = pin.bound;
  return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom) &&
         std::isfinite(pin.angle) && std::isfinite(b.width()) && std::isfinite(b.height());
}

bool hasArea(const Pin& pin) { return pin.bound.width() > 0.0 && pin.bound.height() > 0.0; }

Outline outlineOf(const Pin& pin) {
  const Rect r = Rect::fromPoints(pin.bound.topLeft(), {pin.bound.right, pin.bound.bottom});
  Outline o;
  o.corner = {Point{r.left, r.top}, Point{r.right, r.top}, Point{r.right, r.bottom}, Point{r.left, r.bottom}};
  // The canvas turns by the angle as it is; a whole number of turns draws the pin upright.
  const double turns = pin.angle / 360.0;
  o.turned = turns != std::floor(turns);
  if (o.turned) {
    const double rad = pin.angle * kPi / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const Point mid = r.center();
    for (Point& p : o.corner) {
      const double dx = p.x - mid.x;
      const double dy = p.y - mid.y;
      // Positive angles turn clockwise on the screen, where y grows downward.
      p = {mid.x + dx * c - dy * s, mid.y + dx * s + dy * c};
    }
    o.axisU = {c, s};
    o.axisV = {-s, c};
  }
  o.minX = o.maxX = o.corner[0].x;
  o.minY = o.maxY = o.corner[0].y;
  for (const Point& p : o.corner) {
    o.minX = std::min(o.minX, p.x);
    o.maxX = std::max(o.maxX, p.x);
    o.minY = std::min(o.minY, p.y);
    o.maxY = std::max(o.maxY, p.y);
  }
  return o;
}

void project(const std::array<Point, 4>& corners, Point axis, double& lo, double& hi) {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (const Point& p : corners) {
    const double d = p.x * axis.x + p.y * axis.y;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// Separating-axis test on one direction: true when the two shapes are apart (or only touch).
bool apartAlong(const std::array<Point, 4>& a, const std::array<Point, 4>& b, Point axis) {
  double aLo, aHi, bLo, bHi;
  project(a, axis, aLo, aHi);
  project(b, axis, bLo, bHi);
  return aHi - bLo <= kTouchTolerance || bHi - aLo <= kTouchTolerance;
}

// The axis-parallel box around an outline.
struct Box {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

Box boxOf(const Outline& o) { return {o.minX, o.minY, o.maxX, o.maxY}; }

template <typename A, typename B>
bool boxesApart(const A& a, const B& b) {
  return a.maxX - b.minX <= kTouchTolerance || b.maxX - a.minX <= kTouchTolerance ||
         a.maxY - b.minY <= kTouchTolerance || b.maxY - a.minY <= kTouchTolerance;
}

// Two convex rectangles overlap when no side direction of either separates them.
bool outlinesOverlap(const Outline& a, const Outline& b) {
  if (boxesApart(a, b)) return false;
  if (!a.turned && !b.turned) return true;
  return !apartAlong(a.corner, b.corner, a.axisU) && !apartAlong(a.corner, b.corner, a.axisV) &&
         !apartAlong(a.corner, b.corner, b.axisU) && !apartAlong(a.corner, b.corner, b.axisV);
}

// The outlines of the contents pins, kept small: every pin's box, and the whole outline only
// for the turned pins (an upright pin's outline is its box), which are few. After an edit of
// every pin of a large document this is read whole, so its size is what it costs.
class Outlines {
 public:
  explicit Outlines(std::size_t n) : box_(n), turnedAt_(n, kUpright) {}

  void set(std::size_t i, const Outline& o) {
    box_[i] = boxOf(o);
    if (o.turned) {
      turnedAt_[i] = static_cast<std::uint32_t>(turned_.size());
      turned_.push_back(o);
    }
  }
  const std::vector<Box>& boxes() const { return box_; }
  bool overlap(std::size_t i, std::size_t j) const {
    if (boxesApart(box_[i], box_[j])) return false;
    if (turnedAt_[i] == kUpright && turnedAt_[j] == kUpright) return true;
    return outlinesOverlap(outline(i), outline(j));
  }

 private:
  static constexpr std::uint32_t kUpright = UINT32_MAX;
  // As outlineOf gives it: the corners of an upright pin are those of its box.
  Outline outline(std::size_t i) const {
    if (turnedAt_[i] != kUpright) return turned_[turnedAt_[i]];
    const Box& b = box_[i];
    Outline o;
    o.corner = {Point{b.minX, b.minY}, Point{b.maxX, b.minY}, Point{b.maxX, b.maxY}, Point{b.minX, b.maxY}};
    o.minX = b.minX;
    o.minY = b.minY;
    o.maxX = b.maxX;
    o.maxY = b.maxY;
    return o;
  }

  std::vector<Box> box_;
  std::vector<std::uint32_t> turnedAt_;  // into turned_, or kUpright
  std::vector<Outline> turned_;
};

bool outsideBackground(const Outline& o, const Background& bg) {
  Outline map;
  map.corner = {Point{0.0, 0.0}, Point{double(bg.width), 0.0}, Point{double(bg.width), double(bg.height)},
                Point{0.0, double(bg.height)}};
  map.minX = 0.0;
  map.minY = 0.0;
  map.maxX = double(bg.width);
  map.maxY = double(bg.height);
  return !outlinesOverlap(o, map);
}

bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; });
}

const std::string& primaryName(const ContentsPin& pin) {
  static const std::string none;
  return pin.nameArr.empty() ? none : pin.nameArr.front();
}

std::string sizeText(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

CheckProblem pinProblem(CheckKind kind, CheckPinKind pinKind, int index, const std::string& name = {}) {
  CheckProblem p;
  p.kind = kind;
  p.pinKind = pinKind;
  p.index = index;
  p.name = name;
  return p;
}

// The first contents pin that has each primary name. Open addressing over the names'
// hashes, the names themselves read from the pins: no allocation per name, and a lookup
// touches one slot of a small array mostly (a document of 150,000 pins is checked after
// every edit).
class FirstWithName {
 public:
  explicit FirstWithName(const ContentsPinList& pins)
      : pins_(pins), slots_(std::bit_ceil(pins.size() * 2 + 2)), mask_(slots_.size() - 1) {}

  static std::uint64_t hashOf(const std::string& name) { return std::hash<std::string_view>{}(name); }

  // Asks for the slot of a name looked up a little later, so that the lookups do not wait
  // for memory one after the other.
  void prefetch(std::uint64_t hash) const { memory_ahead::prefetch(&slots_[hash & mask_]); }

  // The first pin before `index` named `name` (whose hash is `hash`), or -1 when there is
  // none (`index` is then taken as the first).
  int earlier(const std::string& name, std::uint64_t hash, int index) {
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.index < 0) {
        slot = Slot{hash, index};
        return -1;
      }
      if (slot.hash == hash && primaryName(*pins_[static_cast<std::size_t>(slot.index)]) == name) return slot.index;
    }
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    int index = -1;  // -1: free
  };
  const ContentsPinList& pins_;
  std::vector<Slot> slots_;
  std::size_t mask_;
};

// For every contents pin, the earliest contents pin before it in the list whose outline
// overlaps its own, or -1. Pins go into a uniform grid of cells about the size of a pin, so
// each pin is tested against its neighbours only.
std::vector<int> earliestOverlaps(const Outlines& outlines, const std::vector<bool>& usable) {
  const std::vector<Box>& boxes = outlines.boxes();
  const int n = static_cast<int>(boxes.size());
  std::vector<int> result(n, -1);
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  double sizeSum = 0.0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (!usable[i]) continue;
    const Box& o = boxes[i];
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
    sizeSum += std::max(o.maxX - o.minX, o.maxY - o.minY);
    ++count;
  }
  if (count < 2) return result;

  // Cells of the mean pin size, but never so many cells that the grid outweighs the pins.
  // Larger cells cost little when pins lie apart, but where rows of pins are packed (a grid
  // aligned to one column) a cell holds rows that do not touch, and each pin is tested
  // against all of them.
  const double extentX = maxX - minX;
  const double extentY = maxY - minY;
  if (!std::isfinite(extentX) || !std::isfinite(extentY) || !std::isfinite(sizeSum)) return result;
  double cell = std::max(sizeSum / count, 1e-9);
  const double maxCells = 4.0 * count + 16.0;
  auto cellsFor = [&](double c) { return (std::floor(extentX / c) + 1.0) * (std::floor(extentY / c) + 1.0); };
  while (cellsFor(cell) > maxCells) cell *= 1.5;
  const int nx = static_cast<int>(std::floor(extentX / cell)) + 1;
  const int ny = static_cast<int>(std::floor(extentY / cell)) + 1;
  auto cellX = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - minX) / cell)), 0, nx - 1); };
  auto cellY = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - minY) / cell)), 0, ny - 1); };

  // Cell lists in one array (counting sort); each list holds pins in list order.
  std::vector<int> start(static_cast<std::size_t>(nx) * ny + 1, 0);
  for (int i = 0; i < n; ++i) {
    if (!usable[i]) continue;
    const Box& o = boxes[i];
    for (int cy = cellY(o.minY); cy <= cellY(o.maxY); ++cy)
      for (int cx = cellX(o.minX); cx <= cellX(o.maxX); ++cx) ++start[static_cast<std::size_t>(cy) * nx + cx + 1];
  }
  for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  std::vector<int> members(start.back());
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int i = 0; i < n; ++i) {
    if (!usable[i]) continue;
    const Box& o = boxes[i];
    for (int cy = cellY(o.minY); cy <= cellY(o.maxY); ++cy)
      for (int cx = cellX(o.minX); cx <= cellX(o.maxX); ++cx)
        members[fill[static_cast<std::size_t>(cy) * nx + cx]++] = i;
  }

  // Each cell's list in blocks of kBlock pins with the box around them all: a block whose box
  // is apart from a pin's is passed over whole. Where a cell holds whole rows of pins that do
  // not touch the one tested (a packed grid aligned to one column), that is most of them.
  constexpr int kBlock = 16;
  const std::size_t cells = start.size() - 1;
  std::vector<int> blockStart(cells + 1, 0);
  for (std::size_t c = 0; c < cells; ++c)
    blockStart[c + 1] = blockStart[c] + (start[c + 1] - start[c] + kBlock - 1) / kBlock;
  std::vector<Box> blockBox(static_cast<std::size_t>(blockStart.back()));
  for (std::size_t c = 0; c < cells; ++c) {
    for (int k = start[c]; k < start[c + 1]; ++k) {
      const Box& b = boxes[members[k]];
      Box& block = blockBox[blockStart[c] + (k - start[c]) / kBlock];
      if ((k - start[c]) % kBlock == 0) {
        block = b;
      } else {
        block.minX = std::min(block.minX, b.minX);
        block.minY = std::min(block.minY, b.minY);
        block.maxX = std::max(block.maxX, b.maxX);
        block.maxY = std::max(block.maxY, b.maxY);
      }
    }
  }

  for (int i = 0; i < n; ++i) {
    if (!usable[i]) continue;
    const Box& box = boxes[i];
    int best = i;  // only earlier pins count
    for (int cy = cellY(box.minY); cy <= cellY(box.maxY); ++cy) {
      for (int cx = cellX(box.minX); cx <= cellX(box.maxX); ++cx) {
        const std::size_t c = static_cast<std::size_t>(cy) * nx + cx;
        for (int k = start[c]; k < start[c + 1];) {
          const int offset = k - start[c];
          if (offset % kBlock == 0 && boxesApart(box, blockBox[blockStart[c] + offset / kBlock])) {
            k += kBlock;
            continue;
          }
          const int j = members[k];
          if (j >= best) break;  // lists are in list order
          if (outlines.overlap(static_cast<std::size_t>(i), static_cast<std::size_t>(j))) {
            best = j;
            break;
          }
          ++k;
        }
      }
    }
    if (best < i) result[i] = best;
  }
  return result;
}

}  // namespace

std::vector<CheckProblem> checkDocument(const CheckInput& input) {
  std::vector<CheckProblem> out;
  // Room for a problem per pin, taken up front: after an edit that leaves every pin on top of
  // another (all aligned to one side), the list would otherwise be moved problem by problem
  // each time it grows. Room not written to costs next to nothing.
  out.reserve(4 + input.miniMapPins.size() + input.contentsPins.size());
  const Background& bg = input.background;
  const bool bgHasArea = bg.width > 0 && bg.height > 0;

  if (bg.image.empty()) out.push_back(pinProblem(CheckKind::backgroundImageNotSet, CheckPinKind::none, -1));
  if (!bgHasArea || bg.width > kMaxBackgroundSide || bg.height > kMaxBackgroundSide) {
    CheckProblem p = pinProblem(CheckKind::backgroundSize, CheckPinKind::none, -1);
    p.detail = sizeText(bg.width, bg.height);
    out.push_back(std::move(p));
  }

  // The geometry checks share one rule: a pin without area is reported for its size only,
  // as "outside" and "overlaps" mean nothing for it. Numbers too large to compute with (only
  // a hand-made file holds them) are left out of the geometry checks.
  enum class Shape { noArea, unusable, inside, outside };
  auto shapeOf = [&](const Pin& pin, Outline& outline) {
    if (!hasArea(pin)) return Shape::noArea;
    if (!finitePin(pin)) return Shape::unusable;
    outline = outlineOf(pin);
    return bgHasArea && outsideBackground(outline, bg) ? Shape::outside : Shape::inside;
  };
  auto addShapeProblem = [&](Shape shape, CheckPinKind kind, int index, const std::string& name) {
    if (shape == Shape::noArea) out.push_back(pinProblem(CheckKind::sizeNotPositive, kind, index, name));
    if (shape == Shape::outside) out.push_back(pinProblem(CheckKind::outsideBackground, kind, index, name));
  };

  const auto& minis = input.miniMapPins;
  for (std::size_t i = 0; i < minis.size(); ++i) {
    const MiniMapPin& pin = *minis[i];
    const int index = static_cast<int>(i);
    if (pin.imagePath.empty()) out.push_back(pinProblem(CheckKind::miniMapImageNotSet, CheckPinKind::miniMap, index));
    Outline unused;
    addShapeProblem(shapeOf(pin, unused), CheckPinKind::miniMap, index, {});
  }

  // Shapes first, so that the overlap search runs once over all contents pins; the problems
  // are then written pin by pin.
  const auto& contents = input.contentsPins;
  const std::size_t n = contents.size();
  Outlines outlines(n);
  std::vector<Shape> shapes(n);
  std::vector<bool> usable(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + memory_ahead::kAhead < n) memory_ahead::prefetch(contents[i + memory_ahead::kAhead].get());
    Outline outline;
    shapes[i] = shapeOf(*contents[i], outline);
    usable[i] = shapes[i] == Shape::inside || shapes[i] == Shape::outside;
    if (usable[i]) outlines.set(i, outline);
  }
  const std::vector<int> overlapWith = earliestOverlaps(outlines, usable);

  // Names are looked up in place: the pins hold them for as long as this runs.
  FirstWithName firstWithName(contents);
  std::vector<std::uint64_t> nameHash(n);
  constexpr std::size_t kAhead = memory_ahead::kAhead;
  for (std::size_t i = 0; i < n; ++i) {
    // The pin's names lie apart from the pin: asked for once the pin itself is at hand.
    if (i + kAhead < n) memory_ahead::prefetch(contents[i + kAhead]->nameArr.begin());
    nameHash[i] = FirstWithName::hashOf(primaryName(*contents[i]));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) firstWithName.prefetch(nameHash[i + kAhead]);
    const ContentsPin& pin = *contents[i];
    const int index = static_cast<int>(i);
    const std::string& name = primaryName(pin);
    if (blank(name)) {
      out.push_back(pinProblem(CheckKind::nameEmpty, CheckPinKind::contents, index, name));
    } else {
      if (const int earlier = firstWithName.earlier(name, nameHash[i], index); earlier >= 0) {
        CheckProblem p = pinProblem(CheckKind::nameDuplicate, CheckPinKind::contents, index, name);
        p.otherIndex = earlier;
        p.otherName = name;
        out.push_back(std::move(p));
      }
    }
    addShapeProblem(shapes[i], CheckPinKind::contents, index, name);
    if (overlapWith[i] >= 0) {
      CheckProblem p = pinProblem(CheckKind::overlap, CheckPinKind::contents, index, name);
      p.otherIndex = overlapWith[i];
      p.otherName = primaryName(*contents[overlapWith[i]]);
      out.push_back(std::move(p));
    }
    if (pin.remainTime <= 0)
      out.push_back(pinProblem(CheckKind::remainTimeNotPositive, CheckPinKind::contents, index, name));
  }
  return out;
}

namespace {

// Calls f(path text, problem kind if missing, kind if unreadable, pin kind, index, name) for
// every image the document names, in document order.
template <typename F>
void forEachImage(const CheckInput& input, F&& f) {
  if (!input.background.image.empty())
    f(input.background.image, CheckKind::backgroundImageMissing, CheckKind::backgroundImageUnreadable,
      CheckPinKind::none, -1, std::string());
  for (std::size_t i = 0; i < input.miniMapPins.size(); ++i) {
    const MiniMapPin& pin = *input.miniMapPins[i];
    if (!pin.imagePath.empty())
      f(pin.imagePath, CheckKind::pinImageMissing, CheckKind::pinImageUnreadable, CheckPinKind::miniMap,
        static_cast<int>(i), std::string());
  }
  for (std::size_t i = 0; i < input.contentsPins.size(); ++i) {
    const ContentsPin& pin = *input.contentsPins[i];
    if (!pin.imagePath.empty())
      f(pin.imagePath, CheckKind::pinImageMissing, CheckKind::pinImageUnreadable, CheckPinKind::contents,
        static_cast<int>(i), primaryName(pin));
  }
}

}  // namespace

FileStates probeFiles(const CheckInput& input, const std::string& projectFilePath, ImageProbe& probe) {
  const std::string folder = projectFilePath.empty() ? std::string(".") : path_rules::folderPart(projectFilePath);
  // Many pins share a few image files: each path text is resolved once, each resolved path
  // probed once.
  FileStates byText;
  std::map<std::string, FileState> byResolved;
  forEachImage(input, [&](const std::string& path, auto&&...) {
    if (byText.count(path)) return;
    const std::string resolved = path_rules::join(folder, path);
    auto it = byResolved.find(resolved);
    if (it == byResolved.end()) it = byResolved.emplace(resolved, probe.probe(resolved)).first;
    byText.emplace(path, it->second);
  });
  return byText;
}

std::vector<CheckProblem> fileProblems(const CheckInput& input, const FileStates& states) {
  std::vector<CheckProblem> out;
  if (states.empty()) return out;
  forEachImage(input, [&](const std::string& path, CheckKind missing, CheckKind unreadable, CheckPinKind kind,
                          int index, const std::string& name) {
    const auto it = states.find(path);
    if (it == states.end() || it->second == FileState::ok) return;
    CheckProblem p = pinProblem(it->second == FileState::missing ? missing : unreadable, kind, index, name);
    p.path = path;
    out.push_back(std::move(p));
  });
  return out;
}

std::string backgroundImageFile(const Background& background, const std::string& projectFilePath) {
  if (background.image.empty()) return {};
  const std::string folder = projectFilePath.empty() ? std::string(".") : path_rules::folderPart(projectFilePath);
  return path_rules::join(folder, background.image);
}

std::vector<CheckProblem> backgroundSizeProblems(const Background& background, std::optional<ImageSize> imageSize) {
  if (!imageSize || (imageSize->width == background.width && imageSize->height == background.height)) return {};
  CheckProblem p = pinProblem(CheckKind::backgroundSizeMismatch, CheckPinKind::none, -1);
  p.path = background.image;
  p.detail = sizeText(background.width, background.height) + "; " + sizeText(imageSize->width, imageSize->height);
  return {p};
}

std::vector<CheckProblem> checkFiles(const CheckInput& input, const std::string& projectFilePath, ImageProbe& probe) {
  const FileStates states = probeFiles(input, projectFilePath, probe);
  std::vector<CheckProblem> out = fileProblems(input, states);
  const auto bg = states.find(input.background.image);
  if (bg != states.end() && bg->second == FileState::ok) {
    const std::vector<CheckProblem> size = backgroundSizeProblems(
        input.background, probe.imageSize(backgroundImageFile(input.background, projectFilePath)));
    out.insert(out.end(), size.begin(), size.end());
  }
  return out;
}

std::vector<CheckProblem> mergeProblems(std::vector<CheckProblem> documentProblems,
                                        const std::vector<CheckProblem>& fileProblems) {
  // Background first, then mini-map pins, then contents pins; by position; then by kind.
  auto rank = [](const CheckProblem& p) {
    const int group = p.pinKind == CheckPinKind::none ? 0 : p.pinKind == CheckPinKind::miniMap ? 1 : 2;
    return std::tuple(group, p.index, static_cast<int>(p.kind));
  };
  const auto before = [&](const CheckProblem& a, const CheckProblem& b) { return rank(a) < rank(b); };
  documentProblems.insert(documentProblems.end(), fileProblems.begin(), fileProblems.end());
  // The document's own problems come in this order already; with no file problems among them
  // (the usual case) the list of every pin's problems after an edit of thousands of pins is
  // not moved about again.
  if (!std::is_sorted(documentProblems.begin(), documentProblems.end(), before))
    std::stable_sort(documentProblems.begin(), documentProblems.end(), before);
  return documentProblems;
}

const char* checkKindName(CheckKind kind) {
  switch (kind) {
    case CheckKind::backgroundImageNotSet: return "background-image-not-set";
    case CheckKind::backgroundImageMissing: return "background-image-missing";
    case CheckKind::backgroundImageUnreadable: return "background-image-unreadable";
    case CheckKind::pinImageMissing: return "image-missing";
    case CheckKind::pinImageUnreadable: return "image-unreadable";
    case CheckKind::miniMapImageNotSet: return "image-not-set";
    case CheckKind::nameEmpty: return "name-empty";
    case CheckKind::nameDuplicate: return "name-duplicate";
    case CheckKind::outsideBackground: return "outside-background";
    case CheckKind::sizeNotPositive: return "size-not-positive";
    case CheckKind::overlap: return "overlap";
    case CheckKind::remainTimeNotPositive: return "remain-time-not-positive";
    case CheckKind::backgroundSize: return "background-size";
    case CheckKind::backgroundSizeMismatch: return "background-size-mismatch";
    case CheckKind::pinOnObstacle: return "pin-on-obstacle";
  }
  return "unknown";
}

namespace {

std::string contentsLabel(int index, const std::string& name) {
  std::string text = "콘텐츠 " + std::to_string(index + 1);
  if (!name.empty()) text += " '" + name + "'";
  return text;
}

}  // namespace

std::string checkSubjectText(const CheckProblem& problem) {
  switch (problem.pinKind) {
    case CheckPinKind::none: return "배경";
    case CheckPinKind::miniMap: return "미니맵 " + std::to_string(problem.index + 1);
    case CheckPinKind::contents: return contentsLabel(problem.index, problem.name);
  }
  return {};
}

std::string checkProblemText(const CheckProblem& problem) {
  switch (problem.kind) {
    case CheckKind::backgroundImageNotSet: return "배경 이미지가 지정되지 않았습니다.";
    case CheckKind::backgroundImageMissing: return "배경 이미지 파일이 없습니다. ('" + problem.path + "')";
    case CheckKind::backgroundImageUnreadable: return "배경 이미지 파일을 읽을 수 없습니다. ('" + problem.path + "')";
    case CheckKind::pinImageMissing: return "이미지 파일이 없습니다. ('" + problem.path + "')";
    case CheckKind::pinImageUnreadable: return "이미지 파일을 읽을 수 없습니다. ('" + problem.path + "')";
    case CheckKind::miniMapImageNotSet: return "이미지가 지정되지 않았습니다.";
    case CheckKind::nameEmpty: return "이름(name)이 비어 있습니다.";
    case CheckKind::nameDuplicate: return "이름이 중복됩니다. (" + contentsLabel(problem.otherIndex, {}) + ")";
    case CheckKind::outsideBackground: return "배경 밖에 있습니다.";
    case CheckKind::sizeNotPositive: return "너비 또는 높이가 0 이하입니다.";
    case CheckKind::overlap:
      return "다른 콘텐츠와 겹칩니다. (" + contentsLabel(problem.otherIndex, problem.otherName) + ")";
    case CheckKind::remainTimeNotPositive: return "활성화 시간이 0초 이하입니다.";
    case CheckKind::backgroundSize:
      return "배경의 너비나 높이가 지도로 쓸 수 없는 값입니다. (" + problem.detail + ", 1 이상 " +
             std::to_string(kMaxBackgroundSide) + " 이하)";
    case CheckKind::backgroundSizeMismatch: {
      const auto split = problem.detail.find("; ");
      const std::string typed = problem.detail.substr(0, split);
      const std::string image = split == std::string::npos ? std::string() : problem.detail.substr(split + 2);
      return "배경의 너비·높이(" + typed + ")가 이미지 크기(" + image +
             ")와 다릅니다. 미터 위치와 콘텐츠 내보내기의 y 값이 어긋납니다. ('" + problem.path + "')";
    }
    case CheckKind::pinOnObstacle: return "벽이나 미확인 영역 위에 있습니다 (" + std::to_string(problem.percent) + "%)";
  }
  return {};
}
