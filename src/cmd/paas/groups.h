// The subgroups of `paas`: app, template, flow (with version) and form.
#pragma once

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

CLI::App* paasAppCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* paasTemplateCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* paasFlowCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* paasFlowVersionCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* paasFormCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
