#include "ui/center_widget/obj_widget.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "canvas/obj_painter.h"

namespace {

// The canvas is light so that the black ruler labels and outlines read on it.
const QColor kCanvasColor(255, 255, 255);

const PinList& emptyPinList() {
  static const PinList empty;
  return empty;
}

}  // namespace

ObjWidget::ObjWidget(MainCubit& mainCubit, CenterResource& centerResource, Maper& maper, QWidget* parent)
    : QWidget(parent), mainCubit_(mainCubit), centerResource_(centerResource), maper_(maper) {
  // Hover feedback needs moves with no button held.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(cursor_);
  objManipulator_.aids = &placementAids_;
  objManipulator_.dragDistance = QApplication::startDragDistance();
  // A decoded image must show up without waiting for the next mouse move, so that a freshly
  // opened map appears by itself.
  connect(&centerResource_, &CenterResource::imageLoaded, this, [this] { update(); });
}

void ObjWidget::build(Inputs inputs) {
  inputs_ = std::make_shared<const Inputs>(std::move(inputs));
  // A snapshot the running handler caused: the surface rebuilds once the handler is done.
  if (dispatching_ > 0) return;
  // Not from a handler of this surface, so something else changed the state: if it changed
  // what a gesture in progress works on, its release would write a stale edit over the new
  // document (or select from pins that are gone). The command wins; the gesture goes.
  if (gestureInProgress() && gestureBaseChanged() && dropGesture()) return;
  rebuild();
}

void ObjWidget::takeGestureBase() { gestureBase_ = GestureBase{mainCubit_.document(), mainCubit_.state().selPinList}; }

bool ObjWidget::gestureBaseChanged() const {
  // Values: the same lists (or lists of the very same records) are what the gesture began
  // on; only chunks that are not shared are looked at.
  if (!gestureBase_) return false;
  const Document& base = gestureBase_->document;
  const MainState& now = mainCubit_.state();
  if (base.background != now.background || !(*base.miniMapPinList == *now.miniMapPinList) ||
      !(*base.contentsPinList == *now.contentsPinList))
    return true;
  return gestureBase_->selection != now.selPinList && *gestureBase_->selection != *now.selPinList;
}

const PinList& ObjWidget::selPinList() const { return inputs_->selPinList ? *inputs_->selPinList : emptyPinList(); }

void ObjWidget::rebuild() {
  // A new snapshot may have changed the pins, the selection or the view under a pointer that
  // has not moved: test the same map point again.
  if (inputs_->buildCount != lastBuildCount_) {
    lastBuildCount_ = inputs_->buildCount;
    if (ObjOverPtr over = objManipulator_.updateObjOver(centerResource_, inputs_->objList, selPinList(), maper_))
      cursor_ = over->cursor;
  }
  placementAids_.gridShown = inputs_->showGrid;
  qDebug().noquote() << "ObjWidget::build()";
  setCursor(placementAids_.measuring ? QCursor(Qt::CrossCursor) : cursor_);
  update();
}

template <typename F>
void ObjWidget::dispatch(F&& handler) {
  // Snapshots emitted by the handler reach build() synchronously and replace the inputs; the
  // set the handler started with stays alive until it is done, so nothing it holds goes.
  const std::shared_ptr<const Inputs> held = inputs_;
  const bool wasInProgress = gestureInProgress();
  ++dispatching_;
  handler();
  --dispatching_;
  // A gesture starts: what it works on is remembered, as the press left it.
  if (!wasInProgress && gestureInProgress()) takeGestureBase();
  if (!gestureInProgress()) gestureBase_.reset();
  rebuild();
}

// ---- conversion -------------------------------------------------------------------------

int ObjWidget::toButtonBits(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= kPrimaryButton;
  if (buttons & Qt::RightButton) bits |= kSecondaryButton;
  if (buttons & Qt::MiddleButton) bits |= 4;
  if (buttons & Qt::BackButton) bits |= 8;
  if (buttons & Qt::ForwardButton) bits |= 16;
  return bits;
}

