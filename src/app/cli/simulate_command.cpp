/*
 * Reads a route input, walks each route over the contents pins, and turns the walks into Korean
 * text or one stacked timeline image. readRouteInput chooses between a route file and a recorded
 * trajectory. walkRoutes places each route on the map and keeps one WalkReport per route, with the
 * route's name at the same index. simulationText, hasProblems and timelineImage all read that
 * Simulation and rely on names[i] and reports[i] staying paired. When walkRoutes fails it sets
 * only the error, so these later steps see no reports.
 */
#include "app/cli/simulate_command.h"

#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <variant>

#include "canvas/route/timeline_picture.h"
#include "core/route/map_path.h"
#include "core/route/route_file.h"
#include "core/route/trajectory.h"
#include "core/text_number.h"

namespace cli {

namespace {

// The time axis of a picture for a file, in pixels.
constexpr double kPictureAxisWidth = 1200.0;

// Lowers only the characters of `text`, so `end` must be written in lower case: "route.JSON"
// matches ".json", but an `end` of ".Json" would match nothing.
bool endsWithNoCase(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - std::ptrdiff_t(end.size()),
                    [](char a, char b) { return a == char(std::tolower(static_cast<unsigned char>(b))); });
}

// A leading three-byte mark and leading blanks are skipped before the test for '{'; an empty or
// all-blank text is not taken as JSON and goes to the trajectory reader.
bool looksLikeJson(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{';
}

std::string seconds(double t) { return formatFixed(t, 3) + "초"; }

// "콘텐츠 3 '안내'", or "콘텐츠 3" for a pin without a name.
std::string pinText(std::size_t number, const std::string& name) {
  std::string out = "콘텐츠 " + std::to_string(number);
  if (!name.empty()) out += " '" + name + "'";
  return out;
}

// Pin numbers count from 1 and index report.pins from 0, so pin 3 takes its name from pins[2].
std::string pinListText(const std::vector<std::size_t>& numbers, const route::WalkReport& report) {
  std::string out;
  for (std::size_t n : numbers) {
    if (!out.empty()) out += ", ";
    out += pinText(n, report.pins[n - 1].name);
  }
  return out;
}

// An entry still inside the pin at the route's end shows that end as its leave time. Marks follow
// after ": " and are joined by ", ", for example ": short stay, overlap (콘텐츠 2, 5 …)" when the
// list of overlapping pins was cut.
std::string entryLine(const route::PinReport& pin, const route::Entry& e) {
  std::string line = pinText(pin.number, pin.name) + ": 들어감 " + seconds(e.enter) + ", ";
  line += e.endsInside ? "경로 끝 " + seconds(e.leave) + "까지 안에 있음" : "나옴 " + seconds(e.leave);
  line += ", 재생 끝 " + seconds(e.playsUntil);
  std::vector<std::string> marks;
  if (e.shortStay) marks.emplace_back(route::kShortStayText);
  if (!e.fires) marks.emplace_back(route::kReentryText);
  if (!e.playsWith.empty()) {
    std::string with;
    for (std::size_t n : e.playsWith) with += (with.empty() ? "" : ", ") + std::to_string(n);
    if (e.playsWithCut) with += " …";
    marks.push_back(std::string(route::kOverlapText) + " (콘텐츠 " + with + ")");
  }
  for (std::size_t i = 0; i < marks.size(); ++i) line += (i == 0 ? ": " : ", ") + marks[i];
  return line + "\n";
}

// The pointers point into simulation.reports and stay valid only while that vector is left
// unchanged.
std::vector<const route::WalkReport*> reportPointers(const Simulation& simulation) {
  std::vector<const route::WalkReport*> out;
  for (const route::WalkReport& r : simulation.reports) out.push_back(&r);
  return out;
}

}  // namespace

RouteInput readRouteInput(std::string_view text, const std::string& path, const std::optional<MapMeta>& meta) {
  RouteInput input;
  // The name test comes first, so a file named ".json" is read as a route file even when its text
  // does not start with '{'. Either way, a failed read leaves routes empty and sets error.
  if (endsWithNoCase(path, ".json") || looksLikeJson(text)) {
    input.kind = "경로 파일";
    auto read = route::readRouteFile(text);
    if (auto* error = std::get_if<std::string>(&read))
      input.error = std::move(*error);
    else
      input.routes = std::get<std::vector<route::Route>>(std::move(read));
    return input;
  }
  // Every format other than CSV is labelled as TUM.
  input.kind = route::trajectoryFormatOf(path) == route::TrajectoryFormat::csv ? "CSV 궤적" : "TUM 궤적";
  auto imported = route::importTrajectory(text, path, meta);
  if (auto* error = std::get_if<std::string>(&imported))
    input.error = std::move(*error);
  else
    input.routes.push_back(std::get<route::Route>(std::move(imported)));
  return input;
}

Simulation walkRoutes(const std::vector<route::Route>& routes, const ContentsPinList& pins,
                      const std::optional<MapMeta>& meta, double heightPx, std::optional<double> speed) {
  Simulation simulation;
  const route::PinIndex index(pins);
  // Each route is taken by value, so the speed override changes only this copy and never the
  // caller's routes.
  for (route::Route r : routes) {
    if (speed) {
      if (auto* drawn = std::get_if<route::DrawnPath>(&r.path)) {
        if (r.units == route::Units::metres) {
          drawn->speed = *speed;
        } else if (meta && !mapMetaScaleProblem(*meta)) {
          // Metres a second divided by metres a pixel gives pixels a second: 0.5 m/s on a map of
          // 0.05 m a pixel gives 10 px/s.
          drawn->speed = *speed / meta->resolution;  // metres a second in map pixels a second
        } else {
          // The first route that cannot take the speed ends the whole walk, dropping the reports
          // and warnings gathered so far.
          return Simulation{
              {},
              {},
              {},
              route::routeLabel(r) +
                  "--speed는 초당 미터입니다. 지도 픽셀로 그린 경로에는 지도 설명(.yaml)이 있어야 쓸 수 있습니다."};
        }
      } else {
        // A recorded route keeps its own timing; it is still walked, and only a warning is added.
        simulation.warnings.push_back("--speed does not change the recorded route '" + r.name + "'");
      }
    }
    auto placed = route::placeOnMap(r, meta, heightPx);
    if (auto* error = std::get_if<std::string>(&placed)) return Simulation{{}, {}, {}, std::move(*error)};
    simulation.names.push_back(r.name);
    simulation.reports.push_back(route::walk(std::get<route::MapPath>(placed), pins, index));
  }
  return simulation;
}

// Each route's entries are gathered from every pin and then stable-sorted by entry time, so pins
// entered at the same time keep their pin order. Routes are separated by a blank line.
std::string simulationText(const Simulation& simulation) {
  std::string out;
  for (std::size_t i = 0; i < simulation.reports.size(); ++i) {
    const route::WalkReport& report = simulation.reports[i];
    // Every entry, in the order the robot made them (pins entered at once by number).
    struct Line {
      double enter;
      std::size_t pin;
      std::size_t entry;
    };
    std::vector<Line> lines;
    for (std::size_t p = 0; p < report.pins.size(); ++p)
      for (std::size_t e = 0; e < report.pins[p].entries.size(); ++e)
        lines.push_back({report.pins[p].entries[e].enter, p, e});
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.enter < b.enter; });

