#include "core/route/route_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text_number.h"

namespace route {

namespace {

// An entry of the robot into one pin, before the content rules are applied.
struct Visit {
  std::uint32_t pin;
  double enter;
  double leave;
  bool endsInside;
};

// The robot's time inside each pin, from the legs' crossings: pieces of consecutive legs that
// meet are one visit.
std::vector<Visit> visits(const MapPath& path, const PinIndex& index) {
  std::vector<Visit> out;
  const auto& samples = path.samples();
  if (samples.size() < 2) return out;
  // Rounding where a leg's end lies on an outline can leave the smallest of gaps between the
  // pieces of the legs on either side, or a piece of no length: neither is a way out or in.
  const double tolerance = 1e-9 * std::max(1.0, path.duration());

  struct Open {
    double enter = 0.0;
    double leave = 0.0;
    bool open = false;
  };
  std::vector<Open> open(index.pinCount());
  const auto close = [&](std::uint32_t pin, bool endsInside) {
    Open& o = open[pin];
    if (o.leave - o.enter > tolerance) out.push_back({pin, o.enter, o.leave, endsInside});
    o.open = false;
  };

  PinIndex::Query query(index);
  std::vector<PinIndex::Hit> hits;
  for (std::size_t k = 1; k < samples.size(); ++k) {
    const TimedPoint& a = samples[k - 1];
    const TimedPoint& b = samples[k];
    if (!(b.t > a.t)) continue;  // no time passes
    query.leg(a.pt, b.pt, hits);
    for (const PinIndex::Hit& hit : hits) {
      // The leg's own ends keep their exact times, so pieces of consecutive legs meet exactly.
      const double enter = hit.u0 <= 0.0 ? a.t : std::clamp(a.t + hit.u0 * (b.t - a.t), a.t, b.t);
      const double leave = hit.u1 >= 1.0 ? b.t : std::clamp(a.t + hit.u1 * (b.t - a.t), a.t, b.t);
      Open& o = open[hit.pin];
      if (o.open && enter <= o.leave + tolerance) {
        o.leave = std::max(o.leave, leave);
      } else {
        if (o.open) close(hit.pin, false);
        o = {enter, leave, true};
      }
    }
  }
  const double end = samples.back().t;
  for (std::uint32_t pin = 0; pin < open.size(); ++pin)
    if (open[pin].open) close(pin, open[pin].leave >= end);
  // Each pin's visits are in time order already; keep it while grouping by pin.
  std::stable_sort(out.begin(), out.end(), [](const Visit& x, const Visit& y) { return x.pin < y.pin; });
  return out;
}

// A content playing: the entry that fired it and its time.
struct Firing {
  std::size_t pinIndex;
  std::size_t entry;
  double start;
  double end;
};

// Fills the entries' playsWith from the contents' playing times: a sweep in start order with
// the contents still playing in a heap by end. Every content still playing when another starts
// overlaps it; lists stop at kMaxPlaysWith, so a sweep over contents that all overlap costs
// no more than that many per content.
void markOverlaps(std::vector<Firing>& firings, std::vector<PinReport>& pins) {
  std::sort(firings.begin(), firings.end(), [](const Firing& x, const Firing& y) { return x.start < y.start; });
  const auto entryOf = [&](std::size_t f) -> Entry& { return pins[firings[f].pinIndex].entries[firings[f].entry]; };
  const auto later = [&](std::size_t x, std::size_t y) { return firings[x].end > firings[y].end; };
  const auto add = [&](std::size_t to, std::size_t other) {
    Entry& e = entryOf(to);
    if (e.playsWith.size() < kMaxPlaysWith)
      e.playsWith.push_back(pins[firings[other].pinIndex].number);
    else
      e.playsWithCut = true;
  };
  std::vector<std::size_t> playing;  // heap, the content that ends first on top
  std::vector<std::size_t> open;     // playing contents whose lists still take more
  for (std::size_t f = 0; f < firings.size(); ++f) {
    const double start = firings[f].start;
    while (!playing.empty() && firings[playing.front()].end <= start) {
      std::pop_heap(playing.begin(), playing.end(), later);
      playing.pop_back();
    }
    for (std::size_t k = 0; k < playing.size() && k <= kMaxPlaysWith; ++k) add(f, playing[k]);
    std::erase_if(open, [&](std::size_t o) {
      if (firings[o].end <= start) return true;
      add(o, f);
      return entryOf(o).playsWithCut;
    });
    playing.push_back(f);
    std::push_heap(playing.begin(), playing.end(), later);
    if (!entryOf(f).playsWithCut) open.push_back(f);
  }
  for (PinReport& pin : pins)
    for (Entry& e : pin.entries) {
      std::sort(e.playsWith.begin(), e.playsWith.end());
      e.playsWith.erase(std::unique(e.playsWith.begin(), e.playsWith.end()), e.playsWith.end());
    }
}

}  // namespace

bool PinReport::shortStay() const {
  return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.shortStay; });
}

