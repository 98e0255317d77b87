/*
 * Runs profile loading and saving against real files in a temporary directory and checks both what
 * is returned and the exact state left on disk. A typical test builds a Store from a config path
 * and a hand-made environment, loads or fills a File, changes profiles through pointers into it,
 * saves, and then reads the JSON back or loads it again. Tokens travel separately from the rest: a
 * save puts them in a credential store and leaves only a reference in the config, and a load joins
 * the two again. Several Store objects over the same paths stand in for separate processes, so
 * merging, sign-out and stale data can be tested in one. The remaining tests cover the pieces
 * below that: reference hashing, choice of credential store, default paths and atomic file
 * replacement.
 */
#include "config/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "config/atomic_file.h"
#include "config/build_hosts.h"
#include "config/file_credential_store.h"
#include "config/keyring_store.h"
#include "temp_dir.h"
#include "text/json.h"

namespace qor::config {
namespace {

using testing::exists;
using testing::listDir;
using testing::permissions;
using testing::readAll;
using testing::TempDir;
using testing::writeAll;

// The saved "domain" values come from these hosts: the tests below expect "dingtalk" to give
// api.ding.example and "lark" to give api.main.example.
const BuildHosts kHosts{"api.main.example", "api.ding.example", "api.test.example", "prod"};

// A store in a fresh directory. Without a session bus in its environment, the keyring is
// unavailable and falls back to the credentials file at once.
struct StoreTest : ::testing::Test {
  // Must stay the first member: the two paths below are initialised from it, and members are
  // initialised in declaration order.
  TempDir dir;
  ScopedBuildHosts hosts{kHosts};
  std::string configPath = dir.file("cfg/config.json");
  std::string credentialsPath = dir.file("cfg/credentials.json");

