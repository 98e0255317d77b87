// `event create submit`: creates a service event. With an executor the service creates the
// event first and checks afterwards whether the assignment needs approval, so a creation can
// succeed while its assignment still awaits approval.
#pragma once

#include <string>

#include "cmd/event/event_fields.h"
#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::event {

struct EventCreateOptions {
  std::string TemplateID;
  std::string TemplateName;
  EventFieldFlags Fields;
  bool ShowFields = false;
};

// The create body: --file, else --data (a JSON object; "attribute" added when missing), else the
// flat body of the quick flags. Fails with the body file's errors, "parse request body: %w",
// "--template-id is required (or use --data/--file)", "--template-name is required (or use
// --data/--file)", "invalid --custom-fields JSON: %w", "invalid --plan-start-time (must be
// millisecond epoch): %w" (or --plan-end-time) or "marshal request body: %w".
Result<std::string> buildEventCreateBody(const EventCreateOptions& opts);

// Builds the body, shows the type's fields with --show-fields, creates the event and reports
// it: "✓ Event created (id=...)", or the pending assignment with the service's message, then the
// service's answer in the current format. Fails with buildEventCreateBody's errors, the call's
// error, classifyEventMutationResponse's errors or "event creation failed: <message>" (nothing
// was created; nothing more is printed).
Result<void> runEventCreate(const EventCreateOptions& opts, cmdutil::Factory& f);

// `event create` and its `submit`.
CLI::App* eventCreateCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* eventCreateSubmitCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::event