bool PinReport::reentry() const {
  return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return !e.fires; });
}

bool PinReport::overlap() const {
  return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return !e.playsWith.empty(); });
}

std::vector<std::size_t> PinReport::playsWith() const {
  std::vector<std::size_t> all;
  for (const Entry& e : entries) all.insert(all.end(), e.playsWith.begin(), e.playsWith.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

WalkReport::Counts WalkReport::counts() const {
  Counts c;
  for (const PinReport& pin : pins) {
    if (!pin.reached()) {
      ++c.notReached;
      continue;
    }
    ++c.reached;
    c.shortStay += pin.shortStay();
    c.overlap += pin.overlap();
    c.reentry += pin.reentry();
  }
  return c;
}

WalkReport walk(const MapPath& path, const ContentsPinList& pins, const PinIndex& index) {
  // An index over another list would name pins this list does not have.
  if (index.pinCount() != pins.size()) return walk(path, pins);
  WalkReport report;
  report.duration = path.duration();
  report.pins.resize(pins.size());
  for (std::size_t i = 0; i < pins.size(); ++i) {
    report.pins[i].number = i + 1;
    if (pins[i] && !pins[i]->nameArr.empty()) report.pins[i].name = pins[i]->nameArr.front();
  }

  std::vector<Firing> firings;
  for (const Visit& v : visits(path, index)) {
    PinReport& pin = report.pins[v.pin];
    const double remain = double(std::max<std::int64_t>(0, pins[v.pin]->remainTime));
    Entry e;
    e.enter = v.enter;
    e.leave = v.leave;
    e.endsInside = v.endsInside;
    // The content of the last firing, if any, still plays until then.
    const double playing =
        pin.entries.empty() ? -std::numeric_limits<double>::infinity() : pin.entries.back().playsUntil;
    if (v.enter < playing) {
      e.fires = false;
      e.playsUntil = playing;
    } else {
      e.playsUntil = v.enter + remain;
      if (e.playsUntil > e.enter) firings.push_back({v.pin, pin.entries.size(), e.enter, e.playsUntil});
    }
    e.shortStay = !e.endsInside && e.leave < e.playsUntil;
    pin.timeInside += e.leave - e.enter;
    pin.entries.push_back(std::move(e));
  }
  markOverlaps(firings, report.pins);
  return report;
}

WalkReport walk(const MapPath& path, const ContentsPinList& pins) { return walk(path, pins, PinIndex(pins)); }

std::string summaryLine(std::string_view routeName, const WalkReport& report) {
  const WalkReport::Counts c = report.counts();
  const auto count = [](std::string_view mark, std::size_t n) {
    return ", " + std::string(mark) + " " + std::to_string(n) + "개";
  };
  return "경로 '" + std::string(routeName) + "' " + formatFixed(report.duration, 1) + "초: 콘텐츠 " +
         std::to_string(report.pins.size()) + "개 중 " + std::to_string(c.reached) + "개 도달" +
         count(kShortStayText, c.shortStay) + count(kOverlapText, c.overlap) + count(kReentryText, c.reentry) +
         count(kNotReachedText, c.notReached);
}

std::vector<std::size_t> reachedByNone(const std::vector<const WalkReport*>& reports) {
  std::vector<std::size_t> out;
  if (reports.empty()) return out;
  const std::size_t n = reports.front()->pins.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool reached = std::any_of(reports.begin(), reports.end(),
                                     [&](const WalkReport* r) { return i < r->pins.size() && r->pins[i].reached(); });
    if (!reached) out.push_back(i + 1);
  }
  return out;
}

}  // namespace route
