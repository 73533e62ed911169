/*
 * Builds the middle panel as a fixed-height toolbar over an ObjWidget canvas and feeds the canvas
 * from MainState snapshots. Each snapshot, whether it comes from setState or is the one copied at
 * construction, goes through rebuild. rebuild syncs the pin wrappers in objStore_, copies the view
 * origin and zoom into maper_, points centerResource_ at the project folder, refreshes the toolbar
 * and hands one Inputs bundle to the canvas. The zoom and fit buttons change maper_ first and then
 * report the new view to MainCubit, while the two display toggles live only in this widget. maper_
 * and centerResource_ are handed to the canvas by reference, which is why the destructor removes
 * the canvas first.
 */
#include "ui/center_widget/center_widget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "canvas/material_icons.h"
#include "core/text_number.h"
#include "ui/center_widget/background_setting_dialog.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/navigator_key.h"

namespace {

// Shared toolbar look: kIconOn and kIconOff mark a toggle as on or off. A 32-pixel button leaves 6
// pixels around each 20-pixel icon, and the 40-pixel bar minus its 1-pixel margins leaves 38 for
// the scroll area.
const QColor kBarColor(33, 33, 33);
const QColor kIconOn(255, 255, 255);
const QColor kIconOff(158, 158, 158);
constexpr int kBarHeight = 40;
constexpr int kIconSize = 20;
constexpr int kButtonSize = 32;

// The toolbar's dark strip with a one-device-pixel white border.
class ToolbarFrame : public QWidget {
 public:
  explicit ToolbarFrame(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kBarColor);
    QPen pen(QColor(255, 255, 255));
    pen.setWidth(0);  // cosmetic: one device pixel at any scale
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The right and bottom edges are pulled in by one device pixel (half a logical pixel at ratio
    // 2), so the cosmetic line lands inside the widget instead of being clipped off.
    p.drawRect(QRectF(rect()).adjusted(0, 0, -1.0 / devicePixelRatioF(), -1.0 / devicePixelRatioF()));
  }
};

// A thin vertical line between groups of controls.
class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(16, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QPen pen(QColor(97, 97, 97));
    pen.setWidth(0);
    p.setPen(pen);
    // Half of the fixed 16-pixel width puts the line at x = 8, midway between the neighbouring
    // controls.
    const qreal x = width() / 2.0;
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
  }
};

// The buttons take no focus, so a click leaves keyboard focus where it was; an empty tooltip sets
// none.
QToolButton* makeIconButton(QWidget* parent, const QString& toolTip = {}) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setIconSize(QSize(kIconSize, kIconSize));
  button->setFixedSize(kButtonSize, kButtonSize);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  if (!toolTip.isEmpty()) button->setToolTip(toolTip);
  // A 16px radius on a 32px square makes the hover and pressed highlight a full circle.
  button->setStyleSheet(
      "QToolButton { border: none; border-radius: 16px; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 60); }");
  return button;
}

// The application's current modifier state is read because the clicked signal carries no modifiers
// of its own.
bool shiftHeld() { return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); }

}  // namespace

