#pragma once

#include <string>
#include <string_view>

// Warnings and errors of whisper.cpp and ggml, kept for the dictation log.
// The ring is process-wide because the libraries' log hook is, so messages of
// parallel transcriptions can mix.
namespace talvoris::dictation::library_messages {

// Routes the libraries' warnings and errors into the ring (trimmed, at most
// 200 characters each, the oldest dropped beyond 24) and drops the rest. Only
// the first call does anything; after it nothing of theirs reaches the
// standard error stream.
void install_hook();

void clear();
// Empties the ring and returns its messages joined with " | ".
std::string take();

}  // namespace talvoris::dictation::library_messages
