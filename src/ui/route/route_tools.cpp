/*
 * Keeps the routes in memory, turns the shown one into a walk over the contents pins, and drives
 * its playback. States from the main cubit and scale changes from the map scale watcher both lead
 * to recompute. Recompute rebuilds the map path, the walk report and the reason a walk failed,
 * then emits walkChanged and playheadChanged and repaints the canvas. Drawing collects map-pixel
 * points in the draft until finishDrawing turns them into a new route. Opening and saving go
 * through the host's dialogs and file calls. Playback moves the playhead by a timer that reads a
 * replaceable clock, clamped to extent().
 */
#include "ui/route/route_tools.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <variant>

#include "core/file_size/written_size.h"
#include "core/host.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "core/route/route_file.h"
#include "core/route/trajectory.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/route/route_overlay.h"
#include "ui/route/route_preview_panel.h"
#include "ui/status_bar/map_scale_watcher.h"
#include "ui/status_bar/status_bar_widget.h"

namespace {

// A frame of the playback, in milliseconds.
constexpr int kFrameMs = 16;

// A trajectory or a route file: a route file is JSON (its name ends in ".json" or its text
// starts with "{").
bool isRouteFile(const std::string& path, const std::string& text) {
  // The name is compared case-insensitively: "Routes.JSON" counts as a route file whatever its
  // text.
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".json") == 0) return true;
  std::string_view body = text;
  // These three bytes are dropped from the start, so text that opens with them and then "{" is
  // still recognised.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  // Empty or all-blank text finds no character and is treated as a trajectory.
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && body[first] == '{';
}

}  // namespace

RouteTools::RouteTools(MainCubit& mainCubit, MainWidget& window)
    : QObject(&window), mainCubit_(mainCubit), window_(window), timer_(new QTimer(this)) {
  setObjectName("routeTools");
  // The elapsed timer is shared into the lambda so it lives as long as the clock; the clock gives
  // seconds since construction, e.g. 1.5e9 ns reads as 1.5.
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  clock_ = [elapsed] { return double(elapsed->nsecsElapsed()) / 1e9; };
  timer_->setInterval(kFrameMs);
  connect(timer_, &QTimer::timeout, this, &RouteTools::tick);

  // ---- the bottom bar: left of the counts ----
  StatusBarWidget* bar = window_.statusBar();
  drawButton_ = makeBarButton(
      bar, "routeDrawToggle", QStringLiteral("경로"),
      QStringLiteral("경로: 지도를 클릭해 점을 찍고 Enter나 더블클릭으로 끝냅니다 (R, Esc는 취소)"), true);
  previewButton_ =
      makeBarButton(bar, "routePreviewButton", QStringLiteral("주행 미리보기"),
                    QStringLiteral("주행 미리보기: 경로를 따라 재생되는 콘텐츠를 시간 막대로 봅니다"), false);
  // Inserting the preview button first and then the draw button at the same index leaves the order
  // draw, preview, counts. With no box layout they are not placed.
  if (auto* row = qobject_cast<QBoxLayout*>(bar->layout())) {
    const int at = row->indexOf(bar->countsLabel());
    row->insertWidget(at, previewButton_);
    row->insertWidget(at, drawButton_);
  }
  // setDrawing checks the button back with setChecked; when that toggles it, the re-entered call
  // finds drawing_ already equal and clears nothing.
  connect(drawButton_, &QToolButton::toggled, this, &RouteTools::setDrawing);
  connect(previewButton_, &QToolButton::clicked, this, &RouteTools::showPanel);

  overlay_ = new RouteOverlay(*this);
  // The watcher finds the scale and image height asynchronously, after the state, so its signal
  // triggers a recompute of its own.
  if (auto* watcher = window_.bottomBar()->findChild<MapScaleWatcher*>())
    connect(watcher, &MapScaleWatcher::scaleChanged, this, &RouteTools::recompute);
  subscription_ = mainCubit_.subscribe([this](const MainState& state) { onState(state); });
  // Run once at once so the overlay is attached and the walk computed for the state already
  // present.
  onState(mainCubit_.state());
}

RouteTools::~RouteTools() {
  // Unsubscribed first so no state arrives while the overlay is torn down.
  mainCubit_.unsubscribe(subscription_);
  // The window's widgets may be gone by now: only the canvas the overlay lies over is asked.
  if (attached_ && attached_->overlay() == overlay_) attached_->setOverlay(nullptr);
  delete overlay_;
}

ObjWidget* RouteTools::canvas() const {
  CenterWidget* center = window_.centerWidget();
  return center ? center->objWidget() : nullptr;
}

