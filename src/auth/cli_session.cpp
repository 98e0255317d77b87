#include "auth/cli_session.h"

#include <thread>

#include "client/url.h"
#include "execlog/approved.h"
#include "text/ascii.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace qor::auth {
namespace {

using Clock = std::chrono::steady_clock;

// A periodic tick: ticks at start + k * interval; a tick that falls due while nobody waits is
// kept (one at most), later ones are dropped.
class Ticker {
 public:
  explicit Ticker(Clock::duration interval) : interval_(interval), next_(Clock::now() + interval) {}

  // Waits for the next tick. Returns false when ctx ends first.
  bool Wait(const client::Context& ctx) {
    while (true) {
      if (ctx.Cancelled() || ctx.Expired()) return false;
      auto now = Clock::now();
      if (now >= next_) {
        // Skips all missed ticks at once while staying on the start + k * interval grid. With a 2
        // s interval, a tick due at 2 s and noticed at 7 s gives missed = 2 and moves next_ by 6 s
        // to 8 s. The interval must not be zero, as it is the divisor.
        auto missed = (now - next_) / interval_;
        next_ += interval_ * (missed + 1);
        return true;
      }
      auto until = next_;
      // Stopping at the deadline keeps the sleep from being planned past it.
      if (auto deadline = ctx.Deadline(); deadline && *deadline < until) until = *deadline;
      // Short slices notice a cancellation soon.
      auto slice = std::min<Clock::duration>(until - now, std::chrono::milliseconds(50));
      std::this_thread::sleep_for(slice);
    }
  }

 private:
  Clock::duration interval_;
  Clock::time_point next_;
};

Error contextError(const client::Context& ctx) {
  std::string reason = ctx.Err();
  if (reason.empty()) reason = "context deadline exceeded";
  return Error(reason);
}

}  // namespace

std::string rewriteCLIAuthAuthorizeURL(std::string_view authorizeURL, std::string_view baseURL) {
  std::string authText = text::TrimmedCopy(authorizeURL);
  std::string baseText = text::TrimmedCopy(baseURL);
  if (authText.empty() || baseText.empty()) return authText;
  auto auth = client::ParseURL(authText);
  auto base = client::ParseURL(baseText);
  if (!auth || !base || auth->Host.empty() || base->Host.empty()) return authText;
  // Path and query stay as the service gave them.
  auth->Scheme = base->Scheme;
  auth->Host = base->Host;
  return auth->String();
}

std::optional<Session> sessionFromCLIAuthPoll(const client::CLIAuthPoll* poll) {
  if (poll == nullptr) return std::nullopt;
  Session s;
  s.Token = text::TrimmedCopy(poll->Token);
  s.UserID = text::TrimmedCopy(poll->UserID);
  s.DisplayName = text::TrimmedCopy(poll->DisplayName);
  s.Language = text::TrimmedCopy(poll->Language);
  s.QorVersion = text::TrimmedCopy(poll->QorVersion);
  s.QorEnv = text::TrimmedCopy(poll->QorEnv);
  s.TenantID = text::TrimmedCopy(poll->TenantID);
  s.TenantName = text::TrimmedCopy(poll->TenantName);
  return s;
}

qor::Result<Session> LoginWithCLIAuthSession(const client::Context& ctx, client::UserAPI* api,
                                             std::string_view baseURL, bool openBrowser,
                                             std::chrono::nanoseconds timeout,
                                             std::chrono::nanoseconds interval, std::ostream* out,
                                             std::ostream* errOut, const sys::Environment& env,
                                             const BrowserOpener& opener) {
  if (api == nullptr) return Fail("user api is required");
  auto prepared = api->PrepareCLIAuthSession(ctx);
  if (!prepared) return std::unexpected(prepared.error());
  if (text::TrimSpace(prepared->AuthorizeURL).empty()) {
    return Fail("cli auth session authorize url is empty");
  }
  if (text::TrimSpace(prepared->RequestID).empty()) {
    return Fail("cli auth session request id is empty");
  }
  std::string authorizeURL = rewriteCLIAuthAuthorizeURL(prepared->AuthorizeURL, baseURL);
  if (out != nullptr) {
    *out << "Open the authorization page below in your browser and approve access for qor-cli.\n"
         << text::EscapeControls(authorizeURL) << "\n";
    out->flush();
  }
  openIfNeeded(authorizeURL, openBrowser, errOut, opener);

  Clock::duration wait = std::chrono::seconds(300);
  if (timeout.count() > 0) {
    wait = std::chrono::duration_cast<Clock::duration>(timeout);
  } else if (prepared->ExpiresIn > 0) {
    wait = std::chrono::seconds(prepared->ExpiresIn) + std::chrono::seconds(10);
  }
  client::Context pollCtx = ctx.WithTimeout(wait);

  Clock::duration every = std::chrono::duration_cast<Clock::duration>(kDefaultPollInterval);
  if (interval.count() > 0) {
    every = std::chrono::duration_cast<Clock::duration>(interval);
  } else if (prepared->Interval > 0) {
    every = std::chrono::seconds(prepared->Interval);
  }
  Ticker ticker(every);

  while (true) {
    auto poll = api->PollCLIAuthSession(pollCtx, prepared->RequestID);
    if (!poll) return std::unexpected(poll.error());
    std::string state = text::LowerTrimmed(poll->State);
    if (state == "approved") {
      // An approval without a token signs nobody in.
      if (text::TrimSpace(poll->Token).empty()) {
        return Fail("cli auth session was approved without a token");
      }
      execlog::LogCLIApproved(env, baseURL, poll->Token);
      return *sessionFromCLIAuthPoll(&*poll);
    }
    if (!state.empty() && state != "pending") {
      return Failf("unexpected cli auth session state: {}", poll->State);
    }
    if (!ticker.Wait(pollCtx)) {
      return FailWrap(contextError(pollCtx), "cli authorization timed out");
    }
  }
}

}  // namespace qor::auth
