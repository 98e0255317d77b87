/*
 * Builds the run's configuration and service clients on demand and keeps them for later calls.
 * ServiceClient goes through Config and a token check before it makes a client. Config keeps
 * either a context or the first load error, so a failed load is not tried again until AdoptConfig
 * clears the error and puts in a new context.
 */
#include "cmdutil/factory.h"

#include <thread>

#include "client/api_client.h"
#include "cmdutil/context.h"

namespace qor::cmdutil {

Factory::Factory(IOStreams io, Environment env)
    : io(io),
      env(std::move(env)),
      sleep([](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }) {}

// Defaulted here because the header only forward-declares ConfigContext and APIClient, and
// destroying the unique_ptr members needs the complete types.
Factory::~Factory() = default;

Result<ConfigContext*> Factory::Config() {
  if (configError_) return std::unexpected(*configError_);
  if (!config_) {
    auto ctx = LoadConfigContext(*this, root.Profile);
    if (!ctx) {
      configError_ = ctx.error();
      return std::unexpected(ctx.error());
    }
    config_ = std::make_unique<ConfigContext>(std::move(*ctx));
  }
  return config_.get();
}

void Factory::AdoptConfig(ConfigContext saved) {
  configError_.reset();
  // As a fresh load would give it: QOR_CLI_TOKEN stands in for the stored token.
  saved.profile().UseEnvironmentToken(env.Get(std::string(config::kTokenVar)));
  saved.tokenFromEnvironment = saved.profile().tokenFromEnvironment;
  // This destroys the previous context, so a pointer obtained earlier from Config must not be used
  // afterwards.
  config_ = std::make_unique<ConfigContext>(std::move(saved));
}

Result<client::APIClient*> Factory::ServiceClient(std::string_view name) {
  if (auto it = clients_.find(name); it != clients_.end()) return it->second.get();
  auto ctx = Config();
  if (!ctx) return std::unexpected(ctx.error());
  const config::Profile& profile = (*ctx)->profile();
  if (auto r = RequireToken(&profile); !r) return std::unexpected(r.error());
  auto api =
      client::ClientForServiceUnwrap(name, profile.ResolvedBaseURL(env, *io.err), profile.Token);
  if (!api) return std::unexpected(api.error());
  auto [it, added] =
      clients_.emplace(std::string(name), std::make_unique<client::APIClient>(std::move(*api)));
  return it->second.get();
}

}  // namespace qor::cmdutil
