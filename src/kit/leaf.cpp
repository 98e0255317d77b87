/*
 * Builds a read command from a table row and, when it runs, turns its flags into a query.
 * AddQueryLeaf registers the flags against storage shared with the run callback; the callback
 * completes that storage, passes it to LeafQuery and sends the resulting query. Vectors of values
 * run parallel to leaf.flags, so one index names the same flag in all of them.
 */
#include "kit/leaf.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>

#include "cmdutil/command.h"

namespace qor::kit {

Result<client::QueryValues> LeafQuery(const QueryLeaf& leaf, const QueryValuesIn& in) {
  client::QueryValues q;
  for (std::size_t i = 0; i < leaf.flags.size(); ++i) {
    const auto& flag = leaf.flags[i];
    std::string key(flag.key);
    switch (flag.kind) {
      case Param::Text:
        if (!in.text[i].empty()) q[key] = {in.text[i]};
        break;
      case Param::BoolIfGiven:
        if (in.given[i]) q[key] = {in.boolean[i] ? "true" : "false"};
        break;
      case Param::BoolAlways:
        q[key] = {in.boolean[i] ? "true" : "false"};
        break;
      case Param::IntIfGiven:
        if (in.given[i]) q[key] = {std::to_string(in.number[i])};
        break;
      case Param::IntAlways:
        q[key] = {std::to_string(in.number[i])};
        break;
    }
  }
  // Presence is judged by the query, not by the command line: an empty text flag counts as
  // missing, while a BoolAlways or IntAlways key is always present. With two required keys and one
  // set, anyOf passes and the default rule fails.
  if (!leaf.required.empty()) {
    std::size_t present = 0;
    for (auto key : leaf.required)
      if (q.contains(std::string(key))) ++present;
    bool ok = leaf.anyOf ? present > 0 : present == leaf.required.size();
    if (!ok) return Fail(std::string(leaf.requiredMessage));
  }
  return q;
}

CLI::App* AddQueryLeaf(CLI::App& parent, cmdutil::Factory& f, const QueryLeaf& leaf) {
  struct State {
    QueryLeaf leaf;
    QueryValuesIn in;
    std::vector<CLI::Option*> options;
  };
  auto st = std::make_shared<State>();
  // This copies the row but not the characters behind its string views, so that text must outlive
  // the command.
  st->leaf = leaf;
  std::size_t n = leaf.flags.size();
  // Sized before any flag is bound, because a later resize could move the elements the flags write
  // to.
  st->in.text.resize(n);
  st->in.number.resize(n);
  st->in.given.resize(n);
  // std::vector<bool> has no references to bind: the flags bind to plain bools.
  auto bools = std::make_shared<std::unique_ptr<bool[]>>(std::make_unique<bool[]>(n));
  CLI::App* cmd = cmdutil::AddCommand(parent, f, std::string(leaf.name), std::string(leaf.help),
                                      std::string(leaf.description));
  for (std::size_t i = 0; i < n; ++i) {
    const auto& flag = st->leaf.flags[i];
    std::string names(flag.flag), help(flag.help);
    CLI::Option* opt = nullptr;
    switch (flag.kind) {
      case Param::Text:
        opt = cmdutil::StringFlag(cmd, f, names, st->in.text[i], help);
        break;
      case Param::BoolIfGiven:
      case Param::BoolAlways:
        opt = cmdutil::BoolFlag(cmd, f, names, (*bools)[i], help);
        break;
      case Param::IntIfGiven:
      case Param::IntAlways:
        st->in.number[i] = flag.initial;
        opt = cmdutil::IntFlag(cmd, f, names, st->in.number[i], help);
        break;
    }
    st->options.push_back(opt);
  }
  if (leaf.keepFlagOrder) cmdutil::KeepFlagOrder(f, cmd);
  // The callback shares ownership of the flag storage, which therefore survives this function; f
  // is held by reference and must outlive the command.
  cmdutil::SetRun(cmd, f, [st, bools, &f](const std::vector<std::string>&) -> Result<void> {
    std::size_t count = st->leaf.flags.size();
    // The plain bools are copied over at run time, once parsing has filled them, since LeafQuery
    // reads only the vector.
    st->in.boolean.assign(count, false);
    for (std::size_t i = 0; i < count; ++i) {
      st->in.given[i] = st->options[i]->count() > 0;
      st->in.boolean[i] = (*bools)[i];
    }
    auto q = LeafQuery(st->leaf, st->in);
    if (!q) return std::unexpected(q.error());
    std::optional<client::QueryValues> query;
    // A query without parameters is passed on as no query at all.
    if (!q->empty()) query = std::move(*q);
    Method method{st->leaf.service, st->leaf.resource, st->leaf.method};
    if (st->leaf.view) return ShowTable(f, CallMethod(f, method, query, ""), st->leaf.view);
    return InvokeMethod(f, method, query, "");
  });
  return cmd;
}

}  // namespace qor::kit
