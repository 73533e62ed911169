/*
 * Turns the program's arguments into one Invocation, and holds the usage and help texts.
 * parseCommandLine walks the arguments once, sorting each one into an operand, a mode from kModes,
 * or a mode's option. Each option value is checked by readCount, readSize or readSelection as soon
 * as it is met, and the first problem ends the walk with a usage error. Only after the walk does
 * it check that every option suits the mode and that the operand count matches, so options and
 * operands may come in any order.
 */
#include "app/cli/command_line.h"

#include <charconv>
#include <string_view>

#include "core/text_number.h"

namespace cli {

namespace {

// A frame of this side fits in memory everywhere we run (16384 x 16384 x 4 bytes = 1 GB).
constexpr int kMaxRenderSide = 16384;

// One mode flag, the Command it selects, and how many operands that mode takes: exactly that many,
// no more and no fewer.
struct ModeOption {
  std::string_view name;
  Command command;
  int operands;  // PROJECT, or PROJECT and OUT (ROUTE for --simulate), or PROJECT, NEW and OUT
};

// Mode names are matched against the part before '=', so "--check=x" is the mode --check with a
// value, which is refused.
constexpr ModeOption kModes[] = {
    {"--check", Command::check, 1},
    {"--render", Command::render, 2},
    {"--export-contents", Command::exportContents, 2},
    {"--export-mini-map", Command::exportMiniMap, 2},
    {"--remap", Command::remap, 3},
    {"--export-names", Command::exportNames, 2},
    {"--simulate", Command::simulate, 2},
    {"--version", Command::version, 0},
    {"--help", Command::help, 0},
};

// A whole decimal number from 1 to max, digits only.
std::optional<int> readCount(std::string_view text, int max) {
  // Nine digits at most keep from_chars within int, since 999999999 is the largest such number.
  // Longer texts, even "0000000001", are refused.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must use up the whole text: "12a" stops at 'a' and is refused. A leading '-' parses
  // but then fails value < 1, and '+' or spaces are not accepted. Leading zeros pass: "007" is 7.
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > max) return std::nullopt;
  return value;
}

bool readSize(std::string_view text, Invocation& inv) {
  // Splits at the first lowercase 'x': "1920x1080" gives 1920 and 1080. "10x20x30" leaves "20x30"
  // for the height, which readCount refuses, and "1920X1080" has no 'x' at all.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const std::optional<int> w = readCount(text.substr(0, x), kMaxRenderSide);
  const std::optional<int> h = readCount(text.substr(x + 1), kMaxRenderSide);
  if (!w || !h) return false;
  // inv changes only when both sides are valid, so a refused value keeps the defaults of 1920 by
  // 1080.
  inv.width = *w;
  inv.height = *h;
  return true;
}

bool readSelection(std::string_view text, Invocation& inv) {
  if (text.empty()) return false;
  // Each comma-separated item is one pin: "3,m2" gives contents pin 3 and mini-map pin 2. An empty
  // item, as in "3,,4" or after a trailing comma, reaches readCount empty and fails.
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    PinNumber pin;
    // Only one leading 'm' is stripped, so "mm2" leaves "m2", which readCount refuses.
    if (!item.empty() && item.front() == 'm') {
      pin.miniMap = true;
      item.remove_prefix(1);
    }
    const std::optional<int> number = readCount(item, 999999999);
    if (!number) return false;
    pin.number = *number;
    // Items are appended as they are read, so a later bad item leaves the earlier ones in inv. The
    // caller then discards the whole Invocation for a usage error.
    inv.selection.push_back(pin);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// parseCommandLine returns this at the first problem it meets, so one run reports one error.
Invocation usageError(std::string error) {
  Invocation inv;
  inv.command = Command::usageError;
  inv.error = std::move(error);
  return inv;
}

}  // namespace

Invocation parseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  // Stays null when no mode flag is given, which later means the window.
  const ModeOption* mode = nullptr;
  std::vector<std::string> operands;
  bool sizeGiven = false;
  bool selectionGiven = false;
  bool optionsEnded = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone and everything after "--" are operands, so a file named like an option can
    // still be given.
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      operands.push_back(arg);
      continue;
    }
    // "--" itself is not kept as an operand. A second "--" becomes an operand, because
    // optionsEnded is tested first.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A value comes after '=' in the same argument ("--size=800x600") or as the next argument.
    // Only the first '=' splits, so a value such as --pairs' may itself contain '='.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) value = arg.substr(equals + 1);

    bool known = false;
    // A mode may appear once and without a value. A second mode, even the same one repeated, is a
    // usage error.
    for (const ModeOption& m : kModes) {
      if (name != m.name) continue;
      known = true;
      if (value) return usageError("option " + name + " takes no value");
      if (mode) return usageError("only one of " + std::string(mode->name) + " and " + name + " can be given");
      mode = &m;
    }
    if (known) continue;

    if (name == "--grid" || name == "--keep-upright") {
      bool& flag = name == "--grid" ? inv.grid : inv.keepUpright;
      if (value) return usageError("option " + name + " takes no value");
      if (flag) return usageError("option " + name + " given twice");
      flag = true;
      continue;
    }
    if (name == "--size" || name == "--selection") {
      bool& given = name == "--size" ? sizeGiven : selectionGiven;
      if (given) return usageError("option " + name + " given twice");
      given = true;
      if (!value) {
        // The next argument is taken whatever it looks like, so "--size --grid" reads "--grid" as
        // a size and fails.
        if (i + 1 >= args.size()) return usageError("option " + name + " needs a value");
        value = args[++i];
      }
      const bool ok = name == "--size" ? readSize(*value, inv) : readSelection(*value, inv);
      if (!ok) return usageError("invalid value for " + name + ": " + *value);
      continue;
    }
    if (name == "--pairs") {
      if (inv.pairs) return usageError("option --pairs given twice");
      if (!value) {
        if (i + 1 >= args.size()) return usageError("option --pairs needs a value");
        value = args[++i];
      }
      // Kept as raw text; its syntax is checked only when the remap parses it.
      inv.pairs = *value;
      continue;
    }
    if (name == "--speed" || name == "--csv" || name == "--png") {
      // For --csv and --png an empty field means not given. This holds because an empty file name
      // is refused below.
      const bool given =
          name == "--speed" ? inv.speed.has_value() : !(name == "--csv" ? inv.csvOut : inv.pngOut).empty();
      if (given) return usageError("option " + name + " given twice");
      if (!value) {
        if (i + 1 >= args.size()) return usageError("option " + name + " needs a value");
        value = args[++i];
      }
      if (name == "--speed") {
        inv.speed = parseReal(*value);
        // The negated comparison refuses zero, negatives and NaN alike, since any comparison with
        // NaN is false.
        if (!inv.speed || !(*inv.speed > 0.0)) return usageError("invalid value for --speed: " + *value);
      } else if (value->empty()) {
        return usageError("invalid value for " + name + ": an empty file name");
      } else {
        (name == "--csv" ? inv.csvOut : inv.pngOut) = *value;
      }
      continue;
    }
    return usageError("unknown option " + name);
  }
  // These checks run after all arguments are read, so "--grid --render P O.png" is accepted just
  // like the flag placed after the mode.
  if ((inv.pairs || inv.keepUpright) && (!mode || mode->command != Command::remap))
    return usageError("--pairs and --keep-upright go with --remap only");

  if ((sizeGiven || inv.grid || selectionGiven) && (!mode || mode->command != Command::render))
    return usageError("--size, --grid and --selection go with --render only");

  if ((inv.speed || !inv.csvOut.empty() || !inv.pngOut.empty()) && (!mode || mode->command != Command::simulate))
    return usageError("--speed, --csv and --png go with --simulate only");

  if (!mode) {
    if (operands.size() > 1) return usageError("too many arguments");
    inv.command = Command::window;
    if (!operands.empty()) inv.project = operands.front();
    return inv;
  }
  // The count must match exactly: "--check P extra" is too many arguments, and --version with any
  // operand is refused the same way.
  if (operands.size() < static_cast<std::size_t>(mode->operands))
    return usageError("missing argument for " + std::string(mode->name));
  if (operands.size() > static_cast<std::size_t>(mode->operands)) return usageError("too many arguments");
  inv.command = mode->command;
  if (mode->operands >= 1) inv.project = operands[0];
  // The second of two operands is ROUTE for --simulate and OUT for every other two-operand mode.
  if (mode->operands == 2) (mode->command == Command::simulate ? inv.route : inv.out) = operands[1];
  if (mode->operands == 3) {
    inv.newMap = operands[1];
    inv.out = operands[2];
  }
  return inv;
}

