/*
 * Loads and keeps the selected speech model, and handles model selection and deletion.
 * ensure_model holds the state's model slot throughout and reuses a loaded model of the selected
 * kind. Otherwise it checks the file once per run, loads it with the libraries' messages captured
 * for the log, and stores it. select_model writes the choice file and drops a loaded model of
 * another kind. delete_model drops the loaded model and forgets its verified bit before removing
 * its files.
 */
#include "dictation/model_slot.h"

#include <system_error>

#include "commands/error_codes.h"
#include "dictation/custom_model.h"
#include "dictation/dictation_messages.h"
#include "dictation/file_digest.h"
#include "dictation/library_messages.h"
#include "dictation/text.h"
#include "fileio/replace_file.h"

namespace talvoris::dictation {
namespace {

namespace fs = std::filesystem;

// The user's own model and table models get different messages for the same failure.
Error damaged(const ModelEntry& entry) {
  return Error{code::model_hash, std::string(entry.kind == ModelKind::custom
                                                 ? message::kCustomChanged
                                                 : message::kModelDamaged)};
}

Status check_model_file(DictationServices& services, const ModelFolder& folder,
                        const ModelEntry& entry) {
  if (!has_digest(entry)) return Error{code::model_hash, std::string(message::kNoDigest)};
  // A valid stamp skips reading the file; the checks below run only without one.
  if (folder.stamp_matches(services.files, entry)) return success();
  std::error_code error;
  fs::path file = folder.model(entry);
  if (!fs::exists(file, error)) {
    return Error{code::model_missing, std::string(entry.kind == ModelKind::custom
                                                      ? message::kCustomMissing
                                                      : message::kModelMissing)};
  }
  // A file that exists but has the wrong size counts as damaged, not missing.
  if (!folder.is_ready(entry)) return damaged(entry);
  std::optional<std::string> digest = sha256_of_file(file);
  // An unreadable file counts as damaged just like a wrong digest. Only a match writes a fresh
  // stamp, so the next run skips the hashing.
  if (!digest || !same_digest(*digest, entry.sha256)) return damaged(entry);
  folder.write_stamp(services.files, entry);
  return success();
}

std::string library_suffix() {
  std::string captured = library_messages::take();
  // Gives " · whisper.cpp: " followed by the joined messages, or nothing when the libraries said
  // nothing.
  return captured.empty() ? "" : " · whisper.cpp: " + captured;
}

}  // namespace

Result<std::shared_ptr<SpeechModel>> ensure_model(DictationServices& services) {
  // The lock is held until return, so two callers never load at once. The second caller waits and
  // then reuses the model the first one stored.
  auto slot = services.state.model.lock();
  if (!slot) return slot.error();
  const ModelKind kind = selected_kind(services);
  if (**slot && (**slot)->kind == kind) return (**slot)->model;

  auto entry = model_entry(services, kind);
  if (!entry) return entry.error();
  auto folder = services.models_folder();
  if (!folder) return folder.error();
  // The verified bit limits the check to once per kind per run; delete_model clears it.
  if (!services.state.is_verified(kind)) {
    if (Status checked = check_model_file(services, *folder, *entry); !checked)
      return checked.error();
    services.state.mark_verified(kind);
  }

  library_messages::install_hook();
  fs::path file = folder->model(*entry);
  if (!is_valid_utf8(file.string()))
    return Error{code::path, std::string(message::kInvalidModelPath)};
  // Cleared just before the load, so the log suffix covers this load's messages, though parallel
  // transcriptions may still add to the ring.
  library_messages::clear();
  const auto started = services.clock.monotonic();
  auto model = SpeechModel::load(file);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(services.clock.monotonic() - started)
          .count();
  if (!model) {
    services.log.append("model sa nenačítal po " + std::to_string(elapsed) +
                        " ms: " + entry->file_name + library_suffix());
    return Error{code::model, message::model_not_loaded(model.error().message)};
  }
  **slot = LoadedModel{kind, *model};
  services.log.append("model načítaný za " + std::to_string(elapsed) +
                      " ms: " + entry->file_name + library_suffix());
  return *model;
}

Status select_model(DictationServices& services, ModelKind kind) {
  // The accurate model is refused here even though it can be downloaded.
  if (kind == ModelKind::accurate)
    return Error{code::model, std::string(message::kAccurateNotOffered)};
  if (auto entry = model_entry(services, kind); !entry) return entry.error();
  auto folder = services.models_folder();
  if (!folder) return folder.error();
  if (Status created = folder->create(); !created) return created;
  if (Status written = fileio::replace_file(services.files, folder->choice(), kind_name(kind));
      !written) {
    return as_path_error(written.error());
  }
  {
    auto slot = services.state.model.lock();
    if (!slot) return slot.error();
    // Dropping a model of another kind makes the next ensure_model load the new choice. A model of
    // the same kind stays loaded.
    if (**slot && (**slot)->kind != kind) (**slot).reset();
  }
  services.log.append("zvolený model: " + std::string(kind_name(kind)));
  return success();
}

namespace {

// The record goes first: without it the own model is gone, and files left by
// a stop midway are swept with the rest next time.
Status delete_custom_model(DictationServices& services, const ModelFolder& folder) {
  // Read before the record is removed.
  const bool was_selected = selected_kind(services) == ModelKind::custom;
  if (Status removed = services.files.remove(folder.custom_record()); !removed) {
    return as_path_error(removed.error());
  }
  // The filter accepts every name, so all of the own model's files are swept.
  if (Status swept = remove_custom_files(services, [](std::string_view) { return true; }); !swept)
    return swept;
  // Falls back to the fast model so the choice file does not name a deleted model.
  if (was_selected) return select_model(services, ModelKind::fast);
  return success();
}

}  // namespace

Status delete_model(DictationServices& services, ModelKind kind) {
  auto folder = services.models_folder();
  if (!folder) return folder.error();
  {
    auto slot = services.state.model.lock();
    if (!slot) return slot.error();
    // Done under the slot's lock, so a load in progress finishes first. Forgetting the bit makes
    // the next load re-check the file.
    if (**slot && (**slot)->kind == kind) (**slot).reset();
    services.state.forget_verified(kind);
  }
  if (kind == ModelKind::custom) return delete_custom_model(services, *folder);
  const ModelEntry& entry = services.config.models.entry(kind);
  for (const fs::path& file :
       {folder->model(entry), folder->download(entry), folder->stamp(entry)}) {
    std::error_code error;
    // A file that is already gone is not an error. The first real failure stops the loop and
    // leaves the remaining files.
    fs::remove(file, error);
    if (error) return Error{code::path, error.message()};
  }
  return success();
}

}  // namespace talvoris::dictation
