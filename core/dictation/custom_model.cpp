#include "dictation/custom_model.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "commands/error_codes.h"
#include "desktop/desktop_messages.h"
#include "dictation/busy_flag.h"
#include "dictation/dictation_messages.h"
#include "dictation/file_digest.h"
#include "dictation/library_messages.h"
#include "dictation/speech_model.h"
#include "dictation/text.h"
#include "dictation/whisper_file_header.h"
#include "fileio/replace_file.h"
#include "platform/file_writer.h"
#include "platform/source_file.h"

namespace talvoris::dictation {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBlock = 1024 * 1024;
constexpr std::uint64_t kProgressEvents = 200;
constexpr std::size_t kLongestName = 120;
constexpr std::string_view kUnnamed = "Vlastný model";

Error not_a_model() { return Error{code::model, std::string(message::kNotWhisperModel)}; }

// Each own model file is named after its digest, so a new one is put beside
// the old one and the record switches between them in one atomic step.
ModelEntry entry_of(std::string name, std::string sha256, std::uint64_t bytes) {
  std::string file = std::string(kCustomModelPrefix) + "-" + sha256.substr(0, 16) + ".bin";
  return ModelEntry{ModelKind::custom,         std::move(file),   std::move(name),
                    std::string(kCustomLicense), "",                std::move(sha256),
                    bytes,                       true};
}

bool is_custom_file(std::string_view name) { return name.starts_with(kCustomModelPrefix); }

// The chosen file's name is all the user sees of her model; one that could
// not be shown as it is gets a plain name instead.
std::string display_name(const fs::path& chosen) {
  std::string name = chosen.filename().string();
  bool printable = std::none_of(name.begin(), name.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (name.empty() || name.size() > kLongestName || !printable || !is_valid_utf8(name)) {
    return std::string(kUnnamed);
  }
  return name;
}

std::string record_text(const ModelEntry& entry) {
  Json record = Json::object();
  record["name"] = entry.display_name;
  record["sha256"] = entry.sha256;
  record["bytes"] = entry.bytes;
  return record.dump();
}

// Copies the chosen file into `part`, hashing it on the way. Its beginning
// must look like a whisper.cpp model before anything is written.
Result<ModelEntry> copy_in(DictationServices& services, const fs::path& chosen,
                           const fs::path& part) {
  auto source = platform::SourceFile::open(chosen);
  if (!source) return as_path_error(source.error());
  const std::uint64_t total = source->size();
  std::vector<std::uint8_t> block(std::max(kCopyBlock, kWhisperHeaderBytes));
  auto first = source->read(block);
  if (!first) return as_path_error(first.error());
  if (!looks_like_whisper_model(std::span(block).first(*first))) return not_a_model();

  auto writer = platform::FileWriter::create(part);
  if (!writer) return as_path_error(writer.error());
  Sha256 digest;
  std::uint64_t done = 0;
  std::uint64_t reported = 0;
  for (std::size_t got = *first; got > 0;) {
    const auto piece = std::span<const std::uint8_t>(block).first(got);
    digest.update(piece);
    if (Status written = writer->write(piece); !written) return as_path_error(written.error());
    done += got;
    if (done == total || done - reported >= total / kProgressEvents) {
      reported = done;
      services.events.emit("dictation-progress", Json{{"done", done}, {"total", total}});
    }
    auto next = source->read(block);
    if (!next) return as_path_error(next.error());
    got = *next;
  }
  if (Status finished = writer->finish(); !finished) return as_path_error(finished.error());
  return entry_of(display_name(chosen), digest.hex_digest(), done);
}

// Proves that whisper.cpp takes the copy, then lets the model go again: the
// user chooses separately whether she dictates with it.
Status try_loading(DictationServices& services, const fs::path& part) {
  if (!is_valid_utf8(part.string())) {
    return Error{code::path, std::string(message::kInvalidModelPath)};
  }
  library_messages::install_hook();
  library_messages::clear();
  if (SpeechModel::load(part)) return success();
  std::string captured = library_messages::take();
  services.log.append("vlastný model sa nenačítal" +
                      (captured.empty() ? std::string() : " · whisper.cpp: " + captured));
  return not_a_model();
}

// Puts the tried copy in place of the previous own model. The model file and
// its stamp go in beside the old ones; rewriting the record is the one step
// that switches, so a stop at any point leaves one whole model in use. Only
// then are the old model's files, and any left by an earlier stop, removed.
Status install(DictationServices& services, const ModelFolder& folder, const ModelEntry& entry) {
  auto slot = services.state.model.lock();
  if (!slot) return slot.error();
  // Whatever happens below, the next load checks what is on disk then.
  if (**slot && (**slot)->kind == ModelKind::custom) (**slot).reset();
  services.state.forget_verified(ModelKind::custom);
  if (Status renamed = services.files.rename(folder.custom_part(), folder.model(entry));
      !renamed) {
    return as_path_error(renamed.error());
  }
  if (Status synced = services.files.sync_folder(folder.path()); !synced) {
    return as_path_error(synced.error());
  }
  folder.write_stamp(services.files, entry);
  if (Status written =
          fileio::replace_file(services.files, folder.custom_record(), record_text(entry));
      !written) {
    return as_path_error(written.error());
  }
  services.state.mark_verified(ModelKind::custom);
  const std::string stamp = folder.stamp(entry).filename().string();
  const std::string record = folder.custom_record().filename().string();
  (void)remove_custom_files(services, [&](std::string_view name) {
    return name != entry.file_name && name != stamp && name != record;
  });
  return success();
}

Result<ModelEntry> add_from(DictationServices& services, const ModelFolder& folder,
                            const fs::path& chosen) {
  auto entry = copy_in(services, chosen, folder.custom_part());
  if (!entry) return entry;
  if (Status loaded = try_loading(services, folder.custom_part()); !loaded) return loaded.error();
  if (Status installed = install(services, folder, *entry); !installed) return installed.error();
  return entry;
}

}  // namespace

Status remove_custom_files(DictationServices& services,
                          const std::function<bool(std::string_view)>& also) {
  auto data = services.paths.data_folder();
  if (!data) return data.error();
  auto removed = services.files.remove_entries(
      *data, ModelFolder(*data).path().filename(),
      [&](std::string_view name) { return is_custom_file(name) && also(name); });
  if (!removed) return as_path_error(removed.error());
  return success();
}

std::optional<ModelEntry> custom_entry(const DictationServices& services) {
  auto folder = services.models_folder();
  if (!folder) return std::nullopt;
  std::error_code error;
  // A record is one short line; anything larger is not one of ours.
  if (fs::file_size(folder->custom_record(), error) > 4096 || error) return std::nullopt;
  auto text = services.files.read(folder->custom_record());
  if (!text || !*text) return std::nullopt;
  auto record = parse_outside_json(**text);
  if (!record || !record->is_object()) return std::nullopt;
  auto name = record->find("name");
  auto sha256 = record->find("sha256");
  auto bytes = record->find("bytes");
  if (name == record->end() || !name->is_string() || sha256 == record->end() ||
      !sha256->is_string() || bytes == record->end() || !bytes->is_number_unsigned()) {
    return std::nullopt;
  }
  ModelEntry entry = entry_of(name->get<std::string>(), sha256->get<std::string>(),
                              bytes->get<std::uint64_t>());
  if (!has_digest(entry)) return std::nullopt;
  return entry;
}

ModelKind selected_kind(const DictationServices& services) {
  auto folder = services.models_folder();
  if (!folder) return ModelKind::fast;
  std::error_code error;
  if (fs::file_size(folder->choice(), error) > 64 || error) return ModelKind::fast;
  auto choice = services.files.read(folder->choice());
  if (!choice || !*choice || trim(**choice) != kind_name(ModelKind::custom)) return ModelKind::fast;
  return custom_entry(services) ? ModelKind::custom : ModelKind::fast;
}

Result<ModelEntry> model_entry(const DictationServices& services, ModelKind kind) {
  if (kind != ModelKind::custom) return services.config.models.entry(kind);
  auto entry = custom_entry(services);
  if (!entry) return Error{code::model_missing, std::string(message::kCustomMissing)};
  return *entry;
}

Result<Json> add_custom_model(DictationServices& services) {
  if (services.dialogs == nullptr) {
    return Error{code::unavailable, std::string(desktop::message::kNoDialogs)};
  }
  BusyFlag adding(services.state.adding);
  if (!adding.taken()) return Error{code::busy, std::string(message::kAddRunning)};
  auto folder = services.models_folder();
  if (!folder) return folder.error();
  auto chosen =
      services.dialogs->open_files({"bin"}, std::string(message::kModelFileCaption));
  if (!chosen) return chosen.error();
  if (chosen->empty()) return Json();
  if (Status created = folder->create(); !created) return created.error();

  auto entry = add_from(services, *folder, chosen->front());
  if (!entry) {
    std::error_code ignored;
    fs::remove(folder->custom_part(), ignored);
    return entry.error();
  }
  services.log.append("vlastný model pridaný a overený (" +
                      std::to_string((entry->bytes + 500'000) / 1'000'000) + " MB)");
  Json added = Json::object();
  added["name"] = entry->display_name;
  added["bytes"] = entry->bytes;
  return added;
}

}  // namespace talvoris::dictation
