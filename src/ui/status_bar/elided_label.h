#pragma once
// A label of the bottom bar that never asks for more width than the bar gives it: its text is
// cut with an ellipsis where it does not fit, so no text (a long path, a huge number) can make
// the main window wider. text() stays the whole text.

#include <QLabel>

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
