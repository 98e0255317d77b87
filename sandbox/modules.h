// The business modules of the stand-in: each seeds its fixed tables, renders its records and
// registers the handlers of its catalogue methods. Records refer to each other (a work order
// names its customer), so the render and lookup functions are shared here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "sandbox/call.h"
#include "sandbox/dataset.h"

namespace qor::sandbox {

// Handlers by "resource method" (for example "task-query search").
using HandlerMap = std::map<std::string, Handler, std::less<>>;

// Seeding of the fixed tables, called once by the Dataset constructor.
void SeedTaskTypes(Dataset& d);
void SeedEventTypes(Dataset& d);
void SeedCatalogs(Dataset& d);
void SeedRepertories(Dataset& d);
void SeedPaas(Dataset& d);

// A customer as other records quote it.
struct CustomerBrief {
  std::string id;
  std::string name;
  std::string serialNumber;
  std::string linkmanId;
  std::string linkmanName;
  std::string linkmanPhone;
  std::string linkmanEmail;
  json::object address;  // province, city, dist, address, latitude, longitude
};

json::object RenderTask(const Dataset& d, std::size_t i);
std::optional<std::size_t> FindTask(const Dataset& d, std::string_view id);
std::string TaskNo(const Dataset& d, std::size_t i);

json::object RenderCustomer(const Dataset& d, std::size_t i);
std::optional<std::size_t> FindCustomer(const Dataset& d, std::string_view id);
CustomerBrief BriefOfCustomer(const Dataset& d, std::size_t i);
// A customer's name, cheaper than rendering the record.
std::string CustomerName(const Dataset& d, std::size_t i);
// {"id", "name", "serialNumber"} of a product, as work orders and events list them.
json::object ProductRef(const Dataset& d, std::size_t i);

json::object RenderProduct(const Dataset& d, std::size_t i);
json::object RenderPart(const Dataset& d, std::size_t i);

void AddTaskHandlers(HandlerMap& m);
void AddEventHandlers(HandlerMap& m);
void AddCustomerHandlers(HandlerMap& m);
void AddProductHandlers(HandlerMap& m);
void AddPartHandlers(HandlerMap& m);
void AddPaasHandlers(HandlerMap& m);
// The account service and the execution log (account_routes.cpp).
void AddAccountHandlers(HandlerMap& m);

}  // namespace qor::sandbox
