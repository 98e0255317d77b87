/*
 * Gives YAML text to ParseFile and checks either the decoded fields or the exact error message,
 * from ordinary documents to ones built to exhaust the parser. ParseFile returns the File or an
 * error, and each test checks which before it reads fields. Surrounding blanks are removed by
 * normalize, a separate step that changes the parsed File in place. Most error texts hold line
 * numbers counted from the start of the literal, so adding a line to a test document changes what
 * is expected.
 */
#include "spec/parse.h"

#include <gtest/gtest.h>

#include "spec/normalize.h"

namespace qor::spec {
namespace {

TEST(ParseFile, DecodesAllKeysAndIgnoresUnknownOnes) {
  // The unknown keys hold a list and a mapping, at the top level and inside a field, and neither
  // kind makes the parse fail.
  auto f = ParseFile(R"(
service: task
resource: task-query
base_path: /x
unknown: [1, 2]
methods:
  search:
    base_path: ""
    description: ignored
    http_method: POST
    path: /search
    summary: Search
    safety: read
    input:
      query:
        page:
          flag: page
          type: int
          required: true
          description: page number
          default: 1
          extra: {a: b}
      body:
        k: ~
      raw_body:
        flag: payload
        file_flag: payload-file
        required: false
        description: body
        format: json
        example: '{"a":1}'
    output:
      envelope: paas
      format: data
  empty:
)");
  ASSERT_TRUE(f.has_value()) << f.error().message();
  EXPECT_EQ(f->Service, "task");
  EXPECT_EQ(f->BasePath, "/x");
  ASSERT_EQ(f->Methods.size(), 2u);
  const MethodSpec& m = f->Methods.at("search");
  EXPECT_EQ(m.HTTPMethod, "POST");
  EXPECT_EQ(m.Summary, "Search");
  const FieldSpec& page = m.Input.Query.at("page");
  EXPECT_EQ(page.Flag, "page");
  EXPECT_EQ(page.Type, "int");
  EXPECT_TRUE(page.Required);
  // The default is an integer in the YAML but is kept as text.
  EXPECT_EQ(page.Default, "1");
  // A field with a null value still exists, so a body can name a field without describing it.
  EXPECT_EQ(m.Input.Body.count("k"), 1u);
  EXPECT_EQ(m.Input.RawBody.FileFlag, "payload-file");
  EXPECT_EQ(m.Input.RawBody.Example, R"({"a":1})");
  EXPECT_EQ(m.Output.Format, "data");
  // A method with nothing after its colon is kept too, with its fields left empty.
  EXPECT_EQ(f->Methods.at("empty").HTTPMethod, "");
}

TEST(ParseFile, EmptyAndNullDocuments) {
  // All four texts hold no content: no document at all, an explicit null, only a comment, and a
  // document marker with nothing after it. Each gives an empty File, not an error.
  for (const char* text : {"", "~\n", "# only a comment\n", "---\n"}) {
    SCOPED_TRACE(text);
    auto f = ParseFile(text);
    ASSERT_TRUE(f.has_value()) << f.error().message();
    EXPECT_TRUE(f->Service.empty());
    EXPECT_TRUE(f->Methods.empty());
  }
}

TEST(ParseFile, RefusesWrongKindsAndBrokenYAML) {
  // An empty quoted string is still text and not null, so it cannot stand for a mapping. Quoting
  // 'true' makes it text as well, which a boolean key refuses. A duplicate key names both lines,
  // and the unclosed list names the place where parsing stopped as well as the line where the list
  // began.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"service: [a]\n", "line 1: key \"service\" expects text, found a list"},
      {"service: {a: b}\n", "line 1: key \"service\" expects text, found a mapping"},
      {"methods: [a]\n", "line 1: key \"methods\" expects a mapping, found a list"},
      {"methods:\n  m: text\n", "line 2: method \"m\" expects a mapping, found text"},
      {"methods:\n  m:\n    input: ''\n", "line 3: key \"input\" expects a mapping, found text"},
      {"methods:\n  m:\n    input:\n      query:\n        id: string\n",
       "line 5: field \"id\" expects a mapping, found text"},
      {"methods:\n  m:\n    input:\n      raw_body:\n        required: maybe\n",
       "line 5: key \"required\" expects a boolean, found \"maybe\""},
      {"methods:\n  m:\n    input:\n      raw_body:\n        required: 'true'\n",
       "line 5: key \"required\" expects a boolean, found \"true\""},
      {"- a\n- b\n", "line 1: the document must be a mapping, found a list"},
      {"just text\n", "line 1: the document must be a mapping, found text"},
      {"service: a\nservice: b\n", "line 2: mapping key \"service\" already defined at line 1"},
      {"? [a]\n: b\n", "line 1: mapping keys must be text, found a list"},
      {"a: *nothing\n", "line 1: unknown anchor \"nothing\""},
      {"a: [1, 2\n",
       "line 2, column 1: while parsing a flow sequence (line 1): did not find "
       "expected ',' or ']'"},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    auto f = ParseFile(text);
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().message(), want);
  }
}

