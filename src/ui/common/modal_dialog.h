#pragma once
// The modal dialog frame of the application: a dimmed barrier over the whole window with a
// card in the middle (corners of radius 10), an optional title, a content widget and a row
// of text buttons, the first one bold. Enter (the main key, not the keypad's) runs the Enter
// action, by default the first button. A click on the barrier closes without an answer.

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QVBoxLayout;
class QLabel;

class ModalDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ModalDialog(QWidget* parent = nullptr);

  // Styling of the card; the defaults are the system dialogs' white card with dark text.
  void setCardColor(const QColor& color);
  void setTitle(const QString& title, const QColor& color = QColor(255, 255, 255));
  void setContentText(const QString& text);
  void setContent(QWidget* content);
  // Adds a button; the first one added is bold. onClick runs when it is clicked (it usually
  // calls finish()). Without onClick the button finishes with its index.
  QPushButton* addButton(const QString& label, std::function<void()> onClick = {});
  void setEnterAction(std::function<void()> action);

  // Closes the dialog with an answer.
  void finish(int answer);
  // Shows the dialog modally and waits: the answer, or nothing when closed without one.
  std::optional<int> run();

  QWidget* card() const { return card_; }
  QLabel* titleLabel() const { return title_; }
  const std::vector<QPushButton*>& buttons() const { return buttons_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* card_;
  QLabel* title_;
  QVBoxLayout* contentBox_;
  QWidget* buttonRow_;
  std::vector<QPushButton*> buttons_;
  std::function<void()> enterAction_;
  std::optional<int> answer_;
  QColor cardColor_{255, 255, 255};
  QPixmap backdrop_;
};
