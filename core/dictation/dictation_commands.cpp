/*
 * Registers the dictation commands in a CommandTable, each as a lambda that captures a pointer to
 * the shared DictationServices and forwards to the model, download, selection, transcription and
 * log code. Commands taking a model kind go through with_kind, which parses the "kind" argument
 * and turns a Status into a null Json result on success. Commands that hash, load, download or
 * recognise run on a worker, and the rest run directly.
 */
#include "dictation/dictation_commands.h"

#include "dictation/custom_model.h"
#include "dictation/model_download.h"
#include "dictation/model_slot.h"
#include "dictation/model_status.h"
#include "dictation/transcription.h"

namespace talvoris::dictation {
namespace {

// Turns a Status into a command result: its error when it failed, else a null Json, since these
// commands return nothing on success.
Result<Json> done(const Status& status) {
  if (!status) return status.error();
  return Json();
}

template <typename Work>
Result<Json> with_kind(const Request& request, Work work) {
  // Parsing errors of the kind are returned as they are, and the work is not called.
  auto kind = kind_from_argument(request.args.optional_text("kind"));
  if (!kind) return kind.error();
  return done(work(*kind));
}

}  // namespace

void register_dictation_commands(CommandTable& table, DictationServices& services) {
  // Downloads, hashing, model loading and recognition take seconds to
  // minutes; the slot-touching select and delete may wait for a loading model.
  constexpr auto slow = Execution::worker;
  constexpr auto quick = Execution::direct;
  const std::vector<ArgSpec> optional_kind{{"kind", ArgType::text, Presence::nullable}};
  const std::vector<ArgSpec> required_kind{{"kind", ArgType::text}};
  // Each lambda captures this raw pointer, which is why the services must outlive the table.
  DictationServices* d = &services;

  table.add({"dictation_status", quick, {}, [d](const Request&) {
               return Result<Json>(model_status(*d));
             }});
  table.add({"dictation_download", slow, optional_kind, [d](const Request& r) {
               return with_kind(r, [d](ModelKind kind) { return download_model(*d, kind); });
             }});
  // Select takes a required kind, while download and delete accept a missing or null one.
  table.add({"dictation_select", slow, required_kind, [d](const Request& r) {
               return with_kind(r, [d](ModelKind kind) { return select_model(*d, kind); });
             }});
  table.add({"dictation_add_file", slow, {}, [d](const Request&) { return add_custom_model(*d); }});
  table.add({"dictation_cancel", quick, {}, [d](const Request&) {
               cancel_dictation(d->state);
               return Result<Json>(Json());
             }});
  table.add({"dictation_delete", slow, optional_kind, [d](const Request& r) {
               return with_kind(r, [d](ModelKind kind) { return delete_model(*d, kind); });
             }});
  table.add({"dictation_prepare", slow, {}, [d](const Request&) {
               // Only success or the error is reported; the loaded model itself is not returned to
               // the caller.
               auto model = ensure_model(*d);
               if (!model) return Result<Json>(model.error());
               return Result<Json>(Json());
             }});
  table.add({"dictation_benchmark", slow, {}, [d](const Request&) { return speed_test(*d); }});
  table.add(
      {"dictation_transcribe", slow, {}, [d](const Request& r) { return transcribe(*d, r); }});
  table.add({"dictation_log", quick, {{"line", ArgType::text}}, [d](const Request& r) {
               // The line from the user interface is stored masked and cut by interface_line,
               // never verbatim.
               d->log.append(interface_line(r.args.text("line")));
               return Result<Json>(Json());
             }});
  table.add({"dictation_log_read", quick, {}, [d](const Request&) {
               return Result<Json>(Json(support_report(*d)));
             }});
}

}  // namespace talvoris::dictation
