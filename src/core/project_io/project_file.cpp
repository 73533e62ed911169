/*
 * Turns project-file text into a Document and a Document into text. readProject parses the text,
 * requires an object whose "uuid" equals the format tag, then passes the tree to documentFromTree
 * over a default Document. documentFromTree replaces only the members that are present and not
 * null. Saving goes through project_text::projectFile, which writes the characters directly.
 * documentTree builds the untagged object from each record's toJson.
 */
#include "core/project_io/project_file.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/project_io/project_text.h"

namespace project_io {

namespace {

template <typename List>
Json pinArray(const List& pins) {
  Json arr = Json::array();
  for (const auto& p : pins) arr.push_back(p->toJson());
  return arr;
}

// Each list is read whole into a list of its own: a failure part way builds nothing.
template <typename Record>
std::shared_ptr<const PinVector<Record>> readPins(const Json& list, const char* key) {
  PinVector<Record> pins;
  // requireArray throws when the value is not an array, and any Record::fromJson may throw; until
  // then the vector is local, and it is shared only once it is complete.
  for (const auto& e : requireArray(list, key)) pins.push_back(Record::fromJson(e));
  return std::make_shared<const PinVector<Record>>(std::move(pins));
}

}  // namespace

Document documentFromTree(const Json& root, const Document& base) {
  requireObject(root, "the top level");
  // Starting from a copy of base is what lets absent members keep base's values; its background
  // and list pointers stay shared with base until a member replaces them.
  Document doc = base;
  if (const Json* bg = presentMember(root, "background")) doc.background = Background::fromJson(*bg);
  if (const Json* list = presentMember(root, "mini_map_pin_list"))
    doc.miniMapPinList = readPins<MiniMapPin>(*list, "mini_map_pin_list");
  if (const Json* list = presentMember(root, "contents_pin_list"))
    doc.contentsPinList = readPins<ContentsPin>(*list, "contents_pin_list");
  return doc;
}

Json documentTree(const Document& document) {
  Json obj = Json::object();
  obj["background"] = document.background->toJson();
  obj["mini_map_pin_list"] = pinArray(*document.miniMapPinList);
  obj["contents_pin_list"] = pinArray(*document.contentsPinList);
  return obj;
}

Outcome<Document> readProject(std::string text, const std::string& fileName) {
  return attempt([&] {
    const Json root = parseJsonAndFree(text);
    requireObject(root, "the top level");
    const auto tag = root.find("uuid");
    // A missing tag, a tag that is not a string and a different string all give this same message.
    if (tag == root.end() || !tag->is_string() || tag->get_ref<const std::string&>() != kProjectFormatTag)
      throw FormatError("error: unknown format ('" + fileName + "': pinmap 프로젝트 파일이 아닙니다.)");
    // Members are read only after the tag has matched, so a foreign file fails on its tag rather
    // than on some member it happens to hold.
    return documentFromTree(root, Document{});
  });
}

Outcome<std::string> writeProject(const Document& document) {
  return attempt([&] {
    // The background and both list pointers are dereferenced, so none may be null; a non-finite
    // real throws inside projectFile, and attempt turns that throw into the error.
    return project_text::projectFile(kProjectFormatTag, *document.background, *document.miniMapPinList,
                                     *document.contentsPinList);
  });
}

}  // namespace project_io