void RouteTools::attachCanvas() {
  ObjWidget* surface = canvas();
  // Runs on every state because the canvas may appear or be replaced later; a canvas already
  // attached is left alone.
  if (surface == nullptr || surface == attached_) return;
  attached_ = surface;
  surface->setOverlay(overlay_);
}

void RouteTools::refreshCanvas() {
  if (ObjWidget* surface = canvas()) surface->update();
}

void RouteTools::onState(const MainState& state) {
  attachCanvas();
  // Only the pins and the map change the walk; a selection or a pan does not.
  if (state.background == background_ && state.contentsPinList == pins_) return;
  background_ = state.background;
  pins_ = state.contentsPinList;
  recompute();
}

std::optional<MapMeta> RouteTools::usableMeta() const {
  auto* watcher = window_.bottomBar()->findChild<MapScaleWatcher*>();
  // No description, or one with an unusable scale, gives nothing; metre routes then cannot be
  // placed.
  if (watcher == nullptr || !watcher->found() || mapMetaScaleProblem(watcher->found()->meta)) return std::nullopt;
  return watcher->found()->meta;
}

double RouteTools::mapHeight() const {
  // Metres are counted from the image's own bottom row, as the status bar counts them.
  if (auto* watcher = window_.bottomBar()->findChild<MapScaleWatcher*>())
    if (const auto height = watcher->imageHeight()) return double(*height);
  // Without a header height the background's typed height is used, and 0 without a background.
  return background_ ? double(background_->height) : 0.0;
}

std::optional<Point> RouteTools::toMap(const route::Route& route, Point pt) const {
  // A route in map pixels needs no description and converts to itself.
  if (route.units == route::Units::mapPixels) return pt;
  const auto meta = usableMeta();
  if (!meta) return std::nullopt;
  return metresToMapPoint(*meta, pt, mapHeight());
}

std::optional<Point> RouteTools::fromMap(const route::Route& route, Point mapPt) const {
  if (route.units == route::Units::mapPixels) return mapPt;
  const auto meta = usableMeta();
  if (!meta) return std::nullopt;
  return mapPointToMetres(*meta, mapPt, mapHeight());
}

// ---- the routes ---------------------------------------------------------------------------

const route::Route* RouteTools::current() const {
  if (current_ < 0 || current_ >= int(routes_.size())) return nullptr;
  return &routes_[std::size_t(current_)];
}

void RouteTools::setCurrent(int index) {
  // Choosing the route already shown is ignored, so its playhead is not reset.
  if (index < 0 || index >= int(routes_.size()) || index == current_) return;
  showNew(index);
}

void RouteTools::replaceCurrent(route::Route route) {
  if (current_ < 0) return;
  routes_[std::size_t(current_)] = std::move(route);
  // routesChanged goes out before the walk is recomputed, so walkChanged listeners see the routes
  // updated.
  emit routesChanged();
  recompute();
}

void RouteTools::setSpeed(double speed) {
  const route::Route* shown = current();
  // Only drawn paths carry a speed; the negated test also refuses NaN, zero and negatives.
  if (shown == nullptr || !std::holds_alternative<route::DrawnPath>(shown->path) || !(speed > 0.0)) return;
  route::Route next = *shown;
  std::get<route::DrawnPath>(next.path).speed = speed;
  replaceCurrent(std::move(next));
}

void RouteTools::setStop(std::size_t point, double seconds) {
  const route::Route* shown = current();
  // Negative and NaN stop times are refused; zero means no stop.
  if (shown == nullptr || !std::holds_alternative<route::DrawnPath>(shown->path) || !(seconds >= 0.0)) return;
  route::Route next = *shown;
  auto& points = std::get<route::DrawnPath>(next.path).points;
  if (point >= points.size()) return;
  points[point].stopSeconds = seconds;
  replaceCurrent(std::move(next));
}

void RouteTools::askStop(std::size_t point) {
  const route::Route* shown = current();
  if (shown == nullptr || !std::holds_alternative<route::DrawnPath>(shown->path)) return;
  const auto& points = std::get<route::DrawnPath>(shown->path).points;
  if (point >= points.size()) return;
  bool ok = false;
  // Allows 0 to 86400 seconds with one decimal, opening on the current stop; the label counts from
  // 1, so point 0 shows as 1.
  const double seconds =
      QInputDialog::getDouble(navigator_key::isBound() ? navigator_key::window() : nullptr, QStringLiteral("멈춤 시간"),
                              QStringLiteral("점 %1에서 멈추는 시간 (초, 0이면 멈추지 않음)").arg(point + 1),
                              points[point].stopSeconds, 0.0, 86400.0, 1, &ok);
  // Cancelling leaves the stop as it was.
  if (ok) setStop(point, seconds);
}

// ---- drawing --------------------------------------------------------------------------------

