/*
 * Calls the template resource's fields method with templateBizId as its query and parses the
 * answer. An empty id returns before any call is made, and a failed call's error is dropped.
 */
#include "cmd/paas/field_metas.h"

#include "cmd/paas/invoke.h"
#include "dataformat/paas/field_metas.h"

namespace qor::cmd::paas {

std::vector<dataformat::common::FieldMeta> LoadTemplateFieldMetas(cmdutil::Factory& f,
                                                                  std::string_view templateBizID) {
  if (templateBizID.empty()) return {};
  auto data =
      kit::CallMethod(f, PaasMethod("template", "fields"),
                      client::QueryValues{{"templateBizId", {std::string(templateBizID)}}}, "");
  if (!data) return {};
  return dataformat::paas::ParseFieldMetas(*data);
}

}  // namespace qor::cmd::paas
