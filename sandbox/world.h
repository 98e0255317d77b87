// Everything the sandbox keeps in memory, guarded by one mutex: the account service, the data
// set of each tenant, the journal, the planned faults and the execution-log reports.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "sandbox/accounts.h"
#include "sandbox/dataset.h"
#include "sandbox/journal.h"
#include "sandbox/options.h"

namespace qor::sandbox {

struct World {
  explicit World(Options o)
      : options(std::move(o)),
        accounts(options),
        journal(static_cast<std::size_t>(options.journalLimit)) {
    for (const auto& t : accounts.tenants()) {
      data.emplace(t.id, std::make_unique<Dataset>(options.seed, t.letter, options.sizes));
    }
  }

  // The data set of a tenant (the first tenant's for an unknown ID).
  Dataset& DataFor(std::string_view tenantId) {
    auto it = data.find(tenantId);
    return it != data.end() ? *it->second : *data.begin()->second;
  }

  std::mutex mu;
  Options options;
  std::string baseURL;  // "http://127.0.0.1:PORT", set once listening
  Accounts accounts;
  std::map<std::string, std::unique_ptr<Dataset>, std::less<>> data;
  Journal journal;
  Faults faults;
  boost::json::array execReports;
};

}  // namespace qor::sandbox
