#pragma once

#include <string_view>

#include "search/secret_text.h"

// The searchable text of opened records. Every string read from a record's
// JSON is decoded into a SecretText, never into a JSON library's strings,
// which could not be wiped. Each returns false for a record that cannot be
// read; the search then leaves it out.
namespace talvoris::search {

// A note as it reads: a structured note ({"format":"talvoris-zapis"…) as its
// filled parts ("label:\nvalue", values trimmed) and its trimmed free text,
// joined by blank lines; any other text as it is.
bool render_note(std::string_view opened, SecretText& out);

// An older version ({"text", "reason"}): its note text rendered as above,
// then a blank line and "Dôvod opravy: " with the reason, if there is one.
bool render_version(std::string_view opened, SecretText& out);

// The `name` of an attachment's metadata.
bool attachment_name(std::string_view opened, SecretText& out);

}  // namespace talvoris::search
