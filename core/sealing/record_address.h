#pragma once

#include <array>
#include <string>
#include <string_view>

#include "commands/error.h"

namespace talvoris::sealing {

// The kinds of sealed texts. A record sealed as one kind never opens as
// another.
inline constexpr std::array<std::string_view, 6> kRecordKinds = {
    "note", "anamnesis", "plan", "attachment", "closing", "practice"};

// Client and record identifiers: 1 to 64 ASCII letters, digits, hyphens or
// underscores. Anything else is refused with the identifier in the message,
// cut to its first 70 characters.
Status check_identifier(std::string_view identifier);

// Where a sealed text belongs: its kind, its client (or "practice" for the
// practice's own key) and its row.
struct RecordAddress {
  std::string_view kind;
  std::string_view client_id;
  std::string_view record_id;
};

// The label a client key is wrapped under: "talvoris/client/" + client.
Result<std::string> client_key_label(std::string_view client_id);

// The label a record is sealed under: "talvoris/" + kind + "/" + client +
// "/" + record. The kind is checked first, then the client, then the record.
Result<std::string> record_label(const RecordAddress& address);

}  // namespace talvoris::sealing
