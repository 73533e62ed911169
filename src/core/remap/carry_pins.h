#pragma once
// Carrying a document onto a new map: every pin's centre goes through the transform, its
// width and height are multiplied by the scale and its angle gets the rotation added; values
// are kept at the hundredths the project file stores, so what the editor holds is what a save
// and a reload give back. Contents pins may instead stay upright at their size, only their
// centres moved: point pairs clicked by hand never fit exactly, and a map that is not turned
// would otherwise leave every contents pin turned by a few hundredths of a degree and a few
// hundredths of a pixel smaller, which the property panel does not even show.

#include <memory>

#include "core/main_state.h"
#include "core/pin.h"
#include "core/remap/similarity.h"

class MainCubit;

namespace remap {

// How contents pins go onto the new map (mini-map pins always turn and scale with it).
enum class ContentsCarry {
  turnAndScale,  // as the map turns and scales
  upright,       // the centre moved; angle, width and height kept
};

// Upright is the sensible choice when the map hardly turns (under 1°) and keeps its scale
// (within 1 %): then what the fit adds is the noise of the clicks. A map of another
// resolution must scale its pins, so it is not upright by default.
bool uprightByDefault(const Similarity& t);

// A contents pin keeps its rectangle upright in the file and carries the turn in its angle,
// as mini-map pins do: the canvas draws both kinds turned by their angle.
ContentsPinPtr carryContentsPin(const ContentsPin& pin, const Similarity& t,
                                ContentsCarry how = ContentsCarry::turnAndScale);
MiniMapPinPtr carryMiniMapPin(const MiniMapPin& pin, const Similarity& t);
// The place and size of a pin on the new map.
Rect carryBound(const Rect& bound, const Similarity& t);
double carryAngle(double angle, const Similarity& t);
// Only the centre carried: the same width and height around it.
Rect carryCentre(const Rect& bound, const Similarity& t);

struct RemappedDocument {
  BackgroundPtr background;
  MiniMapPinList miniMapPins;
  ContentsPinList contentsPins;
};

// Every pin of the lists carried, in list order, on the new background.
RemappedDocument remapDocument(BackgroundPtr newBackground, const MiniMapPinList& miniMapPins,
                               const ContentsPinList& contentsPins, const Similarity& t,
                               ContentsCarry contents = ContentsCarry::turnAndScale);

// Puts a carried document in place of the editor's one, pin by pin (a selected pin stays
// selected as its carried copy), as one history entry. The lists must be the editor's own
// lists carried, position for position.
void applyRemap(MainCubit& cubit, const RemappedDocument& document);

}  // namespace remap
