// The browser pages of the sandbox: the CLI authorization approval page and the SSO authorize
// page. Both show what is asked (every shown value HTML-escaped) and post the decision back
// through an Approve and a Deny button.
#pragma once

#include <httplib.h>

#include <map>
#include <string>
#include <string_view>

#include "sandbox/world.h"

namespace qor::sandbox {

// GET shows the pending session /cli/authorize?requestId=...; POST takes the form's decision.
void CliAuthorizePage(World& w, const httplib::Request& req, httplib::Response& res);

// GET shows /oauth2/authorize?redirect_uri=...&state=<tenant id>; POST issues a code and
// redirects the browser to the loopback redirect_uri with code and state (or with
// error=access_denied).
void SsoAuthorizePage(World& w, const httplib::Request& req, httplib::Response& res);

// The fields of an application/x-www-form-urlencoded body (the last value of a repeated name).
std::map<std::string, std::string> ParseForm(std::string_view body);

}  // namespace qor::sandbox