  // Each call gives an independent Store over the same config path, which is how tests imitate a
  // second run. The environment holds just the given variables, so nothing set on the developer's
  // machine reaches the Store.
  Store store(std::map<std::string, std::string> vars = {}) {
    return Store(configPath, sys::Environment(std::move(vars)));
  }
  // On malformed JSON this records a failure with the path and content, then returns null instead
  // of stopping. A caller's at() on that null throws, so the test still ends there.
  boost::json::value parsed(const std::string& path) {
    auto v = text::ParseJSON(readAll(path));
    EXPECT_TRUE(v.has_value()) << path << ": " << readAll(path);
    return v.value_or(nullptr);
  }
};

// Answers worked out apart from the program (the first 16 hex digits of sha256sum), so the
// references the other tests compute with tokenRef are known to be the right ones.
TEST(tokenRef, KnownAnswers) {
  struct Case {
    std::string configPath;
    std::string profile;
    std::string want;
  };
  // The answer for the relative "config.json" is fixed, so the path must be hashed as given:
  // making it absolute first would tie the reference to the working directory. The Windows path
  // must likewise give the same answer on every platform.
  std::vector<Case> cases = {
      {"/home/u/.config/qor-cli/config.json", "default", "profile-346362ad850cadad"},
      {"config.json", "work", "profile-45485d187e65d25a"},
      {R"(C:\Users\ann\.config\qor-cli\config.json)", "默认", "profile-eb48533c77f7e968"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configPath + ":" + c.profile);
    EXPECT_EQ(tokenRef(c.configPath, c.profile), c.want);
  }
}

TEST_F(StoreTest, LoadWithoutFileOrEmptyFileWritesNothing) {
  // The pass without a file has to come first, because the second pass creates the empty file and
  // the directory stays the same for both.
  for (bool emptyFile : {false, true}) {
    SCOPED_TRACE(emptyFile);
    if (emptyFile) writeAll(configPath, "");
    auto f = store().Load();
    ASSERT_TRUE(f.has_value()) << f.error().message();
    EXPECT_EQ(f->CurrentProfile, "default");
    ASSERT_EQ(f->Profiles.size(), 1u);
    EXPECT_EQ(f->Profiles.at("default")->Name, "default");
    // Load must neither create a missing config nor remove an empty one, so the file exists
    // afterwards exactly when this pass made it.
    EXPECT_EQ(exists(configPath), emptyFile);
    if (emptyFile) {
      EXPECT_EQ(readAll(configPath), "");
    }
    EXPECT_FALSE(exists(credentialsPath));
  }
}

TEST_F(StoreTest, UnparsableFilesFailAndStayUntouched) {
  // A valid config whose profile points into the file store, so that Load gets past it and has to
  // open the broken credentials file.
  std::string config = R"({"current_profile":"default","profiles":{"default":{"token_ref":"r",)"
                       R"("token_store":"file"}}})";
  struct Case {
    std::string name;
    std::string config;
    std::string credentials;
    std::string wantPrefix;
  };
  // The real paths are known only at run time, so the wanted texts carry {config} and
  // {credentials} as placeholders. The case that writes a credentials file must stay last: the
  // directory is not cleared between cases, and the earlier ones expect to find a single file in
  // it.
  std::vector<Case> cases = {
      {"config", "{\"profiles\": {", "", "parse config {config}: "},
      {"config type", R"({"profiles":{"a":1}})", "", "parse config {config}: cannot use number"},
      {"credentials", config, "{not json",
       "load token for profile \"default\" from file store: parse credential file {credentials}: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeAll(configPath, c.config);
    if (!c.credentials.empty()) writeAll(credentialsPath, c.credentials);
    auto f = store().Load();
    ASSERT_FALSE(f.has_value());
    std::string want = c.wantPrefix;
    // The counts passed to replace are the placeholder lengths: 13 for "{credentials}" and 8 for
    // "{config}".
    if (auto at = want.find("{credentials}"); at != std::string::npos) {
      want.replace(at, 13, credentialsPath);
    }
    if (auto at = want.find("{config}"); at != std::string::npos) want.replace(at, 8, configPath);
    EXPECT_TRUE(f.error().message().starts_with(want)) << f.error().message();
    EXPECT_EQ(readAll(configPath), c.config);
    if (!c.credentials.empty()) {
      EXPECT_EQ(readAll(credentialsPath), c.credentials);
    }
    // An exact count also shows that a failed Load leaves no lock file or temporary file beside
    // the files written above.
    EXPECT_EQ(listDir(dir.file("cfg")).size(), c.credentials.empty() ? 1u : 2u);
  }
}

TEST_F(StoreTest, SaveStoresTokensOutsideTheConfig) {
  Store s = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
  auto f = s.Load();
  ASSERT_TRUE(f.has_value());
  // p points into *f, so the checks after Save can see what Save wrote back into the caller's
  // File: the trimmed token, its reference and the store that took it.
  auto [name, p] = f->ActiveProfile("");
  p->Token = "  tok-123  ";
  p->Environment = "dingtalk";
  p->UserID = "u1";
  ASSERT_TRUE(s.Save(*f).has_value());

  std::string text = readAll(configPath);
  EXPECT_EQ(text.find("tok-123"), std::string::npos) << text;
  // The quotes are part of the search, so the legitimate keys "token_ref" and "token_store" do not
  // match.
  EXPECT_EQ(text.find("\"token\""), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  boost::json::value cfg = parsed(configPath);
  const auto& prof = cfg.at("profiles").at("default").as_object();
  std::string ref(prof.at("token_ref").as_string());
  EXPECT_TRUE(std::regex_match(ref, std::regex("^profile-[0-9a-f]{16}$"))) << ref;
  EXPECT_EQ(ref, tokenRef(configPath, "default"));
  EXPECT_EQ(prof.at("token_store").as_string(), "file");
  EXPECT_EQ(prof.at("domain").as_string(), "api.ding.example");
  EXPECT_EQ(p->TokenRef, ref);
  EXPECT_EQ(p->TokenStore, "file");
  EXPECT_EQ(p->Token, "tok-123");

  boost::json::value creds = parsed(credentialsPath);
  EXPECT_EQ(creds.at("entries").at(ref).at("token").as_string(), "tok-123");
  // Whole seconds with either Z or a numeric offset, such as 2024-01-02T03:04:05+08:00; fractions
  // of a second do not match.
  EXPECT_TRUE(
      std::regex_match(std::string(creds.at("entries").at(ref).at("updated_at").as_string()),
                       std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$)")));

  if (testing::kPermissionBits) {
    EXPECT_EQ(permissions(configPath), 0600u);
    EXPECT_EQ(permissions(credentialsPath), 0600u);
    // The directory's mode is subject to the process umask, so the expected value is too: with
    // umask 022 it stays 0700, because 022 clears only group and other bits.
    EXPECT_EQ(
        permissions(dir.file("cfg")), 0700u & ~[] {
          // umask can be read only by setting it, so it is set to 0 for a moment and put back on
          // the next line.
          mode_t m = ::umask(0);
          ::umask(m);
          return static_cast<unsigned>(m);
        }());
  }
  // The lock files stay after a save, one per file written. The exact list also rules out leftover
  // temporary files.
  EXPECT_EQ(listDir(dir.file("cfg")),
            (std::vector<std::string>{"config.json", "config.json.lock", "credentials.json",
                                      "credentials.json.lock"}));

  auto again = s.Load();
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(again->Profiles.at("default")->Token, "tok-123");
}

// A token from QOR_CLI_TOKEN is this run's only: a save that changes the profile otherwise (or
// another profile) keeps the stored token, and the run keeps using the variable's.
TEST_F(StoreTest, SaveNeverStoresTheEnvironmentToken) {
  Store s = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
  auto f = s.Load();
  ASSERT_TRUE(f.has_value());
  f->ActiveProfile("").second->SetToken("tok-stored");
  // Asking for "work" adds that profile without making it the current one: ActiveProfile("") below
  // still yields the profile that holds "tok-stored".
  f->ActiveProfile("work").second->SetToken("tok-work");
  ASSERT_TRUE(s.Save(*f).has_value());
  // Kept as raw text, so the comparisons below cover the whole file, including each entry's
  // updated_at, and not just the tokens.
  const std::string credentials = readAll(credentialsPath);

  struct Case {
    std::string name;
    std::function<void(File&)> change;
  };
  std::vector<Case> cases = {
      {"nothing else", [](File&) {}},
      {"the same profile", [](File& file) { file.Profiles.at("default")->Language = "en"; }},
      {"another profile", [](File& file) { file.Profiles.at("work")->Language = "en"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loaded = s.Load();
    ASSERT_TRUE(loaded.has_value());
    Profile* p = loaded->ActiveProfile("").second;
    EXPECT_EQ(p->Token, "tok-stored");
    // Surrounding white space is trimmed, as for stored tokens: " tok-env \n" becomes "tok-env".
    p->UseEnvironmentToken(" tok-env \n");
    EXPECT_EQ(p->Token, "tok-env");
    c.change(*loaded);
    // The second save starts from whatever state the first one left in *loaded. It would expose a
    // save that guards the variable's token once but then forgets where it came from.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(s.Save(*loaded).has_value());
      EXPECT_EQ(readAll(credentialsPath), credentials);
      // "tok-" is the common start of every token in this test, so one search shows that neither a
      // stored token nor the variable's got into the config.
      EXPECT_EQ(readAll(configPath).find("tok-"), std::string::npos);
      EXPECT_EQ(p->Token, "tok-env");
      EXPECT_TRUE(p->tokenFromEnvironment);
    }
    auto again = s.Load();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Profiles.at("default")->Token, "tok-stored");
  }

  // A sign-in's token is stored, also when it is the variable's; a sign-out deletes the stored one.
  auto loaded = s.Load();
  ASSERT_TRUE(loaded.has_value());
  Profile* p = loaded->ActiveProfile("").second;
  p->UseEnvironmentToken("tok-env");
  // The text equals the variable's token, so a comparison of values could not tell the two apart.
  // It is the SetToken call that makes the token one to store.
  p->SetToken("tok-env");
  ASSERT_TRUE(s.Save(*loaded).has_value());
  EXPECT_EQ(s.Load()->Profiles.at("default")->Token, "tok-env");
  // The assignment replaces the File that p points into, so p has to be fetched again before its
  // next use.
  loaded = s.Load();
  p = loaded->ActiveProfile("").second;
  p->UseEnvironmentToken("tok-other");
  // What must go is the stored "tok-env", although the profile was showing "tok-other" from the
  // variable when it was signed out.
  p->ClearAuth();
  ASSERT_TRUE(s.Save(*loaded).has_value());
  EXPECT_EQ(s.Load()->Profiles.at("default")->Token, "");
  EXPECT_EQ(s.Load()->Profiles.at("work")->Token, "tok-work");
}

TEST_F(StoreTest, KeyringUnavailableFallsBackToTheFile) {
#ifdef _WIN32
  GTEST_SKIP() << "the Credential Manager is always there: an unreachable keyring is a state of "
                  "a Linux session bus";
#endif
  struct Case {
    std::string name;
    std::map<std::string, std::string> vars;
  };
  // The last case names the keyring explicitly, and still falls back: the variable chooses which
  // store is tried first and does not forbid the file.
  std::vector<Case> cases = {
      {"no session bus", {}},
      {"bus socket missing", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.file("no-bus")}}},
      {"keyring named by env", {{"QOR_CLI_CREDENTIAL_BACKEND", "keyring"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store s = store(c.vars);
    File f;
    f.ActiveProfile("").second->Token = "tok";
    auto saved = s.Save(f);
    ASSERT_TRUE(saved.has_value()) << saved.error().message();
    // The profile records the store that really took the token, so that a later Load looks in the
    // file and not in the keyring.
    EXPECT_EQ(f.Profiles.at("default")->TokenStore, "file");
    boost::json::value cfg = parsed(configPath);
    EXPECT_EQ(cfg.at("profiles").at("default").at("token_store").as_string(), "file");
    // The cases share one directory, yet there is still a single entry: the reference depends only
    // on the config path and profile name, so each case overwrites the entry before it.
    EXPECT_EQ(parsed(credentialsPath).at("entries").as_object().size(), 1u);
  }
}

TEST_F(StoreTest, FallbackFailureNamesBothStores) {
#ifdef _WIN32
  GTEST_SKIP() << "the Credential Manager is always there: an unreachable keyring is a state of "
                  "a Linux session bus";
#endif
  writeAll(dir.file("blocker"), "a file where a directory should be");
  // The credentials path runs through a regular file, so it cannot be opened even by root. With
  // the keyring unreachable as well, both places for the token are gone.
  Store s = store({{"QOR_CLI_CREDENTIAL_FILE", dir.file("blocker/credentials.json")}});
  File f;
  f.ActiveProfile("").second->Token = "tok";
  auto saved = s.Save(f);
  ASSERT_FALSE(saved.has_value());
  // regex_match has to cover the whole message. The parts left open as ".*" are the system's own
  // details, which vary between machines.
  EXPECT_TRUE(std::regex_match(
      saved.error().message(),
      std::regex("save token for profile \"default\": keyring unavailable \\(store token in OS "
                 "keyring: no session bus .*\\) and file fallback failed: read credential file: "
                 ".*")))
      << saved.error().message();
  // The token is stored before the config is written, so a failure there leaves no config that
  // refers to a token nobody kept.
  EXPECT_FALSE(exists(configPath));
}

TEST_F(StoreTest, LongTokenIsRefusedByTheKeyringBeforeAnyCall) {
  // This uses the real process environment, unlike the other tests. The outcome is the same with
  // or without a reachable keyring, because the length is checked first; 2561 is one byte over the
  // limit.
  keyringStore keyring(sys::Environment::FromProcess());
  auto r = keyring.SaveToken("profile-long", std::string(2561, 'x'));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(),
            "store token in OS keyring: token of 2561 bytes exceeds the 2560-byte limit");
}

TEST_F(StoreTest, CredentialStoreForProfile) {
  struct Case {
    std::string envBackend;
    std::string profileStore;
    std::string program;
    std::string want;
  };
  // The variable is looked at first, then the profile's own store, and last the program name,
  // where a ".test" ending selects the file and anything else the keyring. So "keyring" in the
  // variable beats both "file" in the profile and "x.test". Names are trimmed but case-sensitive:
  // " file " is accepted and "File" is refused.
  std::vector<Case> cases = {
      {"", "", "qor-cli", "keyring"},
      {"", "", "/tmp/config.test", "file"},
      {"", " file ", "qor-cli", "file"},
      {" file ", "keyring", "qor-cli", "file"},
      {"keyring", "file", "x.test", "keyring"},
      {"File", "", "qor-cli", "unsupported credential backend \"File\" for profile \"work\""},
      {"", "vault", "qor-cli", "unsupported credential backend \"vault\" for profile \"work\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.envBackend + "|" + c.profileStore + "|" + c.program);
    // The variable is set even when the case leaves it empty, so these cases also show that an
    // empty value counts as not set.
    Store s(configPath, sys::Environment({{"QOR_CLI_CREDENTIAL_BACKEND", c.envBackend}}),
            c.program);
    Profile p;
    p.TokenStore = c.profileStore;
    // For a bad name the result is an error, and want then holds its message instead of a store
    // name. Nothing is read or saved here.
    auto store = s.credentialStoreForProfile("work", p);
    if (!store) {
      EXPECT_EQ(store.error().message(), c.want);
      continue;
    }
    EXPECT_EQ((*store)->Name(), c.want);
  }
}

TEST_F(StoreTest, CredentialFilePathAndDefaultPath) {
  // Without the variable the credentials file sits beside the config. For a bare "config.json"
  // that gives "credentials.json", with no "./" in front.
  EXPECT_EQ(store().credentialFilePath(), credentialsPath);
  EXPECT_EQ(store({{"QOR_CLI_CREDENTIAL_FILE", " /x/c.json "}}).credentialFilePath(), "/x/c.json");
  EXPECT_EQ(Store("config.json", {}).credentialFilePath(), "credentials.json");

  struct Case {
    std::map<std::string, std::string> vars;
    std::string want;
  };
  // A QOR_CLI_CONFIG of blanks counts as not set, so the path then depends on the home directory
  // and fails when that is unknown. On Windows only USERPROFILE supplies it: the third case there
  // sets HOME and still fails.
  std::vector<Case> cases = {
#ifdef _WIN32
      {{{"USERPROFILE", "C:\\Users\\u"}}, "C:\\Users\\u\\.config\\qor-cli\\config.json"},
      {{{"USERPROFILE", "C:\\Users\\u"}, {"QOR_CLI_CONFIG", " rel/my.json "}}, "rel/my.json"},
      {{{"HOME", "/home/u"}, {"QOR_CLI_CONFIG", "  "}},
       "resolve home dir: %USERPROFILE% is not defined"},
#else
      {{{"HOME", "/home/u"}}, "/home/u/.config/qor-cli/config.json"},
      {{{"HOME", "/home/u"}, {"QOR_CLI_CONFIG", " rel/my.json "}}, "rel/my.json"},
      {{{"QOR_CLI_CONFIG", "  "}}, "resolve home dir: $HOME is not defined"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto path = DefaultPath(sys::Environment(c.vars));
    EXPECT_EQ(path ? *path : path.error().message(), c.want);
  }
}

TEST_F(StoreTest, SignOutThenSave) {
  Store s = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
  File f;
  Profile* p = f.ActiveProfile("").second;
  p->Token = "tok";
  p->Environment = "lark";
  p->Language = "zh_CN";
  p->DeviceID = "dev1";
  p->UserID = "u";
  // p is still used after this second profile is added, so adding profiles must not move the
  // existing ones.
  Profile* other = f.EnsureProfile("other");
  other->Token = "tok2";
  ASSERT_TRUE(s.Save(f).has_value());

  // A copy, because p->TokenRef is empty after the sign-out is saved and the old reference is
  // needed to look for the deleted entry.
  const std::string signedOut = p->TokenRef;
  ASSERT_FALSE(signedOut.empty());
  p->ClearAuth();
  ASSERT_TRUE(s.Save(f).has_value());
  EXPECT_EQ(p->TokenRef, "");
  EXPECT_EQ(p->TokenStore, "");
  boost::json::value cfg = parsed(configPath);
  // Signing out removes the user ID and both token fields but keeps the environment, language and
  // device ID. The comparison ignores key order.
  EXPECT_EQ(cfg.at("profiles").at("default"),
            boost::json::parse(R"({"name":"default","environment":"lark",)"
                               R"("domain":"api.main.example","language":"zh_CN",)"
                               R"("device_id":"dev1"})"));
  // The signed-out profile's entry is gone from the store; the other profile's stays.
  auto entries = parsed(credentialsPath).at("entries").as_object();
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries.contains(signedOut));
  EXPECT_TRUE(entries.contains(other->TokenRef));
  // Saving again changes nothing more.
  const std::string afterSignOut = readAll(credentialsPath);
  ASSERT_TRUE(s.Save(f).has_value());
  EXPECT_EQ(readAll(credentialsPath), afterSignOut);

  // A credentials file without entries is left as it is by a sign-out.
  other->ClearAuth();
  ASSERT_TRUE(s.Save(f).has_value());
  std::string emptied = readAll(credentialsPath);
  // Deleting the last entry leaves an empty "entries" object; the file itself is not removed.
  EXPECT_EQ(emptied, "{\n  \"entries\": {}\n}\n");
  // A reference with no entry behind it: deleting it must succeed as a no-op and must not rewrite
  // the file.
  other->TokenRef = "profile-gone";
  other->ClearAuth();
  ASSERT_TRUE(s.Save(f).has_value());
  EXPECT_EQ(readAll(credentialsPath), emptied);

  auto reloaded = s.Load();
  ASSERT_TRUE(reloaded.has_value()) << reloaded.error().message();
  EXPECT_EQ(reloaded->Profiles.at("default")->Token, "");
}

TEST_F(StoreTest, LoginAfterSignOutInOneRunKeepsTheNewToken) {
  Store s = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
  File f;
  Profile* p = f.ActiveProfile("").second;
  p->Token = "old";
  ASSERT_TRUE(s.Save(f).has_value());
  p->ClearAuth();
  // The new token gets the same reference as the old one, since both come from the config path and
  // the profile name. The pending deletion and the new entry therefore meet on one key in the next
  // save, and the deletion must not win.
  p->Token = "new";
  ASSERT_TRUE(s.Save(f).has_value());
  auto reloaded = s.Load();
  ASSERT_TRUE(reloaded.has_value()) << reloaded.error().message();
  EXPECT_EQ(reloaded->Profiles.at("default")->Token, "new");
}

TEST_F(StoreTest, LegacyPlainTokensAreMigrated) {
  // Three older shapes: "a" has a plain token and no reference, "b" has a plain token beside a
  // reference that must be kept, and "c" is null and must become a profile named after its key.
  writeAll(configPath, R"({"current_profile":"a","profiles":{)"
                       R"("a":{"token":" legacy-a ","environment":"lark"},)"
                       R"("b":{"token":"legacy-b","token_ref":"kept-ref","token_store":"file"},)"
                       R"("c":null}})");
  Store s = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
  auto f = s.Load();
  ASSERT_TRUE(f.has_value()) << f.error().message();
  EXPECT_EQ(f->Profiles.at("a")->Token, "legacy-a");
  EXPECT_EQ(f->Profiles.at("a")->TokenRef, tokenRef(configPath, "a"));
  EXPECT_EQ(f->Profiles.at("a")->TokenStore, "file");
  EXPECT_EQ(f->Profiles.at("b")->Token, "legacy-b");

  // No Save has been called: Load itself moved the tokens out and rewrote the config.
  std::string text = readAll(configPath);
  EXPECT_EQ(text.find("legacy"), std::string::npos) << text;
  boost::json::value cfg = parsed(configPath);
  EXPECT_EQ(cfg.at("profiles").at("a").at("token_ref").as_string(), tokenRef(configPath, "a"));
  EXPECT_EQ(cfg.at("profiles").at("c").at("name").as_string(), "c");
  auto entries = parsed(credentialsPath).at("entries").as_object();
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at(tokenRef(configPath, "a")).at("token").as_string(), "legacy-a");
  EXPECT_EQ(entries.at("kept-ref").at("token").as_string(), "legacy-b");

  auto again = s.Load();
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(again->Profiles.at("a")->Token, "legacy-a");
  // Once migrated, a further Load has nothing to move and leaves the text byte for byte as it was.
  EXPECT_EQ(readAll(configPath), text);
}

// A token that its store lacks (or a keyring that cannot be reached) leaves that one profile
// without a token, with one warning line naming it; other profiles load, and saving a change to
// one profile leaves the others' references as they were.
TEST_F(StoreTest, MissingStoredTokenLeavesOnlyThatProfileWithoutToken) {
  std::string refA = tokenRef(configPath, "a"), refOld = tokenRef(configPath, "old");
  // Builds the whole expected line, including the newline, so concatenating two calls gives the
  // expected output of two failing profiles in order.
  auto warning = [](const std::string& profile, const std::string& cause) {
    return "warning: load token for profile \"" + profile + "\" from " + cause +
           "; sign in again with qor-cli --profile \"" + profile + "\" auth login\n";
  };
  auto notFound = [](const std::string& ref) {
    return "file store: credential ref \"" + ref + "\" was not found";
  };
  struct Case {
    std::string name;
    std::string tokenStore;
    std::optional<std::string> credentials;  // nothing: no credentials file
    std::string wantTokenA;
    std::string wantWarnings;  // a regular expression
  };
  std::string onlyA = R"({"entries":{")" + refA + R"(":{"token":"tok-a"}}})";
  // A missing credentials file and a null "entries" are treated alike: the reference is simply not
  // found, which is a warning. That differs from a file that cannot be parsed, which makes Load
  // fail.
  std::vector<Case> cases = {
      {"credentials file removed", "file", std::nullopt, "",
       warning("a", notFound(refA)) + warning("old", notFound(refOld))},
      {"entries null", "file", R"({"entries":null})", "",
       warning("a", notFound(refA)) + warning("old", notFound(refOld))},
      {"unrelated profile's entry missing", "file", onlyA, "tok-a",
       warning("old", notFound(refOld))},
#ifndef _WIN32  // the Credential Manager is always reachable
      {"keyring unreachable", "keyring", std::nullopt, "",
       warning("a", "keyring store: load token from OS keyring: no session bus") +
           warning("old", "keyring store: load token from OS keyring: no session bus")},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's credentials and its saved "new-a", which would otherwise satisfy
    // the lookups of this case.
    std::filesystem::remove_all(dir.file("cfg"));
    std::string config = R"({"current_profile":"a","profiles":{)"
                         R"("a":{"token_ref":")" +
                         refA + R"(","token_store":")" + c.tokenStore + R"("},)" +
                         R"("old":{"token_ref":")" + refOld + R"(","token_store":")" +
                         c.tokenStore + R"(","user_id":"u-old"}}})";
    writeAll(configPath, config);
    if (c.credentials) writeAll(credentialsPath, *c.credentials);
    Store s = store();
    std::ostringstream warnings;
    // Has to be set before Load, which is what writes the warnings.
    s.Warnings = &warnings;
    auto f = s.Load();
    ASSERT_TRUE(f.has_value()) << f.error().message();
    EXPECT_EQ(f->Profiles.at("a")->Token, c.wantTokenA);
    EXPECT_EQ(f->Profiles.at("old")->Token, "");
    std::string want = c.wantWarnings;
    if (c.tokenStore == "keyring") {  // the bus error's details vary
      std::string got = warnings.str();
      // Only the first warning is compared, up to "no session bus"; the second is covered by
      // counting the line ends.
      EXPECT_TRUE(got.starts_with(want.substr(0, want.find("no session bus")))) << got;
      EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 2);
    } else {
      EXPECT_EQ(warnings.str(), want);
    }
    // A token that could not be loaded must not be mistaken for a sign-out: the references stay in
    // the config.
    EXPECT_EQ(readAll(configPath), config);

    // Signing in to "a" stores its token; "old" keeps its reference for a later sign-in.
    f->Profiles.at("a")->Token = "new-a";
    auto saved = s.Save(*f);
    ASSERT_TRUE(saved.has_value()) << saved.error().message();
    boost::json::value cfg = parsed(configPath);
    // The failed lookup must not cost "old" its reference, store or user ID. The one addition is
    // "name", filled in from the key.
    EXPECT_EQ(
        cfg.at("profiles").at("old"),
        boost::json::parse(R"({"name":"old","token_ref":")" + refOld + R"(","token_store":")" +
                           c.tokenStore + R"(","user_id":"u-old"})"));
    // In the keyring case "new-a" fell back to the file, as no bus is reachable. Naming the file
    // backend here makes the reload read from there.
    Store again = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
    auto reloaded = again.Load();
    ASSERT_TRUE(reloaded.has_value()) << reloaded.error().message();
    EXPECT_EQ(reloaded->Profiles.at("a")->Token, "new-a");
  }
}

