#include "ui/keyboard_actions.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include "core/clipboard/clipboard.h"
#include "core/main_cubit.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/main_widget.h"
#include "ui/remap_dialog/remap_dialog.h"

namespace {

bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

}  // namespace

KeyboardActions::KeyboardActions(MainCubit& mainCubit, MainWidget& window)
    : QObject(&window), mainCubit_(mainCubit), window_(window), holdGap_(new QTimer(this)) {
  holdGap_->setSingleShot(true);
  holdGap_->setInterval(kHoldGapMs);
  connect(holdGap_, &QTimer::timeout, this, [this] { endHold(); });
  bind(QKeySequence(Qt::Key_Delete), false, [this] { deleteSelection(); });
  bind(QKeySequence(Qt::Key_Backspace), false, [this] { deleteSelection(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_A), false, [this] { selectAll(); });
  bind(QKeySequence(Qt::Key_Escape), false, [this] { escape(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_C), false, [this] { copy(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_X), false, [this] { cut(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_V), true, [this] { paste(); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_D), true, [this] { duplicate(); });
  // The menu's commands, started the way the menu starts them: once the key has been handled.
  saveShortcuts_.push_back(bind(QKeySequence(Qt::CTRL | Qt::Key_S), false, [this] { saveCommand(false); }));
  saveShortcuts_.push_back(bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false, [this] { saveCommand(true); }));
  bind(QKeySequence(Qt::CTRL | Qt::Key_O), false, [this] { runLater([this] { mainCubit_.load(); }); });
  bind(QKeySequence(Qt::CTRL | Qt::Key_N), false, [this] { runLater([this] { mainCubit_.reset(); }); });
  // 지도 교체: a new map under every pin.
  bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), false, [this] {
    if (canEdit()) runLater([this] { runRemapCommand(mainCubit_); });
  });

  // A text field being edited keeps these keys: the shortcuts are off while it has the focus.
  connect(qApp, &QApplication::focusChanged, this, [this] { updateEnabled(); });
  updateEnabled();
  // A new clipboard content starts the paste offsets again.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { pasteCount_ = 0; });
  // The arrow keys need their releases as well, which shortcuts do not give.
  qApp->installEventFilter(this);
}

KeyboardActions::~KeyboardActions() { qApp->removeEventFilter(this); }

QShortcut* KeyboardActions::bind(const QKeySequence& keys, bool autoRepeat, std::function<void()> action) {
  auto* shortcut = new QShortcut(keys, &window_);
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setAutoRepeat(autoRepeat);
  connect(shortcut, &QShortcut::activated, this, std::move(action));
  shortcuts_.push_back(shortcut);
  return shortcut;
}

bool KeyboardActions::editingText() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

void KeyboardActions::updateEnabled() {
  const bool on = !editingText();
  for (QShortcut* s : shortcuts_)
    s->setEnabled(on || std::find(saveShortcuts_.begin(), saveShortcuts_.end(), s) != saveShortcuts_.end());
}

void KeyboardActions::saveCommand(bool saveAs) {
  if (!projectOpen()) return;
  // The field hands its text over as at every focus change, so the save writes what the
  // operator sees; the field gets the focus back afterwards.
  QPointer<QWidget> field;
  if (editingText()) {
    field = QApplication::focusWidget();
    MainWidget::hotKeyFocusNode()->setFocus(Qt::OtherFocusReason);
  }
  endHold();
  runLater([this, saveAs, field] {
    if (saveAs)
      mainCubit_.saveAs();
    else
      mainCubit_.save();
    if (field && field->isVisible()) field->setFocus(Qt::OtherFocusReason);
  });
}

bool KeyboardActions::projectOpen() const { return !mainCubit_.filePath.empty(); }

bool KeyboardActions::canEdit() const { return projectOpen(); }

void KeyboardActions::runLater(std::function<void()> command) { QTimer::singleShot(0, this, std::move(command)); }

// ---- the actions ----------------------------------------------------------------------------

void KeyboardActions::deleteSelection() {
  if (canEdit() && !mainCubit_.selPinList->empty()) mainCubit_.deletePin();
}

void KeyboardActions::selectAll() {
  if (canEdit()) mainCubit_.selectAll();
}

void KeyboardActions::escape() {
  if (!projectOpen()) return;
  if (CenterWidget* center = window_.centerWidget())
    if (ObjWidget* canvas = center->objWidget(); canvas && canvas->cancelGesture()) return;
  if (mainCubit_.selPinList->empty()) return;
  mainCubit_.clearSelPin();
  mainCubit_.update();
}

void KeyboardActions::copy() {
  if (!canEdit()) return;
  const clipboard::Pins pins = clipboard::selectedPins(mainCubit_);
  if (pins.empty()) return;
  const QByteArray text = QByteArray::fromStdString(clipboard::toText(pins, mainCubit_.filePath));
  auto* mime = new QMimeData;
  mime->setText(QString::fromUtf8(text));
  mime->setData(clipboard::kMimeType, text);
  QGuiApplication::clipboard()->setMimeData(mime);
  pasteCount_ = 0;
}

void KeyboardActions::cut() {
  if (!canEdit() || mainCubit_.selPinList->empty()) return;
  copy();
  mainCubit_.deletePin();
}

void KeyboardActions::paste() {
  if (!canEdit()) return;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime == nullptr) return;
  const std::string text =
      mime->hasFormat(clipboard::kMimeType) ? mime->data(clipboard::kMimeType).toStdString() : mime->text().toStdString();
  const std::string cwd = mainCubit_.host() ? mainCubit_.host()->currentDir() : std::string();
  const std::optional<clipboard::Pins> pins = clipboard::fromText(text, mainCubit_.filePath, cwd);
  if (!pins) return;
  ++pasteCount_;
  const double step = clipboard::kPasteStep * pasteCount_;
  const clipboard::Pins placed = clipboard::offset(*pins, Point{step, step});
  mainCubit_.addPins(placed.miniMapPins, placed.contentsPins);
}

