// One request with the program's HTTP client, as a run that calls the service makes it: load
// libcurl, send, read and decode the answer, write it to standard output.
// Usage: bench-request <base-url> <path>
#include <iostream>

#include "client/http_client.h"
#include "text/json.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench-request <base-url> <path>\n";
    return 2;
  }
  qor::client::HTTPClient http = qor::client::NewHTTPClient(argv[1], "bench-token");
  boost::json::value answer;
  auto sent = http.RequestJSON(qor::client::Background(), "GET", argv[2], {}, {}, nullptr, &answer);
  if (!sent) {
    std::cerr << sent.error().message() << "\n";
    return 1;
  }
  auto text = qor::text::EncodeCompact(answer);
  if (!text) {
    std::cerr << text.error().message() << "\n";
    return 1;
  }
  std::cout << *text << "\n";
  return 0;
}
