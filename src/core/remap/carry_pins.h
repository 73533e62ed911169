#pragma once
// Carrying a document onto a new map: every pin's centre goes through the transform, its
// width and height are multiplied by the scale and its angle gets the rotation added; values
// are kept at the hundredths the project file stores, so what the editor holds is what a save
// and a reload give back.

#include <memory>

#include "core/main_state.h"
#include "core/pin.h"
#include "core/remap/similarity.h"

class MainCubit;

namespace remap {

// A contents pin keeps its rectangle upright in the file and carries the turn in its angle,
// as mini-map pins do: the canvas draws both kinds turned by their angle.
ContentsPinPtr carryContentsPin(const ContentsPin& pin, const Similarity& t);
MiniMapPinPtr carryMiniMapPin(const MiniMapPin& pin, const Similarity& t);
// The place and size of a pin on the new map.
Rect carryBound(const Rect& bound, const Similarity& t);
double carryAngle(double angle, const Similarity& t);

struct RemappedDocument {
  BackgroundPtr background;
  MiniMapPinList miniMapPins;
  ContentsPinList contentsPins;
};

// Every pin of the lists carried, in list order, on the new background.
RemappedDocument remapDocument(BackgroundPtr newBackground, const MiniMapPinList& miniMapPins,
                               const ContentsPinList& contentsPins, const Similarity& t);

// Puts a carried document in place of the editor's one, pin by pin (a selected pin stays
// selected as its carried copy), as one history entry. The lists must be the editor's own
// lists carried, position for position.
void applyRemap(MainCubit& cubit, const RemappedDocument& document);

}  // namespace remap
