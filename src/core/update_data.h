#pragma once
#include <string>

// One history entry: the document and the selection/view of that moment.
struct UpdateData {
  std::string docJson;    // compact document JSON
  std::string extraJson;  // compact extra JSON (selected positions, map origin, zoom)
};
