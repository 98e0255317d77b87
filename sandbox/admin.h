// The admin interface under /__sandbox/ for tests and scripts (plain JSON, no token):
//   GET    /__sandbox/health                       {"ok": true, "url": ...}
//   GET    /__sandbox/journal                      {"requests": [...]} oldest first
//   DELETE /__sandbox/journal, POST /__sandbox/journal/clear
//   GET    /__sandbox/sessions                     CLI authorization sessions
//   POST   /__sandbox/sessions/{id|latest}/approve {"account": "demo", "tenantId": ...} (optional)
//   POST   /__sandbox/sessions/{id|latest}/deny
//   GET    /__sandbox/faults, POST /__sandbox/faults {"path", "method", "count", "delayMs",
//          "status", "body": "malformed"|"truncated"|"empty"}, DELETE /__sandbox/faults,
//          POST /__sandbox/faults/clear
//   GET    /__sandbox/execlog                      {"reports": [...]}
//   DELETE /__sandbox/execlog, POST /__sandbox/execlog/clear
//   GET    /__sandbox/accounts                     demo accounts and tenants
//   POST   /__sandbox/sso/code {"account", "tenantId"}   a code for the SSO code exchange
//   POST   /__sandbox/tokens {"account", "tenantId"}     a token without signing in
#pragma once

#include <httplib.h>

#include "sandbox/world.h"

namespace qor::sandbox {

// Answers one admin request. The caller holds the world's lock.
void HandleAdmin(World& w, const httplib::Request& req, httplib::Response& res);

// Writes a JSON body with the given status.
void SendJSON(httplib::Response& res, int status, const boost::json::value& v);

}  // namespace qor::sandbox
