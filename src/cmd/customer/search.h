// The read commands of customers: `customer list`, `customer linkman search`, `customer address
// list` and `customer field list`. Each prints the data as it came, or its fixed table in table
// format.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::customer {

struct ListOptions {
  std::string Keyword;
  int Page = 1;
  int PageSize = 10;
  int Status = 0;
  std::string SerialNumber;
  std::string CustomerManager;
  std::string LmPhone;
  std::string LmEmail;
  std::string CreateTimeStart;
  std::string CreateTimeEnd;
  std::string Data;
  std::string File;
};

// The search body of the quick flags: "pageNum" and "pageSize" always, "status" when not 0, the
// text members when not empty. Fails with "marshal request body: ...".
Result<std::string> ListBody(const ListOptions& opts);
// The body (--file, else --data, else the quick flags), one search, printed. Fails with the
// body's or the call's error, or the table's "parse response: ...".
Result<void> runList(const ListOptions& opts, cmdutil::Factory& f);
CLI::App* customerListCmd(CLI::App& parent, cmdutil::Factory& f);

struct LinkmanSearchOptions {
  std::string CustomerID;
  std::string Keyword;
  std::string Name;
  std::string Phone;
  int IsMain = 0;
  int Page = 1;
  int PageSize = 10;
  std::string Data;
  std::string File;
};

// "pageNum" and "pageSize" always, "isMain" when not 0, the text members when not empty.
Result<std::string> LinkmanSearchBody(const LinkmanSearchOptions& opts);
Result<void> runLinkmanSearch(const LinkmanSearchOptions& opts, cmdutil::Factory& f);
CLI::App* customerLinkmanCmd(CLI::App& parent, cmdutil::Factory& f);

// "address list": the addresses of --customer-id ("--customer-id is required"), a read leaf.
CLI::App* customerAddressCmd(CLI::App& parent, cmdutil::Factory& f);

// "field list": the customer form's field definitions ("isFromSetting" true or false), a read
// leaf.
CLI::App* customerFieldCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::customer
