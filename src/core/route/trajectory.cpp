/*
 * Reads recorded positions from TUM or CSV trajectory text into a RecordedPath and makes it a
 * route in metres. importTrajectory checks the map description, picks the reader by file extension
 * and names the route after the file. Both readers walk the text with eachLine and stop at the
 * first bad line, keeping its message in a shared optional. Each (t, x, y) goes to SampleReader:
 * add enforces the range and time-order rules, and finish, called once at the end, yields the path
 * or the error.
 */
#include "core/route/trajectory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "core/names_table/csv.h"
#include "core/path_rules/path_rules.h"
#include "core/text/utf8.h"
#include "core/text_number.h"

namespace route {

namespace {

// Long enough to recognise a value in a message, short enough for a dialog.
constexpr std::size_t kQuotedBytes = 40;

// A value as a message shows it: quoted, cut at a character boundary when long.
std::string inQuotes(std::string_view text) {
  // Cuts only text over 40 bytes, at the last character boundary not past byte 40: fourteen 3-byte
  // characters would end at byte 42, so thirteen (39 bytes) are kept.
  if (text.size() > kQuotedBytes) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < text.size();) {
      utf8::next(text, i);
      if (i > kQuotedBytes) break;
      cut = i;
    }
    return "'" + std::string(text.substr(0, cut)) + "…'";
  }
  return "'" + std::string(text) + "'";
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Calls `line` with each line's number (1 for the first) and text without its line end, until
// it answers false. A byte-order mark at the start is not part of the first line.
void eachLine(std::string_view text, const std::function<bool(std::size_t, std::string_view)>& line) {
  if (text.substr(0, csv::kBom.size()) == csv::kBom) text.remove_prefix(csv::kBom.size());
  std::size_t number = 1;
  while (!text.empty()) {
    // A line ends at \r\n, a lone \r or a lone \n; a final line end yields no extra empty line,
    // and empty text never calls line.
    const std::size_t end = text.find_first_of("\r\n");
    if (!line(number, text.substr(0, end))) return;
    if (end == std::string_view::npos) return;
    const std::size_t next = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
    text.remove_prefix(next);
    ++number;
  }
}

// Collects samples and checks what both formats share. Messages name the line.
class SampleReader {
 public:
  explicit SampleReader(const char* format) : format_(format) {}

  std::string refuse(std::size_t line, const std::string& what) const {
    return std::string(format_) + " 궤적 " + std::to_string(line) + "행: " + what;
  }

  // Adds one position; the error when it cannot be taken.
  std::optional<std::string> add(std::size_t line, std::string_view timeText, double t, double x, double y) {
    // Written as a negated comparison so that NaN, which compares false, is refused along with
    // values beyond the limit.
    if (!(std::fabs(t) <= kMaxTime))
      return refuse(line, "시각 " + inQuotes(timeText) + "이(가) 초 단위로 쓸 수 있는 범위를 벗어납니다.");
    if (!(std::fabs(x) <= kMaxMetres && std::fabs(y) <= kMaxMetres))
      return refuse(line, "위치가 쓸 수 있는 범위(±1,000,000 m)를 벗어납니다.");
    // Times must strictly increase, so an equal time is refused. The message names lastLine_, the
    // line of the previous accepted sample, which may lie several lines back past blank or comment
    // lines.
    if (!path_.samples.empty() && !(t > path_.samples.back().t))
      return refuse(line, "시각 " + inQuotes(timeText) + "이(가) 앞 위치(" + std::to_string(lastLine_) +
                              "행)의 시각보다 늦지 않습니다.");
    path_.samples.push_back({t, {x, y}});
    lastLine_ = line;
    return std::nullopt;
  }

  // Call once, after the last add: an earlier error wins, then a path with no samples is refused;
  // otherwise the path is moved out.
  std::variant<RecordedPath, std::string> finish(std::optional<std::string> error) {
    if (error) return *error;
    if (path_.samples.empty()) return std::string(format_) + " 궤적에 위치가 한 줄도 없습니다.";
    return std::move(path_);
  }

 private:
  const char* format_;
  RecordedPath path_;
  std::size_t lastLine_ = 0;
};

// A TUM line needs all eight values, each accepted by parseReal, but only timestamp, tx and ty
// become the sample.
constexpr std::array<const char*, 8> kTumFields = {"timestamp", "tx", "ty", "tz", "qx", "qy", "qz", "qw"};

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
  return out;
}

}  // namespace

TrajectoryFormat trajectoryFormatOf(const std::string& path) {
  const std::string name = lowerAscii(path_rules::fileName(path));
  // Case-insensitive, so "Run.CSV" reads as CSV; a name that is just ".csv", and every other name,
  // reads as TUM.
  return name.size() > 4 && name.ends_with(".csv") ? TrajectoryFormat::csv : TrajectoryFormat::tum;
}

