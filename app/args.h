// The command line: program name, options (words beginning with - or /,
// kept without that character) and parameters (every other word, counted
// from 1; parameter 1 is the command word). The word -- ends the options;
// a lone - is a parameter, the name of standard input.
//
// As a shell user types them: a word beginning with / whose name part (the
// text before its first : or =, or the whole word) holds another / is a
// path, so a parameter (/home/me/words.txt; /x and /o:/home/me/MY.DIC stay
// options). The option -o (or /o) on its own takes the next word as its
// value, kept as o:WORD.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Args {
  std::vector<std::string> param;
  std::vector<std::string> option;
  std::string lead;  // the character each option began with, - or /, in order
  std::string program;
};

std::unique_ptr<Args> Args_New(int argc, const char* const* argv);

const std::string& Args_GetProgram(const Args& args);
int Args_ParamCount(const Args& args);
// The parameter at `pos` (from 1), or none.
std::optional<std::string_view> Args_GetParam(const Args& args, int pos);
// Index of the first option that answers `name`, or -1. An option without
// a value answers its own text. One with a value (name:value or name=value)
// answers, among the handheld's own names (o, x, xl, xc), every name that
// its name part begins, so x:1 answers x, xl and xc and an empty name part
// all four; the names the handheld never had (u, s, n, h, -help, -version,
// -dry-run, -fit) only their own.
int Args_FindOption(const Args& args, std::string_view name);
bool Args_HasOption(const Args& args, std::string_view name);
// How many options answer `name`.
int Args_CountOption(const Args& args, std::string_view name);
// The value of that option; none without one or without separator.
std::optional<std::string_view> Args_GetOption(const Args& args, std::string_view name);
// Whether option `i` (from 0) answers any name the program looks up.
bool Args_IsKnownOption(const Args& args, std::size_t i);
// Whether option `i` answers one of `names`.
bool Args_OptionAnswers(const Args& args, std::size_t i, std::span<const std::string_view> names);
