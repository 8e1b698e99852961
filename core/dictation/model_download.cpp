/*
 * Downloads a table model into its ".part" file through the platform HTTP client. PartFile
 * receives each chunk, writes it, hashes it, caps its length, emits progress events and keeps the
 * first reason to stop. fetch_and_install then checks the length and digest, renames the file into
 * place and syncs the folder. download_model wraps this with the busy flag and the early refusals,
 * removes the ".part" file on failure and writes the stamp on success.
 */
#include "dictation/model_download.h"

#include <optional>
#include <system_error>

#include "commands/error_codes.h"
#include "dictation/busy_flag.h"
#include "dictation/dictation_messages.h"
#include "dictation/file_digest.h"
#include "platform/app_identity.h"
#include "platform/file_writer.h"

namespace talvoris::dictation {
namespace {

// For 100,000 bytes, the step is 100,000 / 200 = 500 bytes between events.
constexpr int kProgressEvents = 200;

Error failure(std::string_view code, std::string_view text) {
  return Error{code, std::string(text)};
}

// Streams the response into the ".part" file, checking as it goes. The first
// failure stops the transfer and is kept for the caller.
class PartFile final : public platform::DownloadSink {
 public:
  PartFile(DictationServices& services, const ModelEntry& entry, std::filesystem::path file)
      : services_(services), entry_(entry), file_(std::move(file)) {}

  bool on_status(int status) override {
    // A status outside 2xx ends the transfer before any file is created. The message carries the
    // code with its reason phrase, as in "404 Not Found", or the bare code when the phrase is
    // empty.
    if (status < 200 || status > 299) {
      std::string reason(platform::reason_phrase(status));
      return stop(
          Error{code::network,
                message::download_failed(reason.empty() ? std::to_string(status)
                                                        : std::to_string(status) + " " + reason)});
    }
    auto writer = platform::FileWriter::create(file_);
    if (!writer) return stop(writer.error());
    writer_.emplace(std::move(*writer));
    return true;
  }

  bool on_data(std::span<const std::uint8_t> chunk) override {
    if (!keep_going()) return false;
    total_ += chunk.size();
    // This is checked before anything is written, so a body longer than the table's size stops at
    // the first excess chunk with its own message.
    if (total_ > entry_.bytes) return stop(failure(code::model_hash, message::kDownloadTooLong));
    digest_.update(chunk);
    if (Status written = writer_->write(chunk); !written) return stop(written.error());
    // With 100,000 bytes there is an event after each 500 or more new bytes and always at the last
    // byte. Sizes under 200 make the step zero, so every chunk reports.
    if (total_ == entry_.bytes || total_ - reported_ >= entry_.bytes / kProgressEvents) {
      reported_ = total_;
      Json progress = Json::object();
      progress["done"] = total_;
      progress["total"] = entry_.bytes;
      services_.events.emit("dictation-progress", progress);
    }
    return true;
  }

  bool keep_going() override {
    if (!services_.state.cancel.load()) return true;
    return stop(failure(code::cancelled, message::kDownloadCancelled));
  }

  // Called once the transfer has ended by itself.
  Status finish() {
    if (Status flushed = writer_->finish(); !flushed) return flushed;
    if (total_ != entry_.bytes || !same_digest(digest_.hex_digest(), entry_.sha256)) {
      return failure(code::model_hash, message::kDownloadMismatch);
    }
    return success();
  }

  const std::optional<Error>& stopped_because() const { return stopped_because_; }

 private:
  bool stop(Error why) {
    // Only the first reason is kept, so a later write error cannot hide a cancel or a length
    // failure.
    if (!stopped_because_) stopped_because_ = std::move(why);
    return false;
  }

  DictationServices& services_;
  const ModelEntry& entry_;
  std::filesystem::path file_;
  std::optional<platform::FileWriter> writer_;
  Sha256 digest_;
  std::uint64_t total_ = 0;
  std::uint64_t reported_ = 0;
  std::optional<Error> stopped_because_;
};

Status fetch_and_install(DictationServices& services, const ModelEntry& entry,
                         const ModelFolder& folder) {
  PartFile part(services, entry, folder.download(entry));
  platform::DownloadRequest request{services.config.models.url(entry),
                                    std::string(kProductName) + "/" + std::string(kAppVersion),
                                    services.config.models.allow_plain_http};
  request.idle_timeout = services.config.download_idle_timeout;
  platform::DownloadOutcome outcome = services.http.get(request, part);
  // When the sink stopped the transfer, its own reason (cancel, length or write error) is returned
  // in place of the client's outcome.
  if (part.stopped_because()) return *part.stopped_because();
  if (outcome.kind == platform::DownloadOutcome::Kind::failed) {
    return Error{code::network, message::download_failed(outcome.failure)};
  }
  if (Status complete = part.finish(); !complete) return complete;
  // The rename happens only after the length and digest have passed. The folder sync then makes
  // the rename durable before download_model writes the stamp.
  if (Status renamed = services.files.rename(folder.download(entry), folder.model(entry));
      !renamed) {
    return as_path_error(renamed.error());
  }
  if (Status synced = services.files.sync_folder(folder.path()); !synced)
    return as_path_error(synced.error());
  return success();
}

}  // namespace

Status download_model(DictationServices& services, ModelKind kind) {
  BusyFlag downloading(services.state.downloading);
  if (!downloading.taken()) return failure(code::busy, message::kDownloadRunning);
  if (kind == ModelKind::custom) return failure(code::model, message::kCustomNotDownloaded);
  // The flag is cleared only after the busy check. That way a refused second call cannot clear a
  // cancel meant for a running download, while a cancel left from an earlier run does not stop
  // this one.
  services.state.cancel.store(false);
  const ModelEntry& entry = services.config.models.entry(kind);
  // A model without a digest is refused before any folder or network work.
  if (!has_digest(entry)) return failure(code::model_hash, message::kNoDigest);
  auto folder = services.models_folder();
  if (!folder) return folder.error();
  if (Status created = folder->create(); !created) return created;

  if (Status installed = fetch_and_install(services, entry, *folder); !installed) {
    std::error_code ignored;
    // The error is ignored because the ".part" file may never have been created.
    std::filesystem::remove(folder->download(entry), ignored);
    return installed;
  }
  // The stamp and the verified bit let later loads skip hashing the file. A failed stamp write
  // only costs a re-check.
  folder->write_stamp(services.files, entry);
  services.state.mark_verified(kind);
  services.log.append("model stiahnutý a overený: " + entry.display_name);
  return success();
}

void cancel_dictation(DictationState& state) {
  state.cancel.store(true);
  state.generation.fetch_add(1);
}

}  // namespace talvoris::dictation
