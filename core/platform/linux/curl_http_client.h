#pragma once

#include "platform/http_client.h"

namespace talvoris::platform {

// HTTP through libcurl, with its TLS verification left on.
class CurlHttpClient final : public HttpClient {
 public:
  DownloadOutcome get(const DownloadRequest& request, DownloadSink& sink) override;
};

}  // namespace talvoris::platform
