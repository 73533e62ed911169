#pragma once
// "단축키": every command that has a key, grouped as the command table groups them, with its
// Korean name, its key and where the key works. Read-only; Escape closes it.

#include <QDialog>

#include "core/commands/command_registry.h"

class QTreeWidget;

class KeySheetDialog : public QDialog {
  Q_OBJECT
 public:
  enum Column { kName, kKeys, kWhere };

  KeySheetDialog(const CommandRegistry& commands, QWidget* parent);

  // The groups as top-level rows, their commands below them.
  QTreeWidget* list() const { return list_; }

  // Shows the sheet of `window` (made at first use) over it, filled afresh from the table.
  static KeySheetDialog* open(const CommandRegistry& commands, QWidget& window);

 private:
  void fill();

  const CommandRegistry& commands_;
  QTreeWidget* list_;
};
