#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "dictation/model_table.h"
#include "platform/file_system.h"

namespace talvoris::dictation {

// The "modely" folder in the data folder and the files of each model in it.
// Every path is derived from a table entry or the fixed name of the user's own
// model, never from outside input.
class ModelFolder {
 public:
  explicit ModelFolder(const std::filesystem::path& data_folder)
      : folder_(data_folder / "modely") {}

  const std::filesystem::path& path() const { return folder_; }
  std::filesystem::path model(const ModelEntry& entry) const { return folder_ / entry.file_name; }
  // The model file's name with "bin" replaced by "bin.part".
  std::filesystem::path download(const ModelEntry& entry) const { return sibling(entry, ".part"); }
  // The model file's name with "bin" replaced by "bin.overene".
  std::filesystem::path stamp(const ModelEntry& entry) const { return sibling(entry, ".overene"); }
  std::filesystem::path choice() const { return folder_ / "volba.txt"; }
  // What the user's own model is: its name, size and digest.
  std::filesystem::path custom_record() const { return folder_ / "vlastny-model.json"; }
  // The user's own model while it is copied in and tried.
  std::filesystem::path custom_part() const { return folder_ / "vlastny-model.part"; }

  // Creates the folder if it is missing.
  Status create() const;

  // The model file is there with the table's size. Nothing is read.
  bool is_ready(const ModelEntry& entry) const;

  // The verification stamp the model file deserves as it is now: the digest,
  // its size and its modification time in nanoseconds since 1970. None when
  // the file cannot be examined or was modified before 1970.
  std::optional<std::string> stamp_for(const ModelEntry& entry) const;
  // The stored stamp matches the file as it is now, and the file has the
  // table's size: the file counts as checked without reading it.
  bool stamp_matches(platform::FileSystem& files, const ModelEntry& entry) const;
  // Stamps the model file. A stamp is only a shortcut, so failing to write it
  // costs nothing but a later re-check.
  void write_stamp(platform::FileSystem& files, const ModelEntry& entry) const;

 private:
  std::filesystem::path sibling(const ModelEntry& entry, std::string_view suffix) const {
    return folder_ / (entry.file_name + std::string(suffix));
  }

  std::filesystem::path folder_;
};

// Whether a stamp file's text is the stamp `expected`; white space at either
// end does not count.
bool stamp_text_matches(std::string_view stored, std::string_view expected);

// A file error of the platform layer, reported with the dictation's code.
Error as_path_error(Error error);

}  // namespace talvoris::dictation
