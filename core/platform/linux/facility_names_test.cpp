#include "platform/facility_names.h"

#include <gtest/gtest.h>

namespace talvoris::platform {
namespace {

TEST(FacilityNames, OnlyTheFacilityNameChanges) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Kľúč databázy v trezore Windows chýba – odomknite heslom.",
       "Kľúč databázy v systémovom trezore kľúčov chýba – odomknite heslom."},
      {"Kľúč databázy v trezore Windows nesedí – odomknite heslom.",
       "Kľúč databázy v systémovom trezore kľúčov nesedí – odomknite heslom."},
      {"Uložené v: trezor Windows, trezor Windows.",
       "Uložené v: systémový trezor kľúčov, systémový trezor kľúčov."},
      {"mohol ho odstrániť antivírus alebo neúplné kopírovanie profilu Windows.",
       "mohol ho odstrániť antivírus alebo neúplné kopírovanie používateľského profilu."},
      {"(napríklad druhým oknom aplikácie Talvoris alebo synchronizáciou OneDrive)",
       "(napríklad druhým oknom aplikácie Talvoris alebo synchronizáciou cloudového priečinka)"},
      {"Nesprávne heslo.", "Nesprávne heslo."},
  };
  for (auto [windows, linux] : cases) EXPECT_EQ(with_platform_facilities(windows), linux);
}

}  // namespace
}  // namespace talvoris::platform
