#pragma once
// The editing commands of the main window that the menu does not hold: delete, select all,
// Escape, the clipboard (copy, cut, paste, duplicate), the one-step moves and the saves that
// take a text field's text along. The command table runs them, from a key or the palette.

#include <QObject>

#include "core/geometry.h"

class MainCubit;
class MainWidget;

class EditCommands : public QObject {
  Q_OBJECT
 public:
  EditCommands(MainCubit& mainCubit, MainWidget& window);

  void deleteSelection();
  void selectAll();
  // Cancels a canvas gesture in progress; without one, clears the selection.
  void escape();
  void copy();
  void cut();
  void paste();
  void duplicate();
  // Moves the selected pins: recorded at once, or (a held key's step) shown and left for the
  // end of the hold to record.
  void move(Point offset, bool record);
  // 저장하기 / 다른이름으로 저장, started once the key or menu that chose it is done. A text
  // field being edited hands its text over first, as at every focus change, so the save
  // writes what the operator sees; the field has the keyboard again afterwards.
  void save(bool saveAs);

 private:
  MainCubit& mainCubit_;
  MainWidget& window_;
  int pasteCount_ = 0;  // pastes since the clipboard last changed
};
