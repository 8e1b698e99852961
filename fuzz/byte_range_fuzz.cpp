// Arbitrary text as the Range header of a tlfile request.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/byte_range.h"
#include "fuzz_failure.h"

// The first 8 bytes are the file's size; the rest is the header.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t file_size = 0;
  std::memcpy(&file_size, data, 8);
  // Small sizes too, where ranges actually land inside the file.
  if ((file_size >> 63) == 0) file_size &= 0xFFFFF;
  std::string_view header(reinterpret_cast<const char*>(data + 8), size - 8);
  auto span = talvoris::files::requested_range(header, file_size);
  if (!span) return 0;
  if (!(span->start < span->end && span->end <= file_size)) {
    talvoris::fuzz::property_broken("a range outside the file or empty was accepted");
  }
  if (!header.starts_with("bytes=")) talvoris::fuzz::property_broken("another unit was accepted");
  return 0;
}
