// `part personal stock-record` and `part personal use-record`: the stock changes and the uses
// (taken for or returned from work orders) of personal spare-part stores.
#pragma once

#include "cmd/part/bodies.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::part {

struct RecordOptions {
  RecordFlags Filter;
  kit::SearchFlags Search;  // --data and --file only on use-record
};

// The help texts of the formatted view of the personal lists.
kit::SearchHelp RecordViewHelp();

// The record filter (RecordFilter) sent as query parameters, one page or every page (--all), as
// it came or formatted. Fails with "marshal request filter: ...", the calls' or the pager's error.
Result<void> runStockRecord(const RecordOptions& opts, cmdutil::Factory& f);
CLI::App* partPersonalStockRecordCmd(CLI::App& parent, cmdutil::Factory& f);

// The body (--file, else --data, else the record filter), one page or every page, as it came or
// formatted. Fails with the body's ("marshal request body: ..." or, paging, "marshal request
// filter: ..."), the calls' or the pager's error.
Result<void> runUseRecord(const RecordOptions& opts, cmdutil::Factory& f);
CLI::App* partPersonalUseRecordCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::part
