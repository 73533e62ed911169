#pragma once
// Routes in the window: drawing one on the map ("경로", R: a click adds a point, Enter or a
// double click ends it, Escape drops it), editing its points afterwards (drag to move, right
// click to delete, double click for a stop time), opening and saving the route file beside
// the project, importing a recorded trajectory, and the walk of the shown route over the
// contents pins, recomputed whenever the document or the route changes, with its playback
// (the playhead, the robot's position, the pins playing at it).
//
// Routes are never part of the project or its history: they live here and in their own file.

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/main_state.h"
#include "core/map_meta/map_meta.h"
#include "core/route/map_path.h"
#include "core/route/route.h"
#include "core/route/route_walk.h"

class MainCubit;
class MainWidget;
class ObjWidget;
class QTimer;
class QToolButton;
class RouteOverlay;
class RoutePreviewPanel;

class RouteTools : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kSaveTitle = "경로 저장";

  RouteTools(MainCubit& mainCubit, MainWidget& window);
  ~RouteTools() override;

  // ---- the routes ----
  const std::vector<route::Route>& routes() const { return routes_; }
  // The route shown on the map and walked; none when there is no route.
  const route::Route* current() const;
  int currentIndex() const { return current_; }
  void setCurrent(int index);
  // Replaces the shown route (a point moved, a speed typed): the walk follows.
  void replaceCurrent(route::Route route);
  // A drawn route's speed and a point's stop time, as the panel and the point's dialog set them.
  void setSpeed(double speed);
  void setStop(std::size_t point, double seconds);
  void askStop(std::size_t point);

  // ---- drawing ----
  bool drawing() const { return drawing_; }
  void setDrawing(bool on);
  // The points placed so far, in map pixels.
  const std::vector<Point>& draft() const { return draft_; }
  void addDraftPoint(Point mapPt);
  // Ends the drawing: the points become a new route, shown and walked. Fewer than two points
  // are no route: the drawing goes on and a toast says why.
  void finishDrawing();
  // Escape: drops the drawing. False when none was going on.
  bool cancelDrawing();

  // A route's points in map pixels and back, by the background's description when the route
  // is in metres. Nothing when a route in metres has no description to be placed by.
  std::optional<Point> toMap(const route::Route& route, Point pt) const;
  std::optional<Point> fromMap(const route::Route& route, Point mapPt) const;

  // ---- files ----
  // Asks where (the route file beside the project by default) and writes every route.
  void saveRoutes();
  // Asks for a route file or a recorded trajectory (TUM, CSV) and reads it; a file that
  // cannot be read, or a trajectory without a map description, is refused with the reason.
  void openRoutes();

  // ---- the walk ----
  // The shown route on the map and its walk; nothing when there is none (see walkProblem).
  const std::optional<route::MapPath>& mapPath() const { return mapPath_; }
  const std::optional<route::WalkReport>& report() const { return report_; }
  // Why the shown route cannot be walked ("" when it can or when there is no route).
  const std::string& walkProblem() const { return walkProblem_; }
  // Seconds the playback runs to: the route's end, or the end of content playing after it.
  double extent() const;

  // ---- playback ----
  double playhead() const { return playhead_; }
  void setPlayhead(double seconds);
  bool playing() const { return playing_; }
  void setPlaying(bool on);
  void togglePlaying() { setPlaying(!playing_); }
  // Where the robot is at the playhead, in map pixels; nothing without a walk.
  std::optional<Point> robotPosition() const;
  // The indices (in the contents pin list) of the pins whose content plays at the playhead.
  std::vector<std::size_t> playingPins() const;
  // The clock the playback reads, in seconds; tests hand in one they advance themselves.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // One frame of the playback: the playhead moves on by the time passed since the last one.
  void tick();

  // ---- the window's parts ----
  QToolButton* drawButton() const { return drawButton_; }
  QToolButton* previewButton() const { return previewButton_; }
  RoutePreviewPanel* panel() const { return panel_; }
  void showPanel();
  RouteOverlay* overlay() const { return overlay_; }

  // The contents pins the walk went over.
  const ContentsPinList* pins() const { return pins_.get(); }
  // Selects a contents pin (by its index in the list) and centres the map on it.
  void revealPin(std::size_t index);

 signals:
  void routesChanged();
  void walkChanged();
  void playheadChanged();

 private:
  ObjWidget* canvas() const;
  void onState(const MainState& state);
  void recompute();
  // Shows the route at `index` (just drawn, opened or chosen), from its start.
  void showNew(int index);
  void attachCanvas();
  std::optional<MapMeta> usableMeta() const;
  double mapHeight() const;
  void refreshCanvas();

  MainCubit& mainCubit_;
  MainWidget& window_;
  int subscription_ = 0;
  BackgroundPtr background_;
  std::shared_ptr<const ContentsPinList> pins_;

  std::vector<route::Route> routes_;
  int current_ = -1;
  bool drawing_ = false;
  std::vector<Point> draft_;
  int drawnCount_ = 0;

  std::optional<route::MapPath> mapPath_;
  std::optional<route::WalkReport> report_;
  std::string walkProblem_;

  double playhead_ = 0.0;
  bool playing_ = false;
  double lastTick_ = 0.0;
  std::function<double()> clock_;
  QTimer* timer_;

  QToolButton* drawButton_;
  QToolButton* previewButton_;
  RouteOverlay* overlay_;
  RoutePreviewPanel* panel_ = nullptr;
  QPointer<ObjWidget> attached_;  // the canvas the overlay is laid over
};
