/*
 * Holds the fixed table of the program's modules, each with its names, texts and envelope kind,
 * and looks rows up by name. Modules builds the table on its first call and hands out a view;
 * FindModule scans that view and returns a pointer into it. Both therefore share one set of rows
 * that lives until the program ends and is not changed after it is built.
 */
#include "client/modules.h"

namespace qor::client {

// The span refers to the static table and copies nothing, so callers may keep it, and pointers
// into it, while the program runs. Rows come in the order written below.
std::span<const ModuleDescriptor> Modules() {
  // Built on the first call, and C++ makes that initialisation happen once even when several
  // threads arrive together. Designated initialisers must follow the order in which
  // ModuleDescriptor declares its fields, so a new entry has to keep that order. The warehouse row
  // differs from the others: its skill names, capabilities and summaries sit in SubSkills, and its
  // own Aliases repeat those of the three sub-skills, so an alias changed in one place needs the
  // same change in the other.
  static const std::vector<ModuleDescriptor> table = {
      {
          .Name = "task",
          .Short = "Manage tasks (work orders)",
          .Group = "business",
          .DisplayName = "工单",
          .SkillName = "qor-task",
          .Aliases = {"工单"},
          .Envelope = "common",
          .Capabilities = "工单搜索、工单详情、工单类型与字段查询、新建工单、更新工单、派单与分配、"
                          "回访满意度查询",
          .Summary = "处理工单的日常业务：查找和查看工单，按类型读取字段定义，新建、更新、派单和查"
                     "询回访。",
      },
      {
          .Name = "event",
          .Short = "Manage service events",
          .Group = "business",
          .DisplayName = "事件",
          .SkillName = "qor-event",
          .Aliases = {"事件"},
          .Disambiguation = "事件和工单是两个独立的模块；事件可以转为工单，但针对事件的请求一律交给"
                            "事件技能处理。",
          .Envelope = "common",
          .Capabilities = "事件搜索、事件详情、事件类型与字段查询、新建事件、更新事件",
          .Summary = "处理服务事件：查找和查看事件，读取事件类型和字段，新建与更新事件。",
      },
      {
          .Name = "customer",
          .Short = "Manage customers",
          .Group = "business",
          .DisplayName = "客户",
          .SkillName = "qor-customer",
          .Aliases = {"客户"},
          .Envelope = "common",
          .Capabilities = "客户搜索、联系人查询、地址查询、客户字段查询、新建客户",
          .Summary = "管理客户资料：查找客户及其联系人和地址，读取客户表单字段，新建客户。",
      },
      {
          .Name = "product",
          .Short = "Manage products",
          .Group = "business",
          .DisplayName = "产品",
          .SkillName = "qor-product",
          .Aliases = {"产品"},
          .Envelope = "common",
          .Capabilities = "产品搜索、产品字段查询、产品目录类型查询、新建产品",
          .Summary = "管理产品资料：查找产品，读取产品字段和产品目录类型，新建产品。",
      },
      {
          .Name = "label",
          .Short = "Look up intelligent tags (标签), a capability shared across business modules",
          .Group = "utility",
          .DisplayName = "标签",
          .SkillName = "qor-label",
          .Aliases = {"标签"},
          .Disambiguation = "标签是多个模块共用的辅助能力，用来筛选工单、客户和产品的搜索结果，本身"
                            "不是一种业务单据。",
          .Envelope = "common",
          .Capabilities = "按模块列出智能标签分组，并可展开为每个标签一行",
          .Summary = "查询各业务模块可用的智能标签，供搜索时按标签筛选。",
      },
      {
          .Name = "part",
          .Short = "Manage spareparts (备件)",
          .Group = "business",
          .DisplayName = "备件",
          .SkillName = "qor-part",
          .Aliases = {"备件"},
          .Envelope = "common",
          .Capabilities = "备件搜索、备件详情、备件字段、库存查询、个人备件库（只读）",
          .Summary = "查询备件目录、仓库库存和工程师个人备件库，所有操作均为只读。",
      },
      {
          .Name = "warehouse",
          .Short = "Manage cloud warehouse materials (云仓物料)",
          .Group = "business",
          .DisplayName = "云仓物料",
          .SubSkills =
              {
                  {
                      .SkillName = "qor-warehouse-material",
                      .DisplayName = "云仓物料",
                      .Aliases = {"云仓", "物料"},
                      .Capabilities = "物料搜索、物料详情、字段查询、字段唯一性校验、新建、编辑（含"
                                      "批量）、删除、启用与停用",
                      .Summary = "维护云仓物料主数据。",
                  },
                  {
                      .SkillName = "qor-warehouse-bom",
                      .DisplayName = "云仓物料服务BOM",
                      .Aliases = {"BOM", "物料服务BOM"},
                      .Capabilities =
                          "服务BOM搜索、详情、组件树、新建、编辑、删除、启用与停用、撤销删除",
                      .Summary = "维护物料的服务BOM。",
                  },
                  {
                      .SkillName = "qor-warehouse-replacement",
                      .DisplayName = "云仓物料替换",
                      .Aliases = {"物料替换"},
                      .Capabilities = "替换关系搜索、详情、源物料的可用替换候选、字段查询、新建（含"
                                      "批量）、编辑、删除、启用与停用",
                      .Summary = "维护物料之间的替换关系。",
                  },
              },
          .Aliases = {"云仓", "物料", "BOM", "物料服务BOM", "物料替换"},
          .Disambiguation = "云仓物料和备件是两套独立的系统；服务BOM与物料替换是物料主数据下两个互"
                            "不相关的概念，各由自己的技能负责。",
          .Envelope = "common",
      },
      {
          .Name = "paas",
          .Short = "Recommended: PaaS business commands",
          .Group = "business",
          .DisplayName = "PaaS 表单",
          .DataDisplayName = "PaaS 表单数据",
          .ScopeDisplayName = "PaaS 应用/表单",
          .SkillName = "qor-paas",
          .Aliases = {"paas", "PaaS", "PASS", "应用"},
          .RoutingRule = "请求中提到 paas，或提到某个表单名、菜单名时，先交给 PaaS 表单逻辑处理。",
          .FallbackRule = "请求查询表单数据或记录数量却没有指明模块时，先把其中的名称当作 PaaS "
                          "表单名或菜单名来探测。",
          .BasePath = "/api/paas",
          .Envelope = "common",
          .Capabilities = "应用、表单模板、审批流程、表单数据、应用数据、外部分享",
          .Summary = "操作低代码 PaaS 应用：模板、流程和表单数据的查询与维护。",
      },
  };
  // Converts the vector to a span over its elements. Because the vector is const, it cannot grow
  // and move the rows under a caller.
  return table;
}

// Compares Name exactly, with case, and ignores aliases and display names: "task" finds the first
// row, while "Task" and "工单" give nullptr. Callers must test for nullptr before using the result.
// Names need to stay unique, since the first match wins and a later duplicate could not be
// reached.
const ModuleDescriptor* FindModule(std::string_view name) {
  // The loop variable must stay a reference: a copy would make the returned address point to a
  // local that is gone after the return.
  for (const auto& m : Modules())
    if (m.Name == name) return &m;
  return nullptr;
}

}  // namespace qor::client