// The synopsis of every mode, shown after a usage error and at the head of helpText.
std::string usageText() {
  return "사용법: pinmap [PROJECT]\n"
         "       pinmap --check PROJECT\n"
         "       pinmap --render PROJECT OUT.png [--size WxH] [--grid] [--selection N,M]\n"
         "       pinmap --export-contents PROJECT OUT\n"
         "       pinmap --export-mini-map PROJECT OUT\n"
         "       pinmap --remap PROJECT NEW.yaml OUT.json [--pairs \"x1,y1=X1,Y1;x2,y2=X2,Y2\"] [--keep-upright]\n"
         "       pinmap --export-names PROJECT OUT.csv\n"
         "       pinmap --simulate PROJECT ROUTE [--speed M/S] [--csv OUT.csv] [--png OUT.png]\n"
         "       pinmap --version | --help\n";
}

std::string helpText() {
  return usageText() +
         "\n"
         "옵션 없이 실행하면 편집 창을 엽니다 (PROJECT가 있으면 그 프로젝트를 불러옵니다).\n"
         "옵션이 있으면 창 없이 실행하고 결과를 종료 코드로 알립니다.\n"
         "\n"
         "  --check PROJECT            프로젝트를 불러와 데이터를 검사하고 문제를 한 줄씩 출력합니다.\n"
         "                             0 문제 없음, 1 문제 있음, 2 프로젝트를 읽을 수 없음\n"
         "  --render PROJECT OUT.png   배경 전체가 보이게 맞춘 캔버스를 PNG로 저장합니다.\n"
         "    --size WxH               그림 크기 (기본 1920x1080)\n"
         "    --grid                   격자를 그립니다\n"
         "    --selection N,M          선택된 것으로 그릴 핀: 콘텐츠 핀 번호, 미니맵 핀은 m1, m2 ...\n"
         "  --export-contents PROJECT OUT   내보내기 (콘텐츠)와 같은 파일을 씁니다\n"
         "  --export-mini-map PROJECT OUT   내보내기 (미니맵)와 같은 파일을 씁니다\n"
         "  --remap PROJECT NEW.yaml OUT.json   지도 교체: 모든 핀을 새 지도로 옮긴 프로젝트를 OUT에 씁니다.\n"
         "                             두 지도의 설명 파일(.yaml)로 옮기거나, 점 쌍으로 맞춥니다\n"
         "    --pairs \"x1,y1=X1,Y1;...\"  옛 지도의 점=새 지도의 같은 곳 (두 쌍 이상)\n"
         "    --keep-upright           콘텐츠 핀은 돌리거나 크기를 바꾸지 않고 중심만 옮깁니다\n"
         "                             (미니맵 핀은 지도와 함께 돌고 크기가 바뀝니다)\n"
         "  --export-names PROJECT OUT.csv  이름표 내보내기와 같은 CSV 파일을 씁니다\n"
         "  --simulate PROJECT ROUTE   경로를 따라 걷는 로봇이 지나는 콘텐츠 핀을 재생해 보고, 핀마다\n"
         "                             들어감·나옴·재생 끝 시각과 표시(짧게 머묾, 동시 재생, 재진입)를\n"
         "                             들어간 순서로 한 줄씩, 끝에 요약과 도달하지 않은 핀을 출력합니다.\n"
         "                             ROUTE: 경로 파일(.json)의 모든 경로, 또는 기록된 궤적(TUM, CSV t,x,y)\n"
         "                             0 문제 없음, 1 표시가 있음, 2 읽을 수 없음\n"
         "    --speed M/S              그린 경로의 속도 (초당 미터)\n"
         "    --csv OUT.csv            결과 표를 CSV로 저장합니다\n"
         "    --png OUT.png            타임라인 그림을 PNG로 저장합니다\n"
         "  --version                  버전을 출력합니다\n"
         "  --help                     이 도움말을 출력합니다\n"
         "\n"
         "종료 코드: 0 성공, 2 실패 또는 잘못된 사용 (--check와 --simulate는 문제가 있으면 1).\n"
         "실패한 실행은 기존 OUT 파일을 건드리지 않습니다.\n";
}

}  // namespace cli
