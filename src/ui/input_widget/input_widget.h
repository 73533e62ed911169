#pragma once
// The one labelled single-line field of the editor. It holds no value of its own: it shows
// the text its owner gives it and hands its text back when the focus leaves it (or enters
// it) with a text other than the one it shows for the owner; the owner parses and stores it
// and refreshes the field with setValue. Visiting a field without typing hands back nothing,
// so a shown form of a value (a number with two decimals) never replaces the stored value.
// The field holds texts of any length.
//
// With a source path (the project file) the field also carries a pick button, which turns a
// chosen image into a path relative to the project's folder, and an open button, which hands
// the named file to the system's opener.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QToolButton;
class FieldLineEdit;

class InputWidget : public QWidget {
  Q_OBJECT
 public:
  using CommitFn = std::function<void(const std::string&)>;

  InputWidget(const QString& label, const std::string& value, CommitFn onCommit,
              std::optional<std::string> sourcePath = std::nullopt,
              std::vector<std::string> extensions = {"jpg", "png"}, QWidget* parent = nullptr);
  ~InputWidget() override;

  // The owner's refresh: replaces the shown text (typed, uncommitted text is dropped). A
  // field being edited keeps its focus and cursor, so a refresh caused by its own commit
  // does not throw the operator out of the field.
  void setValue(const std::string& value);
  std::string value() const { return value_; }
  // The project file may change (save as) while the field stays on screen.
  void setSourcePath(const std::string& sourcePath);

  QString label() const { return label_; }
  std::string text() const;
  QLineEdit* lineEdit() const;
  QToolButton* pickButton() const { return pickButton_; }
  QToolButton* openButton() const { return openButton_; }

  // Commits the current text now (what a focus change does): only when it differs from the
  // text shown for the owner's value and from the text last committed.
  void commit();
  // True when the field holds a text that it has not shown for the owner's value nor
  // committed yet.
  bool edited() const;
  // A field that is about to be thrown away must not commit on its way out: the owner's
  // refresh has already replaced whatever was typed.
  void detach();

  // The text with every line break (CR LF counts as one) and tab turned into one space.
  static QString singleLine(const QString& text);

  // The pick and open procedures of the two buttons.
  void pickFile();
  void openFile();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class FieldLineEdit;
  void onFocusIn();
  void onFocusOut(Qt::FocusReason reason);
  void updateOpenToolTip();
  QRect outlineRect() const;

  QString label_;
  std::string value_;
  QString shown_;  // the text shown for value_, or last committed
  CommitFn onCommit_;
  std::optional<std::string> sourcePath_;
  std::vector<std::string> extensions_;
  FieldLineEdit* edit_ = nullptr;
  QToolButton* pickButton_ = nullptr;
  QToolButton* openButton_ = nullptr;
  bool detached_ = false;
};
