#pragma once
// The application's icon (a map pin on a map grid), drawn at build time from
// packaging/icon/pinmap.svg in several sizes and embedded in the program.

#include <QIcon>

namespace app_icon {

// Every embedded size; null when the program was built without them.
QIcon icon();

}  // namespace app_icon
