/*
 * Turns command-line arguments into an Options value and supplies the help text. ParseOptions
 * starts from the defaults in Options, then looks each flag up in a table of setters that check
 * and store its value. Numbers go through ParseInt into 64-bit variables; those with a narrower
 * field are range-checked after the loop and only then copied over. The first error ends parsing,
 * and no partly filled Options is returned.
 */
#include "sandbox/options.h"

#include <charconv>
#include <functional>
#include <map>

#include "text/json.h"

#if __has_include("qor/build_settings.h")
#include "qor/build_settings.h"
#endif

namespace qor::sandbox {

// The choice is made by the preprocessor, so the macro must already be defined here, by the
// optional settings header or by the compiler's command line, and must expand to something
// std::string can be built from.
std::optional<std::string> DefaultExecLogSecret() {
#ifdef QOR_SETTING_EXECLOG_SECRET
  return std::string(QOR_SETTING_EXECLOG_SECRET);
#else
  return std::nullopt;
#endif
}

// The defaults quoted in this text are typed by hand, so a change to a default in Options or
// DataSizes has to be repeated here.
std::string_view Usage() {
  return R"(qor-sandbox: a local stand-in for the hosted field-service service

Usage: qor-sandbox [flags]

  --port N              port on 127.0.0.1 (0 picks a free port; default 0)
  --seed N              seed of the generated data set (default 1)
  --tasks N             work orders of the first tenant (default 120)
  --events N            service events (default 60)
  --customers N         customers, each with contacts and addresses (default 40)
  --products N          products (default 60)
  --parts N             spare parts (default 30)
  --forms N             PaaS form contents (default 40)
  --session-ttl SECS    lifetime of a CLI authorization session (default 300)
  --exec-log-secret S   required X-Cli-Secret of execution-log reports
                        (default: the build's setting; none accepts any)
  --sso-redirect-uri U  loopback callback the SSO authorize page redirects to
                        (default http://127.0.0.1:18765/callback)
  --password P          password of the demo accounts (default sandbox-pass)
  --journal-limit N     requests kept in the journal (default 10000)

The first line on standard output is the URL the sandbox listens on.
)";
}

namespace {

Result<std::int64_t> ParseInt(std::string_view flag, std::string_view text, std::int64_t min) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that is no digit, so "12x" parses as 12 but leaves end
  // short of the text and is refused. Empty text, a leading plus or space, and overflow are
  // reported through ec.
  if (ec != std::errc() || end != text.data() + text.size() || v < min) {
    return Failf("invalid value {} for --{}", text::QuoteJSONString(text), flag);
  }
  return v;
}

}  // namespace

Result<Options> ParseOptions(std::span<const std::string> args) {
  Options o;
  o.execLogSecret = DefaultExecLogSecret();
  using Setter = std::function<Result<void>(std::string_view)>;
  // The returned setter keeps a copy of the pointer, so dst must outlive the flag table; the
  // targets are locals of ParseOptions or members of o.
  auto intFlag = [](std::string_view name, std::int64_t* dst, std::int64_t min) -> Setter {
    return [=](std::string_view v) -> Result<void> {
      auto n = ParseInt(name, v, min);
      if (!n) return std::unexpected(n.error());
      *dst = *n;
      return {};
    };
  };
  std::int64_t port = 0, seed = 1, ttl = o.sessionTTLSeconds;
  // std::less<> lets find() take a string_view without building a std::string key.
  std::map<std::string, Setter, std::less<>> flags = {
      {"port", intFlag("port", &port, 0)},
      {"seed", intFlag("seed", &seed, 0)},
      {"tasks", intFlag("tasks", &o.sizes.tasks, 0)},
      {"events", intFlag("events", &o.sizes.events, 0)},
      {"customers", intFlag("customers", &o.sizes.customers, 0)},
      {"products", intFlag("products", &o.sizes.products, 0)},
      {"parts", intFlag("parts", &o.sizes.parts, 0)},
      {"forms", intFlag("forms", &o.sizes.forms, 0)},
      {"session-ttl", intFlag("session-ttl", &ttl, 1)},
      {"journal-limit", intFlag("journal-limit", &o.journalLimit, 1)},
      {"exec-log-secret",
       [&](std::string_view v) -> Result<void> {
         // An empty value still replaces the built-in default: the optional then holds an empty
         // string rather than nothing.
         o.execLogSecret = std::string(v);
         return {};
       }},
      {"sso-redirect-uri",
       [&](std::string_view v) -> Result<void> {
         o.ssoRedirectURI = std::string(v);
         return {};
       }},
      {"password",
       [&](std::string_view v) -> Result<void> {
         if (v.empty()) return Fail("--password must not be empty");
         o.password = std::string(v);
         return {};
       }},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--help" || a == "-h") return Fail("help");
    if (!a.starts_with("--")) return Failf("unknown flag {}", text::QuoteJSONString(a));
    a.remove_prefix(2);
    std::string_view name = a, value;
    bool inlineValue = false;
    // Only the first equals sign splits, so "--password=a=b" sets the password to "a=b".
    if (auto eq = a.find('='); eq != std::string_view::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    auto it = flags.find(name);
    if (it == flags.end()) return Failf("unknown flag {}", text::QuoteJSONString(args[i]));
    if (!inlineValue) {
      if (i + 1 >= args.size()) return Failf("flag --{} needs a value", name);
      // The next argument is taken whatever it looks like: "--password --help" sets the password
      // to "--help", while "--port --seed" fails as an invalid number.
      value = args[++i];
    }
    if (auto r = it->second(value); !r) return std::unexpected(r.error());
  }
  // Checked before the narrowing casts below; the lower bounds were already enforced by ParseInt.
  if (port > 65535) return Failf("invalid value {} for --port", port);
  if (ttl > 86400 * 365) return Failf("invalid value {} for --session-ttl", ttl);
  o.port = static_cast<int>(port);
  o.seed = static_cast<std::uint64_t>(seed);
  o.sessionTTLSeconds = static_cast<int>(ttl);
  return o;
}

}  // namespace qor::sandbox