void RouteTools::setDrawing(bool on) {
  // Drawing needs an open project; a request to start without one becomes off.
  if (on && mainCubit_.filePath().empty()) on = false;
  // The draft is cleared only when the mode changes, so repeating the same call keeps the points.
  if (drawing_ != on) {
    drawing_ = on;
    draft_.clear();
  }
  drawButton_->setChecked(on);
  refreshCanvas();
}

void RouteTools::addDraftPoint(Point mapPt) {
  if (!drawing_) return;
  draft_.push_back(mapPt);
  refreshCanvas();
}

void RouteTools::finishDrawing() {
  if (!drawing_) return;
  // Drawing stays on and the draft is kept.
  if (draft_.size() < 2) {
    if (Host* host = mainCubit_.host()) host->showToast("경로에는 점이 두 개 이상 있어야 합니다.");
    return;
  }
  route::Route made;
  // Metres whenever a usable description exists, which is also what lets fromMap below return a
  // point; otherwise map pixels.
  made.units = usableMeta() ? route::Units::metres : route::Units::mapPixels;
  // The counter rises only when a route is made: "경로 1", then "경로 2".
  made.name = "경로 " + std::to_string(++drawnCount_);
  route::DrawnPath path;
  for (const Point& p : draft_) path.points.push_back({*fromMap(made, p), 0.0});
  made.path = std::move(path);
  routes_.push_back(std::move(made));
  // showNew also ends the drawing, which clears the draft.
  showNew(int(routes_.size()) - 1);
}

// Drawing and playback are stopped and the playhead reset before recompute, whose clamp then keeps
// it at 0.
void RouteTools::showNew(int index) {
  current_ = index;
  setDrawing(false);
  setPlaying(false);
  playhead_ = 0.0;
  emit routesChanged();
  recompute();
}

bool RouteTools::cancelDrawing() {
  // Tells the caller whether Escape was used up here.
  if (!drawing_) return false;
  setDrawing(false);
  return true;
}

// ---- files ------------------------------------------------------------------------------------

void RouteTools::saveRoutes() {
  Host* host = mainCubit_.host();
  if (host == nullptr || mainCubit_.filePath().empty()) return;
  if (routes_.empty()) {
    host->showErrorDlg("저장할 경로가 없습니다.");
    return;
  }
  // Every route is checked before the dialog opens; the first problem is shown and nothing is
  // written.
  for (const route::Route& r : routes_)
    if (const auto problem = route::routeProblem(r)) {
      host->showErrorDlg(*problem);
      return;
    }
  const std::string beside = route::routeFilePathFor(mainCubit_.filePath());
  const std::optional<std::string> path =
      host->showSaveFileDlg(kSaveTitle, {"json"}, path_rules::fileName(beside), beside);
  if (!path || path->empty()) return;
  // Writing the routes over the open project file is refused.
  if (host->isSameFile(*path, mainCubit_.filePath())) {
    host->showErrorDlg(*path + ": 열린 프로젝트 파일에는 경로를 쓸 수 없습니다.");
    return;
  }
  const std::string text = route::routeFileText(routes_);
  // The size limit is checked on the finished text before the write.
  if (const auto tooLarge = written_size::refusal(*path, text.size(), mainCubit_.maxWrittenBytes())) {
    host->showErrorDlg(*tooLarge);
    return;
  }
  if (const auto error = host->writeFile(*path, text)) {
    host->showErrorDlg(*error);
    return;
  }
  host->showToast("경로 " + std::to_string(routes_.size()) + "개를 저장했습니다.");
}

void RouteTools::openRoutes() {
  Host* host = mainCubit_.host();
  if (host == nullptr || mainCubit_.filePath().empty()) return;
  const std::optional<std::string> path =
      host->showOpenFileDlg({"json", "tum", "txt", "csv"}, route::routeFilePathFor(mainCubit_.filePath()));
  if (!path || path->empty()) return;
  const ReadResult file = host->readFile(*path);
  if (!file.ok) {
    host->showErrorDlg(file.error);
    return;
  }
  std::vector<route::Route> read;
  if (isRouteFile(*path, file.data)) {
    auto result = route::readRouteFile(file.data);
    if (const auto* reason = std::get_if<std::string>(&result)) {
      host->showErrorDlg(*path + ": " + *reason);
      return;
    }
    read = std::move(std::get<std::vector<route::Route>>(result));
    // An empty route file is refused and the routes already there stay.
    if (read.empty()) {
      host->showErrorDlg(*path + ": 경로가 하나도 없습니다.");
      return;
    }
    routes_ = std::move(read);
    showNew(0);
  } else {
    auto result = route::importTrajectory(file.data, *path, usableMeta());
    if (const auto* reason = std::get_if<std::string>(&result)) {
      host->showErrorDlg(*path + ": " + *reason);
      return;
    }
    // A recorded route joins the routes already there.
    routes_.push_back(std::move(std::get<route::Route>(result)));
    showNew(int(routes_.size()) - 1);
  }
  // showNew set current_ in both branches, so current() is not null here.
  host->showToast(route::routeLabel(*current()) + "불러왔습니다.");
}

