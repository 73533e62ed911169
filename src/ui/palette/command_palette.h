#pragma once
// The command palette (Ctrl+Shift+P, Ctrl+K): one searchable list of every command of the
// window's command table, run from here as from their keys.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <string>

#include "core/commands/command_registry.h"

class MainCubit;
class QLabel;
class QLineEdit;
class QTreeWidget;

// The palette's window: a search field over the list of matching commands.
class PaletteDialog : public QDialog {
  Q_OBJECT
 public:
  PaletteDialog(const CommandRegistry& registry, QWidget* parent);

  QLineEdit* searchField() const { return search_; }
  QTreeWidget* list() const { return list_; }
  QLabel* helpLabel() const { return help_; }
  // Fills the list for the text typed so far. Once something is typed the first command that
  // can run is current; before that no row is (Down or a click picks one), so that Enter on
  // the palette as it opens runs nothing.
  void refresh();

 signals:
  // Enter on a command that can run: the dialog has closed already.
  void chosen(const std::string& id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose();
  void showHelp();

  const CommandRegistry& registry_;
  QLineEdit* search_;
  QTreeWidget* list_;
  QLabel* help_;
  QLabel* hint_;
};

class CommandPalette : public QObject {
  Q_OBJECT
 public:
  CommandPalette(MainCubit& mainCubit, QWidget& window, const CommandRegistry& commands);

  // The palette of a window (null when it has none).
  static CommandPalette* of(QWidget& window);

  // Shows the palette with an empty search.
  void open();
  PaletteDialog* dialog() const { return dialog_; }

  // Runs a command of the table by id, or shows why not in a toast; false when it did not run.
  bool run(const std::string& id);

 private:
  MainCubit& mainCubit_;
  QWidget& window_;
  const CommandRegistry& commands_;
  QPointer<PaletteDialog> dialog_;
};
