/*
 * Holds the table of top-level commands and the lookup by name. Module rows come from
 * client::Modules(), which gives names, help and order, and are joined by name with the
 * constructors listed here; the other rows are written out in full. Both tables are built on first
 * use and then stay unchanged for the life of the program.
 */
#include "client/modules.h"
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

const std::map<std::string, CommandConstructor>& ModuleConstructors() {
  static const std::map<std::string, CommandConstructor> table = {
      {"task", task::taskCmd},
      {"event", event::eventCmd},
      {"customer", customer::customerCmd},
      {"product", product::productCmd},
      {"label", label::labelCmd},
      {"part", part::partCmd},
      {"warehouse", warehouse::warehouseCmd},
      {"paas", paas::paasCmd},
  };
  return table;
}

const std::vector<TopLevelCommand>& TopLevelCommands() {
  // Built by a lambda that runs once, as a function-local static. The order is config and auth,
  // then the modules, then the advanced and utility commands.
  static const std::vector<TopLevelCommand> table = [] {
    std::vector<TopLevelCommand> t = {
        {"config", "Show current profile and auth status", kRecommended, false, false,
         config::configCmd},
        {"auth", "Login, status, and tenant session commands", kRecommended, false, false,
         auth::authCmd},
    };
    const auto& modules = ModuleConstructors();
    for (const auto& m : client::Modules()) {
      auto it = modules.find(m.Name);
      // A module without a constructor still gets its row, with an empty constructor, so code that
      // builds commands must test it before calling. A constructor whose name client::Modules()
      // lacks gets no row at all.
      t.push_back({m.Name, m.Short, kRecommended, true, false,
                   it == modules.end() ? CommandConstructor() : it->second});
    }
    const std::vector<TopLevelCommand> rest = {
        {"service", "Advanced: spec-driven QOR service commands", kAdvanced, false, false,
         service::serviceCmd},
        {"api", "Advanced: raw QOR API commands", kAdvanced, false, false, api::apiCmd},
        {"version", "Print build and version information", kUtility, false, false,
         version::versionCmd},
        {"completion", "Generate shell completion scripts", kUtility, false, false,
         completion::completionCmd},
        {"doctor", "Check the setup and explain what to fix", kUtility, false, false,
         doctor::doctorCmd},
        {"help", "Help about any command", kUtility, false, false, help::helpCmd},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
  }();
  return table;
}

// Matches the exact name and returns the first hit, or null when there is none. The pointer leads
// into the static table, so it stays valid and the caller must not free it.
const TopLevelCommand* FindTopLevel(const std::string& name) {
  for (const TopLevelCommand& c : TopLevelCommands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace qor::cmd::root
