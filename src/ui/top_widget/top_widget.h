#pragma once
// The bar across the top of the main window: the one menu of the application at the left and
// the open project's path in the middle.

#include <QMenu>
#include <QPointer>
#include <functional>
#include <QString>
#include <QWidget>

#include "core/main_cubit.h"
#include "core/main_state.h"

class QLabel;
class QToolButton;

class TopWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 45;

  explicit TopWidget(MainCubit& mainCubit, QWidget* parent = nullptr);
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
  // What the version entry and the exit entry do (the command palette runs them too).
  void openDownloadPage();
  // Ends the process at once; returns only when unsaved work could not be kept and the
  // operator chose to stay.
  static void exitProcess();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildClosedProjectMenu(QMenu& menu);
  void buildOpenProjectMenu(QMenu& menu);
  // Runs a command once the menu is gone, from the main event loop.
  void runLater(std::function<void()> command);

  MainCubit& mainCubit_;
  QToolButton* menuButton_;
  QLabel* pathLabel_;
  QPointer<QMenu> menu_;
};
