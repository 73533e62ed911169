#pragma once
// The editor state keeps its texts as UTF-8 std::string; widgets take QString.

#include <QString>
#include <string>

inline QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