    if (i > 0) out += "\n";
    for (const Line& l : lines) out += entryLine(report.pins[l.pin], report.pins[l.pin].entries[l.entry]);
    out += route::summaryLine(simulation.names[i], report) + "\n";
    std::vector<std::size_t> notReached;
    for (const route::PinReport& pin : report.pins)
      if (!pin.reached()) notReached.push_back(pin.number);
    if (!notReached.empty()) out += std::string(route::kNotReachedText) + ": " + pinListText(notReached, report) + "\n";
  }
  // This line appears only with several routes. It names the pins from the first report, which
  // works because every route was walked over the same pin list.
  if (simulation.reports.size() > 1) {
    const std::vector<std::size_t> none = route::reachedByNone(reportPointers(simulation));
    out += "\n어느 경로로도 " + std::string(route::kNotReachedText) + ": " +
           (none.empty() ? std::string("없음") : pinListText(none, simulation.reports.front())) + "\n";
  }
  return out;
}

// Any mark in any walk is enough to answer true. Without marks, the answer is true only when some
// pin was reached by no walk at all.
bool hasProblems(const Simulation& simulation) {
  for (const route::WalkReport& report : simulation.reports) {
    const route::WalkReport::Counts c = report.counts();
    if (c.shortStay + c.overlap + c.reentry > 0) return true;
  }
  return !route::reachedByNone(reportPointers(simulation)).empty();
}

QImage timelineImage(const Simulation& simulation, const QFont& font) {
  std::vector<QImage> parts;
  int width = 0;
  // The height is summed in 64 bits so that many tall parts cannot overflow an int before the 1 <<
  // 20 (1,048,576 px) limit is checked.
  qint64 height = 0;
  for (std::size_t i = 0; i < simulation.reports.size(); ++i) {
    const TimelinePicture picture(
        simulation.reports[i], font,
        QString::fromStdString(route::summaryLine(simulation.names[i], simulation.reports[i])));
    QImage part = picture.image(picture.fitZoom(kPictureAxisWidth));
    // If one part cannot be made, there is no picture at all.
    if (part.isNull()) return {};
    width = std::max(width, part.width());
    height += part.height();
    parts.push_back(std::move(part));
  }
  if (parts.empty()) return {};
  // A single part is returned as it is, without being copied onto a white image.
  if (parts.size() == 1) return parts.front();
  if (height > (1 << 20)) return {};
  // Parts narrower than the widest are drawn at the left, and the rest of their rows stays white
  // from the fill.
  QImage whole(width, int(height), QImage::Format_RGB32);
  if (whole.isNull()) return {};
  whole.fill(Qt::white);
  QPainter p(&whole);
  int y = 0;
  for (const QImage& part : parts) {
    p.drawImage(0, y, part);
    y += part.height();
  }
  p.end();
  return whole;
}

}  // namespace cli
