#include "spec/parse.h"

#include <yaml.h>

#include <algorithm>
#include <array>
#include <vector>

namespace qor::spec {
namespace {

using Pair = std::pair<yaml_node_t*, yaml_node_t*>;  // key, value

// Merge keys nested deeper than this are refused (a merge may also refer to itself).
constexpr int kMaxMergeDepth = 16;

std::string_view scalarText(const yaml_node_t* n) {
  return {reinterpret_cast<const char*>(n->data.scalar.value), n->data.scalar.length};
}

int lineOf(const yaml_node_t* n) {
  return static_cast<int>(n->start_mark.line) + 1;
}

bool isNull(const yaml_node_t* n) {
  if (n->type != YAML_SCALAR_NODE || n->data.scalar.style != YAML_PLAIN_SCALAR_STYLE) return false;
  std::string_view v = scalarText(n);
  return v.empty() || v == "~" || v == "null" || v == "Null" || v == "NULL";
}

const char* kindName(const yaml_node_t* n) {
  switch (n->type) {
    case YAML_SEQUENCE_NODE:
      return "a list";
    case YAML_MAPPING_NODE:
      return "a mapping";
    default:
      return "text";
  }
}

class Decoder {
 public:
  explicit Decoder(yaml_document_t* doc) : doc_(doc) {
    auto nodes = static_cast<std::size_t>(doc->nodes.top - doc->nodes.start);
    budget_ = 10000 + 8 * nodes;
  }

  Result<File> decodeRoot() {
    File file;
    yaml_node_t* root = yaml_document_get_root_node(doc_);
    if (root == nullptr || isNull(root)) return file;
    if (root->type != YAML_MAPPING_NODE) {
      return Failf("line {}: the document must be a mapping, found {}", lineOf(root),
                   kindName(root));
    }
    auto pairs = mappingPairs(root);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, v] : *pairs) {
      std::string_view key = scalarText(k);
      Result<void> r;
      if (key == "service") {
        r = text(v, key, file.Service);
      } else if (key == "resource") {
        r = text(v, key, file.Resource);
      } else if (key == "base_path") {
        r = text(v, key, file.BasePath);
      } else if (key == "methods") {
        r = methods(v, file.Methods);
      }
      if (!r) return std::unexpected(r.error());
    }
    return file;
  }

 private:
  yaml_node_t* node(int index) { return yaml_document_get_node(doc_, index); }

  Result<void> spend() {
    if (budget_ == 0) return Fail("document contains excessive aliasing");
    --budget_;
    return {};
  }

  // The key/value pairs of a mapping node, with "<<" merges resolved (own keys win over merged
  // ones, earlier merged mappings over later ones). Keys must be text and unique.
  Result<std::vector<Pair>> mappingPairs(yaml_node_t* m, int depth = 0) {
    std::vector<Pair> own;
    std::vector<yaml_node_t*> merges;
    for (yaml_node_pair_t* p = m->data.mapping.pairs.start; p < m->data.mapping.pairs.top; ++p) {
      if (auto r = spend(); !r) return std::unexpected(r.error());
      yaml_node_t* k = node(p->key);
      yaml_node_t* v = node(p->value);
      if (k == nullptr || v == nullptr) return Fail("malformed document");
      if (k->type != YAML_SCALAR_NODE) {
        return Failf("line {}: mapping keys must be text, found {}", lineOf(k), kindName(k));
      }
      if (k->data.scalar.style == YAML_PLAIN_SCALAR_STYLE && scalarText(k) == "<<") {
        merges.push_back(v);
        continue;
      }
      own.emplace_back(k, v);
    }
    if (auto r = checkUnique(own); !r) return std::unexpected(r.error());
    if (merges.empty()) return own;
    if (depth >= kMaxMergeDepth) {
      return Failf("line {}: merge keys nested too deeply", lineOf(m));
    }
    std::vector<Pair> merged = own;
    auto mergeOne = [&](yaml_node_t* src) -> Result<void> {
      if (src->type != YAML_MAPPING_NODE) {
        return Failf("line {}: a merge key needs a mapping or a list of mappings, found {}",
                     lineOf(src), kindName(src));
      }
      auto pairs = mappingPairs(src, depth + 1);
      if (!pairs) return std::unexpected(pairs.error());
      for (auto& pv : *pairs) {
        std::string_view key = scalarText(pv.first);
        bool present = std::any_of(merged.begin(), merged.end(),
                                   [key](const Pair& q) { return scalarText(q.first) == key; });
        if (!present) merged.push_back(pv);
      }
      return {};
    };
    for (yaml_node_t* src : merges) {
      if (src->type == YAML_SEQUENCE_NODE) {
        for (yaml_node_item_t* it = src->data.sequence.items.start;
             it < src->data.sequence.items.top; ++it) {
          yaml_node_t* item = node(*it);
          if (item == nullptr) return Fail("malformed document");
          if (auto r = mergeOne(item); !r) return std::unexpected(r.error());
        }
      } else if (auto r = mergeOne(src); !r) {
        return std::unexpected(r.error());
      }
    }
    return merged;
  }

