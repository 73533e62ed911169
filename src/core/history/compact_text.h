#pragma once
// The compact document text, record by record: the exact characters that the document JSON
// holds for a background, a mini-map pin and a contents pin. Written straight into a string,
// without building a JSON tree, because every recording operation writes pins this way.

#include <string>

#include "core/pin.h"

void appendBackgroundText(std::string& out, const Background& background);
void appendMiniMapPinText(std::string& out, const MiniMapPin& pin);
void appendContentsPinText(std::string& out, const ContentsPin& pin);

// Whether reading the record's text back gives a record with exactly its values: every real
// already holds two decimals (edges as the reader adds them up), every number is finite and
// every text is well-formed UTF-8. Records read from a text always do.
bool readsBackExactly(const MiniMapPin& pin);
bool readsBackExactly(const ContentsPin& pin);

// appendMiniMapPinText / appendContentsPinText and readsBackExactly of the same record at once.
bool appendMiniMapPinTextReadsBack(std::string& out, const MiniMapPin& pin);
bool appendContentsPinTextReadsBack(std::string& out, const ContentsPin& pin);

// The record that reading the text of `pin` gives, worked out from the record rather than
// from its text: reals rounded to two decimals and the edges added up as the reader does.
// The pin itself when it reads back exactly; nullptr where only reading the text can tell
// (a number that is not finite, a text that is not well-formed UTF-8).
MiniMapPinPtr readBackOf(const MiniMapPinPtr& pin);
ContentsPinPtr readBackOf(const ContentsPinPtr& pin);