PointerEvent ObjWidget::toPointerEvent(const QMouseEvent& event) {
  PointerEvent pe;
  const QPointF pos = event.position();  // logical pixels within this widget
  pe.position = {pos.x(), pos.y()};
  pe.buttons = toButtonBits(event.buttons());
  pe.shift = event.modifiers().testFlag(Qt::ShiftModifier);
  pe.alt = event.modifiers().testFlag(Qt::AltModifier);
  pe.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
  return pe;
}

std::optional<PointerEvent> ObjWidget::toPointerEvent(const QWheelEvent& event) {
  const QPoint angle = event.angleDelta();
  const QPoint pixels = event.pixelDelta();
  if (angle.isNull() && pixels.isNull()) return std::nullopt;
  PointerEvent pe;
  const QPointF pos = event.position();
  pe.position = {pos.x(), pos.y()};
  pe.buttons = toButtonBits(event.buttons());
  pe.shift = event.modifiers().testFlag(Qt::ShiftModifier);
  pe.isScroll = true;
  // Qt counts a turn away from the user as positive; the canvas code counts a turn towards
  // the user as positive (the content scrolls down).
  const QPointF delta = angle.isNull() ? QPointF(pixels) : QPointF(angle);
  pe.scrollDelta = {-delta.x(), -delta.y()};
  return pe;
}

// ---- Qt events ----------------------------------------------------------------------------

void ObjWidget::setOverlay(CanvasOverlay* overlay) {
  overlay_ = overlay;
  update();
}

bool ObjWidget::overlayTakes(QMouseEvent* event) {
  // A gesture of the pins or the map that is under way keeps its events to its release.
  if (overlay_ == nullptr || gestureInProgress() || !overlay_->mouseEvent(*event, maper_)) return false;
  lastPointer_ = event->position();
  event->accept();
  update();
  return true;
}

void ObjWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (overlayTakes(event)) return;
  // Otherwise the second press of a double click is one more press.
  mousePressEvent(event);
}

void ObjWidget::mousePressEvent(QMouseEvent* event) {
  if (overlayTakes(event)) return;
  const PointerEvent pe = toPointerEvent(*event);
  lastPointer_ = event->position();
  // The pointer is down from its first button to its last: a button pressed while another
  // one is held only changes the buttons of the gesture that is running.
  if (event->buttons() & ~event->button()) {
    dispatch([&] { _onPointerMove(pe); });
  } else {
    // A first button while a gesture still runs: its release went elsewhere (a window over
    // this one took it). That gesture ends here, unwritten.
    dropGesture();
    dispatch([&] { _onPointerDown(pe); });
  }
  event->accept();
}

void ObjWidget::mouseMoveEvent(QMouseEvent* event) {
  if (overlayTakes(event)) {
    emit pointerMapPointChanged(maper_.dpToLp({std::round(event->position().x()), std::round(event->position().y())}));
    return;
  }
  const PointerEvent pe = toPointerEvent(*event);
  lastPointer_ = event->position();
  if (event->buttons() == Qt::NoButton) {
    // No button held, yet a gesture runs: its release was never seen here.
    dropGesture();
    dispatch([&] { _onPointerHover(pe); });
  } else {
    dispatch([&] { _onPointerMove(pe); });
  }
  event->accept();
  emit pointerMapPointChanged(maper_.dpToLp({std::round(pe.position.x), std::round(pe.position.y)}));
}

void ObjWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit pointerMapPointChanged(std::nullopt);
}

void ObjWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (overlayTakes(event)) return;
  const PointerEvent pe = toPointerEvent(*event);
  lastPointer_ = event->position();
  // Releasing one of several held buttons keeps the pointer down.
  if (event->buttons() != Qt::NoButton)
    dispatch([&] { _onPointerMove(pe); });
  else
    dispatch([&] { _onPointerUp(pe); });
  event->accept();
}

void ObjWidget::wheelEvent(QWheelEvent* event) {
  event->accept();
  const std::optional<PointerEvent> pe = toPointerEvent(*event);
  if (!pe) return;
  dispatch([&] { _onPointerSignal(*pe, mainCubit_); });
  emit pointerMapPointChanged(maper_.dpToLp({std::round(pe->position.x), std::round(pe->position.y)}));
}

