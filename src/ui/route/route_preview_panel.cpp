/*
 * Shows the walk of RouteTools' current route as a scrollable, zoomable timeline and hosts it in a
 * non-modal window with play, route and speed controls. TimelineView owns a TimelinePicture
 * rebuilt whole from the report; its horizontal zoom_ is in pixels per second and each paint reads
 * the scroll positions and playhead afresh through view(). Fitting the time into the width is
 * deferred through fitPending_ until the view is shown and wide enough, then retried on show and
 * resize. The panel listens to RouteTools: routesChanged refills the controls and arms fitNext_,
 * and the next walkChanged rebuilds the timeline with a fit, so only a new route refits while
 * edits keep the user's zoom.
 */
#include "ui/route/route_preview_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <variant>

#include "ui/route/route_tools.h"

namespace {

// The zoom of the time axis stays within these pixels per second.
constexpr double kMinTimelineZoom = 1e-4;
// Both the fit and the wheel zoom are clamped to these bounds.
constexpr double kMaxTimelineZoom = 2000.0;

}  // namespace

// ---- the timeline ---------------------------------------------------------------------------

TimelineView::TimelineView(RouteTools& tools, QWidget* parent) : QAbstractScrollArea(parent), tools_(tools) {
  setObjectName("routeTimeline");
  setMinimumSize(480, 240);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::PointingHandCursor);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  // The scroll bars only repaint; view() reads their values on each paint.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  // While playing, the view scrolls to keep the playhead in sight; a paused playhead move only
  // repaints.
  connect(&tools_, &RouteTools::playheadChanged, this, [this] {
    if (tools_.playing()) followPlayhead();
    viewport()->update();
  });
  rebuild(true);
}

// Without a report the playhead keeps View's default.
TimelinePicture::View TimelineView::view() const {
  TimelinePicture::View v;
  v.pixelsPerSecond = zoom_;
  v.scrollX = horizontalScrollBar()->value();
  v.scrollY = verticalScrollBar()->value();
  if (tools_.report()) v.playhead = tools_.playhead();
  return v;
}

void TimelineView::rebuild(bool fit) {
  const route::Route* shown = tools_.current();
  // No picture without both a report and a current route; paint then shows a message instead.
  if (!tools_.report() || shown == nullptr) {
    picture_.reset();
  } else {
    const QString title = QString::fromStdString(route::summaryLine(shown->name, *tools_.report()));
    picture_.emplace(*tools_.report(), font(), title);
  }
  if (fit) fitPending_ = true;
  // Fitted once the view has its size on screen; a view not yet shown has none to fit into.
  if (picture_ && fitPending_ && isVisible() && viewport()->width() > picture_->labelWidth() + 40.0) {
    // Fits into the width left after the label column and a 16 px margin: a viewport of 800 with
    // labels of 160 fits 624 px. A narrower view leaves fitPending_ set for the next show or
    // resize.
    zoom_ = std::clamp(picture_->fitZoom(viewport()->width() - picture_->labelWidth() - 16.0), kMinTimelineZoom,
                       kMaxTimelineZoom);
    fitPending_ = false;
  }
  updateScrollBars();
  viewport()->update();
}

void TimelineView::updateScrollBars() {
  const QSizeF size = picture_ ? picture_->contentSize(zoom_) : QSizeF();
  const QSize shown = viewport()->size();
  // The range is the content beyond the viewport, never negative: content 1200.3 wide in an 800 px
  // viewport gives 0 to 401.
  horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.width())) - shown.width()));
  horizontalScrollBar()->setPageStep(shown.width());
  verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.height())) - shown.height()));
  verticalScrollBar()->setPageStep(shown.height());
}

