#include "ui/keyboard_actions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

#include "core/main_cubit.h"
#include "ui/find_bar/find_bar.h"
#include "ui/main_widget.h"

namespace {

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

bool editingText() {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

// The names the table uses for keys that Qt spells otherwise (or not at all).
std::vector<Qt::Key> namedKey(const QString& name) {
  if (name == QStringLiteral("Enter")) return {Qt::Key_Return, Qt::Key_Enter};
  if (name == QStringLiteral("Escape")) return {Qt::Key_Escape};
  if (name == QStringLiteral("←")) return {Qt::Key_Left};
  if (name == QStringLiteral("→")) return {Qt::Key_Right};
  if (name == QStringLiteral("↑")) return {Qt::Key_Up};
  if (name == QStringLiteral("↓")) return {Qt::Key_Down};
  const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
  if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier ||
      sequence[0].key() == Qt::Key_unknown)
    return {};
  return {sequence[0].key()};
}

}  // namespace

std::vector<QKeyCombination> KeyboardActions::combinations(const std::string& keyText) {
  const QStringList parts = QString::fromStdString(keyText).split(QLatin1Char('+'));
  Qt::KeyboardModifiers modifiers;
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == QStringLiteral("Ctrl"))
      modifiers |= Qt::ControlModifier;
    else if (parts[i] == QStringLiteral("Shift"))
      modifiers |= Qt::ShiftModifier;
    else if (parts[i] == QStringLiteral("Alt"))
      modifiers |= Qt::AltModifier;
    else
      return {};
  }
  std::vector<QKeyCombination> out;
  for (Qt::Key key : namedKey(parts.back())) out.emplace_back(modifiers, key);
  return out;
}

KeyboardActions::KeyboardActions(MainCubit& mainCubit, MainWidget& window, const CommandRegistry& commands)
    : QObject(&window), mainCubit_(mainCubit), window_(window), commands_(commands), holdGap_(new QTimer(this)) {
  setObjectName("keyboardActions");
  holdGap_->setSingleShot(true);
  holdGap_->setInterval(kHoldGapMs);
  connect(holdGap_, &QTimer::timeout, this, [this] { endHold(); });
  for (const Command& command : commands_.all()) bind(command);
  // A text field being edited keeps the window's keys: they are off while it has the focus.
  connect(qApp, &QApplication::focusChanged, this, [this] { updateEnabled(); });
  updateEnabled();
  // The held keys need their releases as well, which shortcuts do not give.
  qApp->installEventFilter(this);
}

KeyboardActions::~KeyboardActions() { qApp->removeEventFilter(this); }

void KeyboardActions::bind(const Command& command) {
  for (const std::string& key : keyAlternatives(command.keys)) {
    for (QKeyCombination combination : combinations(key)) {
      if (command.repeat == KeyRepeat::held) {
        held_[combination.toCombined()] = command.id;
        heldKeys_.insert(combination.key());
        continue;
      }
      QWidget* owner = command.scope == KeyScope::findBar
                           ? static_cast<QWidget*>(findBarOf(mainCubit_, window_).field())
                           : static_cast<QWidget*>(&window_);
      auto* shortcut = new QShortcut(QKeySequence(combination), owner);
      shortcut->setContext(command.scope == KeyScope::findBar ? Qt::WidgetShortcut : Qt::WindowShortcut);
      shortcut->setAutoRepeat(command.repeat == KeyRepeat::repeats);
      connect(shortcut, &QShortcut::activated, this, [this, id = command.id] { press(id); });
      if (command.scope == KeyScope::window) offWhileEditing_.push_back(shortcut);
    }
  }
}

void KeyboardActions::press(const std::string& id) {
  const Command* command = commands_.find(id);
  if (command == nullptr) return;
  if (!command->keyWithoutProject && !projectOpen()) return;
  if (const auto reason = CommandRegistry::whyNot(*command)) {
    if (Host* host = mainCubit_.host(); host && command->keySaysWhy) host->showToast(*reason);
    return;
  }
  if (command->run) command->run();
}

bool KeyboardActions::projectOpen() const { return !mainCubit_.filePath().empty(); }

void KeyboardActions::updateEnabled() {
  const bool on = !editingText();
  for (QShortcut* s : offWhileEditing_) s->setEnabled(on);
}

// ---- held keys ------------------------------------------------------------------------------

bool KeyboardActions::heldPressed(QKeyCombination combination) {
  const auto found = held_.find(combination.toCombined());
  if (found == held_.end()) return false;
  down_.insert(combination.key());
  // A press soon after a release continues the same hold.
  holdGap_->stop();
  const Command* command = commands_.find(found->second);
  if (command == nullptr || !projectOpen() || CommandRegistry::whyNot(*command)) return true;
  if (command->step) command->step();
  moved_ = true;
  return true;
}

void KeyboardActions::endHold() {
  holdGap_->stop();
  down_.clear();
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
  // steps recorded.
  if (type == QEvent::MouseButtonPress) {
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == &window_) endHold();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != &window_) return false;
  auto* key = static_cast<QKeyEvent*>(event);

  if (heldKeys_.count(key->key())) {
    // A held key repeats as release and press pairs marked as repeats; a release that is not
    // marked so ends the hold once no held key is down any more (wherever the focus has gone
    // in the meantime) and no press follows within the gap.
    if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
      down_.erase(key->key());
      if (down_.empty() && moved_) holdGap_->start();
    }
    if (editingText()) return false;
    if (type == QEvent::KeyPress)
      return heldPressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
    return type == QEvent::KeyRelease && projectOpen();
  }
  // Any other key ends the hold first, so that undo or a save sees the steps recorded.
  if (type != QEvent::KeyRelease && !isModifierKey(key->key())) endHold();
  return false;
}
