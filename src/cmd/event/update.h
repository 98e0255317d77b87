// `event update submit`: changes a service event. The service's update overwrites the event's
// customer, contact, address, products, plan times, sub-forms and labels with what it is sent,
// so the quick flags are laid over the event's current state and the whole field set is sent.
#pragma once

#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "cmd/event/event_fields.h"
#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::event {

struct EventUpdateOptions {
  std::string EventID;
  EventFieldFlags Fields;
};

// The stored event `id` as the edit form holds it (the "workEvent" of edit-info). Fails with
// "fetch event for edit: %w" (the call's error), "unexpected edit-info response format: %w" (an
// answer that is no JSON object) or "missing workEvent in edit-info response".
Result<boost::json::object> fetchEventForEdit(cmdutil::Factory& f, std::string_view id);

// The update body (buildEventUpdateBody): the stored event e's customer, contact, address,
// products, files, sub-forms, labels, time zone, plan times, custom fields and priority, with
// the given flags and custom fields laid over them. A stored identifier or name that is a number
// or a boolean is sent as its text, so nothing stored is wiped by a change of type. The "id" is
// eventID (the event the user named) when it is not empty, else the stored one. Never fails.
boost::json::object buildEventUpdateBody(const boost::json::object& e, const EventFieldFlags& flags,
                                         const boost::json::object& customFields,
                                         std::string_view eventID);

// With --file/--data sends that body (with --event-id as its "id"); otherwise fetches the
// event, refuses one in approval, merges the flags and sends the result; reports the outcome
// and prints the service's answer. Fails with the body's errors, "--event-id is required (or
// use --data/--file)", fetchEventForEdit's errors, "event is currently in approval and cannot be
// modified (审批中事件无法修改)", the custom fields' and plan times' errors, the call's error,
// classifyEventMutationResponse's errors or "event update failed: <message>". Nothing is sent
// to the update after a failure.
Result<void> runEventUpdate(const EventUpdateOptions& opts, cmdutil::Factory& f);

// `event update` and its `submit`.
CLI::App* eventUpdateCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* eventUpdateSubmitCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::event
