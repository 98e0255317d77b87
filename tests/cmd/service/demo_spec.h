// A spec directory for the service command tests: one resource of service "task" whose methods
// cover the field types, the raw bodies, the safety levels and the flag-binding failures.
#pragma once

#include <string>

namespace qor::cmd::service {

// The text is YAML, so its indentation is part of the data. base_path ends in a slash while some
// paths begin with one; "list" and "/raw" still become /api/demo/list and /api/demo/raw. In
// `clash` two fields claim the flag dup, and in `clash-common` dryRun turns into dry-run, which
// every generated method already has. The odd spellings "post", "JSON" and " my-flag " are inputs
// too: a dry run prints the method as written, and the flag is used without its spaces. Changing a
// method here changes what the generated-command tests expect.
inline const std::string kDemoSpec = R"(service: task
resource: demo
base_path: /api/demo/
methods:
  list:
    http_method: GET
    path: list
    summary: List demos
    safety: read
    input:
      query:
        pageNum: {type: int, default: "1", description: page number}
        keyword: {type: string}
        tags: {type: strings}
        active: {type: bool}
        CustomerID: {type: string}
        renamed: {flag: " my-flag ", type: string}
    output: {envelope: paas}
  create:
    http_method: POST
    path: /create/{taskId}
    summary: Create a demo
    safety: write
    input:
      body:
        name: {type: string, required: true}
        count: {type: int, default: "3"}
        extra: {type: json}
        labels: {type: strings}
        ok: {type: bool}
        code: {type: string, required: true, default: X1}
  remove:
    http_method: POST
    path: /remove
    summary: Remove demos
    safety: destructive
    input:
      raw_body: {flag: data, file_flag: file, required: true, format: json}
  raw:
    http_method: post
    path: /raw
    safety: read
    input:
      raw_body: {format: JSON, description: the demo body}
    output: {envelope: none, format: raw}
  local:
    http_method: LOCAL
    path: local
    safety: read
  bad-default:
    http_method: GET
    path: /x
    summary: Bad default
    input: {query: {n: {type: int, default: abc}}}
  bad-bool-default:
    http_method: GET
    path: /x
    input: {query: {on: {type: bool, default: maybe}}}
  clash:
    http_method: GET
    path: /x
    input: {query: {a: {flag: dup}, b: {flag: dup}}}
  clash-common:
    http_method: GET
    path: /x
    input: {query: {dryRun: {type: bool}}}
)";

}  // namespace qor::cmd::service
