/*
 * Builds a read-only dialog that lists the commands with keys, grouped as keyGroups() returns them
 * from the registry, one bold heading row per group with its commands below. open() keeps one
 * sheet per window: it finds the direct child named "keySheet" or makes it, then refills, shows,
 * raises and focuses it. Each fill clears and rebuilds every row, so an opened sheet always shows
 * the table as it is now.
 */
#include "ui/key_sheet/key_sheet_dialog.h"

#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/commands/key_table.h"
#include "ui/common/qt_text.h"

namespace {

// Only keys that work somewhere else than the window, a text field aside, say so.
QString whereText(KeyScope scope) {
  switch (scope) {
    case KeyScope::window: return {};
    case KeyScope::windowAndFields: return QStringLiteral("입력 중에도");
    case KeyScope::findBar: return QStringLiteral("찾기 막대에서");
  }
  // Reached only for a value outside the three enumerators; the note then stays empty.
  return {};
}

}  // namespace

KeySheetDialog::KeySheetDialog(const CommandRegistry& commands, QWidget* parent)
    : QDialog(parent), commands_(commands) {
  setObjectName("keySheet");
  setWindowTitle(QStringLiteral("단축키"));
  resize(560, 620);

  auto* column = new QVBoxLayout(this);
  list_ = new QTreeWidget(this);
  list_->setObjectName("keySheetList");
  list_->setColumnCount(3);
  list_->setHeaderLabels({QStringLiteral("명령"), QStringLiteral("단축키"), QStringLiteral("비고")});
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(true);
  column->addWidget(list_);
  fill();
}

void KeySheetDialog::fill() {
  // Cleared first because open() refills a reused sheet; without it every opening would append the
  // groups again.
  list_->clear();
  for (const KeyGroup& group : keyGroups(commands_)) {
    auto* heading = new QTreeWidgetItem(list_, {q(group.name)});
    QFont bold = heading->font(kName);
    bold.setBold(true);
    heading->setFont(kName, bold);
    // Enabled but not selectable, and spanning all three columns, so the group name reads as a
    // heading over the rows.
    heading->setFlags(Qt::ItemIsEnabled);
    heading->setFirstColumnSpanned(true);
    for (const Command* command : group.commands) {
      auto* row = new QTreeWidgetItem(heading, {q(command->name), q(command->keys), whereText(command->scope)});
      row->setFlags(Qt::ItemIsEnabled);
    }
  }
  // The tree draws no expand arrows and items cannot be expanded by hand, so without this every
  // command would stay hidden under a collapsed heading.
  list_->expandAll();
  list_->setCurrentIndex({});
}

KeySheetDialog* KeySheetDialog::open(const CommandRegistry& commands, QWidget& window) {
  // Looks up the name set in the constructor among direct children only, so a second open reuses
  // the window's sheet instead of stacking another.
  auto* sheet = window.findChild<KeySheetDialog*>(QStringLiteral("keySheet"), Qt::FindDirectChildrenOnly);
  if (sheet == nullptr) {
    sheet = new KeySheetDialog(commands, &window);
    // Every row at once where the screen has the room.
    if (QScreen* screen = window.screen()) sheet->resize(560, std::min(760, screen->availableGeometry().height() - 80));
  }
  sheet->fill();
  sheet->show();
  sheet->raise();
  sheet->activateWindow();
  sheet->list()->setFocus(Qt::OtherFocusReason);
  return sheet;
}
