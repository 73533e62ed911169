#include "ui/input_widget/input_widget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "canvas/material_icons.h"
#include "core/host.h"
#include "core/pick_path.h"
#include "ui/navigator_key.h"

namespace {

constexpr int kPad = 5;           // space around the outline on every side
constexpr int kCaptionSpace = 9;  // the upper half of the caption sits above the outline
constexpr int kOutlineHeight = 44;
constexpr int kRadius = 10;
constexpr int kTextInset = 12;  // text start inside the outline
constexpr int kButtonSize = 36;
constexpr int kFontSize = 14;

const QColor kWhite(255, 255, 255);
const QColor kOutline(255, 255, 255, 110);
const QColor kOutlineFocused(0x90, 0xCA, 0xF9);

QToolButton* makeIconButton(QWidget* parent, const QString& glyphName, const QString& toolTip, const char* objectName) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);  // a click must not take the focus from the field
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(material_icons::icon(glyphName, kWhite, 24));
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(kButtonSize, kButtonSize);
  button->setToolTip(toolTip);
  // The platform style's hover panel is light: the white glyph would vanish in it.
  button->setStyleSheet(
      "QToolButton { border: none; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); border-radius: 18px; }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 60); border-radius: 18px; }");
  return button;
}

}  // namespace

QString InputWidget::singleLine(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;  // CR LF is one break
    const bool breakOrTab = c == u'\n' || c == u'\r' || c == u'\t' || c == u'\v' || c == u'\f' ||
                            c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    out += breakOrTab ? QChar(u' ') : c;
  }
  return out;
}

// The text holder. It reports focus changes to its field and turns Enter into the end of
// editing.
class FieldLineEdit : public QLineEdit {
 public:
  FieldLineEdit(InputWidget* owner) : QLineEdit(owner), owner_(owner) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    owner_->update();
    owner_->onFocusIn();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    owner_->update();
    owner_->onFocusOut(event->reason());
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Leaving the field is what commits. The key goes on to the window (a dialog answers
      // it), after the commit.
      clearFocus();
      event->ignore();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  InputWidget* owner_;
};

InputWidget::InputWidget(const QString& label, const std::string& value, CommitFn onCommit,
                         std::optional<std::string> sourcePath, std::vector<std::string> extensions, QWidget* parent)
    : QWidget(parent),
      label_(label),
      value_(value),
      onCommit_(std::move(onCommit)),
      sourcePath_(std::move(sourcePath)),
      extensions_(std::move(extensions)) {
  setFixedHeight(kPad + kCaptionSpace + kOutlineHeight + kPad);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  edit_ = new FieldLineEdit(this);
  edit_->setObjectName("inputLineEdit");
  edit_->setFrame(false);
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  QFont font = edit_->font();
  font.setPixelSize(kFontSize);
  edit_->setFont(font);
  edit_->setStyleSheet(
      "QLineEdit { background: transparent; border: none; color: #ffffff;"
      " selection-background-color: #1e88e5; selection-color: #ffffff; }");
  // Texts of any length: the default limit of a line edit would cut a long name at the next
  // visit of the field.
  edit_->setMaxLength(std::numeric_limits<int>::max());
  edit_->setText(QString::fromStdString(value_));
  shown_ = edit_->text();
  connect(edit_, &QLineEdit::textChanged, this, [this] { update(); });
  // A one-line field takes one line: line breaks and tabs that the operator types or pastes
  // become single spaces. Only edits are touched; a value shown from a file stays as it is.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString oneLine = singleLine(text);
    if (oneLine == text) return;
    const int cursor = static_cast<int>(singleLine(text.left(edit_->cursorPosition())).size());
    edit_->setText(oneLine);
    edit_->setCursorPosition(cursor);
  });

  if (sourcePath_) {
    pickButton_ = makeIconButton(this, "search", "찾기", "pickButton");
    openButton_ = makeIconButton(this, "open_in_new", QString(), "openButton");
    connect(pickButton_, &QToolButton::clicked, this, &InputWidget::pickFile);
    connect(openButton_, &QToolButton::clicked, this, &InputWidget::openFile);
    updateOpenToolTip();
  }
}

InputWidget::~InputWidget() {
  // Leaving the screen while being edited: nothing more is committed, and the shortcuts get
  // their focus holder back instead of the focus ending up nowhere.
  if (edit_->hasFocus()) {
    detached_ = true;
    navigator_key::focusHotKeyNode();
  }
  detached_ = true;
}

void InputWidget::setValue(const std::string& value) {
  value_ = value;
  const QString text = QString::fromStdString(value);
  if (edit_->text() != text) {
    // Also while its window is inactive (a dialog over it): the field gets the focus back.
    const bool editing = edit_->hasFocus() || (edit_->window() && edit_->window()->focusWidget() == edit_);
    const int cursor = edit_->cursorPosition();
    edit_->setText(text);
    if (editing) edit_->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
  }
  shown_ = edit_->text();
  // The tooltip follows the owner's value, not what is being typed.
  updateOpenToolTip();
  update();
}

