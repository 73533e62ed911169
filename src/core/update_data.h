#pragma once
#include <string>

#include "core/history/doc_text.h"

// One history entry: the document and the selection/view of that moment. The document text
// is held in runs shared with the neighbouring entries; it reads as the compact text.
struct UpdateData {
  history::DocText docJson;  // compact document JSON
  std::string extraJson;     // compact extra JSON (selected positions, map origin, zoom)
};
