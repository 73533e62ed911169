/*
 * Keeps the bound window and host in file-level globals and creates the shared focus holder on
 * first use.
 */
#include "ui/navigator_key.h"

#include <QPointer>
#include <stdexcept>

namespace navigator_key {
namespace {
// QPointer reads as null once the window is destroyed, so window() throws instead of returning a
// dead widget; the host pointer has no such guard.
QPointer<QWidget> g_window;
Host* g_host = nullptr;
QPointer<QWidget> g_focusNode;
}  // namespace

void bind(QWidget* window, Host* host) {
  g_window = window;
  g_host = host;
}

QWidget* window() {
  if (!g_window) throw std::logic_error("navigator_key: no window bound");
  return g_window;
}

Host& host() {
  if (!g_host) throw std::logic_error("navigator_key: no host bound");
  return *g_host;
}

bool isBound() { return g_window && g_host; }

QWidget* hotKeyFocusNode() {
  if (!g_focusNode) {
    // A zero-size child that can take the focus; MainWidget reparents it into its content.
    g_focusNode = new QWidget();
    g_focusNode->setObjectName("hotKeyFocusNode");
    g_focusNode->setFocusPolicy(Qt::StrongFocus);
    g_focusNode->setFixedSize(0, 0);
  }
  return g_focusNode;
}

void focusHotKeyNode() {
  QWidget* node = hotKeyFocusNode();
  // Until the node sits in a shown window it is hidden, and the focus is left where it is.
  if (node->window() && node->isVisible()) node->setFocus(Qt::OtherFocusReason);
}

}  // namespace navigator_key
