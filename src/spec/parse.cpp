/*
 * Turns YAML text into spec records in two passes. readDocument drives libyaml's event parser and
 * builds a flat node list linked by index; Decoder then walks that graph from the root, with a
 * method for each kind of record, and copies the scalar texts into a File. mappingPairs is the
 * shared way into mappings: it resolves merges, checks keys and charges a budget that keeps
 * repeated aliases from multiplying the work. The first error stops the run and is returned in
 * place of the File.
 */
#include "spec/parse.h"

#include <yaml.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qor::spec {
namespace {

// Nesting deeper than this is refused while reading: libyaml's scanner slows down with the
// square of the depth, and no spec file comes near it.
constexpr std::size_t kMaxDepth = 256;

// Merge keys nested deeper than this are refused (a merge may also refer to itself).
constexpr int kMaxMergeDepth = 16;

// One node of a document. Aliases are references to the anchored node, so the nodes form a
// graph that may hold cycles; the decoder walks it only along the spec format's fixed depth.
struct Node {
  enum Kind : std::uint8_t { Scalar, Sequence, Mapping };
  Kind kind = Scalar;
  bool plain = false;      // a plain (unquoted, non-block) scalar
  // For a node reached through an alias this is the line of the anchored node, so errors point at
  // the definition and not at the place of use.
  int line = 0;            // 1-based
  std::string value;       // scalar text
  std::vector<int> items;  // sequence items; mapping keys and values alternating
};

// Nodes refer to each other by index because the vector may move its elements as it grows, which
// would leave pointers dangling during reading. The Decoder takes pointers once the list is
// complete.
struct Document {
  std::vector<Node> nodes;
  int root = -1;  // -1: empty document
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
    msg += fmt::format("{} (line {}): ", p.context, p.context_mark.line + 1);
  }
  msg += problem;
  return msg;
}

