// Arbitrary bytes as an opened record, read as a note, an older version and
// an attachment's metadata, then folded, matched and cut into an excerpt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_failure.h"
#include "sealing/utf8.h"
#include "search/excerpt.h"
#include "search/folding.h"
#include "search/matching.h"
#include "search/note_document.h"

std::size_t utf8_length(std::string_view text);

namespace {

using namespace talvoris;

void check_search_of(std::string_view text) {
  if (!sealing::is_utf8(text)) talvoris::fuzz::property_broken("a rendered text is not UTF-8");
  search::SecretText folded;
  search::fold_into(text, folded);
  if (utf8_length(folded.view()) != utf8_length(text)) {
    talvoris::fuzz::property_broken("folding changed the number of characters");
  }
  search::Terms terms("ab é");
  auto occurrences = search::find_occurrences(folded.view(), terms);
  if (!occurrences) return;
  // The excerpt is a piece of the text, with "…" before it when the text
  // begins earlier and after it when the text goes on.
  std::vector<search::Piece> pieces = search::excerpt(text, *occurrences);
  std::size_t first = occurrences->front().start;
  std::size_t length = utf8_length(text);
  bool cut_before = first > search::kContextBefore;
  bool cut_after = first + search::kContextAfter < length;
  std::size_t skip_front = cut_before ? 1 : 0;
  std::size_t skip_back = cut_after ? 1 : 0;
  if (pieces.size() < skip_front + skip_back || (cut_before && pieces.front().text != "…") ||
      (cut_after && pieces.back().text != "…")) {
    talvoris::fuzz::property_broken("an excerpt lacks its ellipsis");
  }
  std::string shown;
  for (std::size_t i = skip_front; i + skip_back < pieces.size(); ++i) shown += pieces[i].text;
  if (text.find(shown) == std::string_view::npos) {
    talvoris::fuzz::property_broken("an excerpt is not one piece of its text");
  }
}

}  // namespace

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) == 0x80 ? 0 : 1;
  return count;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view opened(reinterpret_cast<const char*>(data), size);
  // The search reads only records whose opened bytes are UTF-8.
  if (!talvoris::sealing::is_utf8(opened)) return 0;
  using Render = bool (*)(std::string_view, talvoris::search::SecretText&);
  for (Render render : {Render(talvoris::search::render_note), Render(talvoris::search::render_version),
                        Render(talvoris::search::attachment_name)}) {
    talvoris::search::SecretText out;
    if (!render(opened, out)) continue;
    check_search_of(out.view());
  }
  // Whatever our reader accepts as JSON, a full JSON parser accepts too.
  talvoris::search::SecretText ignored;
  if (talvoris::search::attachment_name(opened, ignored) &&
      !nlohmann::json::accept(opened.begin(), opened.end())) {
    talvoris::fuzz::property_broken("the record reader accepted text that is no JSON");
  }
  return 0;
}
