#pragma once
// Process-wide handles: the dialog host through which code without a window of its own
// opens modal dialogs, and the focus holder that carries the Ctrl+Z / Ctrl+Y shortcuts.

#include <QWidget>

class Host;

namespace navigator_key {

// Binds the main window (parent of every modal dialog) and the host. Called by MyApp.
void bind(QWidget* window, Host* host);
// The window dialogs open over. Opening a dialog before binding is a programming error.
QWidget* window();
Host& host();
bool isBound();

// The focus holder of the shortcuts (MainWidget.hotKeyFocusNode): created at first use,
// never disposed. Text fields hand the focus back to it when they lose it.
QWidget* hotKeyFocusNode();
// Gives the keyboard focus back to the focus holder.
void focusHotKeyNode();

}  // namespace navigator_key