std::variant<RecordedPath, std::string> readTum(std::string_view text) {
  SampleReader reader("TUM");
  std::optional<std::string> error;
  eachLine(text, [&](std::size_t line, std::string_view content) {
    if (!utf8::isValid(content)) {
      error = reader.refuse(line, "UTF-8 텍스트가 아닙니다.");
      return false;
    }
    // '#' starts a comment anywhere in the line; a line left with no values is skipped.
    content = content.substr(0, content.find('#'));
    std::vector<std::string_view> values;
    for (std::size_t i = 0; i < content.size();) {
      if (isBlank(content[i])) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < content.size() && !isBlank(content[end])) ++end;
      values.push_back(content.substr(i, end - i));
      i = end;
    }
    if (values.empty()) return true;
    if (values.size() != kTumFields.size()) {
      error = reader.refuse(
          line, "값이 8개(timestamp tx ty tz qx qy qz qw)가 아니라 " + std::to_string(values.size()) + "개입니다.");
      return false;
    }
    std::array<double, 8> number{};
    for (std::size_t k = 0; k < values.size(); ++k) {
      const auto v = parseReal(values[k]);
      if (!v) {
        error =
            reader.refuse(line, std::string(kTumFields[k]) + "이(가) 숫자가 아닙니다. (" + inQuotes(values[k]) + ")");
        return false;
      }
      number[k] = *v;
    }
    // The time token as written goes along for the message; returning false on an error stops
    // eachLine.
    error = reader.add(line, values[0], number[0], number[1], number[2]);
    return !error;
  });
  return reader.finish(std::move(error));
}

std::variant<RecordedPath, std::string> readTrajectoryCsv(std::string_view text) {
  SampleReader reader("CSV");
  std::optional<std::string> error;
  std::size_t columns = 0;
  std::array<std::size_t, 3> column{};  // of t, x, y
  bool header = false;
  eachLine(text, [&](std::size_t line, std::string_view content) {
    // Blank lines are skipped both before and after the header. Each line is parsed on its own, so
    // a quoted field cannot span lines.
    if (trimmed(content).empty()) return true;
    const auto parsed = csv::read(content);
    if (const auto* bad = std::get_if<csv::Error>(&parsed)) {
      error = reader.refuse(line, bad->what);
      return false;
    }
    const auto& records = std::get<std::vector<csv::Record>>(parsed);
    if (records.empty()) return true;  // a lone "" is as blank as an empty line
    const csv::Record& fields = records.front();
    // The first non-blank line is the header. t, x and y are found case-insensitively after
    // trimming, in any order and among any other columns; e.g. "time,T,x,y,z" gives t column 1, x
    // column 2, y column 3 and five columns in all.
    if (!header) {
      static constexpr std::array<const char*, 3> kNames = {"t", "x", "y"};
      for (std::size_t k = 0; k < kNames.size(); ++k) {
        const auto named = [&](const std::string& f) { return lowerAscii(trimmed(f)) == kNames[k]; };
        const auto found = std::find_if(fields.begin(), fields.end(), named);
        if (found == fields.end()) {
          error = reader.refuse(line, std::string("머리글에 '") + kNames[k] + "' 칸이 없습니다. (머리글 예: t,x,y)");
          return false;
        }
        if (std::find_if(found + 1, fields.end(), named) != fields.end()) {
          error = reader.refuse(line, std::string("머리글에 '") + kNames[k] + "' 칸이 두 번 있습니다.");
          return false;
        }
        column[k] = std::size_t(found - fields.begin());
      }
      columns = fields.size();
      header = true;
      return true;
    }
    // Every data row must have exactly as many fields as the header.
    if (fields.size() != columns) {
      error = reader.refuse(line, "칸이 머리글처럼 " + std::to_string(columns) + "개가 아니라 " +
                                      std::to_string(fields.size()) + "개입니다.");
      return false;
    }
    std::array<double, 3> number{};
    for (std::size_t k = 0; k < column.size(); ++k) {
      const auto v = parseReal(fields[column[k]]);
      if (!v) {
        error = reader.refuse(line, std::string(k == 0   ? "t"
                                                : k == 1 ? "x"
                                                         : "y") +
                                        "이(가) 숫자가 아닙니다. (" + inQuotes(fields[column[k]]) + ")");
        return false;
      }
      number[k] = *v;
    }
    error = reader.add(line, fields[column[0]], number[0], number[1], number[2]);
    return !error;
  });
  // Text with no header at all gets its own message; a header with no rows reaches finish, which
  // refuses it for having no positions.
  if (!error && !header) return std::string("CSV 궤적이 비어 있습니다.");
  return reader.finish(std::move(error));
}

std::variant<Route, std::string> importTrajectory(std::string_view text, const std::string& path,
                                                  const std::optional<MapMeta>& meta) {
  // The map description must be present, with a usable scale, before the text is read at all.
  if (!meta) return std::string(kNoMapMetaReason);
  if (auto problem = mapMetaScaleProblem(*meta)) return "지도 설명: " + *problem;
  auto read = trajectoryFormatOf(path) == TrajectoryFormat::csv ? readTrajectoryCsv(text) : readTum(text);
  if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
  Route route;
  route.units = Units::metres;
  const std::string fileName = validUtf8(path_rules::fileName(path));
  // The name is the file name up to its last dot: "run-0412.tum" gives "run-0412" and "a.b.csv"
  // gives "a.b"; with no dot, rfind gives npos and min keeps the whole name.
  route.name = fileName.substr(0, std::min(fileName.size(), fileName.rfind('.')));
  // A name such as ".tum" would leave nothing, so the whole file name is used instead.
  if (route.name.empty()) route.name = fileName;
  RecordedPath recorded = std::get<RecordedPath>(std::move(read));
  // source keeps the extension.
  recorded.source = fileName;
  route.path = std::move(recorded);
  return route;
}

}  // namespace route
