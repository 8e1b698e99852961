// Arbitrary text as an archive of an older key generation
// "kluce-stare-<gen>.json", as a file or as vault_old_rewrap's argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_failure.h"
#include "generations/archived_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoris::generations;
  using talvoris::fuzz::property_broken;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = parse_archived_keys(text);
  if (!parsed) return 0;

  if (parsed->gen == 0) property_broken("an archive of generation 0 loads");
  if (!talvoris::keyfile::kdf_params_usable(parsed->kdf.params)) {
    property_broken("an archive with an unusable kdf loads");
  }
  if (parsed->recovery_words != 12 && parsed->recovery_words != 24) {
    property_broken("an archive with other than 12 or 24 words loads");
  }

  // The canonical text (as the program writes it) reads back to the same
  // archive and prints as itself again.
  std::string canonical = archived_keys_text(*parsed);
  auto again = parse_archived_keys(canonical);
  if (!again || !(*again == *parsed)) property_broken("an archive reads back as another archive");
  if (archived_keys_text(*again) != canonical) property_broken("the canonical archive text is not stable");
  // As a key file it opens the same way: the same kdf and wrappings.
  talvoris::keyfile::KeyFile as_key_file = again->as_key_file();
  if (!(ArchivedKeys::of(as_key_file, again->gen) == *again)) {
    property_broken("an archive changes on its way through a key file");
  }
  return 0;
}
