// Intelligent tags: the tag groups of each business module. The service is outside the
// built-in catalogue; its route comes from examples/specs/label/label-query.yaml, which the
// route table reads beside the catalogue.
#include <array>
#include <string_view>

#include "sandbox/modules/modules.h"
#include "sandbox/paging.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

struct Tag {
  std::int64_t id;
  std::string_view name;
  std::string_view color;
  bool enabled;
};

struct Group {
  std::string_view bizType;
  std::int64_t id;
  std::string_view name;
  std::array<Tag, 3> tags;
  std::size_t count;  // how many of tags the group holds
};

// A fixed catalogue: tags are configured by administrators, not generated per tenant. One group
// per module has no tags yet, as freshly created groups do.
constexpr Group kGroups[] = {
    {"TASK",
     101,
     "紧急程度",
     {{{1001, "加急", "#F5222D", true},
       {1002, "普通", "#1890FF", true},
       {1003, "可延后", "#8C8C8C", false}}},
     3},
    {"TASK",
     102,
     "服务类型",
     {{{1011, "保内维修", "#52C41A", true}, {1012, "保外维修", "#FA8C16", true}}},
     2},
    {"TASK", 103, "回访", {}, 0},
    {"EVENT",
     201,
     "来源",
     {{{2001, "电话报修", "#1890FF", true}, {2002, "微信报修", "#52C41A", true}}},
     2},
    {"EVENT", 202, "投诉", {}, 0},
    {"CUSTOMER",
     301,
     "客户价值",
     {{{3001, "重点客户", "#F5222D", true},
       {3002, "潜在客户", "#FAAD14", true},
       {3003, "流失预警", "#8C8C8C", true}}},
     3},
    {"CUSTOMER", 302, "合作状态", {{{3011, "签约", "#52C41A", true}}}, 1},
    {"PRODUCT_LIST",
     401,
     "产品状态",
     {{{4001, "在保", "#52C41A", true}, {4002, "过保", "#F5222D", true}}},
     2},
    {"PRODUCT_LIST", 402, "安装环境", {}, 0},
    {"PART2_SPAREPART",
     501,
     "备件等级",
     {{{5001, "易损件", "#FA8C16", true}, {5002, "关键件", "#F5222D", true}}},
     2},
};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The groups of the body's bizType whose tags match the keyword (every group when it is empty;
// a group keeps only its matching tags), paged by pageNum and pageSize.
Reply ListGroups(Call& c) {
  std::string bizType = Text(c.body, "bizType"), keyword = Text(c.body, "keyword");
  if (bizType.empty()) return Failure(400, "bizType不能为空");
  PageCollector page(BodyPage(c.body, "pageNum", 10));
  for (const Group& g : kGroups) {
    if (g.bizType != bizType) continue;
    json::array tags;
    for (std::size_t k = 0; k < g.count; ++k) {
      const Tag& t = g.tags[k];
      if (!keyword.empty() && !Contains(t.name, keyword)) continue;
      tags.push_back(json::object{{"id", t.id},
                                  {"name", t.name},
                                  {"logoColor", t.color},
                                  {"enabled", t.enabled},
                                  {"groupId", g.id}});
    }
    if (!keyword.empty() && tags.empty()) continue;
    page.Add([&] {
      return json::object{{"id", g.id},
                          {"groupName", g.name},
                          {"bizType", g.bizType},
                          {"labelList", std::move(tags)}};
    });
  }
  return Ok(std::move(page).ListPage());
}

constexpr Handling kHandlers[] = {{"label-query", "list", ListGroups}};

}  // namespace

constinit const Module kLabelModule{"label", nullptr, kHandlers, {}};

}  // namespace qor::sandbox
