#pragma once

#include <filesystem>

namespace talvoris::platform {

// The folder that holds the text-recognition data ("slk.traineddata"): the
// system's own on Linux, where the data comes as a package.
std::filesystem::path ocr_data_folder();

}  // namespace talvoris::platform
