/*
 * Puts the snapping and measuring toggles, with the last measurement's text, into the bottom bar
 * and keeps the canvas's placement aids in step with them. Button toggles go to setSnapOn and
 * setMeasuring, which record the flag (snapping also in the user settings) and call sync. sync
 * runs on every cubit state, every map scale change and every setter call. It copies the flags and
 * the map's metres per unit into the canvas, and on first meeting a canvas routes its measurements
 * to the label and its end of measuring back to setMeasuring(false).
 */
#include "ui/placement/placement_tools.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

#include "core/main_cubit.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/main_widget.h"
#include "ui/status_bar/map_scale_watcher.h"
#include "ui/status_bar/status_bar_widget.h"
#include "ui/user_settings/user_settings.h"

PlacementTools::PlacementTools(MainCubit& mainCubit, MainWidget& window)
    : QObject(&window), mainCubit_(mainCubit), window_(window) {
  setObjectName("placementTools");
  // Any stored value other than exactly "true", including none, starts with snapping off.
  snapOn_ = user_settings::value(kSnapKey) == QStringLiteral("true");

  // ---- the bottom bar: left of the counts ----
  StatusBarWidget* bar = window_.statusBar();
  snapButton_ = makeBarButton(
      bar, "snapToggle", QStringLiteral("스냅"),
      QStringLiteral("스냅: 옮기거나 크기를 바꿀 때 다른 핀과 지도 가장자리에 맞춥니다 (F9, Alt를 누르면 잠시 끔)"));
  snapButton_->setChecked(snapOn_);
  measureButton_ = makeBarButton(bar, "measureToggle", QStringLiteral("측정"),
                                 QStringLiteral("측정: 캔버스를 끌어 길이와 각도를 잽니다 (M)"));
  measureLabel_ = new QLabel(bar);
  measureLabel_->setObjectName("measureText");
  QFont font = measureLabel_->font();
  font.setPixelSize(12);
  measureLabel_->setFont(font);
  measureLabel_->setStyleSheet("color: #bdbdbd; background: transparent;");
  // Inserting each widget at the counts label's index pushes the earlier ones right, giving snap,
  // measure, text, then counts; a bar without a box layout leaves them unplaced.
  if (auto* row = qobject_cast<QBoxLayout*>(bar->layout())) {
    const int at = row->indexOf(bar->countsLabel());
    row->insertWidget(at, measureLabel_);
    row->insertWidget(at, measureButton_);
    row->insertWidget(at, snapButton_);
  }
  // The setters call setChecked again, but an unchanged state emits no toggled, so this does not
  // loop.
  connect(snapButton_, &QToolButton::toggled, this, &PlacementTools::setSnapOn);
  connect(measureButton_, &QToolButton::toggled, this, &PlacementTools::setMeasuring);
  // The scale watcher is looked up only now; without one, the scale reaches the canvas only on
  // cubit-driven syncs.
  if (auto* watcher = window_.bottomBar()->findChild<MapScaleWatcher*>())
    connect(watcher, &MapScaleWatcher::scaleChanged, this, &PlacementTools::sync);

  // The canvas is made with the first open project: hand it the settings then.
  subscription_ = mainCubit_.subscribe([this](const MainState&) { sync(); });
  // Covers a canvas that already exists before any state change arrives.
  sync();
}

PlacementTools::~PlacementTools() { mainCubit_.unsubscribe(subscription_); }

ObjWidget* PlacementTools::canvas() const {
  CenterWidget* center = window_.centerWidget();
  return center ? center->objWidget() : nullptr;
}

void PlacementTools::setSnapOn(bool on) {
  // The settings file is written only on an actual change.
  if (snapOn_ != on) {
    snapOn_ = on;
    user_settings::setValue(kSnapKey, on ? QStringLiteral("true") : QStringLiteral("false"));
  }
  snapButton_->setChecked(on);
  sync();
}

void PlacementTools::setMeasuring(bool on) {
  measuring_ = on;
  measureButton_->setChecked(on);
  // Leaving the mode (M again, the button) puts the line away; the bar keeps the figures.
  if (!on)
    if (ObjWidget* surface = canvas()) surface->placementAids().clearTape();
  sync();
  // The cross cursor comes and goes at once, not at the next pointer move.
  if (ObjWidget* surface = canvas()) surface->build(surface->inputs());
}

void PlacementTools::sync() {
  ObjWidget* surface = canvas();
  if (!surface) return;
  // Hooks are attached once per canvas object; a replaced canvas gets its own, and onMeasured is
  // overwritten, not added to.
  if (surface != connectedCanvas_) {
    connectedCanvas_ = surface;
    surface->placementAids().onMeasured = [this](const placement::TapeMeasure& m) { showMeasure(m); };
    connect(surface, &ObjWidget::measuringEnded, this, [this] { setMeasuring(false); });
  }
  PlacementAids& aids = surface->placementAids();
  aids.snapOn = snapOn_;
  aids.measuring = measuring_;
  // Cleared on every sync so a map whose scale is no longer found leaves the canvas without metres
  // per unit.
  aids.metresPerUnit.reset();
  if (auto* watcher = window_.bottomBar()->findChild<MapScaleWatcher*>())
    if (const auto& found = watcher->found()) aids.metresPerUnit = found->meta.resolution;
  surface->update();
}

void PlacementTools::showMeasure(const placement::TapeMeasure& measure) {
  measureLabel_->setText(QStringLiteral("측정 ") + QString::fromStdString(placement::tapeText(measure)));
}
