#pragma once

#include <span>
#include <string>
#include <string_view>

// Names and types of files going in and out of the store.
namespace talvoris::files {

// The name a decrypted copy gets on disk: the first 100 characters, with
// letters, digits, blanks, ".", "_", "-", "(" and ")" kept and everything
// else turned into "_", dots and blanks trimmed from both ends; "subor"
// when nothing is left. No name can leave its folder.
std::string clean_copy_name(std::string_view name);

// The type of a file by its extension (compared in lower case);
// "application/octet-stream" when the table does not know it.
std::string_view type_by_extension(std::string_view file_name);

// Whether handing the file to the desktop's associations could run code:
// executables, scripts and launchers by their extension, and any content
// that starts like a program (ELF, "#!", "MZ").
bool could_run_code(std::string_view file_name, std::span<const std::uint8_t> first_bytes);

}  // namespace talvoris::files