// state_ starts as a copy of the cubit's current state, so the rebuild at the end of the
// constructor can show it before any setState arrives.
CenterWidget::CenterWidget(MainCubit& mainCubit, QWidget* parent)
    : QWidget(parent), mainCubit_(mainCubit), state_(mainCubit.state()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Toolbar: right-aligned controls that scroll sideways when the panel is too narrow.
  toolbar_ = new ToolbarFrame(this);
  toolbar_->setFixedHeight(kBarHeight);
  auto* barLayout = new QHBoxLayout(toolbar_);
  barLayout->setContentsMargins(1, 1, 1, 1);
  barLayout->setSpacing(0);
  auto* scroll = new QScrollArea(toolbar_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setStyleSheet(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:horizontal { height: 4px; background: transparent; margin: 0; }"
      "QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 90); border-radius: 2px; min-width: 20px; }"
      "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }");
  auto* row = new QWidget(scroll);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(4, 0, 4, 0);
  rowLayout->setSpacing(0);
  // The leading stretch pushes every control to the right edge; when the row is wider than the
  // panel, the stretch shrinks to nothing and the 4-pixel horizontal bar appears.
  rowLayout->addStretch(1);

  // The two toggles get no icon here; refreshToolbar picks it from showBackground_ and showGrid_
  // on every rebuild.
  backgroundToggle_ = makeIconButton(row);
  gridToggle_ = makeIconButton(row);
  zoomOutButton_ = makeIconButton(row, "-10% / -1% (with shift key)");
  zoomOutButton_->setIcon(material_icons::icon("remove_circle", kIconOn, kIconSize));
  zoomLabel_ = new QLabel(row);
  zoomLabel_->setStyleSheet("color: #ffffff;");
  QFont zoomFont = zoomLabel_->font();
  zoomFont.setPixelSize(12);
  zoomLabel_->setFont(zoomFont);
  zoomLabel_->setAlignment(Qt::AlignCenter);
  // Room for any zoom up to 9999.99%, so the buttons beside the text stay where they are
  // (under the pointer) while the operator zooms step by step.
  zoomLabel_->setMinimumWidth(QFontMetrics(zoomFont).horizontalAdvance(QStringLiteral("0000.00%")) + 8);
  zoomInButton_ = makeIconButton(row, "+10% / +1% (with shift key)");
  zoomInButton_->setIcon(material_icons::icon("add_circle", kIconOn, kIconSize));
  fitButton_ = makeIconButton(row);
  fitButton_->setIcon(material_icons::icon("fit_screen", kIconOn, kIconSize));
  settingsButton_ = makeIconButton(row);
  settingsButton_->setIcon(material_icons::icon("settings", kIconOn, kIconSize));

  rowLayout->addWidget(backgroundToggle_);
  rowLayout->addWidget(gridToggle_);
  rowLayout->addWidget(new Divider(row));
  rowLayout->addWidget(zoomOutButton_);
  rowLayout->addWidget(zoomLabel_);
  rowLayout->addWidget(zoomInButton_);
  rowLayout->addWidget(fitButton_);
  rowLayout->addWidget(new Divider(row));
  rowLayout->addWidget(settingsButton_);
  rowLayout->addWidget(new Divider(row));
  scroll->setWidget(row);
  barLayout->addWidget(scroll);
  column->addWidget(toolbar_);

  // Stretch 1 gives the canvas all the height left under the fixed toolbar.
  objWidget_ = new ObjWidget(mainCubit_, centerResource_, maper_, this);
  objWidget_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  column->addWidget(objWidget_, 1);

  // A toggle only flips a flag held here and rebuilds from the stored snapshot; nothing goes to
  // MainCubit.
  connect(backgroundToggle_, &QToolButton::clicked, this, [this] {
    showBackground_ = !showBackground_;
    rebuild();
  });
  connect(gridToggle_, &QToolButton::clicked, this, [this] {
    showGrid_ = !showGrid_;
    rebuild();
  });
  connect(zoomOutButton_, &QToolButton::clicked, this, [this] { zoomOut(); });
  connect(zoomInButton_, &QToolButton::clicked, this, [this] { zoomIn(); });
  connect(fitButton_, &QToolButton::clicked, this, [this] { fit(); });
  connect(settingsButton_, &QToolButton::clicked, this, [this] {
    // A copy: the dialog keeps the snapshot of the click while new ones arrive.
    const MainState state = state_;
    _showBackgroundSettingDlg(state, mainCubit_);
  });

  // The cursors are ready shortly after start; until then the hit test uses the arrow.
  centerResource_.loadCursor();
  // The first rebuild fills the toggle icons and the zoom label, and it gives the canvas its first
  // Inputs before it is painted.
  rebuild();
}

// Deleting the child also takes it out of this widget's children, so the QWidget base destructor
// does not reach it again.
CenterWidget::~CenterWidget() {
  // The canvas refers to the mapper and the resource; it goes first.
  delete objWidget_;
  objWidget_ = nullptr;
}

// The snapshot is stored by value, so later rebuilds from the toggles still have it after the
// caller's copy is gone.
void CenterWidget::setState(const MainState& state) {
  state_ = state;
  rebuild();
}

void CenterWidget::rebuild() {
  // The canvas compares buildCount with the last value it saw; a new value makes it test again
  // which pin lies under a pointer that has not moved.
  ++buildCount_;

  // This runs before the Inputs are filled, because inputs.objList is read from objStore_ below.
  objStore_.sync(state_.miniMapPinList.get(), state_.contentsPinList.get());

  // The view is overwritten from the state on every snapshot, so a change made to maper_ and not
  // reported to MainCubit is lost at the next one.
  maper_.orgPt = state_.mapOrgPt;
  maper_.zoom = state_.mapZoom;
  centerResource_.setDir(state_.filePath);

  // This runs after maper_.zoom is set, so the label shows the snapshot's zoom.
  refreshToolbar();

  ObjWidget::Inputs inputs;
  inputs.background = state_.background;
  inputs.buildCount = buildCount_;
  inputs.objList = objStore_.objList();
  inputs.selPinList = state_.selPinList;
  inputs.showBackground = showBackground_;
  inputs.showGrid = showGrid_;
  // foundPins_ is carried into every fresh set of Inputs, so a lookup from setFoundPins survives
  // new snapshots.
  inputs.foundPins = foundPins_;
  objWidget_->build(std::move(inputs));
}

void CenterWidget::setFoundPins(std::shared_ptr<const PinLookup> found) {
  // The same pointer, null to null included, returns at once with no repaint.
  if (found == foundPins_) return;
  foundPins_ = std::move(found);
  // Only the light changed: the canvas keeps its pins and its hover, and paints anew.
  ObjWidget::Inputs inputs = objWidget_->inputs();
  // The copy keeps the canvas's old buildCount, so the canvas does not test the hover again.
  inputs.foundPins = foundPins_;
  objWidget_->build(std::move(inputs));
}

void CenterWidget::refreshToolbar() {
  backgroundToggle_->setIcon(material_icons::icon("now_wallpaper", showBackground_ ? kIconOn : kIconOff, kIconSize));
  gridToggle_->setIcon(material_icons::icon("grid_3x3", showGrid_ ? kIconOn : kIconOff, kIconSize));
  // A zoom factor of 1.25 is passed as 125 with 2 decimals, followed by a percent sign.
  zoomLabel_->setText(QString::fromStdString(formatFixed(maper_.zoom * 100.0, 2)) + "%");
}

void CenterWidget::zoomOut() {
  // The step is read at the click: Shift turns 10 points into 1.
  maper_.zoomOut(shiftHeld() ? 0.01 : 0.1);
  // maper_ changes first, and the value read back from it is what MainCubit receives.
  mainCubit_.updateMapZoom(maper_.zoom, true);  // its snapshot refreshes the panel
}

void CenterWidget::zoomIn() {
  maper_.zoomIn(shiftHeld() ? 0.01 : 0.1);
  mainCubit_.updateMapZoom(maper_.zoom, true);  // its snapshot refreshes the panel
}

// With no selection, the target is the whole background from (0, 0) to its stored size, e.g. 2000
// by 1000. With a selection, it is the union of every selected pin's bound.
void CenterWidget::fit() {
  Rect r;
  const PinList* sel = state_.selPinList.get();
  if (!sel || sel->empty()) {
    r = Rect{0.0, 0.0, static_cast<double>(state_.background->width), static_cast<double>(state_.background->height)};
  } else {
    // The stored, unrotated bounds: a turned pin may stick out of the fitted view.
    r = sel->front()->bound;
    // The first bound seeds the union, and uniting it with itself again in the loop leaves it
    // unchanged.
    for (const PinPtr& pin : *sel) r = r.united(pin->bound);
  }
  maper_.fit(r);
  // A fit moves both the origin and the zoom, so both go to MainCubit, the origin first.
  mainCubit_.updateMapOrgPt(maper_.orgPt);
  mainCubit_.updateMapZoom(maper_.zoom, true);  // its snapshot refreshes the panel
}

// The dialog lives on the stack and is destroyed when this method returns. Its owner is the bound
// navigator window when one is bound, otherwise this panel's own window.
void CenterWidget::_showBackgroundSettingDlg(const MainState& state, MainCubit& mainCubit) {
  QWidget* owner = navigator_key::isBound() ? navigator_key::window() : window();
  BackgroundSettingDialog dialog(state, mainCubit, owner);
  dialog.run();
}
