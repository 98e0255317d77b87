/*
 * Looks up the tag groups of one module and prints them. labelListCmd binds the flags to a shared
 * ListOptions, which the run callback hands to runList. There the module name becomes a business
 * type, the type and paging go into a request body, and the answer is printed as it came or
 * flattened.
 */
#include "cmd/label/list.h"

#include <memory>

#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/label/label.h"
#include "kit/call.h"
#include "kit/view.h"
#include "text/quote.h"

namespace qor::cmd::label {

namespace {

// The tag groups come from a service outside the built-in catalogue: a spec directory that
// declares it is needed.
constexpr kit::Method kListMethod{"label", "label-query", "list"};

}  // namespace

// The type lookup and the body builder both come ahead of the call, so a value either of them
// rejects ends the run before a request goes out.
Result<void> runList(const ListOptions& opts, cmdutil::Factory& f) {
  auto bizType = dataformat::label::BizType(opts.BizType);
  if (!bizType) {
    return Fail("unsupported --biz-type " + text::Quote(opts.BizType) +
                " (supported: " + dataformat::label::SupportedBizTypes() + ")");
  }
  auto body = dataformat::label::BuildListBody(*bizType, opts.Keyword, opts.Page, opts.PageSize);
  if (!body) return std::unexpected(body.error());
  auto data = kit::CallMethod(f, kListMethod, std::nullopt, *body);
  // The call's result goes to PrintData unopened, error included, so the check on the next line
  // serves the formatted path alone.
  if (!kit::WantsFormatted(f, opts.FormatData)) return kit::PrintData(f, data);
  if (!data) return std::unexpected(data.error());
  auto flat = dataformat::label::FlattenGroups(*data);
  if (!flat) return std::unexpected(flat.error());
  return kit::WriteView(f, std::move(*flat));
}

CLI::App* labelListCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The flags write into this object after this function has returned; the run callback's copy of
  // the pointer keeps it alive. f is held by reference and must outlive the command.
  auto opts = std::make_shared<ListOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "list", "List intelligent tag groups for a module",
      "List intelligent tag (智能标签) groups for a module.\n\nThe tag list is shared "
      "infrastructure: the same backend endpoint serves every\nsupported module (see --biz-type "
      "below), only the --biz-type parameter\ndiffers. Use this command to resolve a tag name "
      "to its labelId, then filter\nthat module's own search command with:\n\n  qor-cli "
      "<module> search --data '{\"labelQuery\":{\"labelIds\":[<labelId>]}}'");
  // Left out, the flag reaches runList as an empty string and takes the same lookup as a given
  // value.
  cmdutil::StringFlag(
      cmd, f, "--biz-type", opts->BizType,
      "module to look up tags for (required): " + dataformat::label::SupportedBizTypes());
  cmdutil::CompletionValues(f, cmd, "--biz-type", dataformat::label::BizTypeModules());
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "fuzzy match tag name");
  cmdutil::IntFlag(cmd, f, "--page", opts->Page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", opts->PageSize,
                   "page size (default 1000: tag catalogs are typically small, this fetches "
                   "effectively all of them)");
  cmdutil::BoolFlag(cmd, f, "--format-data", opts->FormatData,
                    "show a flattened table: groupName/id/name/logoColor/enabled");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runList(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::label