// Two runs that loaded the same configuration save different profiles: neither loses the
// other's work, and a profile a run did not change is not written back with its old token.
TEST_F(StoreTest, SaveKeepsWhatOthersSavedSinceLoad) {
  auto vars = std::map<std::string, std::string>{{"QOR_CLI_CREDENTIAL_BACKEND", "file"}};
  {
    File seed;
    seed.EnsureProfile("shared")->Token = "shared-1";
    ASSERT_TRUE(store(vars).Save(seed).has_value());
  }
  Store first = store(vars), second = store(vars);
  auto f1 = first.Load(), f2 = second.Load();
  ASSERT_TRUE(f1 && f2);
  f1->EnsureProfile("one")->Token = "tok-1";
  f1->Profiles.at("shared")->Token = "shared-2";
  ASSERT_TRUE(first.Save(*f1).has_value());
  // f2 still holds "shared-1" and has no profile "one". Saving it must merge its own changes into
  // the current file, since writing the File out whole would undo the first run's save.
  f2->EnsureProfile("two")->Token = "tok-2";
  f2->Profiles.at("two")->UserID = "u2";
  ASSERT_TRUE(second.Save(*f2).has_value());
  // The same store saving again only writes its own changes.
  f2->Profiles.at("two")->UserID = "u2b";
  ASSERT_TRUE(second.Save(*f2).has_value());

  auto merged = store(vars).Load();
  ASSERT_TRUE(merged.has_value()) << merged.error().message();
  EXPECT_EQ(merged->Profiles.at("one")->Token, "tok-1");
  EXPECT_EQ(merged->Profiles.at("two")->Token, "tok-2");
  EXPECT_EQ(merged->Profiles.at("two")->UserID, "u2b");
  EXPECT_EQ(merged->Profiles.at("shared")->Token, "shared-2");
  // One entry each for "shared", "one" and "two".
  EXPECT_EQ(parsed(credentialsPath).at("entries").as_object().size(), 3u);
}