void TimelineView::followPlayhead() {
  if (!picture_) return;
  const TimelinePicture::View v = view();
  const double x = picture_->xOf(tools_.playhead(), v);
  const double width = viewport()->width();
  // When the playhead leaves the time axis or comes within 20 px of the right edge, the view
  // scrolls so it sits 20 px right of the labels: with labels of 160 and x at 790, it scrolls by
  // 610.
  if (x < picture_->labelWidth() || x > width - 20.0)
    horizontalScrollBar()->setValue(int(horizontalScrollBar()->value() + x - picture_->labelWidth() - 20.0));
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  // With a route but no picture the walk's problem is shown, otherwise a prompt to draw or load a
  // route.
  if (!picture_) {
    p.fillRect(viewport()->rect(), Qt::white);
    p.setPen(Qt::darkGray);
    p.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
               tools_.current() ? QString::fromStdString(tools_.walkProblem())
                                : QStringLiteral("경로가 없습니다. 아래 막대의 '경로'로 그리거나 경로를 불러오세요."));
    return;
  }
  picture_->paint(p, QRectF(viewport()->rect()), view());
}

void TimelineView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // Completes a fit that was waiting for the view to be shown.
  if (fitPending_) rebuild(false);
}

void TimelineView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (fitPending_) rebuild(false);
  // Runs even without a fit, since the page size changes with the viewport.
  updateScrollBars();
}

std::optional<std::size_t> TimelineView::pinAt(QPointF pos) const {
  if (!picture_) return std::nullopt;
  const TimelinePicture::View v = view();
  const auto& rows = picture_->rows();
  // The header and anything below the last row name no pin.
  if (rows.empty() || pos.y() < picture_->headerHeight()) return std::nullopt;
  const double offset = pos.y() - picture_->rowTop(0, v);
  if (offset < 0.0) return std::nullopt;
  // rowTop already includes the vertical scroll; an offset of 55 with rows 20 high falls on row 2.
  const auto row = std::size_t(std::floor(offset / picture_->rowHeight()));
  if (row >= rows.size()) return std::nullopt;
  // rows maps each shown row to an index into the report's pins.
  const route::PinReport& pin = picture_->report().pins[rows[row]];
  // The label names the pin; on the time axis only its bars do.
  if (pos.x() >= picture_->labelWidth()) {
    const double t = picture_->secondsAt(pos.x(), v);
    // Three display pixels of slack in seconds: 0.15 s at 20 pixels per second.
    const double slack = 3.0 / v.pixelsPerSecond;
    const bool onBar = std::any_of(pin.entries.begin(), pin.entries.end(), [&](const route::Entry& e) {
      // A bar runs from entering to the later of leaving and the end of its content.
      return t >= e.enter - slack && t <= std::max(e.leave, e.playsUntil) + slack;
    });
    if (!onBar) return std::nullopt;
  }
  // Pin numbers count from 1, list indices from 0.
  return pin.number - 1;
}

void TimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !picture_) return;
  // A pin under the pointer wins over moving the playhead.
  if (const auto pin = pinAt(event->position())) {
    tools_.revealPin(*pin);
    return;
  }
  // Clicks on the label column that hit no pin do nothing.
  if (event->position().x() >= picture_->labelWidth())
    tools_.setPlayhead(picture_->secondsAt(event->position().x(), view()));
}

void TimelineView::wheelEvent(QWheelEvent* event) {
  // Without Ctrl, or with no picture, the wheel scrolls as usual.
  if (!(event->modifiers() & Qt::ControlModifier) || !picture_) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // Zooms about the time under the pointer.
  const double x = event->position().x();
  const double t = picture_->secondsAt(x, view());
  // One wheel notch reports 120, and each notch scales the zoom by 1.25: two notches give ×1.5625.
  const double steps = event->angleDelta().y() / 120.0;
  zoom_ = std::clamp(zoom_ * std::pow(1.25, steps), kMinTimelineZoom, kMaxTimelineZoom);
  // The scroll range is updated first so the new value below is not cut to the old range.
  updateScrollBars();
  // Scrolls by how far time t moved, keeping it under the pointer.
  horizontalScrollBar()->setValue(int(std::lround(horizontalScrollBar()->value() + picture_->xOf(t, view()) - x)));
  viewport()->update();
  event->accept();
}

