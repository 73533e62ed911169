/*
 * Builds the palette dialog and the object that owns it. PaletteDialog rebuilds a four-column list
 * from the registry's filter on every change of the search text. It greys each command that cannot
 * run, with the reason beside it, and shows the current row's help below the list. Enter or
 * activation on a runnable row closes the dialog and emits chosen with the id. CommandPalette, a
 * child of the window found again by its object name, makes the dialog once, reopens it with a
 * cleared search, and runs a chosen id on the next event-loop turn, toasting the registry's
 * refusal.
 */
#include "ui/palette/command_palette.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/main_cubit.h"
#include "ui/common/qt_text.h"

namespace {

enum Column { kName, kAlias, kKeys, kReason };
// Per-row data all sits on the kName column under these roles: the id to run, whether the command
// could run when the list was filled, and its help text for the label.
constexpr int kIdRole = Qt::UserRole;
constexpr int kRunnableRole = Qt::UserRole + 1;
constexpr int kHelpRole = Qt::UserRole + 2;

}  // namespace

// ---- the dialog ---------------------------------------------------------------------------

PaletteDialog::PaletteDialog(const CommandRegistry& registry, QWidget* parent) : QDialog(parent), registry_(registry) {
  setObjectName("commandPalette");
  setWindowTitle(QStringLiteral("명령 팔레트"));
  setWindowModality(Qt::WindowModal);
  resize(640, 420);

  auto* column = new QVBoxLayout(this);
  search_ = new QLineEdit(this);
  search_->setObjectName("paletteSearch");
  search_->setPlaceholderText(QStringLiteral("명령 검색 (한글, 초성, English, 단축키)"));
  search_->setClearButtonEnabled(true);
  column->addWidget(search_);

  list_ = new QTreeWidget(this);
  list_->setObjectName("paletteList");
  list_->setColumnCount(4);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setFocusPolicy(Qt::NoFocus);
  // Columns fit their contents and the last one stretches, so the reason text gets whatever width
  // is left.
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(true);
  column->addWidget(list_, 1);

  // The current command's help, when it has one.
  help_ = new QLabel(this);
  help_->setObjectName("paletteHelp");
  help_->setWordWrap(true);
  help_->hide();
  column->addWidget(help_);

  hint_ = new QLabel(QStringLiteral("Enter: 실행 · Esc: 닫기"), this);
  hint_->setStyleSheet("color: #757575;");
  column->addWidget(hint_);

  connect(search_, &QLineEdit::textChanged, this, &PaletteDialog::refresh);
  connect(search_, &QLineEdit::returnPressed, this, &PaletteDialog::choose);
  connect(list_, &QTreeWidget::itemActivated, this, [this] { choose(); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showHelp(); });
  // The list never takes focus, so this filter is how the arrow keys reach it while typing stays
  // in the field.
  search_->installEventFilter(this);
}

void PaletteDialog::refresh() {
  list_->clear();
  QTreeWidgetItem* firstRunnable = nullptr;
  // Rows follow the registry's filter order, and runnability is judged only here, so a command
  // that becomes runnable while the palette is open stays grey until the next keystroke.
  for (const Command* command : registry_.filter(search_->text().toStdString())) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(kName, q(command->name));
    item->setText(kAlias, q(command->alias));
    item->setText(kKeys, q(command->keys));
    item->setData(kName, kIdRole, q(command->id));
    const auto reason = CommandRegistry::whyNot(*command);
    item->setData(kName, kRunnableRole, !reason.has_value());
    item->setData(kName, kHelpRole, q(command->help));
    if (!command->help.empty()) item->setToolTip(kAlias, q(command->help));
    if (reason) {
      item->setText(kReason, q(*reason));
      // All four columns are greyed, but the alias colour set below still overrides its column,
      // since it runs last for every row.
      for (int c = 0; c < 4; ++c) item->setForeground(c, QColor(0x9e, 0x9e, 0x9e));
      item->setToolTip(kName, q(*reason));
    } else if (!firstRunnable) {
      firstRunnable = item;
    }
    item->setForeground(kAlias, QColor(0x75, 0x75, 0x75));
  }
  // With text typed, say the first two matches are refused and the third can run: the third is
  // current. If none can run, the first row is current, so its help shows but Enter does nothing.
  // With no matches both branches give null.
  if (search_->text().isEmpty())
    list_->setCurrentItem(nullptr);
  else
    list_->setCurrentItem(firstRunnable ? firstRunnable : list_->topLevelItem(0));
  // Called directly because the current item may be null before and after refilling, which signals
  // no change.
  showHelp();
}

void PaletteDialog::showHelp() {
  const QTreeWidgetItem* item = list_->currentItem();
  const QString help = item ? item->data(kName, kHelpRole).toString() : QString();
  help_->setText(help);
  help_->setVisible(!help.isEmpty());
}

bool PaletteDialog::eventFilter(QObject* watched, QEvent* event) {
  // Up and down in the search field walk the list; typing stays in the field.
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      // Returning true keeps the line edit from acting on these keys itself.
      QApplication::sendEvent(list_, event);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PaletteDialog::choose() {
  QTreeWidgetItem* item = list_->currentItem();
  // No current row means an empty search with nothing picked yet, or no matches.
  if (!item) return;
  // A greyed command stays in the list; its reason is already beside it.
  if (!item->data(kName, kRunnableRole).toBool()) return;
  const std::string id = item->data(kName, kIdRole).toString().toStdString();
  // The dialog is hidden before chosen is emitted, so receivers see it closed; the id was copied
  // out first.
  accept();
  emit chosen(id);
}

// ---- the palette ----------------------------------------------------------------------------

CommandPalette::CommandPalette(MainCubit& mainCubit, QWidget& window, const CommandRegistry& commands)
    : QObject(&window), mainCubit_(mainCubit), window_(window), commands_(commands) {
  // of() finds this object by this name among the window's direct children.
  setObjectName("commandPaletteOwner");
}

CommandPalette* CommandPalette::of(QWidget& window) {
  return window.findChild<CommandPalette*>(QStringLiteral("commandPaletteOwner"), Qt::FindDirectChildrenOnly);
}

void CommandPalette::open() {
  // QPointer turns null if the dialog is destroyed, so the next open builds and connects a fresh
  // one; otherwise the same dialog and connections are reused.
  if (!dialog_) {
    dialog_ = new PaletteDialog(commands_, &window_);
    // The command runs from the main event loop once the palette is gone, as a menu entry
    // runs once the menu is gone.
    connect(dialog_, &PaletteDialog::chosen, this,
            [this](const std::string& id) { QTimer::singleShot(0, this, [this, id] { run(id); }); });
    // The keys of the main window work again at once, whatever the window system does with
    // the focus of a closed window.
    connect(dialog_, &QDialog::finished, this, [this] { window_.activateWindow(); });
  }
  // Clearing an already empty field emits no textChanged, so refresh is called explicitly to pick
  // up commands whose runnability changed since the last open.
  dialog_->searchField()->clear();
  dialog_->refresh();
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  dialog_->searchField()->setFocus(Qt::OtherFocusReason);
}

bool CommandPalette::run(const std::string& id) {
  const Command* command = commands_.find(id);
  // An unknown id fails quietly, without a toast.
  if (!command) return false;
  // A returned reason means the registry refused; it is shown only when the cubit has a host.
  if (const auto reason = CommandRegistry::run(*command)) {
    if (Host* host = mainCubit_.host()) host->showToast(*reason);
    return false;
  }
  return true;
}