// ---- the walk -------------------------------------------------------------------------------

void RouteTools::recompute() {
  // Cleared first, so with no route or no pin list the path, report and problem all end empty.
  mapPath_.reset();
  report_.reset();
  walkProblem_.clear();
  const route::Route* shown = current();
  if (shown != nullptr && pins_) {
    // The route's own problem is checked before placing; placing can fail too, e.g. a metre route
    // without a usable description.
    if (const auto problem = route::routeProblem(*shown)) {
      walkProblem_ = *problem;
    } else {
      auto placed = route::placeOnMap(*shown, usableMeta(), mapHeight());
      if (auto* reason = std::get_if<std::string>(&placed)) {
        walkProblem_ = *reason;
      } else {
        mapPath_ = std::move(std::get<route::MapPath>(placed));
        report_ = route::walk(*mapPath_, *pins_);
      }
    }
  }
  // Without a report playback stops, extent() is 0 and the playhead clamps to 0.
  if (!report_) setPlaying(false);
  // A playhead past a shorter new walk is pulled back: 50 s against an extent of 40 s becomes 40.
  playhead_ = std::clamp(playhead_, 0.0, extent());
  emit walkChanged();
  emit playheadChanged();
  refreshCanvas();
}

double RouteTools::extent() const {
  if (!report_) return 0.0;
  // The latest of the duration and each entry's playsUntil: duration 30 with an entry playing
  // until 42 gives 42.
  double end = report_->duration;
  for (const route::PinReport& pin : report_->pins)
    for (const route::Entry& e : pin.entries) end = std::max(end, e.playsUntil);
  return end;
}

// ---- playback --------------------------------------------------------------------------------

void RouteTools::setPlayhead(double seconds) {
  playhead_ = std::clamp(seconds, 0.0, extent());
  emit playheadChanged();
  refreshCanvas();
}

void RouteTools::setPlaying(bool on) {
  // Playback cannot start without a walk.
  if (on && !report_) on = false;
  if (on == playing_) return;
  playing_ = on;
  if (on) {
    // Played to the end: again from the start.
    if (playhead_ >= extent()) playhead_ = 0.0;
    // The reference is taken now, so time spent paused is not added on the first tick.
    lastTick_ = clock_();
    timer_->start();
  } else {
    timer_->stop();
  }
  emit playheadChanged();
}

void RouteTools::tick() {
  if (!playing_) return;
  const double now = clock_();
  // Moves by wall time, not frames: at 2.0 s, last tick 10.000 and now 10.016, it becomes 2.016. A
  // clock going back adds nothing.
  const double next = playhead_ + std::max(0.0, now - lastTick_);
  lastTick_ = now;
  playhead_ = std::min(next, extent());
  // Reaching the extent stops the timer; the next setPlaying(true) starts again from 0.
  if (playhead_ >= extent()) {
    playing_ = false;
    timer_->stop();
  }
  emit playheadChanged();
  refreshCanvas();
}

std::optional<Point> RouteTools::robotPosition() const {
  if (!mapPath_ || mapPath_->samples().empty()) return std::nullopt;
  return mapPath_->positionAt(playhead_);
}

std::vector<std::size_t> RouteTools::playingPins() const {
  std::vector<std::size_t> out;
  if (!report_) return out;
  // A pin is listed once even if several entries match; only firing entries count, over the
  // half-open span from enter to playsUntil.
  for (std::size_t i = 0; i < report_->pins.size(); ++i)
    for (const route::Entry& e : report_->pins[i].entries)
      if (e.fires && e.enter <= playhead_ && playhead_ < e.playsUntil) {
        out.push_back(i);
        break;
      }
  return out;
}

// ---- the window's parts -----------------------------------------------------------------

void RouteTools::showPanel() {
  // Created on first use, parented to the window, then reused.
  if (panel_ == nullptr) panel_ = new RoutePreviewPanel(*this, &window_);
  panel_->show();
  panel_->raise();
}

void RouteTools::revealPin(std::size_t index) {
  // The index refers to the main cubit's current pin list; one out of range does nothing.
  const auto& pins = *mainCubit_.state().contentsPinList;
  if (index >= pins.size()) return;
  const PinPtr pin = pins[index];
  // The view change rides along with the selection's snapshot, as a pan does.
  mainCubit_.updateMapOrgPt(pin->bound.center());
  mainCubit_.setSelPin(pin);
}
