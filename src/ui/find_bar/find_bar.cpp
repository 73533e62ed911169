#include "ui/find_bar/find_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <unordered_set>

#include "canvas/material_icons.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/left_widget/left_widget.h"
#include "ui/left_widget/pin_list_view.h"
#include "ui/main_widget.h"

namespace {

const QColor kBar(0x30, 0x30, 0x30, 235);
const QColor kIcon(255, 255, 255);

QToolButton* iconButton(QWidget* parent, const char* icon, const QString& toolTip) {
  auto* button = new QToolButton(parent);
  button->setIcon(material_icons::icon(icon, kIcon, 20));
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(30, 30);
  button->setToolTip(toolTip);
  button->setFocusPolicy(Qt::NoFocus);
  button->setStyleSheet(
      "QToolButton { border: none; border-radius: 15px; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 60); }");
  return button;
}

}  // namespace

FindBar::FindBar(MainCubit& mainCubit, MainWidget& window) : QWidget(nullptr), mainCubit_(mainCubit), window_(window) {
  setObjectName("findBar");
  setFixedSize(kWidth, kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 6, 6);
  row->setSpacing(4);
  field_ = new QLineEdit(this);
  field_->setObjectName("findField");
  field_->setPlaceholderText("찾기 (이름, 이미지 경로, 서비스 등급)");
  field_->setToolTip(QString::fromUtf8(helpText()));
  field_->setStyleSheet(
      "QLineEdit { color: white; background: #212121; border: 1px solid #616161; border-radius: 4px;"
      " padding: 2px 6px; }");
  count_ = new QLabel(this);
  count_->setObjectName("findCount");
  count_->setMinimumWidth(64);
  count_->setAlignment(Qt::AlignCenter);
  count_->setStyleSheet("color: white;");
  previous_ = iconButton(this, "keyboard_arrow_up", "이전 (Shift+Enter)");
  next_ = iconButton(this, "keyboard_arrow_down", "다음 (Enter)");
  close_ = iconButton(this, "close", "닫기 (Esc)");
  row->addWidget(field_, 1);
  row->addWidget(count_);
  row->addWidget(previous_);
  row->addWidget(next_);
  row->addWidget(close_);

  connect(field_, &QLineEdit::textChanged, this, [this] { research(); });
  connect(previous_, &QToolButton::clicked, this, [this] { previous(); });
  connect(next_, &QToolButton::clicked, this, [this] { next(); });
  connect(close_, &QToolButton::clicked, this, [this] { close(); });
  hide();
  subscription_ = mainCubit_.subscribe([this](const MainState& state) { setState(state); });
}

FindBar::~FindBar() { mainCubit_.unsubscribe(subscription_); }

const char* FindBar::helpText() {
  return "띄어 쓴 조건을 모두 만족하는 핀을 찾습니다. 일반 단어: 이름, 이미지 경로, 서비스 등급 중 한 곳에 "
         "포함 · rank:A 서비스 등급이 정확히 A · name: 한국어 이름 · en: zh: ja: 영어·중국어·일본어 이름 · "
         "image: 이미지 경로 · en:= 영어 이름이 비어 있음. 미니맵 핀은 이미지 경로만 있어 다른 필드 조건에는 "
         "맞지 않습니다.";
}

