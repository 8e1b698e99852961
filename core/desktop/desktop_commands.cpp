/*
 * Registers the desktop commands and implements the small ones here: focusing the window,
 * reporting versions and the data folder, opening web pages and copying secrets to the clipboard.
 * Disk and file work comes from the desktop operations. Each handler uses the DesktopServices
 * pointer captured at registration. Handlers that wait on the disk, the clipboard or the user are
 * registered with Execution::worker.
 */
#include "desktop/desktop_commands.h"

#include "commands/error_codes.h"
#include "config_data.h"
#include "core_commit.h"
#include "desktop/desktop_messages.h"
#include "desktop/desktop_operations.h"
#include "desktop/secure_clipboard.h"
#include "platform/app_identity.h"
#include "state/state_access.h"

namespace talvoris::desktop {
namespace {

constexpr std::string_view kCoreVersion = "0.13.4";
constexpr int kKeyFileVersion = 1;

// Brings the window forward and records, for support, who held the focus
// before and after.
Result<Json> window_activate(DesktopServices& d) {
  if (d.window == nullptr) return Error{code::other, std::string(message::kNoWindow)};
  // Focus is described before and after both steps. The two step results only go into the log, and
  // the command succeeds even when either step fails.
  std::string before = d.window->describe();
  bool window = d.window->activate_window();
  bool web_view = d.window->focus_web_view();
  std::string after = d.window->describe();
  // With no focus_log set, the descriptions are taken but discarded.
  if (d.focus_log) {
    d.focus_log("fokus pri štarte: pred [" + before + "] · okno " + (window ? "ok" : "chyba") +
                " · webview " + (web_view ? "ok" : "chyba") + " · po [" + after + "]");
  }
  return Json();
}

Result<Json> app_info(DesktopServices& d) {
  auto catalog = state::active_catalog(d.state);
  if (!catalog) return catalog.error();
  Json info = Json::object();
  info["version"] = kAppVersion;
  info["coreVersion"] = kCoreVersion;
  info["coreCommit"] = TALVORIS_CORE_COMMIT;
  info["keyFileVersion"] = kKeyFileVersion;
  // Fails with the active-catalogue error when no catalogue is active, so dataDir is always the
  // active catalogue's folder.
  info["dataDir"] = catalog->folder.string();
  return info;
}

Result<Json> open_web(DesktopServices& d, std::string_view address) {
  // The address is checked against the configured vendor and legislation sites before the opener
  // is called, so a refused address never reaches the opener.
  if (!is_openable_address(address, d.sites)) {
    return Error{code::other, std::string(message::kAddressRefused)};
  }
  if (auto opened = d.opener.open_web(address); !opened) {
    return Error{code::other, message::browser_failed(opened.error().message)};
  }
  return Json();
}

Result<Json> clipboard_secure(DesktopServices& d, std::string text, double clear_after) {
  if (!d.clipboard) return Error{code::clipboard, std::string(message::kNoClipboard)};
  // copy_secret does the copying and schedules the clear on the shared timer. Its failures pass
  // through with their own code.
  if (auto copied = copy_secret(d.clipboard, d.timer, text, clear_after); !copied) {
    return copied.error();
  }
  return Json();
}

}  // namespace

WebSites configured_web_sites() {
  WebSites sites;
  auto config = parse_outside_json(kConfigJson);
  // Unreadable or non-object configuration, a missing hosts object, or missing keys all leave the
  // site strings empty.
  if (!config || !config->is_object()) return sites;
  const Json& hosts = config->value("hosts", Json::object());
  sites.vendor = hosts.value("website", "");
  sites.legislation = hosts.value("legislation", "");
  return sites;
}

void register_desktop_commands(CommandTable& table, DesktopServices& desktop) {
  DesktopServices* d = &desktop;
  constexpr auto direct = Execution::direct;
  // Writing files, counting a catalogue's bytes and asking the encryption
  // state wait for the disk; the clipboard may be busy for a while; the
  // dialog waits for the user.
  constexpr auto worker = Execution::worker;
  table.add({"window_activate", direct, {}, [d](const Request&) { return window_activate(*d); }});
  table.add({"app_info", direct, {}, [d](const Request&) { return app_info(*d); }});
  table.add({"open_web", direct, {{"url", ArgType::text}},
             [d](const Request& r) { return open_web(*d, r.args.text("url")); }});
  table.add({"clipboard_secure", worker, {{"text", ArgType::text}, {"clearAfter", ArgType::number}},
             [d](const Request& r) {
               return clipboard_secure(*d, r.args.text("text"), r.args.number("clearAfter"));
             }});
  table.add({"disk_space", worker, {}, [d](const Request&) { return disk_space(*d); }});
  table.add({"disk_encryption_status", worker, {},
             [d](const Request&) { return disk_encryption_status(*d); }});
  table.add({"export_pick", worker, {{"name", ArgType::text}},
             [d](const Request& r) { return export_pick(*d, r.args.text("name")); }});
  // The bytes argument is passed on as its base64 text; export_write does the decoding.
  table.add({"export_write", worker, {{"contents", ArgType::bytes}},
             [d](const Request& r) { return export_write(*d, r.args.text("contents")); }});
  table.add({"file_save", worker, {{"name", ArgType::text}, {"contents", ArgType::text}},
             [d](const Request& r) {
               return file_save(*d, r.args.text("name"), r.args.text("contents"));
             }});
  table.add({"file_save_bytes", worker, {{"name", ArgType::text}, {"contents", ArgType::bytes}},
             [d](const Request& r) {
               return file_save_bytes(*d, r.args.text("name"), r.args.text("contents"));
             }});
}

}  // namespace talvoris::desktop
