/*
 * Builds the bottom bar: pointer position, warning notices, pin counts and a button for the data
 * checks. Labels refresh from the main cubit's state, the scale watcher's scaleChanged and the
 * check runner's problemsChanged. Positions and sizes are given in metres only when a description
 * with a usable scale was found. The metre position prefers the image header's height to the
 * background's typed height. installStatusBar creates runner, watcher and bar as children of the
 * bottom bar, where RouteTools finds the watcher by type.
 */
#include "ui/status_bar/status_bar_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

#include "canvas/qt_image_probe.h"
#include "core/map_meta/map_meta.h"
#include "ui/app_look/app_font.h"
#include "ui/checks/check_runner.h"
#include "ui/checks/checks_dialog.h"
#include "ui/status_bar/elided_label.h"
#include "ui/status_bar/map_scale_watcher.h"

namespace {

const char* kTextStyle = "color: #bdbdbd; background: transparent;";

// Fixed decimals; a value that rounds to zero is written without a minus sign.
QString number(double value, int decimals) {
  const QString text = QString::number(value, 'f', decimals);
  // A rounded value with no nonzero digit loses its sign: -0.04 at one decimal becomes "-0.0",
  // shown as "0.0".
  return text.startsWith('-') && text.count(QRegularExpression("[1-9]")) == 0 ? text.mid(1) : text;
}

QLabel* makeLabel(QWidget* parent, const char* name) {
  // Every label is elided, so a long text cannot widen the window.
  auto* label = new ElidedLabel(parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setPixelSize(12);
  label->setFont(font);
  label->setStyleSheet(kTextStyle);
  return label;
}

}  // namespace

StatusBarWidget::StatusBarWidget(MainCubit& mainCubit, CheckRunner& checkRunner, MapScaleWatcher& scaleWatcher,
                                 QWidget* parent)
    : QWidget(parent), mainCubit_(mainCubit), checkRunner_(checkRunner), scaleWatcher_(scaleWatcher) {
  setObjectName("statusBar");
  auto* row = new QHBoxLayout(this);
  // One pixel free at the top: the bar's white line stays visible.
  row->setContentsMargins(12, 1, 6, 0);
  row->setSpacing(16);

  // The position takes what the counts leave; both give way (elided) rather than widen the window.
  position_ = makeLabel(this, "statusPosition");
  // Stretches 1, 2, 1 give the notice, while visible, twice the share of spare width that the
  // position and counts each get.
  row->addWidget(position_, 1);
  // Warnings sit between the two, in amber, and take room before the position does.
  notice_ = makeLabel(this, "statusNotice");
  notice_->setStyleSheet("color: #ffb74d; background: transparent;");
  // Hidden until setNotice has text.
  notice_->hide();
  row->addWidget(notice_, 2);
  counts_ = makeLabel(this, "statusCounts");
  counts_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(counts_, 1);

  checks_ = new QToolButton(this);
  checks_->setObjectName("statusChecks");
  checks_->setAutoRaise(true);
  checks_->setFocusPolicy(Qt::NoFocus);
  checks_->setCursor(Qt::PointingHandCursor);
  QFont font = checks_->font();
  font.setPixelSize(12);
  // "검사 ✓": Korean fonts often lack the mark, which would show as an empty box.
  checks_->setFont(app_font::withCharacter(font, U'\u2713'));
  checks_->setToolTip("데이터 검사 결과 보기");
  checks_->setStyleSheet(
      "QToolButton { color: #bdbdbd; background: transparent; border: none; border-radius: 4px; padding: 3px 8px; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }");
  row->addWidget(checks_);
  connect(checks_, &QToolButton::clicked, this, &StatusBarWidget::showChecksDialog);

  connect(&checkRunner_, &CheckRunner::problemsChanged, this, &StatusBarWidget::refreshChecks);
  // A new scale or image height changes both the metre position and a selection's metre size.
  connect(&scaleWatcher_, &MapScaleWatcher::scaleChanged, this, [this] {
    refreshPosition();
    refreshCounts();
  });
  subscription_ = mainCubit_.subscribe([this](const MainState& state) { setState(state); });
  // Applied at once, so the bar starts right rather than at the next change.
  setState(mainCubit_.state());
  refreshChecks();
}

StatusBarWidget::~StatusBarWidget() { mainCubit_.unsubscribe(subscription_); }

void StatusBarWidget::setState(const MainState& state) {
  // Kept because the refreshes also run on scale changes, which bring no state.
  state_ = state;
  // Nothing to show before a project is open.
  setVisible(!state.filePath.empty());
  refreshPosition();  // the background height or the scale may have changed under the pointer
  refreshCounts();
}

void StatusBarWidget::showPointer(std::optional<Point> mapPt) {
  pointer_ = mapPt;
  refreshPosition();
}

void StatusBarWidget::refreshPosition() {
  const auto& found = scaleWatcher_.found();
  const std::optional<std::string> scaleProblem = found ? mapMetaScaleProblem(found->meta) : std::nullopt;
  // Metres are counted from the image's own bottom row, which the typed height of the
  // background need not match.
  const std::optional<int> imageHeight = scaleWatcher_.imageHeight();
  if (!pointer_) {
    position_->clear();
  } else {
    QString text = QString("x %1  y %2").arg(number(pointer_->x, 1), number(pointer_->y, 1));
    // Metres need a description, no scale problem, and a background for the fallback height.
    if (found && !scaleProblem && state_.background) {
      // If the header says 1000 px and the typed height is 980, 1000 is used and the tooltip below
      // says so.
      const double height = imageHeight ? double(*imageHeight) : double(state_.background->height);
      const Point m = mapPointToMetres(found->meta, *pointer_, height);
      text += QString("     %1 m, %2 m").arg(number(m.x, 2), number(m.y, 2));
    }
    position_->setText(text);
  }
  QString tip;
  if (found) {
    tip = QString("지도 설명: %1\n해상도: %2 m/px")
              .arg(QString::fromStdString(found->path), QString::number(found->meta.resolution));
    if (scaleProblem)
      tip += QString("\n미터 위치를 표시하지 않습니다: %1").arg(QString::fromStdString(*scaleProblem));
    else if (found->meta.originYaw != 0.0)
      tip += QString("\n원점의 회전(yaw %1 rad)은 미터 위치에 적용되지 않습니다.").arg(found->meta.originYaw);
    if (imageHeight && state_.background && *imageHeight != state_.background->height)
      tip += QString("\n미터 위치는 이미지의 실제 높이(%1 px)로 계산합니다. 배경 높이(%2)와 다릅니다.")
                 .arg(*imageHeight)
                 .arg(state_.background->height);
  }
  position_->setToolTip(tip);
}

void StatusBarWidget::refreshCounts() {
  // Without a pin list the previous text stays.
  if (!state_.contentsPinList) return;
  QString text = QString("콘텐츠 %1 · 미니맵 %2 · 선택 %3")
                     .arg(state_.contentsPinList->size())
                     .arg(state_.miniMapPinList->size())
                     .arg(state_.selPinList->size());
  // Only a single selection gets a size, in map units and, with a usable scale, in metres.
  if (state_.selPinList->size() == 1) {
    const Rect& b = state_.selPinList->front()->bound;
    text += QString(" · %1 × %2").arg(number(b.width(), 2), number(b.height(), 2));
    if (const auto& found = scaleWatcher_.found(); found && !mapMetaScaleProblem(found->meta))
      text += QString(" (%1 × %2 m)")
                  .arg(number(mapLengthToMetres(found->meta, b.width()), 2),
                       number(mapLengthToMetres(found->meta, b.height()), 2));
  }
  counts_->setText(text);
}

void StatusBarWidget::refreshChecks() {
  const auto count = checkRunner_.problems().size();
  // A problem count when there are problems; otherwise an ellipsis while files are pending, else a
  // check mark.
  if (count > 0)
    checks_->setText(QString("검사 %1").arg(count));
  else
    checks_->setText(checkRunner_.filesPending() ? QString("검사 …") : QString("검사 ✓"));
}

void StatusBarWidget::setNotice(const QString& source, const QString& text) {
  // Each source holds one notice; empty text withdraws it, and the label hides once none remain.
  if (text.isEmpty())
    notices_.remove(source);
  else
    notices_.insert(source, text);
  const QStringList shown = notices_.values();
  notice_->setText(shown.join(QStringLiteral("  ·  ")));
  // Joined on one line for the label and one per line for the tooltip.
  notice_->setToolTip(shown.join('\n'));
  notice_->setVisible(!shown.isEmpty());
}

void StatusBarWidget::showChecksDialog() {
  ChecksDialog dialog(checkRunner_, this);
  dialog.run();
  // After run() returns, a problem chosen in the dialog is passed on through problemActivated.
  if (const auto problem = dialog.chosenProblem()) emit problemActivated(*problem);
}

// Shared look for buttons on the bar, also used by RouteTools; checkable ones turn pink while
// checked.
QToolButton* makeBarButton(QWidget* parent, const char* name, const QString& text, const QString& tip, bool checkable) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(tip);
  button->setCheckable(checkable);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  QFont font = button->font();
  font.setPixelSize(12);
  button->setFont(font);
  button->setStyleSheet(
      "QToolButton { color: #bdbdbd; background: transparent; border: 1px solid #616161; border-radius: 4px;"
      " padding: 2px 8px; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }"
      "QToolButton:checked { color: white; background: #ff4081; border-color: #ff4081; }");
  return button;
}

StatusBarWidget* installStatusBar(MainCubit& mainCubit, QWidget* bottomBar) {
  auto* runner = new CheckRunner(mainCubit, std::make_shared<QtImageProbe>(), bottomBar);
  auto* watcher = new MapScaleWatcher(mainCubit, bottomBar);
  auto* statusBar = new StatusBarWidget(mainCubit, *runner, *watcher, bottomBar);
  auto* layout = new QHBoxLayout(bottomBar);
  // Zero margins leave the spacing to the status bar's own margins.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(statusBar);
  return statusBar;
}