// A sign-out in one process stays signed out when another process, which loaded the file before
// it, saves a change of another profile, also when the signed-out profile holds a number that
// only its text holds.
TEST_F(StoreTest, SignOutSurvivesAnotherSaveWithKeptNumbers) {
  auto vars = std::map<std::string, std::string>{{"QOR_CLI_CREDENTIAL_BACKEND", "file"}};
  // 1e400 is beyond the range of a double and the last number has more digits than a double can
  // keep, so neither survives a conversion. 8.0 does, but may be printed differently afterwards.
  for (const std::string lit : {"1", "8.0", "1e400", "4444444444444444444.4444444"}) {
    SCOPED_TRACE(lit);
    std::filesystem::remove_all(dir.file("cfg"));
    {
      File seed;
      seed.EnsureProfile("a")->SetToken("tok-a");
      seed.EnsureProfile("b")->SetToken("tok-b");
      ASSERT_TRUE(store(vars).Save(seed).has_value());
    }
    std::string text = readAll(configPath);
    const std::string marker = "\"name\": \"a\",";
    ASSERT_NE(text.find(marker), std::string::npos) << text;
    // Edited as text because a JSON value would lose the very spelling under test. The marker
    // relies on the writer's format of one space after the colon.
    text.replace(text.find(marker), marker.size(), marker + " \"x_kept\": " + lit + ",");
    writeAll(configPath, text);

    Store signingIn = store(vars), signingOut = store(vars);
    // Loaded before the sign-out, so this copy still holds "tok-a" and its reference when it is
    // saved below.
    auto stale = signingIn.Load();
    auto f = signingOut.Load();
    ASSERT_TRUE(stale && f);
    f->Profiles.at("a")->ClearAuth();
    ASSERT_TRUE(signingOut.Save(*f).has_value());
    stale->Profiles.at("b")->SetToken("tok-b2");
    // "a" is unchanged in this copy and must be left as the file now has it. If its kept number
    // failed to compare equal to itself, "a" would look changed and its old reference would come
    // back.
    ASSERT_TRUE(signingIn.Save(*stale).has_value());

    auto after = store(vars).Load();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->Profiles.at("a")->Token, "");
    EXPECT_EQ(after->Profiles.at("a")->TokenRef, "");
    EXPECT_EQ(after->Profiles.at("b")->Token, "tok-b2");
    EXPECT_EQ(readAll(credentialsPath).find("tok-a"), std::string::npos);
    // The newline straight after the number, without a comma, shows the full literal is kept and
    // that x_kept is now the last key: the token fields that followed it are gone.
    EXPECT_NE(readAll(configPath).find("\"x_kept\": " + lit + "\n"), std::string::npos)
        << readAll(configPath);
  }
}

