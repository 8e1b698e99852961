#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "commands/json.h"
#include "platform/file_system.h"
#include "state/app_state.h"

namespace talvoris::catalogs {

inline constexpr std::string_view kListFileName = "kartoteky.json";
// Where a list that could not be read is kept before it is overwritten, so
// the other catalogues can still be found by hand.
inline constexpr std::string_view kDamagedListName = "kartoteky.json.poskodeny";
inline constexpr std::string_view kMainId = kMainCatalogId;
inline constexpr std::string_view kMainName = "Moja kartotéka";

struct CatalogItem {
  std::string id;
  std::string name;
  std::string mode;  // "private", "school", "cpp" or empty

  friend bool operator==(const CatalogItem&, const CatalogItem&) = default;
};

struct CatalogList {
  std::string active;
  std::vector<CatalogItem> items;  // creation order; "hlavna" always among them

  const CatalogItem* find(std::string_view id) const;
  friend bool operator==(const CatalogList&, const CatalogList&) = default;
};

CatalogList default_catalog_list();

// 1-40 characters of a-z, 0-9 and "-", not starting with "-".
bool is_valid_catalog_id(std::string_view id);

// The list file's text. None when it is not valid JSON, an item breaks the id
// rules or repeats an id, or "hlavna" is missing; an unknown `active` is read
// as "hlavna".
std::optional<CatalogList> parse_catalog_list(std::string_view text);

// The list in `data_folder`. A missing or damaged file gives the default
// list; a damaged one is first copied aside.
CatalogList read_catalog_list(platform::FileSystem& files, const std::filesystem::path& data_folder);

// The list as text: two-space indentation, members in their fixed order.
std::string catalog_list_text(const CatalogList& list);

// Replaces the file atomically. A failure is "path" with the system's text.
Status save_catalog_list(platform::FileSystem& files, const std::filesystem::path& data_folder,
                         const CatalogList& list);

// `active` and `items`, as catalog_list answers.
Json catalog_list_json(const CatalogList& list);

}  // namespace talvoris::catalogs
