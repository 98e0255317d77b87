// The warehouse service's methods the commands call (declared by a spec directory; the built-in
// catalogue has none), and how the warehouse searches page.
#pragma once

#include <string_view>

#include "kit/all_pages.h"
#include "kit/call.h"

namespace qor::cmd::warehouse {

// Names the service calls for materials, BOMs and replacements as compile-time constants, and
// supplies the page settings that go with list searches. A command passes one of the constants to
// a kit call helper together with its query values or body, so the service, group and action
// strings are spelled in one place. Because the constants are inline, several source files can
// include this header and share one definition of each.
inline constexpr std::string_view kService = "warehouse";

// Actions such as "search" and "detail" recur for materials, BOMs and replacements; the middle
// string is what tells those calls apart.
inline constexpr kit::Method kMaterialSearch{kService, "material-query", "search"};
inline constexpr kit::Method kMaterialDetail{kService, "material-query", "detail"};
inline constexpr kit::Method kMaterialFieldList{kService, "material-query", "field-list"};
inline constexpr kit::Method kMaterialCreate{kService, "material-mutation", "create"};
inline constexpr kit::Method kMaterialUpdate{kService, "material-mutation", "update"};
inline constexpr kit::Method kMaterialBatchUpdate{kService, "material-mutation", "batch-update"};
inline constexpr kit::Method kMaterialUpdateStatus{kService, "material-mutation", "update-status"};
inline constexpr kit::Method kMaterialDelete{kService, "material-mutation", "delete"};
inline constexpr kit::Method kMaterialRepeatCheck{kService, "material-mutation",
                                                  "field-repeat-check"};

inline constexpr kit::Method kBomSearch{kService, "bom-query", "search"};
inline constexpr kit::Method kBomDetail{kService, "bom-query", "detail"};
inline constexpr kit::Method kBomMaterials{kService, "bom-query", "materials"};
inline constexpr kit::Method kBomCreate{kService, "bom-mutation", "create"};
inline constexpr kit::Method kBomEdit{kService, "bom-mutation", "edit"};
// The action is "enabled" here but "enable" for replacements, so the two strings are not
// interchangeable.
inline constexpr kit::Method kBomToggle{kService, "bom-mutation", "enabled"};
inline constexpr kit::Method kBomDelete{kService, "bom-mutation", "delete"};
inline constexpr kit::Method kBomDeleteMaterial{kService, "bom-mutation", "delete-material"};
inline constexpr kit::Method kBomRevert{kService, "bom-mutation", "revert"};

// The group name does not show whether a call writes: kReplacementSaveFields is under
// "replacement-mutation", yet the replacement command uses it to read form field definitions.
inline constexpr kit::Method kReplacementSearch{kService, "replacement-query", "search"};
inline constexpr kit::Method kReplacementDetail{kService, "replacement-query", "detail"};
inline constexpr kit::Method kReplacementByOriginal{kService, "replacement-query", "by-original"};
inline constexpr kit::Method kReplacementFieldList{kService, "replacement-query", "field-list"};
inline constexpr kit::Method kReplacementCreate{kService, "replacement-mutation", "create"};
inline constexpr kit::Method kReplacementCreateBatch{kService, "replacement-mutation",
                                                     "create-batch"};
inline constexpr kit::Method kReplacementEdit{kService, "replacement-mutation", "edit"};
inline constexpr kit::Method kReplacementEnable{kService, "replacement-mutation", "enable"};
inline constexpr kit::Method kReplacementDelete{kService, "replacement-mutation", "delete"};
inline constexpr kit::Method kReplacementSaveFields{kService, "replacement-mutation",
                                                    "save-fields"};

// The paging of a warehouse search: "pageNum", 50 a page, half a second between pages, the rows
// under "list" and the total under "total"; opID and label name the progress lines.
inline kit::AllPages WarehousePages(std::string_view opID, std::string_view label) {
  // Designated initializers have to follow the member order of kit::AllPages. Members left out
  // here keep that type's defaults, so changing those defaults also changes warehouse paging.
  return {.pageKey = "pageNum",
          .opID = opID,
          .label = label,
          .itemKeys = {"list"},
          .totalKey = "total"};
}

}  // namespace qor::cmd::warehouse
