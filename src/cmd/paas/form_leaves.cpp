/*
 * Fetches one form's content and deletes forms in batch. Each builder binds flags to a shared
 * options object, and its run callback passes that to the run function, which checks the ids
 * before a call is made. The fetch goes through RunDetail with a formatter; the delete sends its
 * ids through the checked call.
 */
#include "cmd/paas/form_leaves.h"

#include <CLI/CLI.hpp>
#include <boost/json.hpp>
#include <memory>

#include "cmd/paas/field_metas.h"
#include "cmd/paas/invoke.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "dataformat/paas/field_metas.h"
#include "dataformat/paas/format.h"
#include "kit/effect.h"
#include "kit/search.h"
#include "text/json.h"

namespace qor::cmd::paas {

Result<void> runFormGet(const FormGetOptions& opts, cmdutil::Factory& f) {
  if (opts.ContentBizID.empty()) return Fail("content-biz-id is required");
  client::QueryValues q{{"contentBizId", {opts.ContentBizID}}};
  // Presence decides, not the value: `--share-link 0` sends shareLink=0, and without the flag the
  // parameter is left out.
  if (opts.ShareLinkGiven) q["shareLink"] = {std::to_string(opts.ShareLink)};
  // The template id is known only from the fetched data, so the field definitions are loaded
  // inside the formatter. Its captures are references and hold only while runFormGet is running.
  auto format = [&](const boost::json::value& data) {
    return dataformat::paas::FormatFormDetail(
        data, dataformat::paas::ParseFieldList(opts.Fields),
        LoadTemplateFieldMetas(f, dataformat::paas::ExtractTemplateIDFromDetail(data)));
  };
  return kit::RunDetail(f, opts.FormatData, PaasMethod("form", "get"), q, "", format);
}

CLI::App* paasFormGetCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<FormGetOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "get", "Get form content by biz id");
  cmdutil::StringFlag(cmd, f, "--content-biz-id", opts->ContentBizID, "form content biz id");
  CLI::Option* share = cmdutil::IntFlag(cmd, f, "--share-link", opts->ShareLink,
                                        "whether the request comes from share link");
  cmdutil::BoolFlag(cmd, f, "--format-data", opts->FormatData,
                    "format form fields with field labels and readable values");
  cmdutil::StringFlag(cmd, f, "--fields", opts->Fields,
                      "fields to include when --format-data is set, comma separated");
  cmdutil::SetRun(cmd, f, [opts, share, &f](const std::vector<std::string>&) {
    // Counted here because the arguments are parsed after the command is built.
    opts->ShareLinkGiven = share->count() > 0;
    return runFormGet(*opts, f);
  });
  return cmd;
}

Result<void> runFormDelete(const FormDeleteOptions& opts, cmdutil::Factory& f) {
  // `--id 7,8 --id 9` gives three ids, and the body becomes the bare array ["7","8","9"]. The
  // emptiness check looks at the split list, not at the raw flags.
  auto ids = cmdutil::SplitCommaValues(opts.IDs);
  if (ids.empty()) return Fail("at least one --id is required");
  boost::json::array list;
  for (auto& id : ids)
    list.emplace_back(id);
  auto body = text::EncodeCompact(list);
  if (!body) return FailWrap(body.error(), "marshal compatibility body");
  // nullopt stands in the query's place: the ids travel in the body alone.
  return InvokeChecked(f, PaasMethod("form", "delete"), std::nullopt, *body, opts.Write);
}

CLI::App* paasFormDeleteCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<FormDeleteOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "delete", "Delete form content in batch");
  cmdutil::StringArrayFlag(cmd, f, "--id", opts->IDs,
                           "content biz id, repeatable or comma separated");
  BindSafetyFlags(cmd, f, opts->Write);
  // Keep this in step with the method runFormDelete calls.
  kit::DeclareCalls(f, cmd, PaasMethod("form", "delete"));
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runFormDelete(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::paas
