#include "dictation/model_status.h"

namespace talvoris::dictation {

Json model_status(const DictationServices& services) {
  const ModelTable& table = services.config.models;
  const ModelEntry& fast = table.entry(ModelKind::fast);
  auto folder = services.models_folder();
  auto ready = [&](const ModelEntry& entry) { return folder && folder->is_ready(entry); };

  Json models = Json::array();
  for (const ModelEntry& entry : table.entries) {
    if (!entry.offered && !ready(entry)) continue;
    Json item = Json::object();
    item["kind"] = kind_name(entry.kind);
    item["name"] = entry.display_name;
    item["license"] = entry.license;
    item["bytes"] = entry.bytes;
    item["ready"] = ready(entry);
    item["offered"] = entry.offered;
    models.push_back(std::move(item));
  }

  Json status = Json::object();
  status["available"] = true;
  status["model"] = ready(fast) ? "ready" : "missing";
  status["modelName"] = fast.display_name;
  status["modelLicense"] = fast.license;
  status["modelBytes"] = fast.bytes;
  status["downloading"] = services.state.downloading.load();
  status["selected"] = kind_name(ModelKind::fast);
  status["models"] = std::move(models);
  return status;
}

}  // namespace talvoris::dictation
