#pragma once
// One history entry: the document and the selection and view of that moment, as values. The
// document shares every chunk of pins with its neighbours that the edits between them did
// not touch, so an entry costs what its edit changed. Undo and redo give back the document
// that reading its compact text gives (see readBack), the selection in list order and the
// view.

#include <memory>

#include "core/document/document.h"
#include "core/geometry.h"

struct UpdateData {
  Document document;
  std::shared_ptr<const PinList> selection = std::make_shared<const PinList>();
  Point mapOrgPt;
  double mapZoom = 1.0;
};
