/*
 * Turns opened record JSON into plain searchable text. render_note passes plain notes through
 * unchanged. For a note that begins with the structured prefix, it reads "fields" and "text" and
 * writes each text field as a "label:\nvalue" block, then the trimmed text, with a blank line
 * between blocks. render_version renders its embedded note text and appends the correction reason,
 * and attachment_name keeps only the name. Each returns false on malformed JSON or trailing
 * content, and attachment_name also when the last "name" is not a string.
 */
#include "search/note_document.h"

#include <vector>

#include "search/json_reader.h"
#include "search/utf8_text.h"

namespace talvoris::search {
namespace {

// Exactly how the note screen begins a structured note.
constexpr std::string_view kStructuredPrefix = R"({"format":"talvoris-zapis")";
constexpr std::string_view kBlockSeparator = "\n\n";
constexpr std::string_view kReasonLead = "\n\nDôvod opravy: ";

// Reads a string member into `out`, replacing what an earlier member of the
// same name left; a member of another type counts as empty.
bool read_text_member(JsonReader& reader, SecretText& out) {
  out.clear();
  // A value that is not a string is skipped, leaving `out` empty.
  return reader.next_is('"') ? reader.read_string(out) : reader.skip_value();
}

struct NotePart {
  SecretText label;
  SecretText value;
  bool value_is_text = false;
};

struct StructuredNote {
  std::vector<NotePart> parts;
  SecretText text;
};

bool read_part(JsonReader& reader, std::vector<NotePart>& parts) {
  // Elements of "fields" that are not objects are skipped without adding a part.
  if (!reader.next_is('{')) return reader.skip_value();
  NotePart& part = parts.emplace_back();
  return reader.read_object([&](std::string_view name) {
    if (name == "label") return read_text_member(reader, part.label);
    if (name == "value") {
      part.value_is_text = reader.next_is('"');
      return read_text_member(reader, part.value);
    }
    return reader.skip_value();
  });
}

bool read_structured_note(std::string_view json, StructuredNote& note) {
  JsonReader reader(json);
  bool read = reader.next_is('{') && reader.read_object([&](std::string_view name) {
    if (name == "text") return read_text_member(reader, note.text);
    if (name != "fields") return reader.skip_value();
    // A later "fields" member replaces an earlier one, as repeated text members do.
    note.parts.clear();
    if (!reader.next_is('[')) return reader.skip_value();
    return reader.read_array([&] { return read_part(reader, note.parts); });
  });
  return read && reader.at_end();
}

}  // namespace

bool render_note(std::string_view opened, SecretText& out) {
  // Only the exact prefix counts. A note whose JSON begins differently, for example with a space
  // after the brace, is appended as plain text.
  if (!opened.starts_with(kStructuredPrefix)) {
    out.append(opened);
    return true;
  }
  StructuredNote note;
  if (!read_structured_note(opened, note)) return false;
  bool first = true;
  auto begin_block = [&] {
    if (!first) out.append(kBlockSeparator);
    first = false;
  };
  for (const NotePart& part : note.parts) {
    std::string_view value = utf8::trim(part.value.view());
    // Fields with a non-string or blank value are left out. The value is trimmed, but the label is
    // written as it is.
    if (!part.value_is_text || value.empty()) continue;
    begin_block();
    out.append(part.label.view());
    out.append(":\n");
    out.append(value);
  }
  std::string_view text = utf8::trim(note.text.view());
  if (!text.empty()) {
    begin_block();
    out.append(text);
  }
  return true;
}

bool render_version(std::string_view opened, SecretText& out) {
  SecretText text;
  SecretText reason;
  JsonReader reader(opened);
  bool read = reader.next_is('{') && reader.read_object([&](std::string_view name) {
    if (name == "text") return read_text_member(reader, text);
    if (name == "reason") return read_text_member(reader, reason);
    return reader.skip_value();
  });
  // The version's text goes through render_note, so a structured note inside a version renders as
  // the note itself would. The reason is added only when it is not empty, and it is not trimmed.
  if (!read || !reader.at_end() || !render_note(text.view(), out)) return false;
  if (!reason.empty()) {
    out.append(kReasonLead);
    out.append(reason.view());
  }
  return true;
}

bool attachment_name(std::string_view opened, SecretText& out) {
  SecretText name;
  bool named = false;
  JsonReader reader(opened);
  bool read = reader.next_is('{') && reader.read_object([&](std::string_view member) {
    if (member != "name") return reader.skip_value();
    named = reader.next_is('"');
    return read_text_member(reader, name);
  });
  if (!read || !reader.at_end() || !named) return false;
  out.append(name.view());
  return true;
}

}  // namespace talvoris::search