// Reads the first document of text into a node graph.
Result<Document> readDocument(std::string_view text) {
  struct Parser {
    yaml_parser_t p;
    Parser() { ok = yaml_parser_initialize(&p) != 0; }
    ~Parser() {
      if (ok) yaml_parser_delete(&p);
    }
    bool ok;
  } parser;
  if (!parser.ok) return Fail("out of memory while reading YAML");
  // libyaml keeps a pointer to the text and does not copy it, so text must stay valid until the
  // loop ends.
  yaml_parser_set_input_string(&parser.p, reinterpret_cast<const unsigned char*>(text.data()),
                               text.size());
  Document doc;
  std::vector<int> open;  // sequences and mappings being read
  std::unordered_map<std::string, int> anchors;
  for (;;) {
    yaml_event_t ev;
    if (yaml_parser_parse(&parser.p, &ev) == 0) return Fail(parserError(parser.p));
    // Frees the event at the end of each pass, also on continue and return. The anchor pointer
    // taken below points into the event and must not be kept beyond the pass.
    struct Guard {
      yaml_event_t* e;
      ~Guard() { yaml_event_delete(e); }
    } guard{&ev};
    int line = static_cast<int>(ev.start_mark.line) + 1;
    int index = -1;
    const yaml_char_t* anchor = nullptr;
    switch (ev.type) {
      case YAML_STREAM_END_EVENT:
      // Reading stops at the end of the first document, so later ones are not even checked for
      // syntax. A stream without a document leaves root at -1.
      case YAML_DOCUMENT_END_EVENT:
        return doc;
      case YAML_SCALAR_EVENT: {
        Node n;
        n.kind = Node::Scalar;
        n.plain = ev.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        n.line = line;
        n.value.assign(reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length);
        anchor = ev.data.scalar.anchor;
        index = static_cast<int>(doc.nodes.size());
        doc.nodes.push_back(std::move(n));
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        // With 256 collections open the 257th is refused; scalars do not count towards the depth.
        if (open.size() >= kMaxDepth) {
          return Failf("line {}: document nested too deeply", line);
        }
        Node n;
        n.kind = ev.type == YAML_SEQUENCE_START_EVENT ? Node::Sequence : Node::Mapping;
        n.line = line;
        anchor = ev.type == YAML_SEQUENCE_START_EVENT ? ev.data.sequence_start.anchor
                                                      : ev.data.mapping_start.anchor;
        index = static_cast<int>(doc.nodes.size());
        doc.nodes.push_back(std::move(n));
        break;
      }
      // An alias adds no node; it links the index its anchor has at this point. A later anchor of
      // the same name affects the aliases that follow and leaves earlier links alone.
      case YAML_ALIAS_EVENT: {
        std::string name(reinterpret_cast<const char*>(ev.data.alias.anchor));
        auto it = anchors.find(name);
        if (it == anchors.end()) return Failf("line {}: unknown anchor \"{}\"", line, name);
        index = it->second;
        break;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        open.pop_back();
        continue;
      default:  // stream and document start
        continue;
    }
    // Anchors are recorded when a collection starts, not when it ends, so an alias inside it can
    // refer to the collection itself and close a cycle.
    if (anchor != nullptr) anchors[reinterpret_cast<const char*>(anchor)] = index;
    if (open.empty()) {
      doc.root = index;
    } else {
      doc.nodes[static_cast<std::size_t>(open.back())].items.push_back(index);
    }
    // A collection is opened after it has been linked to its parent; opened earlier, it would
    // become its own child. For "a: [x]" the nodes are 0 mapping, 1 "a", 2 list, 3 "x", with items
    // {1, 2} for node 0 and {3} for node 2.
    if (ev.type == YAML_SEQUENCE_START_EVENT || ev.type == YAML_MAPPING_START_EVENT) {
      open.push_back(index);
    }
  }
}

using Pair = std::pair<const Node*, const Node*>;  // key, value

int lineOf(const Node* n) {
  return n->line;
}

// Quoting decides: "" and "null" in quotes are text, while an unquoted null, ~ or missing value is
// null.
bool isNull(const Node* n) {
  if (n->kind != Node::Scalar || !n->plain) return false;
  const std::string& v = n->value;
  return v.empty() || v == "~" || v == "null" || v == "Null" || v == "NULL";
}

std::string_view textOf(const Node* n) {
  return n->value;
}

const char* kindName(const Node* n) {
  switch (n->kind) {
    case Node::Sequence:
      return "a list";
    case Node::Mapping:
      return "a mapping";
    default:
      return "text";
  }
}

class Decoder {
 public:
  // The budget grows with the document: 500 nodes allow 10000 + 4000 = 14000 visited pairs.
  // Without aliases a pair is visited at most once, so running out means that aliases expand the
  // same mappings again and again.
  explicit Decoder(const Document& doc) : doc_(doc), budget_(10000 + 8 * doc.nodes.size()) {}

  Result<File> decodeRoot() {
    File file;
    // An empty document and a lone null both give a File with empty members, not an error.
    if (doc_.root < 0) return file;
    const Node* root = node(doc_.root);
    if (isNull(root)) return file;
    if (root->kind != Node::Mapping) {
      return Failf("line {}: the document must be a mapping, found {}", lineOf(root),
                   kindName(root));
    }
    auto pairs = mappingPairs(root);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, v] : *pairs) {
      std::string_view key = textOf(k);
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
  const Node* node(int index) const { return &doc_.nodes[static_cast<std::size_t>(index)]; }

  Result<void> spend() {
    if (budget_ == 0) return Fail("document contains excessive aliasing");
    --budget_;
    return {};
  }

  // The key/value pairs of a mapping node, with "<<" merges resolved (own keys win over merged
  // ones, earlier merged mappings over later ones). Keys must be text and unique.
  Result<std::vector<Pair>> mappingPairs(const Node* m, int depth = 0) {
    std::vector<Pair> own;
    std::vector<const Node*> merges;
    for (std::size_t i = 0; i + 1 < m->items.size(); i += 2) {
      if (auto r = spend(); !r) return std::unexpected(r.error());
      const Node* k = node(m->items[i]);
      const Node* v = node(m->items[i + 1]);
      if (k->kind != Node::Scalar) {
        return Failf("line {}: mapping keys must be text, found {}", lineOf(k), kindName(k));
      }
      // Only the unquoted form merges; a quoted "<<" is an ordinary key. Merge keys stay out of
      // own, so several of them in one mapping do not count as duplicates.
      if (k->plain && k->value == "<<") {
        merges.push_back(v);
        continue;
      }
      own.emplace_back(k, v);
    }
    // Checked before merging, so that a key may override one from a merged mapping without being
    // reported as a duplicate.
    if (auto r = checkUnique(own); !r) return std::unexpected(r.error());
    if (merges.empty()) return own;
    // Stops a mapping that merges itself: each round goes one level deeper until depth 16 is
    // reached. A mapping without merges has returned above and is accepted at that depth.
    if (depth >= kMaxMergeDepth) {
      return Failf("line {}: merge keys nested too deeply", lineOf(m));
    }
    // Starts with the own pairs and appends keys not seen yet, so the first holder of a key wins.
    // With own {a: 1} and the list [{a: 2, b: 3}, {b: 4, c: 5}] the result is a: 1, b: 3, c: 5.
    std::vector<Pair> merged = own;
    auto mergeOne = [&](const Node* src) -> Result<void> {
      if (src->kind != Node::Mapping) {
        return Failf("line {}: a merge key needs a mapping or a list of mappings, found {}",
                     lineOf(src), kindName(src));
      }
      auto pairs = mappingPairs(src, depth + 1);
      if (!pairs) return std::unexpected(pairs.error());
      for (auto& pv : *pairs) {
        std::string_view key = textOf(pv.first);
        bool present = std::any_of(merged.begin(), merged.end(),
                                   [key](const Pair& q) { return textOf(q.first) == key; });
        if (!present) merged.push_back(pv);
      }
      return {};
    };
    for (const Node* src : merges) {
      if (src->kind == Node::Sequence) {
        for (int item : src->items) {
          if (auto r = mergeOne(node(item)); !r) return std::unexpected(r.error());
        }
      } else if (auto r = mergeOne(src); !r) {
        return std::unexpected(r.error());
      }
    }
    return merged;
  }

  // Sorts pointers to the pairs so that equal keys become neighbours, which leaves the caller's
  // order alone. Keys compare as text, so 1 and "1" are the same key.
  static Result<void> checkUnique(const std::vector<Pair>& pairs) {
    std::vector<const Pair*> sorted;
    sorted.reserve(pairs.size());
    for (const auto& p : pairs)
      sorted.push_back(&p);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Pair* a, const Pair* b) {
      return textOf(a->first) < textOf(b->first);
    });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      if (textOf(sorted[i]->first) == textOf(sorted[i - 1]->first)) {
        const Pair* first = sorted[i - 1];
        const Pair* second = sorted[i];
        // A key given through an alias has the line of its anchor, so sorted order need not follow
        // line order. The swap makes the message name the greater line as the duplicate.
        if (lineOf(second->first) < lineOf(first->first)) std::swap(first, second);
        return Failf("line {}: mapping key \"{}\" already defined at line {}",
                     lineOf(second->first), textOf(second->first), lineOf(first->first));
      }
    }
    return {};
  }

  // Text of a scalar; null gives "". Lists and mappings are refused.
  static Result<void> text(const Node* v, std::string_view key, std::string& out) {
    if (v->kind != Node::Scalar) {
      return Failf("line {}: key \"{}\" expects text, found {}", lineOf(v), key, kindName(v));
    }
    if (isNull(v)) {
      out.clear();
    } else {
      // Scalars are taken as written, without typing: a default of 010 stays "010".
      out.assign(textOf(v));
    }
    return {};
  }

  // Decides by exact spelling, so "yEs" is refused. The words true and false count when unquoted,
  // whereas yes, no, on, off and the one-letter forms count quoted as well: a quoted "yes" is
  // true, a quoted "true" is an error.
  static Result<void> boolean(const Node* v, std::string_view key, bool& out) {
    if (v->kind == Node::Scalar) {
      if (isNull(v)) {
        out = false;
        return {};
      }
      std::string_view s = textOf(v);
      static constexpr std::array<std::string_view, 8> yes = {"y",   "Y",  "yes", "Yes",
                                                              "YES", "on", "On",  "ON"};
      static constexpr std::array<std::string_view, 8> no = {"n",  "N",   "no",  "No",
                                                             "NO", "off", "Off", "OFF"};
      bool plain = v->plain;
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
  Result<std::vector<Pair>> mappingValue(const Node* v, std::string_view what,
                                         std::string_view name) {
    // Must come before the kind test, since a null is a scalar and would otherwise be reported as
    // the wrong kind.
    if (isNull(v)) return std::vector<Pair>{};
    if (v->kind != Node::Mapping) {
      return Failf("line {}: {} \"{}\" expects a mapping, found {}", lineOf(v), what, name,
                   kindName(v));
    }
    return mappingPairs(v);
  }

  Result<void> methods(const Node* v, std::map<std::string, MethodSpec>& out) {
    auto pairs = mappingValue(v, "key", "methods");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, mv] : *pairs) {
      MethodSpec m;
      if (auto r = method(mv, textOf(k), m); !r) return r;
      // A null key becomes the empty name. The keys ~ and null differ as text and pass the
      // uniqueness check, so if both occur the later pair replaces the earlier one. A method with
      // a null value is stored too, with its members empty.
      out[isNull(k) ? std::string() : std::string(textOf(k))] = std::move(m);
    }
    return {};
  }

  Result<void> method(const Node* v, std::string_view name, MethodSpec& m) {
    auto pairs = mappingValue(v, "method", name);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = textOf(k);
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

  Result<void> input(const Node* v, InputSpec& in) {
    auto pairs = mappingValue(v, "key", "input");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = textOf(k);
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

  Result<void> fields(const Node* v, std::string_view section,
                      std::map<std::string, FieldSpec>& out) {
    auto pairs = mappingValue(v, "key", section);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      FieldSpec f;
      if (auto r = field(fv, textOf(k), f); !r) return r;
      out[isNull(k) ? std::string() : std::string(textOf(k))] = std::move(f);
    }
    return {};
  }

  // A null value, as in a bare "id:", has no pairs and leaves f at its defaults, so listing the
  // key is enough to declare a field.
  Result<void> field(const Node* v, std::string_view name, FieldSpec& f) {
    auto pairs = mappingValue(v, "field", name);
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = textOf(k);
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

  Result<void> rawBody(const Node* v, RawBodySpec& raw) {
    auto pairs = mappingValue(v, "key", "raw_body");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = textOf(k);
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

  Result<void> output(const Node* v, OutputSpec& out) {
    auto pairs = mappingValue(v, "key", "output");
    if (!pairs) return std::unexpected(pairs.error());
    for (auto& [k, fv] : *pairs) {
      std::string_view key = textOf(k);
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

  // Held by reference: the document must outlive the decoder and the pairs, whose pointers lead
  // into its nodes.
  const Document& doc_;
  std::size_t budget_;
};

}  // namespace

// The document stays alive until decodeRoot has returned, and the File owns copies of its strings,
// so nothing in the result refers to text or to the nodes.
Result<File> ParseFile(std::string_view text) {
  auto doc = readDocument(text);
  if (!doc) return std::unexpected(doc.error());
  return Decoder(*doc).decodeRoot();
}

}  // namespace qor::spec