void FindBar::open() {
  if (mainCubit_.filePath().empty()) return;
  CenterWidget* center = window_.centerWidget();
  if (center == nullptr) return;
  // Over the canvas, not in any layout: the panels stay where they are.
  if (parentWidget() != center->objWidget()) {
    setParent(center->objWidget());
    center->objWidget()->installEventFilter(this);
  }
  place();
  show();
  raise();
  research();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

void FindBar::close() {
  // The focus goes back to the window's keys before the bar hides, so that hiding does not
  // hand it on to some field of the panels.
  if (field_->hasFocus() || QApplication::focusWidget() == nullptr)
    MainWidget::hotKeyFocusNode()->setFocus(Qt::OtherFocusReason);
  hide();
  hits_.clear();
  searched_ = Document();  // a fresh document: the next search looks again
  current_ = -1;
  currentPin_ = nullptr;
  light();
}

void FindBar::setState(const MainState& state) {
  // Selection, zoom and pan emit snapshots too: the hits stand as long as the document does.
  if (isVisible() && !searched_.isSame(state.document())) research();
}

void FindBar::research() {
  searched_ = mainCubit_.document();
  finder_.index(*searched_.contentsPinList, *searched_.miniMapPinList);
  hits_ = finder_.search(field_->text().toStdString());
  // The match gone to last keeps its place if it still matches.
  current_ = -1;
  for (std::size_t i = 0; currentPin_ != nullptr && i < hits_.size(); ++i)
    if (pinOf(hits_[i]).get() == currentPin_) current_ = static_cast<int>(i);
  if (current_ < 0) currentPin_ = nullptr;
  showCount();
  light();
}

PinPtr FindBar::pinOf(const find::Hit& hit) const {
  if (hit.kind == find::PinKind::contents) return (*searched_.contentsPinList)[hit.index];
  return (*searched_.miniMapPinList)[hit.index];
}

void FindBar::next() { go(1); }
void FindBar::previous() { go(-1); }

void FindBar::go(int step) {
  // The hits are places in the document searched; a document changed since without a
  // snapshot (a command run in between) is searched again.
  if (!searched_.isSame(mainCubit_.document())) research();
  if (hits_.empty()) return;
  const int n = static_cast<int>(hits_.size());
  const int target = current_ < 0 ? (step > 0 ? 0 : n - 1) : ((current_ + step) % n + n) % n;
  const find::Hit hit = hits_[static_cast<std::size_t>(target)];
  const PinPtr pin = pinOf(hit);
  current_ = target;
  currentPin_ = pin.get();
  showCount();
  // As a chosen problem of the checks: the map is centred on the pin (the zoom stays) and the
  // pin becomes the selection; the view change rides along with the selection's snapshot.
  mainCubit_.updateMapOrgPt(pin->bound.center());
  mainCubit_.setSelPin(pin);
  if (LeftWidget* left = window_.leftWidget()) {
    PinListView* list = hit.kind == find::PinKind::contents ? left->contentsList() : left->miniMapList();
    list->scrollToPosition(static_cast<int>(hit.index));
  }
}

void FindBar::selectAll() {
  if (!searched_.isSame(mainCubit_.document())) research();
  if (hits_.empty()) return;
  PinList found;
  found.reserve(hits_.size());
  for (const find::Hit& hit : hits_) found.push_back(pinOf(hit));
  mainCubit_.selectPins(std::move(found));
  // The next key works on the pins (align, delete, bulk edit): the keys go back to the map,
  // and the bar stays open with its matches lit.
  MainWidget::hotKeyFocusNode()->setFocus(Qt::OtherFocusReason);
}

void FindBar::showCount() {
  if (field_->text().isEmpty()) {
    count_->clear();
    return;
  }
  count_->setText(QString("%1 / %2").arg(current_ + 1).arg(hits_.size()));
  count_->setStyleSheet(hits_.empty() ? "color: #FF5252;" : "color: white;");
}

void FindBar::light() {
  if (LeftWidget* left = window_.leftWidget()) {
    std::unordered_set<const Pin*> found;
    found.reserve(hits_.size());
    for (const find::Hit& hit : hits_) found.insert(pinOf(hit).get());
    left->setFoundPins(std::move(found));
  }
  if (CenterWidget* center = window_.centerWidget()) {
    // The canvas paints everything again for a new set: an unchanged one (an edit that left
    // the matches as they were, a selection) is kept.
    const std::shared_ptr<const PinLookup>& shown = center->foundPins();
    bool same = (shown ? shown->size() : 0) == hits_.size();
    for (std::size_t i = 0; same && i < hits_.size(); ++i) same = shown->contains(pinOf(hits_[i]).get());
    if (same) return;
    std::shared_ptr<PinLookup> found;
    if (!hits_.empty()) {
      found = std::make_shared<PinLookup>();
      found->reserve(hits_.size());
      for (const find::Hit& hit : hits_) found->insert(pinOf(hit).get());
    }
    center->setFoundPins(std::move(found));
  }
}

void FindBar::place() {
  if (QWidget* canvas = parentWidget()) {
    const int width = std::min(kWidth, std::max(200, canvas->width() - 20));
    setFixedWidth(width);
    move(canvas->width() - width - 10, 10);
  }
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void FindBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x61, 0x61, 0x61), 1));
  p.setBrush(kBar);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

FindBar& findBarOf(MainCubit& mainCubit, MainWidget& window) {
  if (auto* bar = window.findChild<FindBar*>(QString(), Qt::FindChildrenRecursively)) return *bar;
  // Until it is first opened it belongs to the window; open() moves it over the canvas.
  auto* bar = new FindBar(mainCubit, window);
  bar->setParent(&window);
  bar->hide();
  return *bar;
}
