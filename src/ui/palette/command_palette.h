#pragma once
// The command palette (Ctrl+Shift+P, Ctrl+K): one searchable list of every command the editor
// has. It owns the command registry of the window; keys bound through it run the same entries.
//
// A later capability registers its command with one call, for example:
//   CommandPalette::of(window)->registry().add(
//       {"find.open", "찾기", "Find", "Ctrl+F", whyNot, [&] { findBar->open(); }});

#include <QDialog>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "core/commands/command_registry.h"

class MainCubit;
class QLabel;
class QLineEdit;
class QShortcut;
class QTreeWidget;

// The palette's window: a search field over the list of matching commands.
class PaletteDialog : public QDialog {
  Q_OBJECT
 public:
  PaletteDialog(const CommandRegistry& registry, QWidget* parent);

  QLineEdit* searchField() const { return search_; }
  QTreeWidget* list() const { return list_; }
  // Fills the list for the text typed so far; the first command that can run is current.
  void refresh();

 signals:
  // Enter on a command that can run: the dialog has closed already.
  void chosen(const std::string& id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose();

  const CommandRegistry& registry_;
  QLineEdit* search_;
  QTreeWidget* list_;
  QLabel* hint_;
};

class CommandPalette : public QObject {
  Q_OBJECT
 public:
  CommandPalette(MainCubit& mainCubit, QWidget& window);

  // The palette of a window (null when it has none).
  static CommandPalette* of(QWidget& window);

  CommandRegistry& registry() { return registry_; }
  // Shows the palette with an empty search.
  void open();
  PaletteDialog* dialog() const { return dialog_; }

  // Binds a key of the main window to a registered command: it runs the command, or shows
  // in a toast why it cannot. Like the other editing keys it is off while a text field is
  // being edited and does nothing while no project is open.
  void bindKey(const QKeySequence& keys, const std::string& id);
  // Runs a registered command by id, or shows why not; false when it did not run.
  bool run(const std::string& id);

 private:
  void updateEnabled();

  MainCubit& mainCubit_;
  QWidget& window_;
  CommandRegistry registry_;
  QPointer<PaletteDialog> dialog_;
  std::vector<QShortcut*> shortcuts_;
};
