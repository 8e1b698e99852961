/*
 * Runs one HTTP GET through a libcurl easy handle on the calling thread and passes its events to a
 * DownloadSink. A Transfer record is shared with the body and progress callbacks through their
 * user pointers. It reports the status once, before the first chunk, and notes when the sink asked
 * to stop. get() sets protocols, redirects and timeouts, performs the request, then maps the
 * outcome to completed, stopped or failed.
 */
#include "platform/linux/curl_http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace talvoris::platform {
namespace {

struct Transfer {
  CURL* handle;
  DownloadSink& sink;
  bool status_reported = false;
  bool stopped_by_sink = false;

  // Reports at most once: the first body chunk triggers it, and get() calls it again for a
  // bodiless response, where the flag makes a second call return true without asking the sink.
  bool report_status() {
    if (status_reported) return true;
    status_reported = true;
    long status = 0;
    // With redirects followed this is the final response's code; it stays 0 if curl cannot tell.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return sink.on_status(static_cast<int>(status));
  }
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t length = size * count;
  bool keep = transfer->report_status() &&
              transfer->sink.on_data({reinterpret_cast<const std::uint8_t*>(data), length});
  if (keep) return length;
  transfer->stopped_by_sink = true;
  return 0;  // anything but `length` makes curl stop with CURLE_WRITE_ERROR
}

// curl calls this about once a second even while nothing arrives, which is
// what lets a cancel reach a stalled connection.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (transfer->sink.keep_going()) return 0;
  transfer->stopped_by_sink = true;
  // A nonzero return makes curl abort the transfer; the flag lets get() report it as stopped, not
  // failed.
  return 1;
}

void initialise_curl_once() {
  static std::once_flag once;
  // call_once runs the global initialisation a single time, even when several threads start
  // downloads together.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

DownloadOutcome CurlHttpClient::get(const DownloadRequest& request, DownloadSink& sink) {
  initialise_curl_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return {DownloadOutcome::Kind::failed, "curl_easy_init failed"};

  Transfer transfer{handle.get(), sink};
  char detail[CURL_ERROR_SIZE] = {};
  // The same list also limits redirects, so an HTTPS request cannot be redirected to plain HTTP.
  const char* protocols = request.allow_plain_http ? "http,https" : "https";
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Keeps curl from using signals for its timeouts, which matters when it runs on worker threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connect_timeout.count()));
  // Fewer than 1 byte per second over idle_timeout aborts: with the default 30 s, a connection
  // silent for 30 s fails.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.idle_timeout.count()));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

  CURLcode result = curl_easy_perform(h);
  // Checked before the curl result: a stop by the sink also surfaces as a curl error code.
  if (transfer.stopped_by_sink) return {DownloadOutcome::Kind::stopped, {}};
  if (result != CURLE_OK) {
    // Prefers the detailed error buffer and falls back to curl's generic text for the code.
    return {DownloadOutcome::Kind::failed, detail[0] != '\0' ? detail : curl_easy_strerror(result)};
  }
  // A response without a body never reached on_body.
  if (!transfer.report_status()) return {DownloadOutcome::Kind::stopped, {}};
  return {DownloadOutcome::Kind::completed, {}};
}

}  // namespace talvoris::platform
