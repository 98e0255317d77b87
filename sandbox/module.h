// How a module of the stand-in plugs in: the service it answers, its seeding and its handlers,
// all as data (see modules/README.md for how to add one). The route table takes every path,
// HTTP method, envelope and safety level from the built-in catalogue and the client's module
// table; a module supplies only what answers.
#pragma once

#include <span>
#include <string_view>

#include "sandbox/call.h"

namespace qor::sandbox {

class Dataset;

enum class Access { kToken, kOpen };

// The handler of one catalogue method of the module's service, named by resource and method.
struct Handling {
  std::string_view resource;
  std::string_view method;
  Handler handler;
  Access access = Access::kToken;
};

// An endpoint the catalogue does not list (the account service's sign-in steps, the execution
// log): everything the catalogue would give, written out.
struct ExtraRoute {
  std::string_view service;
  std::string_view resource;
  std::string_view method;
  std::string_view http;  // GET or POST
  std::string_view path;  // full path
  Envelope envelope;
  Access access;
  std::string_view safety;  // read, write or destructive
  Handler handler;
};

struct Module {
  // The catalogue's name of the service (a module of the client's module table, or "user").
  std::string_view service;
  // Seeds the module's fixed tables and the rows of its records into a new data set; nullptr
  // when the module keeps no data.
  void (*seed)(Dataset&) = nullptr;
  std::span<const Handling> handlers;
  std::span<const ExtraRoute> extraRoutes;
};

// The modules in the order they seed and register (modules/modules.cpp).
std::span<const Module* const> Modules();

}  // namespace qor::sandbox
