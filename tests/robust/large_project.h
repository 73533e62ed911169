#pragma once
// A large project built through the editor's own operations, the same in every process that
// asks for it: the killed-save test and its writer child compare texts built here.

#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "core/pin.h"
#include "support/cubit_seam.h"

// A project of `pins` contents pins and a tenth as many mini-map pins, with Korean names and
// image paths. `variant` changes every pin's place and names, so two variants differ all
// through the text and a file cut anywhere is neither of them.
inline std::string largeProjectText(int pins, int variant) {
  MainCubit cubit;
  const double shift = 0.25 + variant;
  ContentsPinList contents;
  contents.reserve(static_cast<std::size_t>(pins));
  for (int i = 0; i < pins; ++i) {
    const double x = (i % 97) * 31.5 + shift;
    const double y = (i / 97) * 17.25 + shift;
    const std::string n = std::to_string(i);
    contents.push_back(std::make_shared<const ContentsPin>(
        Rect{x, y, x + 24.5 + i % 7, y + 12.75}, (i * 7 + variant) % 360 * 1.0,
        std::vector<std::string>{"안내 " + n + "-" + std::to_string(variant), "Guide " + n, "向导 " + n, "案内 " + n},
        "images/guide_" + n + ".png", variant % 2 == 0 ? "A" : "B", 5 + (i + variant) % 30));
  }
  MiniMapPinList miniMaps;
  for (int i = 0; i < pins / 10; ++i) {
    const double x = (i % 40) * 50.0 + shift;
    const double y = (i / 40) * 50.0 + shift;
    miniMaps.push_back(std::make_shared<const MiniMapPin>(Rect{x, y, x + 49.5, y + 49.5}, (i * 3 + variant) % 90 * 1.0,
                                                          "tiles/t_" + std::to_string(i) + ".png"));
  }
  cubit_seam::appendPins(cubit, miniMaps, contents);
  cubit.updateBackground(cubit.state().background->copyWith(4000 + variant, 3000, std::string("map.png")));
  return cubit.projectFileText();
}

inline constexpr int kLargeProjectPins = 10000;
