/*
 * Carries out the window's editing commands on the MainCubit passed to the constructor, reading
 * the selection from its state and sending changes back through its calls. Copy writes the
 * selected pins as text to the system clipboard. Paste reads them back, and each paste since the
 * clipboard last changed lands one step further off. Save first moves the keyboard off a text
 * field being edited, then saves on the next event-loop turn.
 */
#include "ui/edit_commands/edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include "core/clipboard/clipboard.h"
#include "core/main_cubit.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/main_widget.h"

namespace {

// Any focused widget that takes input-method text counts as a text field being edited.
bool editingText() {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

}  // namespace

EditCommands::EditCommands(MainCubit& mainCubit, MainWidget& window)
    : QObject(&window), mainCubit_(mainCubit), window_(window) {
  setObjectName("editCommands");
  // A new clipboard content starts the paste offsets again.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { pasteCount_ = 0; });
}

void EditCommands::deleteSelection() {
  if (!mainCubit_.state().selPinList->empty()) mainCubit_.deletePin();
}

void EditCommands::selectAll() { mainCubit_.selectAll(); }

void EditCommands::escape() {
  // A canvas gesture in progress takes Escape on its own, and the selection is kept.
  if (CenterWidget* center = window_.centerWidget())
    if (ObjWidget* canvas = center->objWidget(); canvas && canvas->cancelGesture()) return;
  if (mainCubit_.state().selPinList->empty()) return;
  mainCubit_.clearSelPin();
  mainCubit_.update();
}

void EditCommands::copy() {
  const clipboard::Pins pins = clipboard::selectedPins(mainCubit_);
  if (pins.empty()) return;
  // The same text goes out as plain text for other programs and under the clipboard MIME type,
  // which paste prefers.
  const QByteArray text = QByteArray::fromStdString(clipboard::toText(pins, mainCubit_.filePath()));
  auto* mime = new QMimeData;
  mime->setText(QString::fromUtf8(text));
  mime->setData(clipboard::kMimeType, text);
  QGuiApplication::clipboard()->setMimeData(mime);
  pasteCount_ = 0;
}

void EditCommands::cut() {
  if (mainCubit_.state().selPinList->empty()) return;
  copy();
  mainCubit_.deletePin();
}

void EditCommands::paste() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime == nullptr) return;
  const std::string text = mime->hasFormat(clipboard::kMimeType) ? mime->data(clipboard::kMimeType).toStdString()
                                                                 : mime->text().toStdString();
  const std::string cwd = mainCubit_.host() ? mainCubit_.host()->currentDir() : std::string();
  const std::optional<clipboard::Pins> pins = clipboard::fromText(text, mainCubit_.filePath(), cwd);
  // Text that does not parse as pins leaves the paste count as it was.
  if (!pins) return;
  ++pasteCount_;
  // The first paste after a copy has count 1 and is offset by kPasteStep on both axes; the third
  // lands at 3 × kPasteStep.
  const double step = clipboard::kPasteStep * pasteCount_;
  const clipboard::Pins placed = clipboard::offset(*pins, Point{step, step});
  mainCubit_.addPins(placed.miniMapPins, placed.contentsPins);
}

void EditCommands::duplicate() {
  const clipboard::Pins pins = clipboard::selectedPins(mainCubit_);
  if (pins.empty()) return;
  const clipboard::Pins placed = clipboard::offset(pins, Point{clipboard::kPasteStep, clipboard::kPasteStep});
  mainCubit_.addPins(placed.miniMapPins, placed.contentsPins);
}

void EditCommands::move(Point offset, bool record) {
  // Unrecorded (a held key): shown at once, recorded once the hold ends.
  if (record)
    mainCubit_.moveSelPin(offset, true);
  else
    mainCubit_.nudgeSelPin(offset);
}

void EditCommands::save(bool saveAs) {
  QPointer<QWidget> field;
  if (editingText()) {
    field = QApplication::focusWidget();
    // Taking the focus makes the field commit its text on focus-out, so the deferred save below
    // writes that text.
    MainWidget::hotKeyFocusNode()->setFocus(Qt::OtherFocusReason);
  }
  QTimer::singleShot(0, this, [this, saveAs, field] {
    if (saveAs)
      mainCubit_.saveAs();
    else
      mainCubit_.save();
    // The QPointer is null if the field was deleted during the save.
    if (field && field->isVisible()) field->setFocus(Qt::OtherFocusReason);
  });
}
