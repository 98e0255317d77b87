// The search and detail commands of a module, built once. A module declares its quick flags and
// turns them into a body; the kit adds the flags every search shares, reads --data/--file, runs
// one page or every page (--all), and prints the data as it came or the module's formatted view.
//
// How a module adds a search command (see cmd/task/search.cpp):
//   1. an options struct holding its quick flags and a SearchFlags;
//   2. the constructor adds the quick flags with cmdutil's flag helpers, then AddSearchFlags with
//      the module's help texts (the shared flags follow the quick flags in help);
//   3. the run function takes the body from kit::Body (kit/body.h: --file, else --data, else
//      the quick flags' body when neither was given), and calls RunSearch with a SearchSpec: its
//      method, its AllPages, the page wrapper (ContentPage or ListPage) and its formatter: a
//      function of the decoded data to a dataformat::common::ListView (the module's
//      FormatSearchResult with the field definitions it loads only then).
// A detail command calls RunDetail with its method, query and a formatter to a DetailView.
// Write commands take their body from kit::Body and guard themselves with kit/write_guard.h
// (kit::Guard, InvokeChecked, one dry-run record). A paged list that is no catalogue search
// walks its pages with kit::FetchPages (kit/pager.h), describing how its service pages.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "dataformat/common/form_view.h"
#include "dataformat/common/records.h"
#include "errors/error.h"
#include "kit/all_pages.h"
#include "kit/call.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::kit {

// The flags every search command shares.
struct SearchFlags {
  std::string Data;         // --data: a complete JSON body (overrides quick flags)
  std::string File;         // --file: a body file (highest priority)
  bool FormatData = false;  // --format-data
  std::string Fields;       // --fields
  bool IncludeRaw = false;  // --include-raw
  bool All = false;         // --all
};

// The help texts of the shared flags; a module names its records in them.
struct SearchHelp {
  std::string formatData;  // e.g. "format task rows with field labels and readable values"
  std::string fields = "fields to include when --format-data is set, comma separated";
  std::string includeRaw;  // e.g. "include raw task rows when --format-data is set"
  std::string all = "fetch all pages and return complete result set";
  std::string data = "complete JSON body (overrides quick flags)";
  std::string file = "JSON body file path (highest priority)";
};

// Adds --data, --file, then the view flags (AddSearchViewFlags), and declares the outputs.
void AddSearchFlags(CLI::App* cmd, cmdutil::Factory& f, SearchFlags& flags, const SearchHelp& help);

// Adds the view flags alone, for a list that takes no body: --format-data, --fields,
// --include-raw and --all, in this order.
void AddSearchViewFlags(CLI::App* cmd, cmdutil::Factory& f, SearchFlags& flags,
                        const SearchHelp& help);

// The module's readable view of decoded data.
using SearchFormatter =
    std::function<Result<dataformat::common::ListView>(const boost::json::value& data)>;
// The same view of the answer's text, for a module that reads its records one at a time
// (dataformat::common::FormatListText) rather than as a whole document.
using SearchTextFormatter =
    std::function<Result<dataformat::common::ListView>(std::string_view text)>;
// The same view of one page's records as they arrive off the connection (the source's items),
// for a module whose view needs nothing else of the service; the source's text gives the data
// whole where the view needs the records whole (raw rows).
using SearchSourceFormatter = std::function<Result<dataformat::common::ListView>(
    const dataformat::common::ListSource& source)>;
using DetailFormatter =
    std::function<Result<dataformat::common::DetailView>(const boost::json::value& data)>;

// How a search gathers every page into one payload (ContentPage or ListPage).
using PageWrapper = std::string (*)(CompactItems&&);

// How a search gathers every page into one payload when it needs more than the items (the
// first page's answer, whose sums some modules carry over).
using GatherWrapper = std::function<Result<std::string>(Gathered&&)>;

// Writes a module's formatted view of the decoded data of a search. It may reset data once it
// has read it (the answer's memory is then freed before the view is printed).
using SearchViewWriter = std::function<Result<void>(std::optional<boost::json::value>& data)>;

// What a search runs: its flags, method, body and paging, and how it shows a formatted view.
struct SearchSpec {
  const SearchFlags& flags;
  Method method;
  const std::string& body;
  const AllPages& paging;
  // Sent on every page (one page or each page of --all), for a method that takes a query.
  std::optional<client::QueryValues> query = std::nullopt;
  // How --all gathers the pages into one payload (ContentPage or ListPage), or, when the
  // payload needs more than the items (the first page's sums), gather instead.
  PageWrapper wrap = ListPage;
  GatherWrapper gather = nullptr;
  // The formatted view: format's of the decoded data; for one page, formatText's of its text
  // (a module that reads its records one at a time) or formatSource's of its records as they
  // arrive (neither held whole nor decoded twice) when given. A view that is no plain Result is
  // written by write instead of format.
  SearchFormatter format = nullptr;
  SearchTextFormatter formatText = nullptr;
  SearchSourceFormatter formatSource = nullptr;
  SearchViewWriter write = nullptr;
};

// Runs a search: without --all one call of the method with the body; with it FetchAll with the
// paging and the items gathered by wrap (or gather). A method that takes its filter as query
// parameters (paging.pageQuery) gets the body so, one page or every page. Then, unless the view
// is formatted (WantsFormatted), the data is written in the current format as it came;
// otherwise the spec's view of it is written (WriteView). Fails with the first failing step's
// error unchanged, or the view's.
Result<void> RunSearch(cmdutil::Factory& f, const SearchSpec& spec);

// Runs a detail read: one call of method with query and body; the data as it came unless
// formatData or the table format asks for format's view of the decoded data.
Result<void> RunDetail(cmdutil::Factory& f, bool formatData, const Method& method,
                       const std::optional<client::QueryValues>& query, std::string_view body,
                       const DetailFormatter& format);

}  // namespace qor::kit
