// bench-loopback: a loopback stand-in for the task search endpoint, for comparing qor-cli with
// curl on the same request.
//
//   bench-loopback PORTFILE [ANSWER [FIELDS]]
//                                      listens on 127.0.0.1 (free port), writes the port to
//                                      PORTFILE and answers every POST (the task search
//                                      /api/elasticsearch/outside/es/task/search and the other
//                                      modules' searches among them) until killed: with the
//                                      contents of the file ANSWER when given (read once, served
//                                      from memory), otherwise with a common-envelope page of 10
//                                      tasks; with FIELDS, GET
//                                      /api/paas/outside/pc/formField/getFormFieldInfo answers
//                                      that file's contents; GET /__connections answers the
//                                      number of connections it accepted, GET /__requests the
//                                      number of requests (neither of these two counted)
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string smallAnswer() {
  std::string content = "[";
  for (int i = 0; i < 10; ++i) {
    if (i > 0) content += ",";
    content += R"({"id":"9007199254740)" + std::to_string(900 + i) + R"(","taskNo":"T2026081400)" +
               std::to_string(i) +
               R"(","state":"processing","createTime":1786000000000,"customerName":"客户)" +
               std::to_string(i) + R"("})";
  }
  content += "]";
  return R"({"success":true,"code":0,"message":"ok","result":{"totalElements":10,"content":)" +
         content + "}}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: bench-loopback PORTFILE [ANSWER [FIELDS]]\n");
    return 2;
  }
  auto readAll = [](const char* path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    if (!f) {
      std::fprintf(stderr, "bench-loopback: cannot read %s\n", path);
      return false;
    }
    out = std::move(s).str();
    return true;
  };
  std::string answer, fields;
  if (argc >= 3) {
    if (!readAll(argv[2], answer)) return 1;
  } else {
    answer = smallAnswer();
  }
  if (argc == 4 && !readAll(argv[3], fields)) return 1;

  httplib::Server server;
  server.set_keep_alive_max_count(1000);  // like a real service, not a handful per connection
  std::mutex mu;
  std::set<std::pair<std::string, int>> peers;  // one per accepted connection
  std::size_t requests = 0;
  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response&) {
    if (req.path.starts_with("/__")) return httplib::Server::HandlerResponse::Unhandled;
    std::lock_guard lock(mu);
    peers.emplace(req.remote_addr, req.remote_port);
    ++requests;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get("/__connections", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mu);
    res.set_content(std::to_string(peers.size()) + "\n", "text/plain");
  });
  server.Get("/__requests", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mu);
    res.set_content(std::to_string(requests) + "\n", "text/plain");
  });
  // Every POST gets the answer: the task search, and the other modules' searches.
  server.Post(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(answer, "application/json");
  });
  if (!fields.empty()) {
    server.Get("/api/paas/outside/pc/formField/getFormFieldInfo",
               [&](const httplib::Request&, httplib::Response& res) {
                 res.set_content(fields, "application/json");
               });
  }
  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fprintf(stderr, "bench-loopback: cannot bind\n");
    return 1;
  }
  std::ofstream(argv[1]) << port << "\n";
  server.listen_after_bind();
  return 0;
}
