#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/error.h"

namespace talvoris::dictation {

// The two models of the table, and the user's own model file: a whisper.cpp
// model she added from a file of her own (not in the table).
enum class ModelKind : std::uint8_t { accurate, fast, custom };

// "accurate", "fast" or "custom", as commands and status name them.
std::string_view kind_name(ModelKind kind);
// An absent kind means the fast model; an unknown name is refused.
Result<ModelKind> kind_from_argument(const std::optional<std::string>& name);

// One known model: where it comes from and what the published file is.
struct ModelEntry {
  ModelKind kind;
  std::string file_name;
  std::string display_name;
  std::string license;
  std::string download_path;
  // Hexadecimal SHA-256 of the published file (lower case when read from a
  // table); empty while none is configured, which keeps the model from being
  // downloaded or loaded.
  std::string sha256;
  std::uint64_t bytes;
  bool offered;
};

// The fixed table of the two models and the download server they come from.
struct ModelTable {
  // Scheme and host, without a trailing slash, e.g. "https://download.example".
  std::string server;
  // Only tests serve models over plain HTTP, from a loopback server.
  bool allow_plain_http = false;
  // Table order: accurate first, then fast.
  std::array<ModelEntry, 2> entries;

  // The entry of a table kind, accurate or fast.
  const ModelEntry& entry(ModelKind kind) const;
  std::string url(const ModelEntry& entry) const { return server + entry.download_path; }

  // The table compiled into the program: the models of
  // core/dictation/models.json, their server and digests from
  // config/talvoris.json.
  static const ModelTable& product();
};

// Reads a table in the layout of models.json. Refuses plain HTTP unless the
// caller allows it, digests that are not 64 hexadecimal characters (an empty
// digest means "not configured"), and file names that are not plain names.
Result<ModelTable> parse_model_table(std::string_view json, bool allow_plain_http);

// The product's table: `models_json` names the models (without server and
// digests), and the "dictation" member of the program's configuration gives
// the server and each kind's digest, so that a packager sets them without a
// code change. A kind without a digest keeps its empty one (not offered for
// download or loading).
Result<ModelTable> parse_product_table(std::string_view models_json, std::string_view config_json);

// The digest is configured and well formed.
bool has_digest(const ModelEntry& entry);

}  // namespace talvoris::dictation
