/*
 * Rebases each image path through path_rules::rebaseRelative inside one lambda that also notes
 * whether any path came out different. Pins whose path is unchanged are pushed as the same shared
 * pointers, and changed ones are copyWith copies that carry the new path. The background is always
 * copied. When nothing changed, the lists built so far are discarded and no value is returned.
 */
#include "core/relocate/relocate.h"

std::optional<RelocatedImages> relocateImages(const Background& background, const ContentsPinList& contentsPins,
                                              const MiniMapPinList& miniMapPins, const std::string& fromPath,
                                              const std::string& toPath, const std::string& cwd, PathStyle style) {
  bool changed = false;
  const auto rebase = [&](const std::string& path) {
    std::string moved = path_rules::rebaseRelative(path, fromPath, toPath, cwd, style);
    if (moved != path) changed = true;
    return moved;
  };
  RelocatedImages out;
  const std::string image = rebase(background.image);
  out.background = background.copyWith(std::nullopt, std::nullopt, image);
  out.contentsPins.reserve(contentsPins.size());
  for (const ContentsPinPtr& pin : contentsPins) {
    const std::string moved = rebase(pin->imagePath);
    out.contentsPins.push_back(moved == pin->imagePath ? pin : pin->copyWith(std::nullopt, moved));
  }
  out.miniMapPins.reserve(miniMapPins.size());
  for (const MiniMapPinPtr& pin : miniMapPins) {
    const std::string moved = rebase(pin->imagePath);
    out.miniMapPins.push_back(moved == pin->imagePath ? pin : pin->copyWith(std::nullopt, std::nullopt, moved));
  }
  if (!changed) return std::nullopt;
  return out;
}