// ---- the panel ------------------------------------------------------------------------------

RoutePreviewPanel::RoutePreviewPanel(RouteTools& tools, QWidget* parent) : QDialog(parent), tools_(tools) {
  setObjectName("routePreviewPanel");
  setWindowTitle(QStringLiteral("주행 미리보기"));
  setModal(false);
  resize(900, 480);

  auto* column = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  play_ = new QToolButton(this);
  play_->setObjectName("routePlay");
  play_->setToolTip(QStringLiteral("재생 / 일시정지"));
  routes_ = new QComboBox(this);
  routes_->setObjectName("routeChoice");
  routes_->setToolTip(QStringLiteral("미리 볼 경로"));
  speed_ = new QDoubleSpinBox(this);
  speed_->setObjectName("routeSpeed");
  speed_->setToolTip(QStringLiteral("그린 경로의 속도"));
  speed_->setDecimals(2);
  speed_->setRange(0.01, 100.0);
  speed_->setSingleStep(0.1);
  problem_ = new QLabel(this);
  problem_->setObjectName("routeProblem");
  problem_->setStyleSheet("color: #c62828;");
  problem_->setWordWrap(true);
  header->addWidget(play_);
  header->addWidget(routes_);
  header->addWidget(new QLabel(QStringLiteral("속도"), this));
  header->addWidget(speed_);
  header->addWidget(problem_, 1);
  column->addLayout(header);
  timeline_ = new TimelineView(tools_, this);
  column->addWidget(timeline_, 1);

  // The controls only forward to RouteTools; what they show comes back through its signals.
  connect(play_, &QToolButton::clicked, &tools_, &RouteTools::togglePlaying);
  connect(routes_, &QComboBox::currentIndexChanged, &tools_, [this](int index) { tools_.setCurrent(index); });
  connect(speed_, &QDoubleSpinBox::valueChanged, &tools_, [this](double speed) { tools_.setSpeed(speed); });
  // fitNext_ is armed after the refresh and used by the next walkChanged.
  connect(&tools_, &RouteTools::routesChanged, this, [this] {
    refreshRoutes();
    fitNext_ = true;
  });
  connect(&tools_, &RouteTools::walkChanged, this, [this] {
    timeline_->rebuild(fitNext_);
    fitNext_ = false;
    problem_->setText(QString::fromStdString(tools_.walkProblem()));
    refreshPlay();
  });
  connect(&tools_, &RouteTools::playheadChanged, this, &RoutePreviewPanel::refreshPlay);
  refreshRoutes();
  problem_->setText(QString::fromStdString(tools_.walkProblem()));
  refreshPlay();
}

void RoutePreviewPanel::refreshRoutes() {
  // Blocked signals keep refilling the list and setting the speed from echoing back into
  // setCurrent and setSpeed.
  const QSignalBlocker blockRoutes(routes_);
  const QSignalBlocker blockSpeed(speed_);
  routes_->clear();
  for (const route::Route& r : tools_.routes())
    routes_->addItem(r.name.empty() ? QStringLiteral("이름 없는 경로") : QString::fromStdString(r.name));
  routes_->setCurrentIndex(tools_.currentIndex());
  // The choice is hidden with one route or none.
  routes_->setVisible(tools_.routes().size() > 1);
  const route::Route* shown = tools_.current();
  const auto* drawn = shown ? std::get_if<route::DrawnPath>(&shown->path) : nullptr;
  // Speed applies only to a drawn path, with its suffix from the route's units.
  speed_->setEnabled(drawn != nullptr);
  if (drawn) {
    speed_->setSuffix(shown->units == route::Units::metres ? QStringLiteral(" m/s") : QStringLiteral(" px/s"));
    speed_->setValue(drawn->speed);
  }
}

void RoutePreviewPanel::refreshPlay() {
  play_->setText(tools_.playing() ? QStringLiteral("❚❚") : QStringLiteral("▶"));
  // Playing needs a report; the button shows the pause sign while playing.
  play_->setEnabled(tools_.report().has_value());
}
