// The one calling path of the business modules. A module command names a method of the
// catalogue by (service, resource, method), or an endpoint of a service by path, and either gets
// the answer's data back or has it printed in the current output format.
#pragma once

#include <boost/json/fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "registry/registered_method.h"
#include "text/json_item_sink.h"

namespace qor::kit {

// Loads the run's profile (Factory::Config) and requires its token: what a command checks
// before its own checks of its flags. Fails with Config's or RequireToken's error.
Result<void> RequireSignedIn(cmdutil::Factory& f);

// A method of the catalogue (the spec directory "specs", else the built-in catalogue).
struct Method {
  std::string_view service;
  std::string_view resource;
  std::string_view name;
};

// Looks method up (LookupFromSpecs), loads the run's profile (Factory::Config), requires a
// token, and calls it (InvokeRaw) with query and body (none when empty). Returns the data of
// the answer as JSON text, unwrapped from the service's envelope where the method has one.
// Fails with the first failing step's error unchanged.
Result<std::string> CallMethod(cmdutil::Factory& f, const Method& method,
                               const std::optional<client::QueryValues>& query,
                               std::string_view body);

// CallMethod for a method already looked up.
Result<std::string> CallRegistered(cmdutil::Factory& f, const registry::RegisteredMethod& method,
                                   const std::optional<client::QueryValues>& query,
                                   std::string_view body);

// CallMethod, with the answer read as it arrives (core::InvokeItems): each record goes to take
// as soon as it is read, and the data comes back as a document holding the placeholder
// {"": n} in place of the n-th record. Fails as CallMethod does.
Result<boost::json::value> CallMethodItems(cmdutil::Factory& f, const Method& method,
                                           const std::optional<client::QueryValues>& query,
                                           std::string_view body, const text::JSONItemSink& take);
// CallMethod, then the data written in the current output format (PrintRawJSON).
Result<void> InvokeMethod(cmdutil::Factory& f, const Method& method,
                          const std::optional<client::QueryValues>& query, std::string_view body);

// A GET with query, or a POST with body, to path on the service's client
// (Factory::ServiceClient). Returns the data of the answer as compact JSON. Fails with
// ServiceClient's errors or the client's.
Result<std::string> ServiceGet(cmdutil::Factory& f, std::string_view service, std::string_view path,
                               const client::QueryValues& query);
Result<std::string> ServicePost(cmdutil::Factory& f, std::string_view service,
                                std::string_view path, std::string_view body);

// The data of an answer as a JSON object, for a view that needs one. Fails with "unexpected
// response format", wrapping the decoder's error when the data is no JSON.
Result<boost::json::object> AnswerObject(std::string_view data);

// Writes the data of an answer in the current output format (PrintRawJSON), or passes its
// failure on.
Result<void> PrintData(cmdutil::Factory& f, const Result<std::string>& data);

}  // namespace qor::kit