TEST(ParseFile, BooleanWords) {
  // The quoted 'y' is accepted although the quoted 'true' is refused in
  // RefusesWrongKindsAndBrokenYAML, so quoting alone does not decide it. Null and a missing value
  // both read as false.
  std::vector<std::pair<std::string, bool>> cases = {
      {"true", true},   {"True", true}, {"yes", true},  {"ON", true}, {"'y'", true},
      {"false", false}, {"NO", false},  {"off", false}, {"~", false}, {"", false},
  };
  for (const auto& [word, want] : cases) {
    SCOPED_TRACE(word);
    // The word ends the document without a newline. With an empty word the key has no value at
    // all, which is the last case.
    auto f = ParseFile("methods:\n  m:\n    input:\n      raw_body:\n        required: " + word);
    ASSERT_TRUE(f.has_value()) << f.error().message();
    EXPECT_EQ(f->Methods.at("m").Input.RawBody.Required, want);
  }
}

TEST(ParseFile, ScalarsOfAnyKindAreText) {
  // Numbers and booleans keep their spelling when read as text, so 1.50 does not lose its zero.
  // The method key 1 becomes the name "1", and null becomes empty text.
  auto f = ParseFile(
      "service: 12\nresource: true\nbase_path: !!str 1.50\nmethods:\n  1:\n    path: ~\n");
  ASSERT_TRUE(f.has_value()) << f.error().message();
  EXPECT_EQ(f->Service, "12");
  EXPECT_EQ(f->Resource, "true");
  EXPECT_EQ(f->BasePath, "1.50");
  EXPECT_EQ(f->Methods.at("1").Path, "");
}

TEST(ParseFile, AnchorsAliasesAndMerges) {
  // The anchor sits under "common", a key the format does not know, and must still be usable by
  // the aliases further down.
  auto f = ParseFile(R"(
service: s
resource: r
common: &common
  type: string
  description: shared
methods:
  a: &a
    http_method: GET
    input:
      query:
        id: *common
        page:
          <<: *common
          type: int
  b: *a
  c:
    <<: [*a, {path: /c}]
    http_method: POST
)");
  ASSERT_TRUE(f.has_value()) << f.error().message();
  EXPECT_EQ(f->Methods.at("b").Input.Query.at("id").Description, "shared");
  // The field's own type wins over the "string" merged from common, while the description, which
  // it does not set, comes from the merge.
  EXPECT_EQ(f->Methods.at("a").Input.Query.at("page").Type, "int");
  EXPECT_EQ(f->Methods.at("a").Input.Query.at("page").Description, "shared");
  // The method's own POST wins over the GET merged from a. The path comes from the second mapping
  // in the merge list, as a has none, and both query fields, id and page, come from a.
  EXPECT_EQ(f->Methods.at("c").HTTPMethod, "POST");
  EXPECT_EQ(f->Methods.at("c").Path, "/c");
  EXPECT_EQ(f->Methods.at("c").Input.Query.size(), 2u);
}