// A configuration or credentials file that is a symbolic link (a dotfile manager's) stays a
// link: the file it points to gets the new content, replaced in its own directory.
TEST_F(StoreTest, SaveReplacesTheFileALinkPointsTo) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows, and Wine shows them as their "
                  "targets";
#endif
  namespace fs = std::filesystem;
  struct Case {
    std::string name;
    // Makes the link at linkPath to a file in dir "dots"; returns the file it ends at.
    std::function<std::string(const std::string& linkPath, const std::string& base)> link;
  };
  std::vector<Case> cases = {
      {"relative link",
       [&](const std::string& l, const std::string& base) {
         writeAll(dir.file("dots/" + base), "");
         // A relative target is resolved from the link's own directory, here cfg, not from the
         // working directory.
         fs::create_symlink("../dots/" + base, l);
         return dir.file("dots/" + base);
       }},
      {"absolute link to a link",
       [&](const std::string& l, const std::string& base) {
         writeAll(dir.file("dots/real/" + base), "");
         // Two links in a row, the first absolute and the second relative to dots. The save has to
         // follow both and replace the file in dots/real.
         fs::create_symlink("real/" + base, dir.file("dots/" + base));
         fs::create_symlink(dir.file("dots/" + base), l);
         return dir.file("dots/real/" + base);
       }},
      {"dangling link",
       [&](const std::string& l, const std::string& base) {
         // Only the directory is made, so the first save has to create the file at the far end of
         // the link.
         fs::create_directories(dir.file("dots"));
         fs::create_symlink("../dots/" + base, l);
         return dir.file("dots/" + base);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.file("cfg"));
    fs::remove_all(dir.file("dots"));
    fs::create_directories(dir.file("cfg"));
    const std::string configTarget = c.link(configPath, "config.json");
    const std::string credentialsTarget = c.link(credentialsPath, "credentials.json");

    Store s = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
    // The first round writes to an empty or missing target and the second replaces a file with
    // content, which also shows that the links were still followed after one save.
    for (const std::string token : {"tok-1", "tok-2"}) {
      auto f = s.Load();
      ASSERT_TRUE(f.has_value()) << f.error().message();
      f->ActiveProfile("").second->SetToken(token);
      f->ActiveProfile("").second->UserID = "u-" + token;
      ASSERT_TRUE(s.Save(*f).has_value());
      EXPECT_TRUE(fs::is_symlink(configPath));
      EXPECT_TRUE(fs::is_symlink(credentialsPath));
      EXPECT_NE(readAll(configTarget).find("u-" + token), std::string::npos);
      EXPECT_NE(readAll(credentialsTarget).find(token), std::string::npos);
      EXPECT_EQ(permissions(configTarget), 0600u);
    }
    EXPECT_EQ(s.Load()->Profiles.at("default")->Token, "tok-2");
    // No temporary file is left beside the links or the files.
    for (const auto& d : {dir.file("cfg"), dir.file("dots"), dir.file("dots/real")}) {
      // dots/real is made by only one of the cases.
      if (!fs::exists(d)) continue;
      for (const std::string& name : listDir(d))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << d << "/" << name;
    }
  }
}

