// The `service` command group: the catalogue, request examples, spec validation, calling a
// method by name, and one generated command per catalogued method.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cmd/service/bindings.h"
#include "cmd/service/method_call.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "output/csv.h"
#include "registry/registered_method.h"
#include "registry/registry.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::service {

// `service`: the fixed children (catalog, call, example, validate-specs) and, built on first
// use (when the arguments, help or completion reach `service`), the generated service groups.
CLI::App* serviceCmd(CLI::App& root, cmdutil::Factory& f);

// Adds under serviceCmd one group per service of the "specs" root (or the built-in catalogue),
// each with one group per resource holding the method commands. The groups below are built on
// first use too. A catalogue that fails to load or validate adds nothing and reports nothing; a
// service or resource whose name the command tree refuses (a clash with a fixed child, a
// blank) is left out.
void attachGeneratedCommands(CLI::App& serviceCmd, cmdutil::Factory& f);

// The options of one generated method command.
struct generatedOptions {
  registry::RegisteredMethod Method;
  FieldBindings Fields;
  std::optional<rawBodyBinding> RawBody;
  callFlags Call;
};

// Adds the command of one method under parent: its field flags, raw-body flags and the common
// flags. A method whose flags cannot be bound (unsupported type, bad default, clashing or
// invalid flag names) gets a bare command with the same name and short help that fails with
// that error when run. Never fails.
CLI::App* newGeneratedMethodCmd(CLI::App& parent, cmdutil::Factory& f,
                                const registry::RegisteredMethod& method);

// Runs a generated command through runMethodCall; its body comes from the field flags, the raw
// body's flags or --data/--file, which cannot be combined, and its query from --query and the
// query field flags (a field's value wins).
Result<void> runGeneratedMethod(generatedOptions& opts, cmdutil::Factory& f);

struct catalogOptions {
  std::string SpecRoot;
  std::string Format = "json";
};
// Lists the methods as JSON records or a table. For the built-in catalogue (spec root "specs"
// missing) the text rendered when the program was built is printed when there is one.
// Fails with the listing's error or "unsupported format %q".
Result<void> runServiceCatalog(const catalogOptions& opts, cmdutil::Factory& f);

// Writes the listing of methods to out: for listFormat "table" the column table (service,
// resource, method, http_method, safety, path), otherwise the methods' JSON records
// (registry::ToJSON) in outputFormat (output::Write, CSV in csv's style). Fails like
// output::Table or output::Write.
Result<void> WriteCatalogue(std::ostream& out, const registry::MethodList& methods,
                            std::string_view listFormat, std::string_view outputFormat,
                            const output::CSVStyle& csv = {});
CLI::App* serviceCatalogCmd(CLI::App& parent, cmdutil::Factory& f);

struct validateSpecsOptions {
  std::string SpecRoot;
};
// Prints {"valid": true, "method_count": n, "spec_root": root}. Fails with the listing's error.
Result<void> runServiceValidateSpecs(const validateSpecsOptions& opts, cmdutil::Factory& f);
CLI::App* serviceValidateSpecsCmd(CLI::App& parent, cmdutil::Factory& f);

struct callOptions {
  std::string SpecRoot;
  callFlags Call;
};
// Calls SERVICE RESOURCE METHOD (args) through runMethodCall with --query and --data/--file as
// the body. Fails with the lookup's error or runMethodCall's.
Result<void> runServiceCall(const callOptions& opts, const std::vector<std::string>& args,
                            cmdutil::Factory& f);
CLI::App* serviceCallCmd(CLI::App& parent, cmdutil::Factory& f);

struct exampleOptions {
  std::string SpecRoot;
};
// Prints buildMethodExample of SERVICE RESOURCE METHOD (args). Fails with the lookup's error or
// buildMethodExample's.
Result<void> runServiceExample(const exampleOptions& opts, const std::vector<std::string>& args,
                               cmdutil::Factory& f);
CLI::App* serviceExampleCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::service
