/*
 * Builds the dictation_status reply from the model table, the user's own model record and the
 * saved choice, checking each model's readiness through the models folder.
 */
#include "dictation/model_status.h"

#include "dictation/custom_model.h"

namespace talvoris::dictation {

Json model_status(const DictationServices& services) {
  const ModelTable& table = services.config.models;
  auto folder = services.models_folder();
  // Without a models folder, nothing counts as ready.
  auto ready = [&](const ModelEntry& entry) { return folder && folder->is_ready(entry); };
  const std::optional<ModelEntry> custom = custom_entry(services);
  const ModelKind selected = selected_kind(services);
  // The record may go between the two reads; then the fast model is used.
  const ModelEntry& used =
      selected == ModelKind::custom && custom ? *custom : table.entry(ModelKind::fast);

  Json models = Json::array();
  auto list = [&](const ModelEntry& entry) {
    Json item = Json::object();
    item["kind"] = kind_name(entry.kind);
    item["name"] = entry.display_name;
    item["license"] = entry.license;
    item["bytes"] = entry.bytes;
    item["ready"] = ready(entry);
    item["offered"] = entry.offered;
    models.push_back(std::move(item));
  };
  for (const ModelEntry& entry : table.entries) {
    // An unoffered table model is listed only while its file is ready, e.g. accurate once its
    // full-size file is present.
    if (entry.offered || ready(entry)) list(entry);
  }
  if (custom) list(*custom);

  Json status = Json::object();
  status["available"] = true;
  status["model"] = ready(used) ? "ready" : "missing";
  status["modelName"] = used.display_name;
  status["modelLicense"] = used.license;
  status["modelBytes"] = used.bytes;
  status["downloading"] = services.state.downloading.load();
  status["selected"] = kind_name(selected);
  status["models"] = std::move(models);
  return status;
}

}  // namespace talvoris::dictation