TEST_F(StoreTest, SaveKeepsUnknownKeysInPlace) {
  writeAll(configPath, R"({"schema":3,"current_profile":"default","profiles":{"default":)"
                       R"({"name":"default","sso":{"cache":true},"user_id":"u"}}})");
  Store s = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
  auto f = s.Load();
  ASSERT_TRUE(f.has_value()) << f.error().message();
  // A newer version adds a key while this run works.
  writeAll(configPath, R"({"schema":3,"current_profile":"default","profiles":{"default":)"
                       R"({"name":"default","sso":{"cache":true},"user_id":"u","x":1}},"y":2})");
  // f was loaded before "x" and "y" appeared, so it knows neither. They survive only if Save
  // starts from the file as it is now.
  f->Profiles.at("default")->Token = "tok";
  ASSERT_TRUE(s.Save(*f).has_value());
  boost::json::value cfg = parsed(configPath);
  EXPECT_EQ(cfg.at("schema"), 3);
  EXPECT_EQ(cfg.at("y"), 2);
  // Checks the text, because key order matters here: "schema" was first in the input and must stay
  // there.
  EXPECT_TRUE(readAll(configPath).starts_with("{\n  \"schema\": 3,\n  \"current_profile\""))
      << readAll(configPath);
  const auto& p = cfg.at("profiles").at("default").as_object();
  std::vector<std::string> keys;
  for (const auto& kv : p)
    keys.emplace_back(kv.key());
  // The new token fields go before "user_id" rather than at the end, while the unknown "sso" and
  // "x" keep their places among their neighbours.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"name", "sso", "token_ref", "token_store", "user_id", "x"}));
  EXPECT_EQ(p.at("sso"), boost::json::parse(R"({"cache":true})"));
}

