/*
 * Slovak message texts for failures of the command layer itself: two fixed sentences and small
 * builders that splice a command name, an argument name or type names into a fixed sentence.
 */
#pragma once

#include <string>
#include <string_view>

// Texts of the command layer itself.
namespace talvoris::message {

// The text Slot::lock returns once after a holder left by an exception.
inline constexpr std::string_view kPoisonedLock = "Vnútorná chyba (zámok).";
inline constexpr std::string_view kInternal = "Vnútorná chyba.";

inline std::string unknown_command(std::string_view name) {
  return "Neznámy príkaz: " + std::string(name);
}

inline std::string args_not_object(std::string_view command) {
  return "Argumenty príkazu " + std::string(command) + " musia byť objekt JSON.";
}

inline std::string missing_arg(std::string_view command, std::string_view arg) {
  return "Príkazu " + std::string(command) + " chýba argument " + std::string(arg) + ".";
}

// expected and actual are inserted verbatim, so the caller chooses how the type names read to the
// user.
inline std::string mistyped_arg(std::string_view command, std::string_view arg,
                                std::string_view expected, std::string_view actual) {
  return "Argument " + std::string(arg) + " príkazu " + std::string(command) +
         " má nesprávny typ: čaká sa " + std::string(expected) + ", prišlo " + std::string(actual) +
         ".";
}

}  // namespace talvoris::message
