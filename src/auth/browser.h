// Opening a URL in the user's default browser.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "errors/error.h"

namespace qor::auth {

// Starts something that shows url to the user and returns without waiting for it.
using BrowserOpener = std::function<qor::Result<void>(const std::string& url)>;

// Starts the platform's URL opener on url without a shell and without waiting: "xdg-open" on
// Linux, "open" on macOS, "rundll32" "url.dll,FileProtocolHandler" on Windows, with url as one
// argument and the standard streams of the child on the null device. Only http and https URLs
// are handed over. Fails with "refusing to open non-http(s) url" or "start <program>:
// <reason>" when the program cannot be started.
qor::Result<void> openBrowser(const std::string& url);

// Nothing when open is false. Otherwise opens url with opener (openBrowser when empty); on
// failure writes "failed to open browser automatically: <reason>\n" to warnings (when given)
// and returns normally.
void openIfNeeded(const std::string& url, bool open, std::ostream* warnings,
                  const BrowserOpener& opener = {});

}  // namespace qor::auth
