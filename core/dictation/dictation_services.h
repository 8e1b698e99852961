#pragma once

#include <chrono>
#include <utility>

#include "commands/event_sink.h"
#include "dictation/dictation_log.h"
#include "dictation/dictation_state.h"
#include "dictation/model_folder.h"
#include "dictation/model_table.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/http_client.h"
#include "platform/paths.h"

namespace talvoris::dictation {

// What may differ between the product and a test: the model table (with the
// download server) and how long a silent download is waited for.
struct DictationConfig {
  ModelTable models = ModelTable::product();
  std::chrono::seconds download_idle_timeout{30};
};

// What the dictation commands work with.
struct DictationServices {
  DictationServices(DictationState& state, DictationConfig config, const platform::Paths& paths,
                    platform::FileSystem& files, platform::HttpClient& http,
                    const platform::Clock& clock, EventSink& events,
                    platform::Dialogs* dialogs = nullptr)
      : state(state),
        config(std::move(config)),
        paths(paths),
        files(files),
        http(http),
        clock(clock),
        events(events),
        dialogs(dialogs),
        log(paths, clock) {}

  Result<ModelFolder> models_folder() const {
    auto data = paths.data_folder();
    if (!data) return data.error();
    return ModelFolder(*data);
  }

  DictationState& state;
  DictationConfig config;
  const platform::Paths& paths;
  platform::FileSystem& files;
  platform::HttpClient& http;
  const platform::Clock& clock;
  EventSink& events;
  // Where the user picks a model file of her own; none without a window.
  platform::Dialogs* dialogs;
  DictationLog log;
};

}  // namespace talvoris::dictation
