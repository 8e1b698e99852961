#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogs/catalog_list.h"

namespace talvoris::catalogs {

// White space collapsed to single blanks and trimmed; none when the result
// is not 1 to 60 characters long.
std::optional<std::string> clean_catalog_name(std::string_view name);

// A new id for a catalogue named `name`: lower-cased, Slovak letters reduced
// to their base letters, everything else a single "-", at most 30 characters,
// and made unique in `list` with "-2", "-3", … Names that would share a
// folder with the main catalogue's backup chunks or safety copies get the
// prefix "k-" first.
std::string catalog_id_for(std::string_view name, const CatalogList& list);

}  // namespace talvoris::catalogs
