/*
 * Runs the paas commands against a local stub server and checks what each run sends and prints. A
 * test hands its table of cases to one server object, which for every case resets the stock
 * answers, adds the case's own, runs the tool and compares exit status, output and requests. The
 * request log is shared by the cases of a test, so a case looks only at entries added after its
 * start. One test is about search, the other about the remaining commands and their guards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/scoped_tz.h"
#include "support/signed_in.h"

namespace qor::cmd::paas {
namespace {

const std::string kBase = "/api/paas";
const std::string kSearch = kBase + "/outside/es/formContent/searchList";
const std::string kFields = kBase + "/outside/pc/formField/getFormFieldInfo";
const std::string kGet = kBase + "/outside/pc/formContent/getOneByBizId";

std::string envelope(const std::string& data) {
  // The data is pasted in unquoted, so it must already be JSON text: {"ok":true} becomes the
  // result object, while a bare word such as abc would make the whole body invalid.
  return R"({"success":true,"code":0,"message":"ok","result":)" + data + "}";
}

// The cases fill these members by position, so a new one belongs at the end with a default. A
// failing case stops after wantErr; a passing one must write an empty wantErr to reach the format.
struct Case {
  std::string name;
  std::vector<std::string> args;  // after "-o <format>"
  // Compared whole, with order and repeats: --all over two pages is the field path, then the
  // search path twice. Empty means that the run must send nothing.
  std::vector<std::string> wantPaths;
  // Holds the last request to a path when there were several, so the --all case states the body of
  // page 2. Paths left out here are not checked.
  std::map<std::string, std::string> wantBodies;   // by path
  std::map<std::string, std::string> wantQueries;  // by path
  std::string wantOut;
  // Only a prefix, because the parser's own detail may follow, as after "payload must be valid
  // json: ".
  std::string wantErr;  // a prefix of the error; empty: the run succeeds
  std::string format = "json";
  // The body is sent as written, with HTTP status 200, so a case wraps its data in the envelope
  // itself or writes a refused one with success false.
  std::map<std::string, std::string> answers;  // "METHOD path" -> HTTP body, replacing defaults
};

class PaasServer {
 public:
  PaasServer() : home_(server_.BaseURL()) {}

  void Run(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // Registered again for each case, since an earlier one may have replaced them: the template
      // fields case puts a bare ok on kFields, and the later table case needs the field list back.
      server_.Reply("POST", kSearch, 200, envelope(kSearchAnswer));
      server_.Reply("GET", kFields, 200, envelope(kFieldsAnswer));
      server_.Reply("GET", kGet, 200, envelope(kRecord));
      for (const auto& [route, body] : c.answers) {
        auto space = route.find(' ');
        server_.Reply(route.substr(0, space), route.substr(space + 1), 200, body);
      }
      // The journal grows over the whole test. With 5 entries already in it, this case's requests
      // are those from index 5 on.
      std::size_t before = server_.Journal().size();
      std::vector<std::string> args{"-o", c.format};
      args.insert(args.end(), c.args.begin(), c.args.end());
      auto r = qor::testing::RunCLI(args, home_.Env());
      auto journal = server_.Journal();
      if (c.wantErr.empty()) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.wantOut);
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(r.err.rfind("Error: " + c.wantErr, 0), 0u) << r.err;
        // The first newline must also be the last character, so the error is exactly one line: in
        // "Error: x\n" the newline is at index 8 and the size is 9.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      }
      std::vector<std::string> paths;
      std::map<std::string, std::string> bodies, queries;
      for (std::size_t i = before; i < journal.size(); ++i) {
        paths.push_back(journal[i].path);
        bodies[journal[i].path] = journal[i].body;
        queries[journal[i].path] = journal[i].query;
      }
      // Also checked for failing cases, where an empty list proves that the error came before
      // anything was sent.
      EXPECT_EQ(paths, c.wantPaths);
      for (const auto& [path, body] : c.wantBodies)
        EXPECT_EQ(bodies[path], body) << path;
      for (const auto& [path, query] : c.wantQueries)
        EXPECT_EQ(queries[path], query) << path;
    }
  }

  // The time is in milliseconds since the epoch: 1709647629000 is 2024-03-05 14:07:09 in UTC. The
  // area is a list whose first item already holds a slash; joined with "/" it reads 浙江/杭州/西湖. The
  // view reports this page size of 10, whatever the request asked for.
  static inline const std::string kSearchAnswer =
      R"({"list":[{"bizId":"C1","serialNumber":"FC1","templateBizName":"巡检","flowStatus":1,)"
      R"("currentNode":"审批","createUser":{"displayName":"王"},"createTime":1709647629000,)"
      R"("paasFormValueList":[{"fieldName":"field_qty","value":"1234.5"},)"
      R"({"fieldName":"field_area","value":["浙江/杭州","西湖"]}]}],"total":1,"pages":1,)"
      R"("pageNum":1,"pageSize":10})";
  // The setting is itself JSON kept in a string, hence the escaped quotes. Its thousand separator
  // turns 1234.5 into 1,234.5 in the view.
  static inline const std::string kFieldsAnswer =
      R"({"paasFormFieldVOList":[{"fieldName":"field_qty","displayName":"数量","formType":"number",)"
      R"("orderId":1,"setting":"{\"showThousandSeparator\":true}"},)"
      R"({"fieldName":"field_area","displayName":"区域","formType":"cascader","orderId":2}]})";
  // Names its template, T1, which is how form get in a table can ask for the fields though it was
  // given only a content id.
  static inline const std::string kRecord =
      R"({"bizId":"C1","templateBizId":"T1","paasFormValueList":[{"fieldName":"field_qty","value":7}]})";

 private:
  // Must stay above home_: members are built in the order of declaration, and home_ needs the
  // address of a server that already exists.
  test::TestServer server_;
  qor::testing::SignedInHome home_;
};

// Covers how a body is made from flags, when a given body is rewritten, and how rows are
// formatted.
TEST(PaasFormSearch, BodiesAndViews) {
  // createTime is printed in the local zone, so the expected text holds only if that zone is
  // fixed.
  qor::testing::ScopedTZ tz("UTC");
  PaasServer server;
  // A body built from flags has sorted keys and sends its unused lists as empty arrays. The
  // template id " T1 " is trimmed here, though not in the field query. The search conditions "a,b"
  // and "b, c" are split, trimmed and stripped of repeats into a, b, c. An explicit page size of 0
  // becomes 100, while status 0 is kept as a value.
  const std::string quick =
      R"({"appId":"A","authOrConditions":[],"conditions":[],"connectorConditions":[],)"
      R"("customStatusList":[],"customStatusSearchList":[],"keyword":"k","needButtonFlag":true,)"
      R"("notCustomStatusList":[],"pageNum":1,"pageSize":100,"queryStringFieldName":[],)"
      R"("restoreFormValueFromEs":true,"searchCondition":["a","b","c"],"statusList":[0],)"
      R"("systemConditions":[],"tableIndexListFlag":true,"templateBizId":"T1"})";
  // Two cases share this, as both get the same answer and name the same fields. Columns follow the
  // order of --fields; the keys within a row are sorted.
  const std::string row =
      R"({"page":{"page":1,"pageSize":10,"totalElements":1,"totalPages":1},"columns":[)"
      R"({"field":"bizId","label":"内容ID","formType":"text","source":"system"},)"
      R"({"field":"field_qty","label":"数量","formType":"number","source":"form"},)"
      R"({"field":"field_area","label":"区域","formType":"cascader","source":"form"},)"
      R"({"field":"createTime","label":"创建时间","formType":"datetime","source":"system"}],)"
      R"("rows":[{"bizId":"C1","createTime":"2024-03-05 14:07:09","field_area":"浙江/杭州/西湖",)"
      R"("field_qty":"1,234.5"}]})";
  // Nothing here needs correcting, so it must arrive byte for byte: the keys stay unsorted and
  // pageSize stays the string "5".
  const std::string wellFormed =
      R"({"templateBizId":"T1","pageNum":2,"pageSize":"5","conditions":[{"property":"x","operator":"eq"}]})";
  // A body that needs correcting is rebuilt: page number 0 becomes 1, " NOTEQ " becomes not_eq,
  // the unknown Foo is left alone, fieldName is copied into the absent property, and the paging
  // and view flags are merged in. A refused field call does not fail the search; the column then
  // takes its field name as label, and 1234.5 stays unformatted. With --all, an answer saying
  // pages 2 leads to two calls, and the merge keeps repeats: C1 appears twice and the page reports
  // 2 of 2.
  std::vector<Case> cases = {
      {"no body and no template fails before any request",
       {"paas", "form", "search"},
       {},
       {},
       {},
       "",
       "template-biz-id is required when --data/--file is not provided"},
      {"quick flags, an explicit page size 0 and status 0",
       {"paas", "form", "search", "--template-biz-id", " T1 ", "--app-id", "A", "--keyword", "k",
        "--search-condition", "a,b", "--search-condition", "b, c", "--page-size", "0", "--status",
        "0", "--fields", "bizId,field_qty,field_area,createTime"},
       {kSearch, kFields},
       {{kSearch, quick}},
       {{kFields, "templateBizId=+T1+"}},  // the flag as given, blanks and all
       row + "\n",
       "",
       "raw"},
      {"a well-formed body goes as given; its template loads the fields",
       {"paas", "form", "search", "--data", wellFormed, "--fields",
        "bizId,field_qty,field_area,createTime"},
       {kSearch, kFields},
       {{kSearch, wellFormed}},
       {{kFields, "templateBizId=T1"}},
       row + "\n",
       "",
       "raw"},
      {"conditions normalised",
       {"paas", "form", "search", "--data",
        R"({"templateBizId":"T1","pageNum":0,"conditions":[{"fieldName":"x","operator":" NOTEQ "},)"
        R"({"property":"y","operator":"Foo"}]})",
        "--page-size", "7", "--create-view", "2", "--fields", "bizId"},
       {kSearch, kFields},
       {{kSearch, R"({"conditions":[{"fieldName":"x","operator":"not_eq","property":"x"},)"
                  R"({"operator":"Foo","property":"y"}],"createView":2,"pageNum":1,"pageSize":7,)"
                  R"("templateBizId":"T1"})"}},
       {},
       R"({"page":{"page":1,"pageSize":10,"totalElements":1,"totalPages":1},"columns":[)"
       R"({"field":"bizId","label":"内容ID","formType":"text","source":"system"}],)"
       R"("rows":[{"bizId":"C1"}]})"
       "\n",
       "",
       "raw"},
      {"a condition without a property",
       {"paas", "form", "search", "--data",
        R"({"templateBizId":"T1","systemConditions":[{"operator":"eq"}]})"},
       {},
       {},
       {},
       "",
       "systemConditions[0].property is required; use property, not fieldName, in PaaS advanced "
       "search conditions"},
      {"conditions that are no list",
       {"paas", "form", "search", "--data", R"({"conditions":{}})"},
       {},
       {},
       {},
       "",
       "conditions must be an array"},
      {"a body that is no JSON",
       {"paas", "form", "search", "--data", "{x"},
       {},
       {},
       {},
       "",
       "payload must be valid json: "},
      {"a failing field call leaves the fields out",
       {"paas", "form", "search", "--template-biz-id", "T1", "--fields", "field_qty"},
       {kSearch, kFields},
       {},
       {},
       R"({"page":{"page":1,"pageSize":10,"totalElements":1,"totalPages":1},"columns":[)"
       R"({"field":"field_qty","label":"field_qty","formType":"text"}],)"
       R"("rows":[{"field_qty":"1234.5"}]})"
       "\n",
       "",
       "raw",
       {{"GET " + kFields, R"({"success":false,"code":500,"message":"down"})"}}},
      {"all pages: fields once, pages until the total, merged",
       {"paas", "form", "search", "--template-biz-id", "T1", "--all", "--fields", "bizId",
        "--include-raw"},
       {kFields, kSearch, kSearch},
       {{kSearch,
         R"({"authOrConditions":[],"conditions":[],"connectorConditions":[],"customStatusList":[],)"
         R"("customStatusSearchList":[],"needButtonFlag":true,"notCustomStatusList":[],"pageNum":2,)"
         R"("pageSize":10,"queryStringFieldName":[],"restoreFormValueFromEs":true,"statusList":[],)"
         R"("systemConditions":[],"tableIndexListFlag":true,"templateBizId":"T1"})"}},
       {},
       R"({"page":{"page":1,"pageSize":2,"totalElements":2,"totalPages":1},"columns":[)"
       R"({"field":"bizId","label":"内容ID","formType":"text","source":"system"}],)"
       R"("rows":[{"bizId":"C1"},{"bizId":"C1"}]})"
       "\n",
       "",
       "raw",
       {{"POST " + kSearch, envelope(R"({"list":[{"bizId":"C1"}],"pages":2})")}}},
  };
  server.Run(cases);
}

// Checks which path and query a command builds and when its guards fire. For template delete the
// missing id is reported before the missing confirmation.
TEST(PaasTree, LeavesRequestsAndGuards) {
  PaasServer server;
  const std::string tpl = kBase + "/outside/pc/formField";
  // For buttons a content id wins over a template id, so X and Y give contentBizId=X alone. For
  // --outlink, 0 is a value and is sent; without the flag the parameter is left out.
  const std::string flow = kBase + "/outside/pc/processor";
  const std::string outer = kBase + "/outside/pc/form/admin/outer";
  // The runs print {"ok":true} alone, which shows that the envelope is taken off before output.
  const std::string ok = envelope(R"({"ok":true})");
  // Reads need no confirmation, writes need --confirm-write, and destructive commands need --yes,
  // for which --confirm-write is no substitute. Replacing the field list asks for
  // --replace-all-fields on top of --yes. A dry run passes these guards because it sends nothing;
  // it prints the request instead, with null for an absent query or body. It does not excuse
  // missing flags: flow start with only --app-id still fails.
  std::vector<Case> cases = {
      {"template delete needs --yes",
       {"paas", "template", "delete", "--template-biz-id", "X", "--confirm-write"},
       {},
       {},
       {},
       "",
       "destructive paas commands require --yes or --dry-run"},
      {"template delete's own check first",
       {"paas", "template", "delete"},
       {},
       {},
       {},
       "",
       "template-biz-id is required"},
      {"template delete confirmed",
       {"paas", "template", "delete", "--template-biz-id", "X", "--yes"},
       {tpl + "/logicDeleteTemplate"},
       {},
       {{tpl + "/logicDeleteTemplate", "templateBizId=X"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + tpl + "/logicDeleteTemplate", ok}}},
      {"save-fields confirmed without its guard",
       {"paas", "template", "save-fields", "--data", "{}", "--yes"},
       {},
       {},
       {},
       "",
       "template save-fields replaces the whole field list; pass --replace-all-fields to confirm "
       "or use template add-fields for incremental additions"},
      {"save-fields dry run needs no guard and sends nothing",
       {"paas", "template", "save-fields", "--data", R"({"a":1})", "--dry-run"},
       {},
       {},
       {},
       R"({"dry_run":true,"service":"paas","resource":"template","method":"save-fields",)"
       R"("http_method":"POST","path":"/outside/pc/formField/creatFormFieldList","query":null,)"
       R"("body":{"a":1}})"
       "\n",
       "",
       "raw"},
      {"a write pass-through without confirmation",
       {"paas", "flow", "deploy", "--data", "{}"},
       {},
       {},
       {},
       "",
       "write paas commands require --confirm-write or --dry-run"},
      {"a JSON method refuses a body that is no JSON",
       {"paas", "flow", "deploy", "--data", "{x", "--confirm-write"},
       {},
       {},
       {},
       "",
       "payload must be valid json: "},
      {"a read pass-through needs no confirmation",
       {"paas", "form", "batch-get", "--data", R"(["a"])", "--query", "x=1"},
       {kBase + "/outside/pc/formContent/getFormContentByBizIds"},
       {{kBase + "/outside/pc/formContent/getFormContentByBizIds", R"(["a"])"}},
       {{kBase + "/outside/pc/formContent/getFormContentByBizIds", "x=1"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"POST " + kBase + "/outside/pc/formContent/getFormContentByBizIds", ok}}},
      {"a pass-through without a body",
       {"paas", "form", "batch-get"},
       {},
       {},
       {},
       "",
       "missing request body, pass --data or --file"},
      {"form delete dry run",
       {"paas", "form", "delete", "--id", "a,b", "--id", " c ", "--dry-run"},
       {},
       {},
       {},
       R"({"dry_run":true,"service":"paas","resource":"form","method":"delete",)"
       R"("http_method":"POST","path":"/outside/pc/formContent/deleteBatch","query":null,)"
       R"("body":["a","b","c"]})"
       "\n",
       "",
       "raw"},
      {"form delete without ids",
       {"paas", "form", "delete", "--id", " , ", "--yes"},
       {},
       {},
       {},
       "",
       "at least one --id is required"},
      {"flow start dry run",
       {"paas", "flow", "start", "--app-id", "A", "--form-content-id", "C", "--form-template-id",
        "T", "--dry-run"},
       {},
       {},
       {},
       R"({"dry_run":true,"service":"paas","resource":"flow","method":"start",)"
       R"("http_method":"GET","path":"/outside/pc/processor/start","query":{"appId":["A"],)"
       R"("formContentId":["C"],"formTemplateId":["T"]},"body":null})"
       "\n",
       "",
       "raw"},
      {"flow start needs all three",
       {"paas", "flow", "start", "--app-id", "A", "--dry-run"},
       {},
       {},
       {},
       "",
       "app-id, form-content-id and form-template-id are required"},
      {"log-pure-form sends outlink 0 when given",
       {"paas", "flow", "log-pure-form", "--content-biz-id", "X", "--outlink", "0"},
       {flow + "/flow/log/pureForm"},
       {},
       {{flow + "/flow/log/pureForm", "contentBizId=X&outlink=0"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + flow + "/flow/log/pureForm", ok}}},
      {"log-pure-form without outlink",
       {"paas", "flow", "log-pure-form", "--content-biz-id", "X"},
       {flow + "/flow/log/pureForm"},
       {},
       {{flow + "/flow/log/pureForm", "contentBizId=X"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + flow + "/flow/log/pureForm", ok}}},
      {"buttons by content leave the template out",
       {"paas", "flow", "buttons", "--content-biz-id", "X", "--form-template-id", "Y"},
       {flow + "/flow/button/new"},
       {},
       {{flow + "/flow/button/new", "contentBizId=X"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + flow + "/flow/button/new", ok}}},
      {"log by instance",
       {"paas", "flow", "log", "--processor-instance-id", "P"},
       {flow + "/flow/log"},
       {},
       {{flow + "/flow/log", "processorInstanceId=P"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + flow + "/flow/log", ok}}},
      {"log without a target",
       {"paas", "flow", "log"},
       {},
       {},
       {},
       "",
       "content-biz-id or processor-instance-id is required"},
      {"template fields: exclude sent only when given",
       {"paas", "template", "fields", "--template-biz-id", "T", "--exclude-connect-option=false"},
       {kFields},
       {},
       {{kFields, "excludeConnectOption=false&templateBizId=T"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + kFields, ok}}},
      {"process forms sends its page numbers always",
       {"paas", "template", "process-forms"},
       {tpl + "/selectProcessForm"},
       {},
       {{tpl + "/selectProcessForm", "pageNum=0&pageSize=10"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + tpl + "/selectProcessForm", ok}}},
      {"all-node-fields needs both",
       {"paas", "template", "all-node-fields", "--app-id", "A"},
       {},
       {},
       {},
       "",
       "app-id and form-template-biz-id are required"},
      {"outer settings need one of two",
       {"paas", "form", "outer-get-setting"},
       {},
       {},
       {},
       "",
       "paas-form-template-id or form-outer-biz-id is required"},
      {"outer settings by outer id",
       {"paas", "form", "outer-get-setting", "--form-outer-biz-id", "O"},
       {outer + "/setting/get"},
       {},
       {{outer + "/setting/get", "formOuterBizId=O"}},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"GET " + outer + "/setting/get", ok}}},
      {"template create from flags picks the custom method with a biz id",
       {"paas", "template", "create", "--name", "N", "--app-id", "A", "--biz-id", "B",
        "--display-name-language", R"({"en":"N"})", "--confirm-write"},
       {tpl + "/customTemplate"},
       {{tpl + "/customTemplate",
         R"({"appId":"A","bizId":"B","displayName":"N","displayNameLanguage":{"en":"N"},)"
         R"("isCommonTemplate":0})"}},
       {},
       "{\"ok\":true}\n",
       "",
       "raw",
       {{"POST " + tpl + "/customTemplate", ok}}},
      {"template create without name",
       {"paas", "template", "create", "--app-id", "A", "--confirm-write"},
       {},
       {},
       {},
       "",
       "name and app-id are required when --data/--file are not provided"},
      {"form get prints the data as it came",
       {"paas", "form", "get", "--content-biz-id", "C1"},
       {kGet},
       {},
       {{kGet, "contentBizId=C1"}},
       R"({"bizId":"C1","paasFormValueList":[{"fieldName":"field_qty","value":7}],)"
       R"("templateBizId":"T1"})"
       "\n",
       "",
       "raw"},
      {"form get in a table is formatted with the template's fields",
       {"paas", "form", "get", "--content-biz-id", "C1", "--share-link", "1", "--fields",
        "bizId,field_qty"},
       {kGet, kFields},
       {},
       {{kGet, "contentBizId=C1&shareLink=1"}, {kFields, "templateBizId=T1"}},
       "+--------+------+\n| 内容ID | 数量 |\n+--------+------+\n| C1     | 7    |\n"
       "+--------+------+\n",
       "",
       "table"},
  };
  // Ids for form delete are gathered over repeated flags: "a,b" and " c " give a, b, c, while " ,
  // " gives none and is refused even with --yes. In the table a Chinese character counts as two
  // columns, so 内容ID is 6 wide and its border has 8 dashes, one more for the blank on each side.
  server.Run(cases);
}

}  // namespace
}  // namespace qor::cmd::paas
