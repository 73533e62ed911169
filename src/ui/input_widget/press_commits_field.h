#pragma once
// Ends the editing of a text field when the operator presses the mouse anywhere else in the
// same window, before that press acts. Buttons, the canvas and other surfaces take no focus,
// so without this a field being edited would keep its focus, commit nothing, and lose what
// was typed to the refresh that follows the click. Ending the edit commits the text and
// hands the focus back to the shortcuts' holder, as Enter does.

#include <QObject>

class PressCommitsField : public QObject {
 public:
  // Watches every press of the application for as long as `parent` lives.
  explicit PressCommitsField(QObject* parent);
  ~PressCommitsField() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
