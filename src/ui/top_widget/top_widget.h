#pragma once
// The bar across the top of the main window: the one menu of the application at the left and
// the open project's path in the middle. The menu's entries are commands of the window's
// command table: their names are its names and choosing one runs it.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/commands/command_registry.h"
#include "core/main_cubit.h"
#include "core/main_state.h"

class QLabel;
class QToolButton;

class TopWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 45;

  TopWidget(MainCubit& mainCubit, const CommandRegistry& commands, QWidget* parent = nullptr);
  // Refreshes the panel in place from a snapshot.
  void setState(const MainState& state);

  // The version this build declares, as the menu's first entry shows it.
  static QString versionText();

  QToolButton* menuButton() const { return menuButton_; }
  QLabel* pathLabel() const { return pathLabel_; }
  // Builds the menu for this moment (counts, version, open or closed project) and pops it up.
  void openMenu();
  // The menu currently showing, if any.
  QMenu* menu() const { return menu_; }
  // What the version entry and the exit entry do.
  void openDownloadPage();
  // Ends the process at once; returns only when unsaved work could not be kept and the
  // operator chose to stay.
  static void exitProcess();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Fills the menu for an open or a closed project.
  void buildMenu(QMenu& menu, bool projectOpen);
  void run(const std::string& id);

  MainCubit& mainCubit_;
  const CommandRegistry& commands_;
  QToolButton* menuButton_;
  QLabel* pathLabel_;
  QPointer<QMenu> menu_;
};
