#pragma once

#include <cstdint>
#include <map>
#include <string>

class WWW;

// Request headers: a name to its value, compared byte by byte.
using WWWHeaderMap = std::map<std::string, std::string>;

// Starts a download of the URL over HTTP(S) (a POST when postLength is above
// 0) and returns the request with one reference for the caller. An http or
// https URL carries the header "X-Velko-Version" with the engine's version,
// replacing a caller's header of that name. The bytes, progress, response
// headers, error and completion arrive in the request as the transfer runs.
WWW* CreateWWW(const std::string& url, const uint8_t* postData, int32_t postLength, const WWWHeaderMap& headers);

// The bounds of the downloads that CreateWWW starts: the most bytes a
// response body may bring (a response that announces its length keeps to
// that too), and the seconds a request may take in all and without a byte
// (0: no bound). A request past one ends with an error that says which.
// They start as the transfer's defaults (128 MiB, 600 s, 60 s); a change
// holds for the requests started after it.
struct WWWDownloadLimits
{
    uint64_t maxBytes;
    long totalTimeoutSeconds;
    long stallTimeoutSeconds;
};
WWWDownloadLimits GetWWWDownloadLimits();
void SetWWWDownloadLimits(const WWWDownloadLimits& limits);

// The version text the header carries: the build settings' version when they
// are loaded, else this.
const char* const kWWWFallbackVersion = "1.0.0";
