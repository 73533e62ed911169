// Carrying a document onto a new map: the similarity fit, the descriptions' route, the pins
// carried and the one history step.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/main_cubit.h"
#include "core/remap/carry_pins.h"
#include "core/remap/similarity.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"

namespace remap_test {

using remap::FitError;
using remap::PointPair;
using remap::Similarity;

constexpr double kPi = 3.14159265358979323846;

Similarity make(double degrees, double scale, double tx, double ty) {
  const double r = degrees * kPi / 180.0;
  return {scale * std::cos(r), scale * std::sin(r), tx, ty};
}

void expectNear(Point a, Point b, double tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

// Pairs made by a known transform give it back: two pairs exactly, more pairs too, with no
// residual; the angle keeps its sign (clockwise on screen is positive, as pin angles).
TEST(RemapFit, RecoversRotationScaleAndTranslation) {
  const struct {
    double degrees, scale, tx, ty;
  } cases[] = {
      {0.0, 1.0, 0.0, 0.0},    {0.0, 0.5, 120.0, -40.0},  {3.0, 1.0, -7.5, 2.25},     {-12.5, 2.0, 300.0, 10.0},
      {90.0, 1.0, 600.0, 0.0}, {180.0, 0.25, 50.0, 50.0}, {-135.0, 3.0, 0.0, -900.0},
  };
  const std::vector<Point> olds = {{10.0, 20.0}, {500.0, 40.0}, {250.0, 610.0}, {5.0, 400.0}};
  for (const auto& c : cases) {
    const Similarity truth = make(c.degrees, c.scale, c.tx, c.ty);
    for (std::size_t count : {2u, 4u}) {
      std::vector<PointPair> pairs;
      for (std::size_t i = 0; i < count; ++i) pairs.push_back({olds[i], truth.apply(olds[i])});
      const auto result = remap::fitSimilarity(pairs);
      const std::string what =
          std::to_string(c.degrees) + "° x" + std::to_string(c.scale) + " pairs " + std::to_string(count);
      ASSERT_TRUE(result.fit) << what;
      const Similarity& t = result.fit->transform;
      EXPECT_NEAR(t.rotationDegrees(), c.degrees, 1e-9) << what;
      EXPECT_NEAR(t.scale(), c.scale, 1e-12) << what;
      EXPECT_NEAR(t.tx, c.tx, 1e-9) << what;
      EXPECT_NEAR(t.ty, c.ty, 1e-9) << what;
      EXPECT_LT(result.fit->rms, 1e-9) << what;
      ASSERT_EQ(result.fit->residuals.size(), count);
      if (count < 3)
        EXPECT_EQ(result.fit->worst, -1) << what;
      else
        EXPECT_GE(result.fit->worst, 0) << what;
    }
  }
}

// Three pairs that no similarity fits, solved by hand: a = 1.15, b = −0.075, t = (−0.75, 0.75);
// residuals √1.125, 0.75, 0.75; RMS √0.75; the worst pair is the first.
TEST(RemapFit, LeastSquaresResidualsAndWorstPair) {
  const std::vector<PointPair> pairs = {{{0, 0}, {0, 0}}, {{10, 0}, {10, 0}}, {{0, 10}, {0, 13}}};
  const auto result = remap::fitSimilarity(pairs);
  ASSERT_TRUE(result.fit);
  const auto& fit = *result.fit;
  EXPECT_NEAR(fit.transform.a, 1.15, 1e-12);
  EXPECT_NEAR(fit.transform.b, -0.075, 1e-12);
  EXPECT_NEAR(fit.transform.tx, -0.75, 1e-12);
  EXPECT_NEAR(fit.transform.ty, 0.75, 1e-12);
  ASSERT_EQ(fit.residuals.size(), 3u);
  EXPECT_NEAR(fit.residuals[0], std::sqrt(1.125), 1e-12);
  EXPECT_NEAR(fit.residuals[1], 0.75, 1e-12);
  EXPECT_NEAR(fit.residuals[2], 0.75, 1e-12);
  EXPECT_NEAR(fit.rms, std::sqrt(0.75), 1e-12);
  EXPECT_EQ(fit.worst, 0);
  // Least squares: moving any parameter a little makes the sum of squares larger.
  auto sumSquares = [&](const Similarity& t) {
    double s = 0.0;
    for (const auto& p : pairs) {
      const Point d = t.apply(p.from) - p.to;
      s += d.x * d.x + d.y * d.y;
    }
    return s;
  };
  const double best = sumSquares(fit.transform);
  for (double Similarity::*member : {&Similarity::a, &Similarity::b, &Similarity::tx, &Similarity::ty})
    for (double step : {-1e-3, 1e-3}) {
      Similarity t = fit.transform;
      t.*member += step;
      EXPECT_GT(sumSquares(t), best);
    }
}

TEST(RemapFit, RefusesPairsThatFixNoTransform) {
  const struct {
    std::vector<PointPair> pairs;
    FitError error;
  } cases[] = {
      {{}, FitError::tooFewPairs},
      {{{{1, 2}, {3, 4}}}, FitError::tooFewPairs},
      {{{{5, 5}, {0, 0}}, {{5, 5}, {10, 10}}}, FitError::samePoints},                    // one old place twice
      {{{{0, 0}, {7, 7}}, {{10, 10}, {7, 7}}, {{0, 9}, {7, 7}}}, FitError::samePoints},  // one new place
  };
  for (const auto& c : cases) {
    const auto result = remap::fitSimilarity(c.pairs);
    EXPECT_FALSE(result.fit) << c.pairs.size();
    EXPECT_EQ(result.error, c.error) << c.pairs.size();
    EXPECT_FALSE(remap::fitErrorText(c.error).empty());
  }
}

// Old map: 0.1 m per pixel, origin (−5, −10), 600 pixels high. New map: 0.05 m, origin
// (−4, −12), 1300 high. Points by hand: metres by the old description, pixels by the new one.
TEST(RemapDescriptions, CarriesThroughMetres) {
  MapMeta oldMeta;
  oldMeta.resolution = 0.1;
  oldMeta.originX = -5.0;
  oldMeta.originY = -10.0;
  MapMeta newMeta;
  newMeta.resolution = 0.05;
  newMeta.originX = -4.0;
  newMeta.originY = -12.0;
  const Similarity t = remap::descriptionTransform(oldMeta, 600.0, newMeta, 1300.0);
  const struct {
    Point old, expected;
  } cases[] = {
      {{0, 0}, {-20, 60}},        // (−5, 50) m
      {{100, 200}, {180, 460}},   // (5, 30) m
      {{50, 600}, {80, 1260}},    // (0, −10) m
      {{10.5, 0.25}, {1, 60.5}},  // fractions scale too
  };
  for (const auto& c : cases) {
    expectNear(t.apply(c.old), c.expected, 1e-9, "old " + std::to_string(c.old.x));
    // The status bar's rule gives the same place in metres on both maps.
    expectNear(mapPointToMetres(oldMeta, c.old, 600.0), mapPointToMetres(newMeta, t.apply(c.old), 1300.0), 1e-9,
               "metres");
  }
  EXPECT_DOUBLE_EQ(t.scale(), 2.0);
  EXPECT_EQ(t.rotationDegrees(), 0.0);
  EXPECT_FALSE(remap::descriptionsHaveYaw(oldMeta, newMeta));
  newMeta.originYaw = 0.1;
  EXPECT_TRUE(remap::descriptionsHaveYaw(oldMeta, newMeta));
}

TEST(RemapPairsText, ReadsTheCommandLineForm) {
  const auto pairs = remap::parsePairs("1,2=3,4; 10.5,-2 = 7e1,0;");
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 2u);
  EXPECT_EQ((*pairs)[0], (PointPair{{1, 2}, {3, 4}}));
  EXPECT_EQ((*pairs)[1], (PointPair{{10.5, -2}, {70, 0}}));
  for (const char* bad : {"", ";", "1,2", "1,2=3", "1,2=3,4;;5,6=7,8", "a,2=3,4", "1,2=3,4=5,6", "1,2=3,nan"})
    EXPECT_FALSE(remap::parsePairs(bad)) << bad;
}

TEST(RemapWords, SayRotationScaleAndRms) {
  EXPECT_EQ(remap::transformWords(make(-1.5, 0.5, 12.0, -3.0), 0.4249, 0.05),
            "회전 -1.50°, 배율 0.500배, 이동 (12.00, -3.00), RMS 0.42 (0.021 m)");
  EXPECT_EQ(remap::transformWords(Similarity{1.0, -1e-12, 0.0, -0.001}), "회전 0.00°, 배율 1.000배, 이동 (0.00, 0.00)");
}

// Centre through the transform, sizes by the scale, angle plus the rotation; hundredths as
// the file keeps them. Everything else of the pin stays.
TEST(RemapCarry, PinsKeepTheirPlaceOnTheNewMap) {
  const Similarity half90 = make(90.0, 0.5, 100.0, 0.0);
  const ContentsPin contents({10.0, 20.0, 30.0, 60.0}, 30.0, {"입구", "Entrance", "", ""}, "img/a.png", "B", 7);
  const ContentsPinPtr c = remap::carryContentsPin(contents, half90);
  // centre (20, 40) -> (100 − 40·0.5, 20·0.5) = (80, 10); size 20 x 40 -> 10 x 20
  EXPECT_EQ(c->bound, (Rect{75.0, 0.0, 85.0, 20.0}));
  EXPECT_EQ(c->angle, 120.0);
  EXPECT_EQ(c->nameArr, contents.nameArr);
  EXPECT_EQ(c->imagePath, "img/a.png");
  EXPECT_EQ(c->serviceRank, "B");
  EXPECT_EQ(c->remainTime, 7);

  const MiniMapPin mini({0.0, 0.0, 33.333, 10.0}, 15.0, "tiles/t.png");
  const Similarity turn = make(-20.004, 1.0 / 3.0, 0.0, 0.0);
  const MiniMapPinPtr m = remap::carryMiniMapPin(mini, turn);
  EXPECT_EQ(m->angle, -5.0);  // 15 − 20.004, to hundredths
  EXPECT_EQ(m->imagePath, "tiles/t.png");
  EXPECT_NEAR(m->bound.width(), 11.11, 1e-9);  // 33.333 / 3 = 11.111
  EXPECT_NEAR(m->bound.height(), 3.33, 1e-9);
  const Point centre = turn.apply({16.6665, 5.0});
  EXPECT_NEAR(m->bound.center().x, centre.x, 0.01);
  EXPECT_NEAR(m->bound.center().y, centre.y, 0.01);
  // What the editor holds is what the file gives back: the record survives a save and load.
  const MiniMapPinPtr reread = MiniMapPin::fromJson(m->toJson());
  EXPECT_EQ(reread->bound, m->bound);
  EXPECT_EQ(reread->angle, m->angle);
}

// One history entry replaces background and pins; undo gives every old value back exactly,
// redo the carried ones; a selected pin stays selected as its carried copy.
TEST(RemapApply, OneHistoryStepThatUndoRestores) {
  FakeHost host;
  MainCubit cubit(&host);
  cubit.updateBackground(std::make_shared<const Background>(566, 608, "maps/old.png"));
  addMiniMap(cubit, {10.004, 20.0, 60.0, 50.0}, 33.0);
  addContents(cubit, {100.0, 100.0, 150.0, 140.0}, 0.0);
  const auto second = addContents(cubit, {300.0, 200.0, 310.0, 260.0}, 45.0);
  cubit.setSelPin(second);
  const std::string before = cubit.docJson();
  const int undoBefore = cubit.undoCount();

  const Similarity t = make(2.5, 2.0, -13.0, 40.0);
  const auto doc = remap::remapDocument(std::make_shared<const Background>(1132, 1216, "maps/new.png"),
                                        *cubit.state().miniMapPinList, *cubit.state().contentsPinList, t);
  remap::applyRemap(cubit, doc);
  EXPECT_EQ(cubit.undoCount(), undoBefore + 1);
  EXPECT_EQ(cubit.state().background, doc.background);
  EXPECT_EQ(*cubit.state().contentsPinList, doc.contentsPins);
  EXPECT_EQ(*cubit.state().miniMapPinList, doc.miniMapPins);
  ASSERT_EQ(cubit.state().selPinList->size(), 1u);
  EXPECT_EQ((*cubit.state().selPinList)[0], doc.contentsPins[1]);
  EXPECT_EQ((*cubit.state().contentsPinList)[1]->angle, 47.5);
  const std::string after = cubit.docJson();
  EXPECT_NE(after, before);

  cubit.undo();
  EXPECT_EQ(cubit.docJson(), before);
  EXPECT_EQ(cubit.state().background->image, "maps/old.png");
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->bound.left, 10.0);  // as the history keeps it
  cubit.redo();
  EXPECT_EQ(cubit.docJson(), after);
  // The carried records are exactly what the history reads back.
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound, doc.contentsPins[0]->bound);
  EXPECT_EQ((*cubit.state().miniMapPinList)[0]->angle, doc.miniMapPins[0]->angle);

  // Lists that are not the editor's own are refused before anything changes.
  auto wrong = doc;
  wrong.contentsPins.pop_back();
  EXPECT_THROW(remap::applyRemap(cubit, wrong), std::invalid_argument);
  EXPECT_EQ(cubit.docJson(), after);
}

}  // namespace remap_test
