#pragma once
// A short message on a small rounded grey label, centred horizontally 50 logical pixels above
// the lower edge of a window; it removes itself after two seconds.

#include <QLabel>
#include <QTimer>

class Toast : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kLifetimeMs = 2000;
  static constexpr int kBottomGap = 50;

  // Shows the toast on `window`; the window owns it until it removes itself.
  Toast(const QString& text, QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  QTimer timer_;
};
