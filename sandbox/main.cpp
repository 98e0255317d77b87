// qor-sandbox: runs the stand-in service until SIGINT or SIGTERM.
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "sandbox/options.h"
#include "sandbox/server.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = qor::sandbox::ParseOptions(args);
  if (!options) {
    if (options.error().message() == "help") {
      std::cout << qor::sandbox::Usage();
      return 0;
    }
    std::cerr << "Error: " << options.error().message() << "\n" << qor::sandbox::Usage();
    return 2;
  }
  // Signals are taken by sigwait below; every thread started from here inherits the mask.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  qor::sandbox::Server server(std::move(*options));
  if (auto started = server.Start(); !started) {
    std::cerr << "Error: " << started.error().message() << "\n";
    return 1;
  }
  std::cout << server.url() << std::endl;
  int sig = 0;
  sigwait(&stop, &sig);
  server.Stop();
  return 0;
}