  static Result<void> checkUnique(const std::vector<Pair>& pairs) {
    std::vector<const Pair*> sorted;
    sorted.reserve(pairs.size());
    for (const auto& p : pairs)
      sorted.push_back(&p);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Pair* a, const Pair* b) {
      return scalarText(a->first) < scalarText(b->first);
    });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      if (scalarText(sorted[i]->first) == scalarText(sorted[i - 1]->first)) {
        const Pair* first = sorted[i - 1];
        const Pair* second = sorted[i];
        if (lineOf(second->first) < lineOf(first->first)) std::swap(first, second);
        return Failf("line {}: mapping key \"{}\" already defined at line {}",
                     lineOf(second->first), scalarText(second->first), lineOf(first->first));
      }
    }
    return {};
  }

  // Text of a scalar; null gives "". Lists and mappings are refused.
  static Result<void> text(yaml_node_t* v, std::string_view key, std::string& out) {
    if (v->type != YAML_SCALAR_NODE) {
      return Failf("line {}: key \"{}\" expects text, found {}", lineOf(v), key, kindName(v));
    }
    if (isNull(v)) {
      out.clear();
    } else {
      out.assign(scalarText(v));
    }
    return {};
  }

  static Result<void> boolean(yaml_node_t* v, std::string_view key, bool& out) {
    if (v->type == YAML_SCALAR_NODE) {
      if (isNull(v)) {
        out = false;
        return {};
      }
      std::string_view s = scalarText(v);
      static constexpr std::array<std::string_view, 8> yes = {"y",   "Y",  "yes", "Yes",
                                                              "YES", "on", "On",  "ON"};
      static constexpr std::array<std::string_view, 8> no = {"n",  "N",   "no",  "No",
                                                             "NO", "off", "Off", "OFF"};
      bool plain = v->data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
      if ((plain && (s == "true" || s == "True" || s == "TRUE")) ||
          std::find(yes.begin(), yes.end(), s) != yes.end()) {
        out = true;
        return {};
      }
      if ((plain && (s == "false" || s == "False" || s == "FALSE")) ||
          std::find(no.begin(), no.end(), s) != no.end()) {
        out = false;
        return {};
      }
      return Failf("line {}: key \"{}\" expects a boolean, found \"{}\"", lineOf(v), key, s);
    }
    return Failf("line {}: key \"{}\" expects a boolean, found {}", lineOf(v), key, kindName(v));
  }

  // The pairs of a mapping value; null gives none.
  Result<std::vector<Pair>> mappingValue(yaml_node_t* v, std::string_view what,
                                         std::string_view name) {
    if (isNull(v)) return std::vector<Pair>{};
    if (v->type != YAML_MAPPING_NODE) {
      return Failf("line {}: {} \"{}\" expects a mapping, found {}", lineOf(v), what, name,
                   kindName(v));
    }
    return mappingPairs(v);
  }

  Result<void> methods(yaml_node_t* v, std::map<std::string, MethodSpec>& out) {
    auto pairs = mappingValue(v, "key", "methods");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, mv] : *pairs) {
      MethodSpec m;
      if (auto r = method(mv, scalarText(k), m); !r) return r;
      out[isNull(k) ? std::string() : std::string(scalarText(k))] = std::move(m);
    }
    return {};
  }

  Result<void> method(yaml_node_t* v, std::string_view name, MethodSpec& m) {
    auto pairs = mappingValue(v, "method", name);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = scalarText(k);
      Result<void> r;
      if (key == "http_method") {
        r = text(fv, key, m.HTTPMethod);
      } else if (key == "path") {
        r = text(fv, key, m.Path);
      } else if (key == "summary") {
        r = text(fv, key, m.Summary);
      } else if (key == "safety") {
        r = text(fv, key, m.Safety);
      } else if (key == "input") {
        r = input(fv, m.Input);
      } else if (key == "output") {
        r = output(fv, m.Output);
      }
      if (!r) return r;
    }
    return {};
  }

  Result<void> input(yaml_node_t* v, InputSpec& in) {
    auto pairs = mappingValue(v, "key", "input");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = scalarText(k);
      Result<void> r;
      if (key == "query") {
        r = fields(fv, key, in.Query);
      } else if (key == "body") {
        r = fields(fv, key, in.Body);
      } else if (key == "raw_body") {
        r = rawBody(fv, in.RawBody);
      }
      if (!r) return r;
    }
    return {};
  }

  Result<void> fields(yaml_node_t* v, std::string_view section,
                      std::map<std::string, FieldSpec>& out) {
    auto pairs = mappingValue(v, "key", section);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      FieldSpec f;
      if (auto r = field(fv, scalarText(k), f); !r) return r;
      out[isNull(k) ? std::string() : std::string(scalarText(k))] = std::move(f);
    }
    return {};
  }

  Result<void> field(yaml_node_t* v, std::string_view name, FieldSpec& f) {
    auto pairs = mappingValue(v, "field", name);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = scalarText(k);
      Result<void> r;
      if (key == "flag") {
        r = text(fv, key, f.Flag);
      } else if (key == "type") {
        r = text(fv, key, f.Type);
      } else if (key == "required") {
        r = boolean(fv, key, f.Required);
      } else if (key == "description") {
        r = text(fv, key, f.Description);
      } else if (key == "default") {
        r = text(fv, key, f.Default);
      }
      if (!r) return r;
    }
    return {};
  }

  Result<void> rawBody(yaml_node_t* v, RawBodySpec& raw) {
    auto pairs = mappingValue(v, "key", "raw_body");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = scalarText(k);
      Result<void> r;
      if (key == "flag") {
        r = text(fv, key, raw.Flag);
      } else if (key == "file_flag") {
        r = text(fv, key, raw.FileFlag);
      } else if (key == "required") {
        r = boolean(fv, key, raw.Required);
      } else if (key == "description") {
        r = text(fv, key, raw.Description);
      } else if (key == "format") {
        r = text(fv, key, raw.Format);
      } else if (key == "example") {
        r = text(fv, key, raw.Example);
      }
      if (!r) return r;
    }
    return {};
  }

  Result<void> output(yaml_node_t* v, OutputSpec& out) {
    auto pairs = mappingValue(v, "key", "output");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = scalarText(k);
      Result<void> r;
      if (key == "envelope") {
        r = text(fv, key, out.Envelope);
      } else if (key == "format") {
        r = text(fv, key, out.Format);
      }
      if (!r) return r;
    }
    return {};
  }

  yaml_document_t* doc_;
  std::size_t budget_;
};

