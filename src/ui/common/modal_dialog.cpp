#include "ui/common/modal_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

ModalDialog::ModalDialog(QWidget* parent) : QDialog(parent ? parent->window() : nullptr) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  outer->setAlignment(Qt::AlignCenter);

  card_ = new QWidget(this);
  card_->setObjectName("modalCard");
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setMinimumWidth(280);
  auto* cardLayout = new QVBoxLayout(card_);
  cardLayout->setContentsMargins(24, 20, 24, 12);
  cardLayout->setSpacing(16);

  title_ = new QLabel(card_);
  title_->setObjectName("modalTitle");
  QFont titleFont = title_->font();
  titleFont.setPixelSize(20);
  title_->setFont(titleFont);
  title_->hide();
  cardLayout->addWidget(title_);

  contentBox_ = new QVBoxLayout();
  cardLayout->addLayout(contentBox_);

  buttonRow_ = new QWidget(card_);
  auto* row = new QHBoxLayout(buttonRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  cardLayout->addWidget(buttonRow_);

  outer->addWidget(card_, 0, Qt::AlignCenter);
  setCardColor(cardColor_);
}

void ModalDialog::setCardColor(const QColor& color) {
  cardColor_ = color;
  const bool dark = color.lightness() < 128;
  const QString text = dark ? "#ffffff" : "#212121";
  // Qt applies a replaced style sheet only to a widget that has been polished; without this
  // a second colour set before the dialog is shown would be ignored.
  card_->ensurePolished();
  card_->setStyleSheet(QString("#modalCard { background-color: %1; border-radius: 10px; }"
                               "#modalCard QLabel#modalText { color: %2; }"
                               "#modalCard QPushButton#modalButton { color: %3; background: transparent;"
                               " border: none; padding: 8px 12px; }"
                               "#modalCard QPushButton#modalButton:hover { background: rgba(128,128,128,40);"
                               " border-radius: 4px; }")
                           .arg(color.name(), text, dark ? "#80deea" : "#00796b"));
}

void ModalDialog::setTitle(const QString& title, const QColor& color) {
  title_->setText(title);
  title_->setStyleSheet(QString("color: %1;").arg(color.name()));
  title_->setVisible(!title.isEmpty());
}

void ModalDialog::setContentText(const QString& text) {
  auto* label = new QLabel(text, card_);
  label->setObjectName("modalText");
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMaximumWidth(560);
  // Word wrap alone would break even a short sentence; keep one line while it fits.
  label->setMinimumWidth(std::min(560, label->fontMetrics().horizontalAdvance(text) + 1));
  setContent(label);
}

void ModalDialog::setContent(QWidget* content) {
  content->setParent(card_);
  contentBox_->addWidget(content);
}

QPushButton* ModalDialog::addButton(const QString& label, std::function<void()> onClick) {
  auto* button = new QPushButton(label, buttonRow_);
  button->setObjectName("modalButton");
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  if (buttons_.empty()) {
    QFont f = button->font();
    f.setWeight(QFont::Bold);  // 700
    button->setFont(f);
  }
  const int index = static_cast<int>(buttons_.size());
  connect(button, &QPushButton::clicked, this, [this, index, onClick] {
    if (onClick)
      onClick();
    else
      finish(index);
  });
  static_cast<QHBoxLayout*>(buttonRow_->layout())->addWidget(button);
  buttons_.push_back(button);
  return button;
}

void ModalDialog::setEnterAction(std::function<void()> action) { enterAction_ = std::move(action); }

void ModalDialog::finish(int answer) {
  answer_ = answer;
  done(QDialog::Accepted);
}

std::optional<int> ModalDialog::run() {
  answer_.reset();
  exec();
  // Hand the keyboard back to the window underneath, so that its keys work at once even
  // where no window manager does this (a bare X server).
  if (QWidget* owner = parentWidget()) owner->activateWindow();
  return answer_;
}

void ModalDialog::keyPressEvent(QKeyEvent* event) {
  // The main Enter key only; the keypad's Enter arrives as Key_Enter.
  if (event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier)) {
    if (enterAction_)
      enterAction_();
    else if (!buttons_.empty())
      buttons_.front()->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);  // Escape closes without an answer
}

void ModalDialog::mousePressEvent(QMouseEvent* event) {
  if (!card_->geometry().contains(event->position().toPoint())) {
    reject();  // a click on the barrier: no answer
    return;
  }
  QDialog::mousePressEvent(event);
}

void ModalDialog::paintEvent(QPaintEvent*) {
  // The barrier is the window behind as it looked when the dialog opened, dimmed. A
  // picture of it rather than a see-through window: see-through top-levels need a
  // compositing window manager, which a plain X server does not have.
  QPainter p(this);
  if (!backdrop_.isNull()) p.drawPixmap(0, 0, backdrop_);
  p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ModalDialog::showEvent(QShowEvent* event) {
  // The barrier covers the window the dialog belongs to; without one, the card stands alone
  // in the middle of the screen.
  if (QWidget* owner = parentWidget()) {
    backdrop_ = owner->grab();
    setGeometry(owner->geometry());
  } else {
    layout()->setContentsMargins(0, 0, 0, 0);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame(QPoint(0, 0), size());
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
  activateWindow();
  setFocus(Qt::PopupFocusReason);
}
