#pragma once

#include "commands/event_sink.h"
#include "files/files_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/opener.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "state/app_state.h"

namespace talvoris::files {

// What the file commands work with.
struct FilesServices {
  AppState& state;
  FilesState& lists;
  platform::FileSystem& files;
  platform::Random& random;
  const platform::Clock& clock;
  const platform::Paths& paths;
  // None in a program without a window: the pickers then answer "unavailable".
  platform::Dialogs* dialogs;
  platform::Opener& opener;
  EventSink& events;
};

}  // namespace talvoris::files
