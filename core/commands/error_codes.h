/*
 * Defines the fixed set of error code strings a command may put in an Error, gathers them in one
 * array and offers a compile-time test of whether a string is one of them. Each constant is a
 * constexpr string_view over a string literal, so Error's code field can refer to it without
 * owning any storage. The array `all` holds all 39 constants, each exactly once, and is_known
 * searches it. Callers compare codes by these constants, not by typing the text again.
 */
#pragma once

#include <array>
#include <string_view>

namespace talvoris::code {

// Every code a command may put into an error envelope. The user interface
// reacts to several of them by name, so they never change.
inline constexpr std::string_view other = "other";
// Each value is its C++ name with underscores turned into hyphens, so not_initialized is
// "not-initialized" and db_busy is "db-busy".
inline constexpr std::string_view not_initialized = "not-initialized";
inline constexpr std::string_view locked = "locked";
inline constexpr std::string_view db_closed = "db-closed";
inline constexpr std::string_view wrong_password = "wrong-password";
inline constexpr std::string_view wrong_recovery = "wrong-recovery";
inline constexpr std::string_view weak_password = "weak-password";
inline constexpr std::string_view hello = "hello";
inline constexpr std::string_view no_hello = "no-hello";
inline constexpr std::string_view record = "record";
inline constexpr std::string_view share = "share";
inline constexpr std::string_view wait = "wait";
inline constexpr std::string_view strict = "strict";
inline constexpr std::string_view key_missing = "key-missing";
inline constexpr std::string_view old_key = "old-key";
inline constexpr std::string_view format = "format";
inline constexpr std::string_view exists = "exists";
inline constexpr std::string_view db_missing = "db-missing";
inline constexpr std::string_view db_key = "db-key";
inline constexpr std::string_view db_open = "db-open";
inline constexpr std::string_view key_store = "key-store";
inline constexpr std::string_view db_busy = "db-busy";
inline constexpr std::string_view sql = "sql";
inline constexpr std::string_view catalog = "catalog";
inline constexpr std::string_view path = "path";
inline constexpr std::string_view size = "size";
inline constexpr std::string_view no_store = "no-store";
inline constexpr std::string_view backup = "backup";
inline constexpr std::string_view unavailable = "unavailable";
inline constexpr std::string_view busy = "busy";
inline constexpr std::string_view cancelled = "cancelled";
inline constexpr std::string_view model = "model";
inline constexpr std::string_view model_missing = "model-missing";
inline constexpr std::string_view model_hash = "model-hash";
inline constexpr std::string_view dictation = "dictation";
inline constexpr std::string_view dictation_slow = "dictation-slow";
inline constexpr std::string_view clipboard = "clipboard";
inline constexpr std::string_view disk = "disk";
inline constexpr std::string_view network = "network";

// Deduced as std::array<std::string_view, 39>. A code added above must also be added here, or
// is_known will reject it.
inline constexpr std::array all = {
    other,         not_initialized, locked,      db_closed,   wrong_password, wrong_recovery,
    weak_password, hello,           no_hello,    record,      share,          wait,
    strict,        key_missing,     old_key,     format,      exists,         db_missing,
    db_key,        db_open,         key_store,   db_busy,     sql,            catalog,
    path,          size,            no_store,    backup,      unavailable,    busy,
    cancelled,     model,           model_missing, model_hash, dictation,     dictation_slow,
    clipboard,     disk,            network,
};

// Linear scan of the 39 entries, usable in static_assert as well as at run time. It compares text,
// not addresses: is_known("db-busy") is true, but is_known("db_busy") is false because the value
// uses a hyphen.
constexpr bool is_known(std::string_view candidate) {
  for (auto known : all) {
    if (known == candidate) return true;
  }
  // Reached only after every entry has differed from the candidate.
  return false;
}

}  // namespace talvoris::code
