/*
 * Decides the frame the main window opens with and keeps the last frame in a file between starts.
 * opening_frame either keeps a remembered frame that is still reachable, fitting its size and then
 * clamping its position to the work area, or centres the configured size fitted to the area.
 * placement_text and read_placement turn a placement into a one-line JSON object and back.
 * PlacementFile::load reads the file and parses it, and save replaces the file with that text.
 */
#include "window_placement.h"

#include <algorithm>

#include "commands/json.h"
#include "fileio/replace_file.h"

namespace talvoris::app {
namespace {

// How much of a remembered window must lie on the work area to be reachable.
constexpr int kReachableWidth = 120;
constexpr int kReachableHeight = 40;

// Length of the shared span of two intervals, negative when they do not meet: a frame from 1850
// wide 1000 on an area 0..1920 shares 1920 - 1850 = 70.
int overlap(int start, int length, int area_start, int area_length) {
  return std::min(start + length, area_start + area_length) - std::max(start, area_start);
}

// Horizontally the whole width counts, vertically only the top 40-pixel band where the title bar
// sits: a frame at y = -600 shares min(-560, 1080) - max(-600, 0) = -560 with a 0..1080 area, so
// it is refused.
bool reachable(const Rect& frame, const Rect& area) {
  return overlap(frame.x, frame.width, area.x, area.width) >= kReachableWidth &&
         overlap(frame.y, kReachableHeight, area.y, area.height) >= kReachableHeight;
}

// The minimum wins over the available space: wanted 1280, minimum 960, available 800 gives 960.
int fitted(int wanted, int minimum, int available) {
  return std::max(minimum, std::min(wanted, available));
}

// The offsets stop at zero, so a frame larger than the area starts at the area's corner.
Rect centred(int width, int height, const Rect& area) {
  return {area.x + std::max(0, (area.width - width) / 2),
          area.y + std::max(0, (area.height - height) / 2), width, height};
}

}  // namespace

Rect opening_frame(const std::optional<WindowPlacement>& remembered, const WindowLimits& limits,
                   const Rect& work_area) {
  if (remembered && reachable(remembered->frame, work_area)) {
    Rect frame = remembered->frame;
    frame.width = fitted(frame.width, limits.min_width, work_area.width);
    frame.height = fitted(frame.height, limits.min_height, work_area.height);
    // The upper bound is raised to the lower one when the frame is still wider or taller than the
    // area after fitting, because std::clamp needs low <= high; a 1900x1000 frame at 300,200 on a
    // 1280x800 area becomes 1280x800 at 0,0.
    frame.x = std::clamp(frame.x, work_area.x, std::max(work_area.x, work_area.x + work_area.width - frame.width));
    frame.y = std::clamp(frame.y, work_area.y, std::max(work_area.y, work_area.y + work_area.height - frame.height));
    return frame;
  }
  return centred(fitted(limits.width, limits.min_width, work_area.width),
                 fitted(limits.height, limits.min_height, work_area.height), work_area);
}

std::string placement_text(const WindowPlacement& placement) {
  Json json = {{"x", placement.frame.x},
               {"y", placement.frame.y},
               {"width", placement.frame.width},
               {"height", placement.frame.height},
               {"maximized", placement.maximized}};
  return to_line(json) + "\n";
}

// All five fields must be present. Integers are read as 64-bit before the range check, so
// 99999999999 is refused instead of narrowed, and a fraction such as 1.5 fails the integer test.
std::optional<WindowPlacement> read_placement(std::string_view text) {
  auto json = parse_outside_json(text);
  if (!json || !json->is_object()) return std::nullopt;
  // Sizes beyond any screen are refused as unreadable rather than trusted.
  auto number = [&](const char* name, int low, int high) -> std::optional<int> {
    auto found = json->find(name);
    if (found == json->end() || !found->is_number_integer()) return std::nullopt;
    auto value = found->get<std::int64_t>();
    if (value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
  };
  auto x = number("x", -100000, 100000);
  auto y = number("y", -100000, 100000);
  auto width = number("width", 1, 100000);
  auto height = number("height", 1, 100000);
  auto maximized = json->find("maximized");
  if (!x || !y || !width || !height || maximized == json->end() || !maximized->is_boolean()) {
    return std::nullopt;
  }
  return WindowPlacement{{*x, *y, *width, *height}, maximized->get<bool>()};
}

// Both a failed read and an empty inner result give no placement, as does text that read_placement
// refuses.
std::optional<WindowPlacement> PlacementFile::load() const {
  auto text = files_.read(file_);
  if (!text || !*text) return std::nullopt;
  return read_placement(**text);
}

// The result is discarded, so a failed save leaves whatever file was there.
void PlacementFile::save(const WindowPlacement& placement) const {
  (void)fileio::replace_file(files_, file_, placement_text(placement));
}

}  // namespace talvoris::app
