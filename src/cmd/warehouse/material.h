// `warehouse material`: materials of the cloud warehouse, read and written as form value lists.
#pragma once

#include <boost/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::warehouse {

// The quick flags of material create and update; each non-empty one sets one form value.
struct MaterialQuickFlags {
  std::string Sn, Name, Property, Unit, Type, Standard, Description;
  std::string SalePrice, CostPrice, DepositPrice, ChannelPrice;
  std::string SnManage, ForSale, MaterialStatus;
  std::string CustomFields;
};

// Adds the quick flags in their help order.
void AddMaterialQuickFlags(CLI::App* cmd, cmdutil::Factory& f, MaterialQuickFlags& flags);

// The form values the quick flags set (field name, value), texts as typed and materialStatus a
// boolean. Fails with "--material-status must be true or false".
Result<std::vector<std::pair<std::string, boost::json::value>>> MaterialOverrides(
    const MaterialQuickFlags& flags);

// --custom-fields as an object (empty when not given). Fails with "invalid --custom-fields JSON:
// <cause>".
Result<boost::json::object> MaterialCustomFields(const MaterialQuickFlags& flags);

CLI::App* warehouseMaterialCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* warehouseMaterialCreateCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* warehouseMaterialUpdateCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::warehouse
