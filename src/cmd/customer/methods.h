// The catalogue methods the customer commands call.
#pragma once

#include "kit/call.h"

namespace qor::cmd::customer {

// Each entry is passed whole to kit::CallMethod or kit::InvokeMethod; the reads and the uniqueness
// check share "customer-query", the two writes "customer-mutation".
inline constexpr kit::Method kSearchMethod{"customer", "customer-query", "search-list"};
inline constexpr kit::Method kLinkmanSearchMethod{"customer", "customer-query",
                                                  "linkman-search-by-customer"};
inline constexpr kit::Method kAddressListMethod{"customer", "customer-query",
                                                "address-list-by-customer"};
inline constexpr kit::Method kFieldListMethod{"customer", "customer-query", "field-list"};
// Asked before a create that carries a serial number.
inline constexpr kit::Method kUniqueCheckMethod{"customer", "customer-query", "unique-check"};
inline constexpr kit::Method kCreateMethod{"customer", "customer-mutation", "create"};
// Takes the customer's id as a query parameter as well as the body.
inline constexpr kit::Method kUpdateMethod{"customer", "customer-mutation", "update"};

// The help texts of the whole-body flags.
inline constexpr const char* kDataHelp = "complete JSON body (overrides all other flags)";
inline constexpr const char* kFileHelp = "JSON body file path (highest priority)";

}  // namespace qor::cmd::customer