void InputWidget::setSourcePath(const std::string& sourcePath) {
  if (!sourcePath_) return;  // a field without buttons stays without them
  sourcePath_ = sourcePath;
  updateOpenToolTip();
}

std::string InputWidget::text() const { return edit_->text().toStdString(); }

QLineEdit* InputWidget::lineEdit() const { return edit_; }

bool InputWidget::edited() const { return edit_->text() != shown_; }

void InputWidget::commit() {
  // An untouched text is no edit: handing it back could only replace the owner's value by
  // the form it is shown in.
  if (detached_ || !onCommit_ || !edited()) return;
  // Handed over once: visiting the field again without typing hands back nothing more, also
  // when the owner keeps the field as it is.
  shown_ = edit_->text();
  // A copy: the owner may replace this field's callback while handling the text.
  const CommitFn fn = onCommit_;
  fn(text());
}

void InputWidget::detach() { detached_ = true; }

void InputWidget::onFocusIn() { commit(); }

void InputWidget::onFocusOut(Qt::FocusReason reason) {
  if (detached_) return;
  commit();
  // The window lost the focus (a dialog opened over it): the field gets it back when the
  // window does, so it is left in place.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  // Editing ended without the focus going to another widget (Enter, a click on something
  // that takes no focus): the shortcuts' focus holder takes it, so Ctrl+Z works again.
  // Focus that moved on to another field stays there.
  QWidget* now = QApplication::focusWidget();
  if (now == nullptr || now == edit_) navigator_key::focusHotKeyNode();
}

void InputWidget::updateOpenToolTip() {
  if (!openButton_) return;
  const std::string path = openPathFor(*sourcePath_, value_);
  openButton_->setToolTip("열기 (" + QString::fromStdString(path) + ")");
}

void InputWidget::pickFile() {
  if (!sourcePath_) return;
  // The native dialog runs its own event loop: the owner may refresh or even remove this
  // field meanwhile, so everything needed afterwards is taken now.
  QPointer<InputWidget> self(this);
  const std::string source = *sourcePath_;
  const CommitFn commitFn = onCommit_;
  const std::vector<std::string> extensions = extensions_;
  Host& host = navigator_key::host();
  const std::optional<std::string> chosen = host.showOpenFileDlg(extensions, pickStartPath(source, host.currentDir()));
  if (!chosen || chosen->empty()) return;
  const PickResult result = pickRelativePath(*chosen, source, host.currentDir());
  if (!result.accepted) {
    if (self) host.showErrorDlg(result.error);
    return;
  }
  // Also when the field has left the screen meanwhile: the owner's callback decides whether
  // what it was showing is still there to take the path.
  if (commitFn) commitFn(result.path);
}

void InputWidget::openFile() {
  if (!sourcePath_) return;
  const std::string current = text();
  if (current.empty()) return;
  navigator_key::host().openWithSystem(openPathFor(*sourcePath_, current));
}

QRect InputWidget::outlineRect() const {
  int right = width() - kPad;
  if (pickButton_) right -= 2 * kButtonSize + kPad;
  return QRect(QPoint(kPad, kPad + kCaptionSpace), QPoint(right - 1, kPad + kCaptionSpace + kOutlineHeight - 1));
}

void InputWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QRect outline = outlineRect();
  const int editHeight = QFontMetrics(edit_->font()).height() + 6;
  edit_->setGeometry(outline.left() + kTextInset, outline.center().y() - editHeight / 2 + 1,
                     std::max(0, outline.width() - 2 * kTextInset), editHeight);
  if (pickButton_) {
    const int y = outline.center().y() - kButtonSize / 2 + 1;
    pickButton_->move(outline.right() + 1 + kPad, y);
    openButton_->move(outline.right() + 1 + kPad + kButtonSize, y);
  }
}

void InputWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outline = QRectF(outlineRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool focused = edit_->hasFocus();

  QFont captionFont = font();
  captionFont.setPixelSize(kFontSize);
  const QFontMetricsF fm(captionFont);
  const qreal captionWidth = fm.horizontalAdvance(label_);

  if (!label_.isEmpty()) {
    // The caption sits in the top edge of the outline and interrupts it.
    p.setClipRegion(QRegion(rect()).subtracted(
        QRegion(QRectF(outline.left() + kTextInset - 4, outline.top() - 4, captionWidth + 8, 8).toAlignedRect())));
  }
  p.setPen(QPen(focused ? kOutlineFocused : kOutline, focused ? 2.0 : 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(outline, kRadius, kRadius);
  p.setClipping(false);

  p.setFont(captionFont);
  p.setPen(kWhite);
  p.drawText(QPointF(outline.left() + kTextInset, outline.top() + (fm.ascent() - fm.descent()) / 2), label_);
}
