#pragma once

#include "commands/command.h"
#include "commands/json.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// dictation_transcribe: checks the raw audio, wipes the body once it is
// converted, makes sure the model is loaded and recognises the speech.
Result<Json> transcribe(DictationServices& services, const Request& request);

// dictation_benchmark: five seconds of quiet noise through the recogniser,
// immune to dictation_cancel, to tell the user how fast this computer is.
Result<Json> speed_test(DictationServices& services);

// The speed test's input: 80,000 samples of a fixed linear congruential
// noise at a fiftieth of full scale.
std::vector<float> quiet_noise();

// dictation_log_read: the support report.
std::string support_report(const DictationServices& services);

}  // namespace talvoris::dictation
