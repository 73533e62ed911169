/*
 * Holds the command table and ranks commands against a palette query. A query is split into words
 * of code points. Each word is scored against the name, the name without its spaces, the alias and
 * the key text, and the best score of each word is added to the total. Any word that matches
 * nothing makes the whole score 0. filter keeps the commands that score above 0, ordered by score,
 * with registration order breaking ties.
 */
#include "core/commands/command_registry.h"

#include <algorithm>
#include <cctype>

#include "core/commands/hangul_initials.h"

namespace {

std::u32string withoutSpaces(std::u32string text) {
  std::erase(text, U' ');
  return text;
}

std::vector<std::u32string> words(const std::string& query) {
  std::vector<std::u32string> out;
  std::u32string word;
  for (char32_t c : hangul::decodeUtf8(query)) {
    if (c == U' ' || c == U'\t') {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// 3 at the start of the field, 2 at the start of a word in it, 1 elsewhere, 0 not found.
int fieldScore(const std::u32string& field, const std::u32string& word) {
  // Every start position is tried. A full match at 0 returns 3 at once; otherwise the best of the
  // later matches is kept. Example: in the field "save as", if hangul::charMatches accepts the
  // word "as" at start 5, which follows a space, the score is 2.
  int best = 0;
  for (std::size_t start = 0; start + word.size() <= field.size(); ++start) {
    std::size_t k = 0;
    while (k < word.size() && hangul::charMatches(word[k], field[start + k])) ++k;
    if (k < word.size()) continue;
    if (start == 0) return 3;
    best = std::max(best, field[start - 1] == U' ' || field[start - 1] == U'+' ? 2 : 1);
  }
  return best;
}

// The '+'-separated parts of a key chord, lower case ("Ctrl+Shift+S" -> ctrl, shift, s).
std::vector<std::u32string> chordParts(const std::u32string& text) {
  // parts starts with one empty part. A separator opens a new part only when the current one has
  // content, so runs such as ", " make no empty parts, and a trailing empty part is dropped.
  // Characters above 127 keep their case.
  std::vector<std::u32string> parts(1);
  for (char32_t c : text) {
    if (c == U'+' || c == U' ' || c == U',') {
      if (!parts.back().empty()) parts.emplace_back();
      continue;
    }
    parts.back().push_back(c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c);
  }
  if (parts.back().empty()) parts.pop_back();
  return parts;
}

// A typed chord ("ctrl+s") matches a key when every part of it is a whole part of the key:
// Ctrl+S and Ctrl+Shift+S, but not Ctrl+Shift+E, whose text merely starts with "Ctrl+S".
int chordScore(const std::u32string& keys, const std::u32string& chord) {
  const std::vector<std::u32string> want = chordParts(chord);
  // Keys with several alternatives pool their parts. For "Ctrl+Z, Ctrl+Y" have is ctrl, z, ctrl,
  // y, so the chord "ctrl+y" finds both of its parts but scores 2, because the counts differ (2
  // against 4).
  const std::vector<std::u32string> have = chordParts(keys);
  if (want.empty()) return 0;
  for (const auto& part : want)
    if (std::find(have.begin(), have.end(), part) == have.end()) return 0;
  return want.size() == have.size() ? 3 : 2;
}

}  // namespace

void CommandRegistry::add(Command command) {
  // Replacement keeps the earlier command's position. Appending may reallocate commands_, so
  // pointers from find or filter are only good until the next add that appends.
  for (auto& existing : commands_) {
    if (existing.id == command.id) {
      existing = std::move(command);
      return;
    }
  }
  commands_.push_back(std::move(command));
}

const Command* CommandRegistry::find(const std::string& id) const {
  for (const auto& command : commands_)
    if (command.id == id) return &command;
  return nullptr;
}

std::optional<std::string> CommandRegistry::whyNot(const Command& command) {
  return command.whyNot ? command.whyNot() : std::nullopt;
}

std::optional<std::string> CommandRegistry::run(const Command& command) {
  if (auto reason = whyNot(command)) return reason;
  // A command without a run function still returns nullopt, as though it ran.
  if (command.run) command.run();
  return std::nullopt;
}

int commandMatchScore(const Command& command, const std::string& query) {
  const std::vector<std::u32string> queryWords = words(query);
  // An all-blank query also gives no words, so it scores every command 1 as well.
  if (queryWords.empty()) return 1;
  const std::u32string name = hangul::decodeUtf8(command.name);
  const std::u32string compactName = withoutSpaces(name);
  const std::u32string alias = hangul::decodeUtf8(command.alias);
  const std::u32string keys = hangul::decodeUtf8(command.keys);
  int total = 0;
  for (const auto& word : queryWords) {
    const bool chord = word.find(U'+') != std::u32string::npos;
    // A match in the spaceless name counts only 1, wherever it lies. A word holding '+' is
    // compared with the keys part by part through chordScore; any other word is compared by
    // substring. Example: two words scoring 3 and 2 add up to 5.
    const int best = std::max({fieldScore(name, word), fieldScore(compactName, word) > 0 ? 1 : 0,
                               fieldScore(alias, word), chord ? chordScore(keys, word) : fieldScore(keys, word)});
    if (best == 0) return 0;
    total += best;
  }
  return total;
}

std::vector<const Command*> CommandRegistry::filter(const std::string& query) const {
  std::vector<std::pair<int, const Command*>> scored;
  for (const auto& command : commands_)
    if (const int score = commandMatchScore(command, query); score > 0) scored.emplace_back(score, &command);
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const Command*> out;
  out.reserve(scored.size());
  for (const auto& [score, command] : scored) out.push_back(command);
  return out;
}

std::vector<std::string> keyAlternatives(const std::string& keys) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Only ", " separates, so a key such as "Ctrl+," stays whole. Empty pieces are skipped: "A, , B"
  // gives "A" and "B", and "" gives nothing.
  while (start <= keys.size()) {
    const std::size_t comma = keys.find(", ", start);
    const std::size_t end = comma == std::string::npos ? keys.size() : comma;
    if (end > start) out.push_back(keys.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  return out;
}
