#pragma once
// The map canvas surface: paints every frame with a fresh ObjPainter and turns Qt's mouse and
// wheel events into PointerEvents for the map navigator and the pin manipulator, which it owns
// for as long as it lives.

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>

#include "canvas/canvas_layer.h"
#include "canvas/center_resource.h"
#include "canvas/gesture.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/placement/placement_aids.h"
#include "canvas/pointer_event.h"
#include "core/main_cubit.h"
#include "core/main_state.h"
#include "core/pin.h"
#include "core/pin_lookup.h"

class QMouseEvent;
class QPainter;
class QWheelEvent;

// Something laid over the map that the surface asks first about every mouse press, move,
// release and double click, and paints last (the route being drawn, the robot's marker).
class CanvasOverlay {
 public:
  virtual ~CanvasOverlay() = default;
  // True when the overlay took the event: the map and the pins see nothing of it.
  virtual bool mouseEvent(const QMouseEvent& event, const Maper& maper) = 0;
  virtual void paint(QPainter& painter, const Maper& maper) = 0;
};

class ObjWidget : public QWidget {
  Q_OBJECT
 public:
  // What the center panel hands over at each of its refreshes.
  struct Inputs {
    BackgroundPtr background;
    int buildCount = 0;
    ObjList objList;
    std::shared_ptr<const PinList> selPinList;   // the snapshot's selection
    std::shared_ptr<const PinLookup> foundPins;  // lit by the find bar; null for none
    bool showBackground = true;
    bool showGrid = false;
  };

  // The resource and the mapper belong to the center panel and outlive this widget.
  ObjWidget(MainCubit& mainCubit, CenterResource& centerResource, Maper& maper, QWidget* parent = nullptr);

  // Takes the panel's new inputs and rebuilds. While an event is being handled, the handler
  // keeps the set it started with (values: nothing in it changes) and the surface rebuilds
  // from the new one when the handler is done.
  void build(Inputs inputs);

  // Escape: drops a band, edit or pan in progress without committing it (see dropGesture)
  // and puts the measuring tape away. False when there was nothing to cancel.
  bool cancelGesture();
  // Drops a band, move, resize, rotation, pan or tape drag in progress without committing
  // it: the previews go, the cursor and hover are renewed where the pointer is, and the
  // release that follows does nothing. The measuring mode stays. False when none was in
  // progress.
  //
  // The surface does this by itself whenever the gesture could only end stale: a snapshot
  // that it did not cause changes the pins, the background or the selection (a key, the
  // palette, a dialog's command ran while the button was held), a modal window blocks its
  // window (the release will go there), or the pointer moves or presses again with the
  // release never seen.
  bool dropGesture();

  // The overlay asked first and painted last; null for none. Not owned.
  void setOverlay(CanvasOverlay* overlay);
  CanvasOverlay* overlay() const { return overlay_; }

  const Inputs& inputs() const { return *inputs_; }
  int lastBuildCount() const { return lastBuildCount_; }
  const ObjManipulator& objManipulator() const { return objManipulator_; }
  // True from the press that starts a band, move, resize, rotate, pan or tape drag until its
  // release.
  bool gestureInProgress() const { return ::gestureInProgress(gesture_); }
  const Gesture& gesture() const { return gesture_; }
  const MaperNavigator& maperNavigator() const { return maperNavigator_; }
  // Snapping, guides and the measuring tape of this surface.
  PlacementAids& placementAids() { return placementAids_; }

  // Qt's events as the canvas code sees them. A wheel event that carries no turn at all (the
  // begin and end markers of a touchpad gesture) is no scroll step: nullopt.
  static PointerEvent toPointerEvent(const QMouseEvent& event);
  static std::optional<PointerEvent> toPointerEvent(const QWheelEvent& event);
  static int toButtonBits(Qt::MouseButtons buttons);

 signals:
  // The map point under the pointer after each move over the surface and each wheel step;
  // nullopt when the pointer leaves. Listeners (the status bar) repaint nothing here.
  void pointerMapPointChanged(std::optional<Point> mapPt);
  // Escape put the measuring tape away (the bottom bar's button goes off).
  void measuringEnded();

 protected:
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _onPointerDown(const PointerEvent& event);
  void _onPointerMove(const PointerEvent& event);
  void _onPointerUp(const PointerEvent& event);
  void _onPointerHover(const PointerEvent& event);
  void _onPointerSignal(const PointerEvent& event, MainCubit& mainCubit);

  // Hands the event to the overlay; true when it took it (then it is accepted and repainted).
  bool overlayTakes(QMouseEvent* event);
  // Runs one handler as one state change of the surface, then rebuilds.
  template <typename F>
  void dispatch(F&& handler);
  void rebuild();
  const PinList& selPinList() const;
  // The document and selection a gesture started on, and whether they are still what
  // MainCubit holds.
  void takeGestureBase();
  bool gestureBaseChanged() const;

  MainCubit& mainCubit_;
  CenterResource& centerResource_;
  Maper& maper_;

  std::shared_ptr<const Inputs> inputs_ = std::make_shared<const Inputs>();
  int dispatching_ = 0;

  int lastBuildCount_ = 0;
  // The one gesture in progress; the three below move it on, a drop is one assignment.
  Gesture gesture_;
  MaperNavigator maperNavigator_{gesture_};
  ObjManipulator objManipulator_{gesture_};
  PlacementAids placementAids_{gesture_};
  QCursor cursor_{Qt::ArrowCursor};
  QPointF lastPointer_;  // where the last mouse event found the pointer
  struct GestureBase {
    Document document;
    std::shared_ptr<const PinList> selection;
  };
  std::optional<GestureBase> gestureBase_;
  // The still part of the last frame: a hover or a preview repaints only what lies over it.
  CanvasLayer layer_;
  CanvasOverlay* overlay_ = nullptr;
};
