/*
 * Validates client and record identifiers and builds the text labels that client keys and records
 * are bound to. check_identifier gates every identifier. client_key_label and record_label run it
 * before joining the parts, so a label is only ever built from checked pieces. A refusal carries
 * an excerpt of the offending value that is cut at a UTF-8 character boundary.
 */
#include "sealing/record_address.h"

#include <algorithm>

#include "commands/vault_errors.h"

namespace talvoris::sealing {
namespace {

constexpr std::size_t kMaxIdentifierLength = 64;
constexpr std::size_t kExcerptCharacters = 70;

bool identifier_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The first characters of `text`, cut before the lead byte of the character
// past the limit, so the excerpt never ends inside a UTF-8 sequence.
std::string_view excerpt(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A byte is a lead unless its top two bits are 10, which marks a continuation byte. Each lead
    // counts as one character. For "x" followed by 100 two-byte characters, the 71st lead sits at
    // byte 139, so the excerpt is the first 139 bytes.
    bool lead = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    if (lead && ++characters > kExcerptCharacters) return text.substr(0, at);
  }
  return text;
}

Error malformed(std::string_view identifier) {
  return vault_error(VaultError::malformed_identifier, excerpt(identifier));
}

}  // namespace

Status check_identifier(std::string_view identifier) {
  if (identifier.empty() || identifier.size() > kMaxIdentifierLength ||
      !std::all_of(identifier.begin(), identifier.end(), identifier_character)) {
    return malformed(identifier);
  }
  return success();
}

Result<std::string> client_key_label(std::string_view client_id) {
  if (auto valid = check_identifier(client_id); !valid) return valid.error();
  return "talvoris/client/" + std::string(client_id);
}

Result<std::string> record_label(const RecordAddress& address) {
  // The kind must equal one entry of kRecordKinds exactly, case included. So "Note" or "notes" is
  // refused, and the refusal names the kind itself before any identifier is looked at.
  if (std::find(kRecordKinds.begin(), kRecordKinds.end(), address.kind) == kRecordKinds.end()) {
    return malformed(address.kind);
  }
  if (auto valid = check_identifier(address.client_id); !valid) return valid.error();
  if (auto valid = check_identifier(address.record_id); !valid) return valid.error();
  return "talvoris/" + std::string(address.kind) + "/" + std::string(address.client_id) + "/" +
         std::string(address.record_id);
}

}  // namespace talvoris::sealing
