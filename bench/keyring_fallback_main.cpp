// bench-keyring-fallback: how long a save waits when the Secret Service does not answer.
//
//   bench-keyring-fallback [PROFILES]
//
// A Unix socket that accepts connections and never answers stands for the session bus. A
// configuration of PROFILES signed-in profiles (default 3) is saved through the keyring store,
// which gives up on the silent bus after kKeyringTimeout and hands every token to the
// credentials file. The whole save should wait about one kKeyringTimeout, not one per profile.
// Prints the time and its ratio to kKeyringTimeout; exits 1 when the save fails or waits more
// than one and a half timeouts.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/keyring_store.h"
#include "config/store.h"

int main(int argc, char** argv) {
  int profiles = argc > 1 ? std::atoi(argv[1]) : 3;
  if (profiles < 1) profiles = 1;

  std::string dir = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string socketPath = dir + "/silent-bus";
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  socketPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, 8) != 0) {
    std::perror("silent bus");
    return 1;
  }
  // The keyring talks only to the bus that the process itself names.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);
  ::unsetenv("QOR_CLI_CREDENTIAL_BACKEND");
  ::unsetenv("QOR_CLI_CREDENTIAL_FILE");

  qor::config::Store store(dir + "/config.json", qor::sys::Environment::FromProcess());
  qor::config::File file;
  for (int i = 0; i < profiles; ++i) {
    file.EnsureProfile("p" + std::to_string(i))->Token = "token-" + std::to_string(i);
  }
  auto start = std::chrono::steady_clock::now();
  auto saved = store.Save(file);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start)
                .count();

  int status = 0;
  if (!saved) {
    std::printf("save failed: %s\n", saved.error().message().c_str());
    status = 1;
  } else {
    double ratio = static_cast<double>(ms) / qor::config::kKeyringTimeout.count();
    std::printf(
        "save of %d profiles with a silent Secret Service: %lld ms (%.2f x the %lld ms "
        "keyring limit; one wait expected)\n",
        profiles, static_cast<long long>(ms), ratio,
        static_cast<long long>(qor::config::kKeyringTimeout.count()));
    status = ratio > 1.5 ? 1 : 0;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::fflush(stdout);
  // The abandoned keyring worker still waits on the silent bus: end without tearing down.
  std::_Exit(status);
}