void ObjWidget::paintEvent(QPaintEvent*) {
  // Painted into the window's backing store: the still part of the frame (map, ruler, grid,
  // all pins) comes from the cached layer, which a hover or a gesture preview leaves as it
  // is; only the selected pins and the previews are drawn anew over it.
  QPainter canvas(this);
  if (!inputs_->background) {
    canvas.fillRect(rect(), kCanvasColor);
    return;
  }
  ObjPainter painter(centerResource_, inputs_->background, inputs_->objList, selPinList(), maper_, &maperNavigator_,
                     &objManipulator_, inputs_->showBackground, inputs_->showGrid);
  painter.setFoundPins(inputs_->foundPins);
  painter.paintLayered(canvas, QSizeF(width(), height()), layer_, kCanvasColor);
  if (overlay_) overlay_->paint(canvas, maper_);
}

bool ObjWidget::cancelGesture() {
  // Escape also puts the measuring tape away.
  const bool measured = placementAids_.measuring || placementAids_.tapeFrom();
  if (measured) {
    placementAids_.clearTape();
    placementAids_.measuring = false;
    emit measuringEnded();
  }
  if (dropGesture()) return true;
  if (measured) rebuild();
  return measured;
}

bool ObjWidget::dropGesture() {
  if (!gestureInProgress()) return false;
  // A tape cut short measures nothing: its line goes with it.
  if (placementAids_.tapeDragging()) placementAids_.clearTape();
  gesture_ = NoGesture{};
  // What the gesture showed besides its own previews: the snapping guides.
  placementAids_.endEdit();
  // The buttons may still be held, so no hover event will come until they are released.
  PointerEvent here;
  here.position = {lastPointer_.x(), lastPointer_.y()};
  dispatch([&] { _onPointerHover(here); });
  return true;
}

void ObjWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A modal window that opens over ours takes the release of the button held here.
  if (QWidget* top = window(); top != this) top->installEventFilter(this);
}

bool ObjWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowBlocked && watched == window()) dropGesture();
  return QWidget::eventFilter(watched, event);
}

// ---- routing: the navigator always before the manipulator ---------------------------------

void ObjWidget::_onPointerDown(const PointerEvent& event) {
  maperNavigator_.onPointerDown(event, maper_);
  // In measuring mode the primary button draws the tape and touches no pin.
  if (placementAids_.measuring) {
    if (event.buttons & kPrimaryButton)
      placementAids_.tapeDown(maper_.dpToLp(roundDisplayPoint(event.position)), event.alt, maper_.zoom,
                              mainCubit_.getPinList(), inputs_->background);
    return;
  }
  objManipulator_.onPointerDown(event, selPinList(), mainCubit_, maper_);
}

void ObjWidget::_onPointerMove(const PointerEvent& event) {
  if (event.buttons & kSecondaryButton) maperNavigator_.onPointerMove(event, maper_);
  if ((event.buttons & kPrimaryButton) && placementAids_.tapeDragging())
    placementAids_.tapeMove(maper_.dpToLp(roundDisplayPoint(event.position)), event.alt, maper_.zoom);
  else if (event.buttons & kPrimaryButton)
    objManipulator_.onPointerMove(event, maper_);
}

void ObjWidget::_onPointerUp(const PointerEvent& event) {
  maperNavigator_.onPointerUp(mainCubit_, maper_);
  placementAids_.tapeUp();
  objManipulator_.onPointerUp(selPinList(), mainCubit_, maper_);
  if (ObjOverPtr over =
          objManipulator_.onPointerHover(event.position, centerResource_, inputs_->objList, selPinList(), maper_))
    cursor_ = over->cursor;
}

void ObjWidget::_onPointerHover(const PointerEvent& event) {
  if (ObjOverPtr over =
          objManipulator_.onPointerHover(event.position, centerResource_, inputs_->objList, selPinList(), maper_))
    cursor_ = over->cursor;
}

void ObjWidget::_onPointerSignal(const PointerEvent& event, MainCubit& mainCubit) {
  maperNavigator_.onPointerSignal(event, mainCubit, maper_);
  objManipulator_.onPointerSignal(event, maper_);
}
