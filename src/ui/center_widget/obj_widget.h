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
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/placement/placement_aids.h"
#include "canvas/pointer_event.h"
#include "core/main_cubit.h"
#include "core/main_state.h"
#include "core/pin.h"

class QMouseEvent;
class QWheelEvent;

class ObjWidget : public QWidget {
  Q_OBJECT
 public:
  // What the center panel hands over at each of its refreshes.
  struct Inputs {
    BackgroundPtr background;
    int buildCount = 0;
    ObjList objList;
    std::shared_ptr<PinList> selPinList;  // the live selection list of MainCubit
    bool showBackground = true;
    bool showGrid = false;
  };

  // The resource and the mapper belong to the center panel and outlive this widget.
  ObjWidget(MainCubit& mainCubit, CenterResource& centerResource, Maper& maper, QWidget* parent = nullptr);

  // Takes the panel's new inputs and rebuilds. While an event is being handled, the inputs
  // wait until the handler has finished, so a handler works on one consistent set.
  void build(Inputs inputs);

  // Drops a band, edit or pan in progress without committing it (Escape): the previews go and
  // the cursor and hover are renewed where the pointer is. False when none was in progress.
  bool cancelGesture();

  const Inputs& inputs() const { return inputs_; }
  int lastBuildCount() const { return lastBuildCount_; }
  const ObjManipulator& objManipulator() const { return objManipulator_; }
  // True from the press that starts a band, move, resize, rotate or pan until its release.
  bool gestureInProgress() const;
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
  void wheelEvent(QWheelEvent* event) override;

 private:
  void _onPointerDown(const PointerEvent& event);
  void _onPointerMove(const PointerEvent& event);
  void _onPointerUp(const PointerEvent& event);
  void _onPointerHover(const PointerEvent& event);
  void _onPointerSignal(const PointerEvent& event, MainCubit& mainCubit);

  // Runs one handler as one state change of the surface, then rebuilds.
  template <typename F>
  void dispatch(F&& handler);
  void rebuild();
  const PinList& selPinList() const;

  MainCubit& mainCubit_;
  CenterResource& centerResource_;
  Maper& maper_;

  Inputs inputs_;
  std::optional<Inputs> pendingInputs_;
  int dispatching_ = 0;

  int lastBuildCount_ = 0;
  MaperNavigator maperNavigator_;
  ObjManipulator objManipulator_;
  PlacementAids placementAids_;
  QCursor cursor_{Qt::ArrowCursor};
  QPointF lastPointer_;  // where the last mouse event found the pointer
  // The still part of the last frame: a hover or a preview repaints only what lies over it.
  CanvasLayer layer_;
};