void KeyboardActions::duplicate() {
  if (!canEdit()) return;
  const clipboard::Pins pins = clipboard::selectedPins(mainCubit_);
  if (pins.empty()) return;
  const clipboard::Pins placed = clipboard::offset(pins, Point{clipboard::kPasteStep, clipboard::kPasteStep});
  mainCubit_.addPins(placed.miniMapPins, placed.contentsPins);
}

// ---- arrow keys -----------------------------------------------------------------------------

bool KeyboardActions::arrowPressed(int key, Qt::KeyboardModifiers modifiers) {
  if (!isArrow(key)) return false;
  const Qt::KeyboardModifiers rest = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (rest != Qt::NoModifier) return false;
  heldArrows_.insert(key);
  // A press soon after a release continues the same hold.
  holdGap_->stop();
  if (!canEdit() || mainCubit_.selPinList->empty()) return true;
  const double step = modifiers.testFlag(Qt::ShiftModifier) ? kShiftStep : kStep;
  Point offset;
  if (key == Qt::Key_Left) offset.x = -step;
  if (key == Qt::Key_Right) offset.x = step;
  if (key == Qt::Key_Up) offset.y = -step;
  if (key == Qt::Key_Down) offset.y = step;
  // Shown at once, recorded once the hold ends.
  mainCubit_.moveSelPin(offset, false);
  mainCubit_._notify();
  moved_ = true;
  return true;
}

void KeyboardActions::endHold() {
  holdGap_->stop();
  heldArrows_.clear();
  if (!moved_) return;
  moved_ = false;
  mainCubit_.update();
}

bool KeyboardActions::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::WindowDeactivate && watched == &window_) {
    endHold();
    return false;
  }
  // A click (the canvas, the menu button, a list) ends a hold too: what follows works on the
  // moves recorded.
  if (type == QEvent::MouseButtonPress) {
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == &window_) endHold();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != &window_) return false;
  auto* key = static_cast<QKeyEvent*>(event);

  if (isArrow(key->key())) {
    // A held key repeats as release and press pairs marked as repeats; a release that is
    // not marked so ends the hold once no arrow key is held any more (wherever the focus
    // has gone in the meantime) and no press follows within the gap.
    if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
      heldArrows_.erase(key->key());
      if (heldArrows_.empty() && moved_) holdGap_->start();
    }
    if (editingText()) return false;
    if (type == QEvent::KeyPress) return arrowPressed(key->key(), key->modifiers());
    return type == QEvent::KeyRelease && projectOpen();
  }
  // Any other key ends the hold first, so that undo or a save sees the moves recorded.
  if (type != QEvent::KeyRelease && !isModifierKey(key->key())) endHold();
  return false;
}
