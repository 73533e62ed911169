#pragma once
// How an old map relates to a new one: a similarity transform (one rotation, one scale, a
// translation) from old map points to new map points, found either from matching point pairs
// (least squares, closed form) or from the two maps' robot map descriptions.

#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/map_meta/map_meta.h"

namespace remap {

// X = a·x − b·y + tx, Y = b·x + a·y + ty. With y growing downwards, a positive rotation turns
// clockwise on the screen, as pin angles do.
struct Similarity {
  double a = 1.0;
  double b = 0.0;
  double tx = 0.0;
  double ty = 0.0;

  Point apply(Point p) const { return {a * p.x - b * p.y + tx, b * p.x + a * p.y + ty}; }
  double scale() const;
  double rotationDegrees() const;  // in (−180, 180]
};

// A point on the old map and the same place on the new one.
struct PointPair {
  Point from;
  Point to;
  friend bool operator==(const PointPair&, const PointPair&) = default;
};

struct SimilarityFit {
  Similarity transform;
  std::vector<double> residuals;  // per pair: distance of the carried old point from its new point, new map units
  double rms = 0.0;
  int worst = -1;  // the pair with the largest residual; -1 with fewer than three pairs
};

// Why a fit was refused.
enum class FitError { tooFewPairs, samePoints };

struct FitResult {
  std::optional<SimilarityFit> fit;
  FitError error = FitError::tooFewPairs;  // when no fit
};

// The least-squares similarity through the pairs. Refused with fewer than two pairs, or when
// the old points (or the new points) all coincide: no rotation or scale follows from them.
FitResult fitSimilarity(const std::vector<PointPair>& pairs);

// Map points of a map `oldHeight` pixels high described by `oldMeta`, carried through metres to
// the pixels of a map `newHeight` high described by `newMeta` (the status bar's rule both ways;
// the yaws are not applied).
Similarity descriptionTransform(const MapMeta& oldMeta, double oldHeight, const MapMeta& newMeta, double newHeight);
// True when either description turns its map: the descriptions' route ignores it.
bool descriptionsHaveYaw(const MapMeta& oldMeta, const MapMeta& newMeta);

// Pairs as the command line takes them: "x1,y1=X1,Y1;x2,y2=X2,Y2" (old=new, map units).
// nullopt when the text is not of that form (a trailing ';' is allowed).
std::optional<std::vector<PointPair>> parsePairs(const std::string& text);

// The transform in the operator's words: "회전 1.50°, 배율 0.500배, 이동 (12.00, -3.00)", and,
// when given, ", RMS 0.42 (0.02 m)".
std::string transformWords(const Similarity& t, std::optional<double> rms = std::nullopt,
                           std::optional<double> metresPerUnit = std::nullopt);
// The refusal in the operator's words.
std::string fitErrorText(FitError error);

}  // namespace remap
