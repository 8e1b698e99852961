// Arbitrary text as the catalogue list "kartoteky.json".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogs/catalog_list.h"
#include "fuzz_failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvoris::catalogs;
  using talvoris::fuzz::property_broken;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = parse_catalog_list(text);
  if (!parsed) return 0;

  // Whatever loads keeps the list's rules, so no id can reach a path.
  if (parsed->find(kMainId) == nullptr) property_broken("a list without the main catalogue loads");
  if (parsed->find(parsed->active) == nullptr) property_broken("the active catalogue is not listed");
  for (std::size_t i = 0; i < parsed->items.size(); ++i) {
    const CatalogItem& item = parsed->items[i];
    if (!is_valid_catalog_id(item.id)) property_broken("a list with an invalid id loads");
    if (parsed->find(item.id) != &item) property_broken("a list with a repeated id loads");
  }

  // The canonical text (as the program saves it) reads back to the same list
  // and prints as itself again.
  std::string canonical = catalog_list_text(*parsed);
  auto again = parse_catalog_list(canonical);
  if (!again || !(*again == *parsed)) property_broken("a list reads back as another list");
  if (catalog_list_text(*again) != canonical) property_broken("the canonical list text is not stable");
  return 0;
}