std::string parserError(const yaml_parser_t& p) {
  const char* problem = p.problem != nullptr ? p.problem : "invalid YAML";
  if (p.error == YAML_MEMORY_ERROR) return "out of memory while reading YAML";
  if (p.error == YAML_READER_ERROR) {
    return fmt::format("{} at byte offset {}", problem, p.problem_offset);
  }
  std::string msg =
      fmt::format("line {}, column {}: ", p.problem_mark.line + 1, p.problem_mark.column + 1);
  if (p.context != nullptr) {
    msg += p.context;
    msg += " (line ";
    msg += std::to_string(p.context_mark.line + 1);
    msg += "): ";
  }
  msg += problem;
  return msg;
}

}  // namespace

Result<File> ParseFile(std::string_view text) {
  yaml_parser_t parser;
  if (yaml_parser_initialize(&parser) == 0) return Fail("out of memory while reading YAML");
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                               text.size());
  yaml_document_t doc;
  if (yaml_parser_load(&parser, &doc) == 0) {
    std::string msg = parserError(parser);
    yaml_parser_delete(&parser);
    return Fail(std::move(msg));
  }
  yaml_parser_delete(&parser);
  Result<File> file = Decoder(&doc).decodeRoot();
  yaml_document_delete(&doc);
  return file;
}

}  // namespace qor::spec
