// What the two consoles do differently, beyond the texts the catalogue gives
// each (a message's .host text): one field for each such behaviour. The
// handheld's console does what the DOS program did; the desktop console
// speaks as a Linux tool. The application decides the
// policy once, at start-up, from the console mode (TApplication_New); the
// commands and the reporter read it and never ask the console mode.
#pragma once

struct Policy {
  // Operands typed on the command line are UTF-8, converted into the
  // program's Shift-JIS; else they are taken as they are.
  bool operands_in_utf8 = false;
  // The note, on a terminal, that the locale chose the Shift-JIS console and
  // how to have UTF-8 (unless -s asked for Shift-JIS).
  bool note_shift_jis_locale = false;
  // An option the program does not know is warned of; either way a command
  // of the handheld's passes over it.
  bool warn_unknown_options = false;
  // A command word that names no command is said, with the usage text,
  // before any dictionary is looked for; else it gets the usage text after
  // the banner, as any command does.
  bool name_unknown_command_first = false;
  // The usage text ends with a line that points to --help.
  bool hint_help_after_usage = false;
  // A dictionary that is not there is followed by how to make one.
  bool hint_new_dictionary = false;
  // f reads on after a word registered already and lists every one; else
  // it stops at the first.
  bool list_every_duplicate = false;
  // A refusal of f, i, a or d says where (the file's line, or the command),
  // why and the field as typed or read, on standard error in the file's
  // order; else each command refuses as the DOS program did.
  bool explain_refusals = false;
  // An abbreviation that is none of the 28 (of a file's line, or typed) is
  // warned of, with the one it was most likely meant as.
  bool warn_unknown_abbreviations = false;
  // f ends with one line that sums up its reading: registered, or not.
  bool sum_up_word_file = false;
  // c says what it did once it was answered: cleared, made or not cleared.
  bool say_what_clear_did = false;
  // e without a format names the formats before the usage text.
  bool name_export_formats = false;
  // e's UTF-16 word list on a terminal is followed by a warning.
  bool warn_utf16_on_terminal = false;
  // The command line's own faults get a line each: -o with no name, a
  // second -o (warned of), f or i with no file; else the handheld's
  // program's answer (the usage text, or a file that cannot be opened).
  bool name_command_line_faults = false;
  // An unknown command word or format one edit from a known one (case
  // aside) is followed by the one it was most likely meant as.
  bool suggest_near_names = false;
  // c of a file that is not there makes it without asking whether to
  // clear it.
  bool make_new_without_asking = false;
  // A command refuses, before it reads or writes anything, an option it
  // does not take and an operand too many (the command table says what
  // each takes); else the handheld's commands pass over them.
  bool refuse_what_commands_do_not_take = false;
};

// The policy of each console.
inline constexpr Policy kHandheldPolicy{.note_shift_jis_locale = true};

inline constexpr Policy kDesktopPolicy{
    .operands_in_utf8 = true,
    .note_shift_jis_locale = false,
    .warn_unknown_options = true,
    .name_unknown_command_first = true,
    .hint_help_after_usage = true,
    .hint_new_dictionary = true,
    .list_every_duplicate = true,
    .explain_refusals = true,
    .warn_unknown_abbreviations = true,
    .sum_up_word_file = true,
    .say_what_clear_did = true,
    .name_export_formats = true,
    .warn_utf16_on_terminal = true,
    .name_command_line_faults = true,
    .suggest_near_names = true,
    .make_new_without_asking = true,
    .refuse_what_commands_do_not_take = true,
};