TEST(WriteFileAtomic, FailureLeavesTargetAndNoTemporaryFile) {
  TempDir dir;
  // The target is a directory: every step succeeds up to the rename, which fails.
  std::string target = dir.file("target");
  std::filesystem::create_directory(target);
  auto r = WriteFileAtomic(target, "data", 0600);
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().message().starts_with("rename temp to " + target + ": "))
      << r.error().message();
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"target"}));

  // Parent directories are not created here. The failure comes when making the temporary file,
  // which therefore belongs in the target's own directory.
  auto missing = WriteFileAtomic(dir.file("no/such/dir/f"), "data", 0600);
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().message().starts_with("create temp for " + dir.file("no/such/dir/f")))
      << missing.error().message();

  std::string file = dir.file("f.json");
  writeAll(file, "old");
  // The mode asked for must hold for the result even though a file with its own mode was already
  // there.
  ASSERT_TRUE(WriteFileAtomic(file, "new", 0640).has_value());
  EXPECT_EQ(readAll(file), "new");
  if (testing::kPermissionBits) {
    EXPECT_EQ(permissions(file), 0640u);
  }
  // No lock file appears either: those come with a Store save, not with the atomic write alone.
  EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"f.json", "target"}));
}

// A save that cannot write one of its files fails with one error and leaves every file as it
// was. (Tests run as root under CI, where permissions stop nothing: the unwritable places are
// paths below a regular file and directories where a file must go.)
TEST_F(StoreTest, SaveFailureKeepsThePreviousConfig) {
  Store first = store({{"QOR_CLI_CREDENTIAL_BACKEND", "file"}});
  File saved;
  saved.ActiveProfile("").second->UserID = "first";
  ASSERT_TRUE(first.Save(saved).has_value());
  writeAll(dir.file("blocker"), "a file where a directory should be");
  std::filesystem::create_directories(dir.file("dir-config/config.json"));
  std::filesystem::create_directories(dir.file("dir-credentials"));

  // Every file below the test directory with its content, and every directory; lock files,
  // which a save leaves in place by design, aside.
  auto tree = [&] {
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      std::string name = e.path().string().substr(dir.path().size());
      if (name.ends_with(".lock")) continue;
      // Directories end in "/" and files carry their content, so a created, deleted or altered
      // item changes the list.
      entries.push_back(e.is_directory() ? name + "/" : name + "=" + readAll(e.path().string()));
    }
    // Directory iteration has no defined order, so two listings can be compared only after
    // sorting.
    std::sort(entries.begin(), entries.end());
    return entries;
  };

  struct Case {
    std::string name;
    std::string configPath;
    std::string credentialFile;  // QOR_CLI_CREDENTIAL_FILE
    std::string wantError;       // a regular expression
  };
  // A path as a regular expression that matches only it.
  auto literal = [](const std::string& path) {
    // Puts a backslash before each special character; "$&" stands for the matched one. For
    // example, "config.json" becomes "config\.json", where the dot no longer matches just
    // anything.
    return std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  };
  // The first two cases fail at the config path and the last two at the credentials file. An empty
  // credential file means the default beside the config, so the second case also shows that no
  // token is stored in dir-config before the config has been read.
  std::vector<Case> cases = {
      {"config dir cannot be created", dir.file("blocker/cfg/config.json"), "",
       "create config dir: mkdir " + literal(dir.file("blocker")) + ": not a directory"},
      {"config file is a directory", dir.file("dir-config/config.json"), "",
       "read config: read " + literal(dir.file("dir-config/config.json")) + ": is a directory"},
#ifdef _WIN32  // a path through a file is a missing path there, so the folder is made first
      {"credentials file below a regular file", configPath, dir.file("blocker/creds.json"),
       "save token for profile \"default\": create credential dir: mkdir .*: not a directory"},
#else
      {"credentials file below a regular file", configPath, dir.file("blocker/creds.json"),
       "save token for profile \"default\": read credential file: .*: not a directory"},
#endif
      {"credentials file is a directory", configPath, dir.file("dir-credentials"),
       "save token for profile \"default\": read credential file: .*: is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = tree();
    Store s(c.configPath, sys::Environment({{"QOR_CLI_CREDENTIAL_BACKEND", "file"},
                                            {"QOR_CLI_CREDENTIAL_FILE", c.credentialFile}}));
    // Profiles are held through pointers, so a deep copy is needed to keep these changes out of
    // saved and let each case start from "first".
    File f = saved.DeepCopy();
    f.Profiles.at("default")->UserID = "second";
    f.Profiles.at("default")->Token = "tok";
    auto r = s.Save(f);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(std::regex_match(r.error().message(), std::regex(c.wantError)))
        << r.error().message();
    // In the last two cases the config itself is writable, yet "second" must not reach it: a token
    // that cannot be stored stops the save before the config is replaced.
    EXPECT_EQ(tree(), before);
  }
}

}  // namespace
}  // namespace qor::config
