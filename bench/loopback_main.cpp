// bench-loopback: a loopback stand-in for the task search endpoint, for comparing qor-cli with
// curl on the same request.
//
//   bench-loopback PORTFILE   listens on 127.0.0.1 (free port), writes the port to PORTFILE,
//                             answers POST /api/elasticsearch/outside/es/task/search with a
//                             common-envelope page of 10 tasks, and serves until killed
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench-loopback PORTFILE\n");
    return 2;
  }
  std::string content = "[";
  for (int i = 0; i < 10; ++i) {
    if (i > 0) content += ",";
    content += R"({"id":"9007199254740)" + std::to_string(900 + i) + R"(","taskNo":"T2026081400)" +
               std::to_string(i) +
               R"(","state":"processing","createTime":1786000000000,"customerName":"客户)" +
               std::to_string(i) + R"("})";
  }
  content += "]";
  const std::string answer =
      R"({"success":true,"code":0,"message":"ok","result":{"totalElements":10,"content":)" +
      content + "}}";

  httplib::Server server;
  server.Post("/api/elasticsearch/outside/es/task/search",
              [&](const httplib::Request&, httplib::Response& res) {
                res.set_content(answer, "application/json");
              });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fprintf(stderr, "bench-loopback: cannot bind\n");
    return 1;
  }
  std::ofstream(argv[1]) << port << "\n";
  server.listen_after_bind();
  return 0;
}
