/*
 * Reads and checks the model table. parse_entry validates each of the two entries against its
 * expected kind, and parse_model_table checks the server and the order accurate then fast.
 * parse_product_table first merges the configured server and per-kind digests into the compiled
 * models JSON, then runs the result through parse_model_table with plain HTTP refused. product()
 * builds that table once from the two compiled-in texts, and the kind helpers map between
 * ModelKind and the names used by commands and status.
 */
#include "dictation/model_table.h"

#include <algorithm>
#include <cctype>

#include "commands/error_codes.h"
#include "commands/json.h"
#include "config_data.h"
#include "dictation/dictation_messages.h"

namespace talvoris::dictation {

// Generated at build time from models.json.
extern const std::string_view kProductModelsJson;

namespace {

// Every table problem gets code::other and a common prefix, followed by the particular reason.
Error table_error(std::string_view what) {
  return Error{code::other, "Tabuľka modelov na diktovanie je chybná: " + std::string(what)};
}

// Accepts either case. parse_entry lowercases the digest before calling this, so stored digests
// are lower case.
bool is_hex_digest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                          [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// The model's files are named after it inside the models folder, so the name
// must not reach outside it.
bool is_plain_model_file_name(std::string_view name) {
  // At least one character must come before ".bin". A leading dot is refused, which also rules out
  // names such as "..bin" and hidden files.
  return name.size() > 4 && name.ends_with(".bin") && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && !name.starts_with(".");
}

bool is_acceptable_server(std::string_view server, bool allow_plain_http) {
  std::string_view rest;
  if (server.starts_with("https://")) {
    rest = server.substr(8);
  } else if (allow_plain_http && server.starts_with("http://")) {
    rest = server.substr(7);
  } else {
    return false;
  }
  return !rest.empty() && rest.find_first_of("/?#@ ") == std::string_view::npos;
}

Result<ModelEntry> parse_entry(const Json& item, ModelKind expected) {
  if (!item.is_object()) return table_error("model nie je objekt");
  // Returns a pointer into item, or null when the member is missing or is not a string.
  auto text = [&](const char* name) -> const std::string* {
    auto found = item.find(name);
    return found != item.end() && found->is_string() ? &found->get_ref<const std::string&>()
                                                     : nullptr;
  };
  const std::string* kind = text("kind");
  const std::string* file = text("file");
  const std::string* name = text("name");
  const std::string* license = text("license");
  const std::string* path = text("path");
  const std::string* sha256 = text("sha256");
  auto bytes = item.find("bytes");
  auto offered = item.find("offered");
  // bytes must be a non-negative integer and offered a boolean. A missing or mistyped member fails
  // the whole table.
  if (!kind || !file || !name || !license || !path || !sha256 || bytes == item.end() ||
      !bytes->is_number_unsigned() || offered == item.end() || !offered->is_boolean()) {
    return table_error("modelu chýba údaj");
  }
  // The entry's kind must match its position, so a table with the kinds swapped fails here.
  if (*kind != kind_name(expected)) return table_error("modely nie sú v poradí accurate, fast");
  if (!is_plain_model_file_name(*file)) return table_error("neplatný názov súboru " + *file);
  // The download URL is server plus path, so the path supplies the only slash after the host.
  if (!path->starts_with("/")) return table_error("cesta na stiahnutie nezačína lomkou");
  std::string digest = *sha256;
  std::transform(digest.begin(), digest.end(), digest.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // An empty digest stays allowed and means none is configured. Anything else must be exactly 64
  // hexadecimal digits.
  if (!digest.empty() && !is_hex_digest(digest)) return table_error("neplatný kontrolný súčet");
  return ModelEntry{expected,
                    *file,
                    *name,
                    *license,
                    *path,
                    std::move(digest),
                    bytes->get<std::uint64_t>(),
                    offered->get<bool>()};
}

}  // namespace

std::string_view kind_name(ModelKind kind) {
  switch (kind) {
    case ModelKind::accurate:
      return "accurate";
    case ModelKind::fast:
      return "fast";
    case ModelKind::custom:
      return "custom";
  }
  // Reached only for values outside the three enumerators.
  return "fast";
}

Result<ModelKind> kind_from_argument(const std::optional<std::string>& name) {
  // Matching is exact and case-sensitive, so "Fast" is refused.
  if (!name || *name == "fast") return ModelKind::fast;
  if (*name == "accurate") return ModelKind::accurate;
  if (*name == "custom") return ModelKind::custom;
  return Error{code::other, std::string(message::kUnknownKind)};
}

const ModelEntry& ModelTable::entry(ModelKind kind) const {
  // Any kind other than accurate, custom included, yields the fast entry.
  return entries[kind == ModelKind::accurate ? 0 : 1];
}

// An empty digest fails this check, so an unconfigured model reads as having no digest.
bool has_digest(const ModelEntry& entry) { return is_hex_digest(entry.sha256); }

Result<ModelTable> parse_model_table(std::string_view json, bool allow_plain_http) {
  auto parsed = parse_outside_json(json);
  if (!parsed || !parsed->is_object()) return table_error("nie je objekt JSON");
  auto server = parsed->find("server");
  auto models = parsed->find("models");
  if (server == parsed->end() || !server->is_string() || models == parsed->end() ||
      !models->is_array() || models->size() != 2) {
    return table_error("čaká sa server a dva modely");
  }
  const auto& server_text = server->get_ref<const std::string&>();
  if (!is_acceptable_server(server_text, allow_plain_http)) {
    return table_error("server musí byť adresa https:// bez cesty");
  }
  auto accurate = parse_entry((*models)[0], ModelKind::accurate);
  if (!accurate) return accurate.error();
  auto fast = parse_entry((*models)[1], ModelKind::fast);
  if (!fast) return fast.error();
  return ModelTable{server_text, allow_plain_http, {std::move(*accurate), std::move(*fast)}};
}

Result<ModelTable> parse_product_table(std::string_view models_json, std::string_view config_json) {
  auto table = parse_outside_json(models_json);
  auto config = parse_outside_json(config_json);
  if (!table || !table->is_object() || !config || !config->is_object()) {
    return table_error("nie je objekt JSON");
  }
  auto source = config->find("dictation");
  if (source == config->end() || !source->is_object()) return table_error("v nastaveniach chýba diktovanie");
  auto server = source->find("server");
  auto digests = source->find("digests");
  if (server == source->end() || !server->is_string() || digests == source->end() ||
      !digests->is_object()) {
    return table_error("v nastaveniach chýba server alebo kontrolné súčty");
  }
  auto models = table->find("models");
  if (models == table->end() || !models->is_array()) return table_error("čaká sa server a dva modely");
  // Models without a string kind are left unchanged here and rejected later by parse_model_table.
  // A kind missing from digests, or mapped to a non-string, gets an empty digest.
  for (Json& model : *models) {
    if (!model.is_object() || !model.contains("kind") || !model["kind"].is_string()) continue;
    auto digest = digests->find(model["kind"].get<std::string>());
    model["sha256"] = digest != digests->end() && digest->is_string() ? *digest : Json("");
  }
  // Last: a new member moves the table's members, and `models` with them.
  (*table)["server"] = *server;
  return parse_model_table(table->dump(), false);
}

const ModelTable& ModelTable::product() {
  // Both files are part of the build; a broken one is a build defect that the
  // tests catch, so it may stop the program here.
  static const ModelTable table =
      std::move(parse_product_table(kProductModelsJson, kConfigJson)).value();
  return table;
}

}  // namespace talvoris::dictation
