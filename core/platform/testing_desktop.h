#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/vault_errors.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/disk_info.h"
#include "platform/opener.h"
#include "platform/timer.h"
#include "platform/window_focus.h"

// Named test doubles of the desktop services, for tests and the host's test
// mode. None of them touches the real desktop.
namespace talvoris::platform {

// A clipboard with a sequence counter, that can be held "busy" by another
// program for a number of attempts.
class FakeClipboard final : public Clipboard {
 public:
  // While busy attempts remain, each write uses one up and returns busy, leaving the contents and
  // sequence untouched. For example, stay_busy_for(2) makes the first two writes busy and the
  // third done.
  Result<Write> write_secret_text(std::string_view text) override {
    std::lock_guard lock(mutex_);
    if (busy_attempts_ > 0) {
      --busy_attempts_;
      return Write::busy;
    }
    contents_ = std::string(text);
    ++sequence_;
    return Write::done;
  }
  std::uint64_t sequence() override {
    std::lock_guard lock(mutex_);
    return sequence_;
  }
  // Clears only if nothing was written since `expected` was read. The clear itself advances the
  // sequence, so with sequence 2, clear_if_unchanged(2) empties the clipboard and leaves 3, and a
  // repeated call with 2 does nothing.
  void clear_if_unchanged(std::uint64_t expected) override {
    std::lock_guard lock(mutex_);
    if (sequence_ != expected) return;
    contents_.reset();
    ++sequence_;
  }

  // Someone else copies something.
  void copy_elsewhere(std::string text) {
    std::lock_guard lock(mutex_);
    contents_ = std::move(text);
    // The count advances here as well, so a pending clear that holds the earlier number leaves
    // this other program's text alone.
    ++sequence_;
  }
  void stay_busy_for(int attempts) {
    std::lock_guard lock(mutex_);
    busy_attempts_ = attempts;
  }
  std::optional<std::string> contents() {
    std::lock_guard lock(mutex_);
    return contents_;
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> contents_;
  // Starts at 1, so the first write gives 2.
  std::uint64_t sequence_ = 1;
  int busy_attempts_ = 0;
};

// Keeps the tasks it is given until the test runs them.
class ManualTimer final : public Timer {
 public:
  // Only queues the task; nothing runs until run_all.
  void after(std::chrono::seconds delay, std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    pending_.push_back({delay, std::move(task)});
  }
  // Lists the delays in the order the tasks were given.
  std::vector<std::chrono::seconds> delays() {
    std::lock_guard lock(mutex_);
    std::vector<std::chrono::seconds> all;
    for (const auto& [delay, task] : pending_) all.push_back(delay);
    return all;
  }
  // The queue is swapped out under the lock and its tasks run without the lock. A task may
  // therefore call after() again; such tasks land in the emptied queue and wait for the next
  // run_all.
  void run_all() {
    std::deque<std::pair<std::chrono::seconds, std::function<void()>>> due;
    {
      std::lock_guard lock(mutex_);
      due.swap(pending_);
    }
    for (auto& [delay, task] : due) task();
  }

 private:
  std::mutex mutex_;
  std::deque<std::pair<std::chrono::seconds, std::function<void()>>> pending_;
};

// Answers every save dialog with a preset path, or as cancelled, every
// open dialog with preset paths (none: cancelled) and every folder dialog
// with a preset folder, or as cancelled.
class PresetDialogs final : public Dialogs {
 public:
  explicit PresetDialogs(std::optional<std::filesystem::path> answer,
                         std::vector<std::filesystem::path> open_answer = {},
                         std::optional<std::filesystem::path> folder_answer = {})
      : answer_(std::move(answer)),
        open_answer_(std::move(open_answer)),
        folder_answer_(std::move(folder_answer)) {}
  // Records only the proposed name and ignores the folder and the last argument. Every call
  // returns the current preset answer.
  Result<std::optional<std::filesystem::path>> save_file(const std::filesystem::path&,
                                                         const std::string& name,
                                                         const std::string&) override {
    std::lock_guard lock(mutex_);
    proposed_.push_back(name);
    return answer_;
  }
  // An empty preset list stands for a cancelled dialog; each call's extensions and caption are
  // kept in order.
  Result<std::vector<std::filesystem::path>> open_files(const std::vector<std::string>& extensions,
                                                        const std::string& caption) override {
    std::lock_guard lock(mutex_);
    open_filters_.push_back({extensions, caption});
    return open_answer_;
  }
  Result<std::optional<std::filesystem::path>> open_folder(const std::string& caption) override {
    std::lock_guard lock(mutex_);
    folder_captions_.push_back(caption);
    return folder_answer_;
  }
  void answer(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(path);
  }
  void answer_open(std::vector<std::filesystem::path> paths) {
    std::lock_guard lock(mutex_);
    open_answer_ = std::move(paths);
  }
  void answer_folder(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex_);
    folder_answer_ = std::move(folder);
  }
  const std::vector<std::string>& proposed() const { return proposed_; }
  const std::vector<std::string>& folder_captions() const { return folder_captions_; }
  struct OpenFilter {
    std::vector<std::string> extensions;
    std::string caption;
  };
  const std::vector<OpenFilter>& open_filters() const { return open_filters_; }

 private:
  std::mutex mutex_;
  std::optional<std::filesystem::path> answer_;
  std::vector<std::filesystem::path> open_answer_;
  std::optional<std::filesystem::path> folder_answer_;
  std::vector<std::string> proposed_;
  std::vector<std::string> folder_captions_;
  std::vector<OpenFilter> open_filters_;
};

// Records the addresses and files it is asked to open.
class RecordingOpener final : public Opener {
 public:
  // Never fails; addresses and files are kept in two separate lists in call order.
  Status open_web(std::string_view address) override {
    std::lock_guard lock(mutex_);
    opened_.emplace_back(address);
    return success();
  }
  Status open_file(const std::filesystem::path& file) override {
    std::lock_guard lock(mutex_);
    opened_files_.push_back(file);
    return success();
  }
  std::vector<std::string> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  std::vector<std::filesystem::path> opened_files() {
    std::lock_guard lock(mutex_);
    return opened_files_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> opened_;
  std::vector<std::filesystem::path> opened_files_;
};

// A window that always takes the focus and says so.
class FocusedWindow final : public WindowFocus {
 public:
  // A fixed description, so log output in tests does not depend on any real window.
  std::string describe() override { return "popredie Okno · aktívne Okno · klávesnica WebView"; }
  bool activate_window() override { return true; }
  bool focus_web_view() override { return true; }
};

}  // namespace talvoris::platform