TEST(ParseFile, HostileInputNeverCrashes) {
  // Aliases multiplying along the format's own nesting: 2000 methods of 2000 fields each.
  std::string laughs = "q: &q {";
  // The text stays near 42 kB, but following each alias would give 2000 x 2000 = 4,000,000 fields.
  // It must be refused for the work it causes, not for its length.
  for (int i = 0; i < 2000; ++i)
    laughs += fmt::format("{}f{}: {{}}", i ? ", " : "", i);
  laughs += "}\nm: &m {input: {query: *q}}\nmethods: {";
  for (int i = 0; i < 2000; ++i)
    laughs += fmt::format("{}m{}: *m", i ? ", " : "", i);
  laughs += "}\n";
  // The query is an alias of the methods mapping that contains it, so following it without a stop
  // would never end.
  std::string queries = "methods: &m\n  x:\n    input:\n      query: *m\n";

  struct Case {
    std::string name;
    std::string text;
    std::string wantError;  // empty: must succeed
  };
  // The bad byte is at offset 9 because "service: " takes offsets 0 to 8. The binary text is built
  // with an explicit length, since it begins with a zero byte and would otherwise be cut to
  // nothing.
  std::vector<Case> cases = {
      {"deep flow nesting",
       fmt::format("a: {}{}", std::string(100000, '['), std::string(100000, ']')),
       "line 1: document nested too deeply"},
      {"deep block nesting in an unknown key",
       [] {
         std::string s = "x:\n";
         for (int i = 1; i < 300; ++i)
           s += fmt::format("{}y:\n", std::string(i * 2, ' '));
         return s;
       }(),
       "line 257: document nested too deeply"},
      {"self-referencing mapping", "methods: &m\n  x: *m\n", ""},
      {"self-referencing merge", "a: &a\n  <<: *a\nmethods:\n  m: *a\n",
       "line 1: merge keys nested too deeply"},
      {"alias cycle through queries", queries, ""},
      {"billion laughs", laughs, "document contains excessive aliasing"},
      {"invalid UTF-8", "service: \xff\xfe\n", "invalid leading UTF-8 octet at byte offset 9"},
      {"binary", std::string("\0\1\2\3", 4), ""},
      {"tags", "service: !custom x\nresource: !!int y\nmethods: !!map {}\n", ""},
      {"second document ignored", "service: a\n---\n[not: {valid\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = ParseFile(c.text);
    if (c.wantError.empty()) continue;  // either outcome, as long as nothing crashes
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().message(), c.wantError);
  }
}

TEST(ParseFile, NormalizeTrimsEverythingAndKeepsCase) {
  auto f = ParseFile(R"(
service: " task "
resource: "task-query "
base_path: " /x/ "
methods:
  " detail ":
    http_method: " get "
    path: " /d "
    summary: " s "
    safety: " read "
    input:
      query:
        " id ": {flag: " id ", type: " Int ", description: " d ", default: " 1 "}
      raw_body: {flag: " p ", file_flag: " f ", description: " x ", format: " JSON ", example: " {} "}
    output: {envelope: " Paas ", format: " data "}
)");
  ASSERT_TRUE(f.has_value()) << f.error().message();
  // Until this call the names and values still have their blanks, so the lookups below by trimmed
  // name depend on it.
  normalize(*f);
  EXPECT_EQ(f->Service, "task");
  EXPECT_EQ(f->Resource, "task-query");
  EXPECT_EQ(f->BasePath, "/x/");
  // Map keys are trimmed as well as values: " detail " must be found as "detail", and the query
  // field " id " as "id".
  ASSERT_EQ(f->Methods.count("detail"), 1u);
  const MethodSpec& m = f->Methods.at("detail");
  // Only the blanks go. Lower-case "get" is not raised to "GET", and "Int", "JSON" and "Paas" keep
  // their capitals.
  EXPECT_EQ(m.HTTPMethod, "get");
  EXPECT_EQ(m.Path, "/d");
  EXPECT_EQ(m.Safety, "read");
  const FieldSpec& id = m.Input.Query.at("id");
  EXPECT_EQ(id.Flag, "id");
  EXPECT_EQ(id.Type, "Int");
  EXPECT_EQ(id.Default, "1");
  EXPECT_EQ(m.Input.RawBody.Format, "JSON");
  EXPECT_EQ(m.Input.RawBody.Example, "{}");
  EXPECT_EQ(m.Output.Envelope, "Paas");
}

TEST(RawBodySpec, Enabled) {
  // Setting any one of flag, file flag, required, description or format turns the raw body on. An
  // example alone does not, and neither does a flag made only of blanks.
  struct Case {
    RawBodySpec raw;
    bool want;
  };
  // Flag, FileFlag, Required, Description, Format, Example.
  std::vector<Case> cases = {
      {{"", "", false, "", "", ""}, false},   {{"", "", false, "", "", "{}"}, false},
      {{"  ", "", false, "", "", ""}, false}, {{"payload", "", false, "", "", ""}, true},
      {{"", "f", false, "", "", ""}, true},   {{"", "", true, "", "", ""}, true},
      {{"", "", false, "d", "", ""}, true},   {{"", "", false, "", "json", ""}, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The cases have no names, so a failure shows the position, counted from 0 along each row: 3
    // is the case with the flag "payload".
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].raw.Enabled(), cases[i].want);
  }
}

}  // namespace
}  // namespace qor::spec
