/*
 * Links each top-level command to the function that builds it, so the root can create commands
 * from a table without including their headers.
 */
#include "cmd/api/api.h"
#include "cmd/auth/auth.h"
#include "cmd/completion/completion.h"
#include "cmd/config/config.h"
#include "cmd/customer/customer.h"
#include "cmd/doctor/doctor.h"
#include "cmd/event/event.h"
#include "cmd/help/help.h"
#include "cmd/label/label.h"
#include "cmd/paas/paas.h"
#include "cmd/part/part.h"
#include "cmd/product/product.h"
#include "cmd/root/registry.h"
#include "cmd/service/service.h"
#include "cmd/task/task.h"
#include "cmd/version/version.h"
#include "cmd/warehouse/warehouse.h"

namespace qor::cmd::root {

const CommandConstructors& Constructors() {
  // Filled by the lambda on the first call only; later calls return the same constant table, so
  // the reference stays valid.
  static const CommandConstructors table = [] {
    CommandConstructors c;
    c.config = config::configCmd;
    c.auth = auth::authCmd;
    // Modules are found by key, so a key should match the name its constructor registers, as
    // "product" does in productCmd.
    c.modules["task"] = task::taskCmd;
    c.modules["event"] = event::eventCmd;
    c.modules["customer"] = customer::customerCmd;
    c.modules["product"] = product::productCmd;
    c.modules["label"] = label::labelCmd;
    c.modules["part"] = part::partCmd;
    c.modules["warehouse"] = warehouse::warehouseCmd;
    c.modules["paas"] = paas::paasCmd;
    c.service = service::serviceCmd;
    c.api = api::apiCmd;
    c.version = version::versionCmd;
    c.completion = completion::completionCmd;
    c.doctor = doctor::doctorCmd;
    c.help = help::helpCmd;
    return c;
  }();
  return table;
}

}  // namespace qor::cmd::root
