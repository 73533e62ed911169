#pragma once
// Replacing the document from a file happens in several steps on the live fields (reset,
// path, reading). A file may fail half way; this keeps what was there so that a failed
// open or import leaves the editor exactly as it was instead of holding a partial document.
// The history is not captured: none of those steps touches it.

#include <string>

#include "core/main_cubit.h"

class DocumentTrial {
 public:
  explicit DocumentTrial(const MainCubit& cubit)
      : filePath_(cubit.filePath),
        background_(cubit.background),
        contents_(*cubit.contentsPinList),
        miniMaps_(*cubit.miniMapPinList),
        selection_(*cubit.selPinList),
        mapOrgPt_(cubit.mapOrgPt),
        mapZoom_(cubit.mapZoom),
        savedJson_(cubit.savedJson) {}

  // Puts every captured field back. The list objects themselves stay (snapshots share them);
  // only their contents are restored.
  void restore(MainCubit& cubit) const {
    cubit.filePath = filePath_;
    cubit.background = background_;
    *cubit.contentsPinList = contents_;
    *cubit.miniMapPinList = miniMaps_;
    *cubit.selPinList = selection_;
    cubit.mapOrgPt = mapOrgPt_;
    cubit.mapZoom = mapZoom_;
    cubit.savedJson = savedJson_;
  }

 private:
  std::string filePath_;
  BackgroundPtr background_;
  ContentsPinList contents_;
  MiniMapPinList miniMaps_;
  PinList selection_;
  Point mapOrgPt_;
  double mapZoom_;
  std::string savedJson_;
};
