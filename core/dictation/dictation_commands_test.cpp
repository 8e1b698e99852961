/*
 * Builds the whole core with the product's model table and checks that every dictation command
 * answers, that prepare and download fail with "model-hash" because no digest is set, and that
 * transcribing without a model fails with "dictation".
 */
#include "dictation/dictation_commands.h"

#include <gtest/gtest.h>

#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris::dictation {
namespace {

using talvoris::testing::code_of;
using talvoris::testing::message_of;

// The whole core with the product's model table, which names no digest yet:
// everything answers, and nothing can be loaded.
TEST(DictationInTheCore, CommandsAnswerAndAModelWithoutDigestFailsClosed) {
  talvoris::testing::TestCore core;
  Outcome status = core.call("dictation_status");
  ASSERT_EQ(code_of(status), "ok");
  EXPECT_EQ(std::get<Json>(status)["model"], "missing");
  EXPECT_EQ(std::get<Json>(status)["modelBytes"], 264464624);

  Outcome prepare = core.call("dictation_prepare");
  EXPECT_EQ(code_of(prepare), "model-hash");
  EXPECT_EQ(message_of(prepare),
            "Pre tento model nie je nastavený kontrolný súčet – nedá sa stiahnuť ani použiť.");
  EXPECT_EQ(code_of(core.call("dictation_download")), "model-hash");
  EXPECT_EQ(code_of(core.call("dictation_cancel")), "ok");
  EXPECT_EQ(code_of(core.call("dictation_delete")), "ok");
  EXPECT_EQ(code_of(core.call("dictation_transcribe")), "dictation");
  std::string report = std::get<Json>(core.call("dictation_log_read")).get<std::string>();
  // The report header starts with the product name and version followed by the thread count.
  EXPECT_TRUE(report.starts_with("Talvoris 0.6.2 · diktovanie · vlákna ")) << report;
}

}  // namespace
}  // namespace talvoris::dictation
