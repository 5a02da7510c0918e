#include "app/args.h"

#include <algorithm>
#include <new>

namespace {

// The first ':' or '=' of an option's text.
std::size_t Separator(std::string_view option) { return option.find_first_of(":="); }

// Every name the program looks up: the handheld's four, then the ones it
// never had.
constexpr std::string_view kNames[] = {"o", "x", "xl", "xc", "u", "s", "n", "h", "-help", "-version", "-dry-run", "-fit"};
constexpr std::size_t kHandheldNames = 4;

bool IsHandheldName(std::string_view name) {
  return std::find(kNames, kNames + kHandheldNames, name) != kNames + kHandheldNames;
}

// A word that begins with - or /, unless it is a path: one beginning with /
// whose name part holds another /, or a lone -, which names standard input.
bool IsOptionWord(std::string_view word) {
  if (word.empty() || word == "-" || (word[0] != '-' && word[0] != '/')) return false;
  return word[0] == '-' || word.substr(1, Separator(word) - 1).find('/') == std::string_view::npos;
}

// Whether the option text `opt` answers `name` (Args_FindOption).
bool Answers(std::string_view opt, std::string_view name) {
  std::size_t k = Separator(opt);
  return k == std::string_view::npos ? opt == name
         : IsHandheldName(name)      ? name.substr(0, k) == opt.substr(0, k)
                                     : opt.substr(0, k) == name;
}

}  // namespace

std::unique_ptr<Args> Args_New(int argc, const char* const* argv) {
  try {
    auto args = std::make_unique<Args>();
    std::string_view prog = argc > 0 && argv[0] ? argv[0] : "";
    // The name ends at the last backslash (DOS) or slash (this host).
    args->program = prog.substr(prog.find_last_of("\\/") + 1);
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
      std::string_view word = argv[i];
      if (!options_done && word == "--") {
        options_done = true;
      } else if (!options_done && IsOptionWord(word)) {
        args->lead += word[0];
        if (word.substr(1) == "o" && i + 1 < argc) {
          args->option.push_back("o:" + std::string(argv[++i]));
        } else {
          args->option.emplace_back(word.substr(1));
        }
      } else {
        args->param.emplace_back(word);
      }
    }
    return args;
  } catch (const std::bad_alloc&) {
    return nullptr;  // the caller ends the program; no message here
  }
}

const std::string& Args_GetProgram(const Args& args) { return args.program; }

int Args_ParamCount(const Args& args) { return static_cast<int>(args.param.size()); }

std::optional<std::string_view> Args_GetParam(const Args& args, int pos) {
  if (pos < 1 || pos > Args_ParamCount(args)) return std::nullopt;
  return args.param[static_cast<std::size_t>(pos - 1)];
}

int Args_FindOption(const Args& args, std::string_view name) {
  for (std::size_t i = 0; i < args.option.size(); ++i)
    if (Answers(args.option[i], name)) return static_cast<int>(i);
  return -1;
}

int Args_CountOption(const Args& args, std::string_view name) {
  return static_cast<int>(
      std::count_if(args.option.begin(), args.option.end(), [&](const std::string& o) { return Answers(o, name); }));
}

bool Args_HasOption(const Args& args, std::string_view name) {
  return Args_FindOption(args, name) >= 0;
}

std::optional<std::string_view> Args_GetOption(const Args& args, std::string_view name) {
  int i = Args_FindOption(args, name);
  if (i < 0) return std::nullopt;
  std::string_view opt = args.option[static_cast<std::size_t>(i)];
  std::size_t k = Separator(opt);
  if (k == std::string_view::npos) return std::nullopt;
  return opt.substr(k + 1);
}

bool Args_IsKnownOption(const Args& args, std::size_t i) { return Args_OptionAnswers(args, i, kNames); }

bool Args_OptionAnswers(const Args& args, std::size_t i, std::span<const std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return Answers(args.option[i], name); });
}
