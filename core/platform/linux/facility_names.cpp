#include "platform/facility_names.h"

#include <array>
#include <utility>

namespace talvoris::platform {
namespace {

// Longer phrases first: each inflected form is replaced as a whole.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kFacilities = {{
    {"v trezore Windows", "v systémovom trezore kľúčov"},
    {"z trezoru Windows", "zo systémového trezoru kľúčov"},
    {"trezoru Windows", "systémového trezoru kľúčov"},
    {"trezor Windows", "systémový trezor kľúčov"},
    // Quick unlock asks for a PIN on our own screen and checks it in the TPM.
    {"Overenie Windows Hello", "Overenie PIN-om"},
    {"Kľúč Windows Hello", "Kľúč rýchleho odomknutia"},
    {"Windows Hello", "Rýchle odomknutie (TPM)"},
    {"profilu Windows", "používateľského profilu"},
    {"synchronizáciou OneDrive", "synchronizáciou cloudového priečinka"},
}};

}  // namespace

std::string with_platform_facilities(std::string_view text) {
  std::string result(text);
  for (auto [windows, own] : kFacilities) {
    for (auto at = result.find(windows); at != std::string::npos;
         at = result.find(windows, at + own.size())) {
      result.replace(at, windows.size(), own);
    }
  }
  return result;
}

}  // namespace talvoris::platform
