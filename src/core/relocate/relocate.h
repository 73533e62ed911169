#pragma once
// Moving a project to another folder (다른이름으로 저장): its relative image paths are written
// so that they name the same files from the new folder, the rule pins follow when they are
// pasted into another project.

#include <optional>
#include <string>

#include "core/main_state.h"
#include "core/path_rules/path_rules.h"
#include "core/pin.h"

struct RelocatedImages {
  BackgroundPtr background;
  ContentsPinList contentsPins;
  MiniMapPinList miniMapPins;
};

// The document with every relative image path rebased from the project file at fromPath to
// one at toPath; records whose path does not change are the same records. Nothing when no
// path changes (the same folder, only absolute paths, or no images).
std::optional<RelocatedImages> relocateImages(const Background& background, const ContentsPinList& contentsPins,
                                              const MiniMapPinList& miniMapPins, const std::string& fromPath,
                                              const std::string& toPath, const std::string& cwd,
                                              PathStyle style = hostPathStyle());
