/*
 * Builds the text of a project whose pins are carried from the project's current map onto a new
 * one, without writing any file. remapProject reads the new map and refuses an OUT that names any
 * file it reads. It then finds a similarity transform, either from point pairs or from both maps'
 * descriptions, moves all pins with it, and rebases their image paths from the project's folder to
 * OUT's. The outcome holds the project text, a report of how the maps were matched, and warnings;
 * refused gives the same shape with only an error.
 */
#include "app/cli/remap_command.h"

#include <algorithm>
#include <vector>

#include "canvas/qt_map_folder.h"
#include "canvas/qt_paths.h"
#include "canvas/remap/map_source.h"
#include "core/clipboard/clipboard.h"
#include "core/path_rules/path_rules.h"
#include "core/project_io/project_file.h"
#include "core/remap/carry_pins.h"
#include "core/remap/similarity.h"
#include "core/text_number.h"

namespace cli {

namespace {

// Leaves every field but error at its default, for the early returns of remapProject.
RemapOutcome refused(std::string why) {
  RemapOutcome o;
  o.error = std::move(why);
  return o;
}

// The new map's image as OUT's project names it: relative to OUT's folder with '/', as the
// pins' images are rebased, or absolute on another drive.
std::string imagePathFor(const std::string& image, const std::string& out, const std::string& cwd) {
  std::string relative = path_rules::relativePath(image, path_rules::folderPart(out), cwd);
  // When no usable relative form comes back, empty or absolute, the image is named as given.
  // Otherwise backslashes become '/'.
  if (path_rules::isAbsolute(relative) || relative.empty()) return image;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return relative;
}

}  // namespace

RemapOutcome remapProject(const Document& document, const std::string& project, const std::string& newMap,
                          const std::string& out, const std::optional<std::string>& pairsText, const std::string& cwd) {
  const MapSourceResult read = readMapSource(newMap, false);
  if (!read.map) return refused(read.error);
  const MapSource& map = *read.map;
  QtMapFolder folder;
  // The stored image is relative to the project's folder, so it is joined to that folder before
  // its description is looked up. An empty image means there is no old description either.
  const std::string oldImage = document.background->image.empty()
                                   ? std::string()
                                   : path_rules::join(path_rules::folderPart(project), document.background->image);
  const auto oldMeta = oldImage.empty() ? std::nullopt : findMapMeta(oldImage, folder);
  // Nothing is written over what this command reads or relies on: the project, and both
  // maps' images and descriptions (a map without its description is no robot map any more),
  // however the maps are related.
  std::vector<std::string> inputs = {project, newMap, map.imagePath};
  if (map.meta) inputs.push_back(map.meta->path);
  if (!oldImage.empty()) inputs.push_back(oldImage);
  if (oldMeta) inputs.push_back(oldMeta->path);
  // Each input is compared both by normalized text and by qt_paths::isSameFile. The check runs
  // before any fitting, so a clash is reported ahead of problems with the pairs or descriptions.
  for (const std::string& input : inputs)
    if (path_rules::normalize(out, cwd) == path_rules::normalize(input, cwd) || qt_paths::isSameFile(out, input))
      return refused("OUT is " + input + ", which this command reads; choose another OUT");

  remap::Similarity transform;
  std::optional<double> rms;
  RemapOutcome outcome;
  std::string route;
  // With --pairs no description is needed. The fit's rms and one residual line per pair, numbered
  // from 1 with the largest marked, go into the report.
  if (pairsText) {
    const auto pairs = remap::parsePairs(*pairsText);
    if (!pairs) return refused("invalid value for --pairs: " + *pairsText);
    const remap::FitResult fit = remap::fitSimilarity(*pairs);
    if (!fit.fit) return refused(remap::fitErrorText(fit.error));
    transform = fit.fit->transform;
    rms = fit.fit->rms;
    route = "점 쌍 " + std::to_string(pairs->size()) + "개로 맞춤";
    for (std::size_t i = 0; i < pairs->size(); ++i)
      outcome.report += "  쌍 " + std::to_string(i + 1) + ": 잔차 " + formatFixed(fit.fit->residuals[i], 2) +
                        (int(i) == fit.fit->worst ? " (가장 큼)" : "") + "\n";
  } else {
    // Without pairs both maps need descriptions, and rms stays empty because no points were
    // fitted.
    if (!oldMeta) return refused("the project's map has no description (.yaml); give --pairs");
    if (!map.meta) return refused("the new map has no description (.yaml); give --pairs");
    // The old height comes from the project's background, the new one from the new map's image.
    transform = remap::descriptionTransform(oldMeta->meta, double(document.background->height), map.meta->meta,
                                            double(map.height));
    route = "설명 파일로 옮김 (" + oldMeta->path + " -> " + map.meta->path + ")";
    if (remap::descriptionsHaveYaw(oldMeta->meta, map.meta->meta))
      outcome.warnings.push_back("a description has a yaw, which is not applied");
  }
  // Only a described new map gives a resolution for transformWords to use; otherwise it gets none.
  const std::optional<double> metres = map.meta ? std::optional<double>(map.meta->meta.resolution) : std::nullopt;

  // The new background has the new map's size and its image path as seen from OUT's folder.
  auto background = std::make_shared<const Background>(map.width, map.height, imagePathFor(map.imagePath, out, cwd));
  remap::RemappedDocument doc =
      remap::remapDocument(background, *document.miniMapPinList, *document.contentsPinList, transform);
  // Pin images keep naming the same files from OUT's folder.
  doc.miniMapPins.replaceWhere([&](const MiniMapPinPtr& pin) {
    return pin->copyWith(std::nullopt, std::nullopt, clipboard::rebaseImagePath(pin->imagePath, project, out, cwd));
  });
  doc.contentsPins.replaceWhere([&](const ContentsPinPtr& pin) {
    return pin->copyWith(std::nullopt, clipboard::rebaseImagePath(pin->imagePath, project, out, cwd));
  });
  // The project is only rendered to text here. A failure refuses the whole remap, and no file has
  // been touched.
  project_io::Outcome<std::string> text =
      project_io::writeProject({doc.background, std::make_shared<const ContentsPinList>(std::move(doc.contentsPins)),
                                std::make_shared<const MiniMapPinList>(std::move(doc.miniMapPins))});
  if (!text.ok()) return refused(text.error);

  outcome.ok = true;
  outcome.projectText = std::move(*text.value);
  // The residual lines gathered earlier go after the route and transform lines, so the report
  // reads from the summary down.
  outcome.report = route + "\n" + remap::transformWords(transform, rms, metres) + "\n" + outcome.report;
  return outcome;
}

}  // namespace cli
