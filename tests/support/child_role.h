// A test that needs other processes doing its own code (holding a lock, saving a file) starts
// this test executable again in a child role: the child runs the role's function in place of
// the tests and ends with its result. Portable where fork is not.
//
//   const bool holder = qor::testing::RegisterChildRole("lock-holder", [](const std::string& arg) {
//     ... return 0;
//   });
//   auto child = qor::testing::Child::Start(qor::testing::ChildRoleSpec("lock-holder", path));
#pragma once

#include <functional>
#include <string>

#include "support/child_process.h"

namespace qor::testing {

// Registers role (call it from a namespace-scope initializer). When this process was started
// by ChildRoleSpec(role, arg), fn(arg) runs once every static object exists, just before the
// first test would, and the process ends with its result; it runs no test. Returns true.
bool RegisterChildRole(const std::string& role, std::function<int(const std::string& arg)> fn);

// How to start this executable in role with arg: the environment of this process plus the
// role's variables, standard input and output on the null device, standard error inherited.
ChildSpec ChildRoleSpec(const std::string& role, const std::string& arg);

}  // namespace qor::testing
