// The product commands: a customer's products, the product search, product create, the
// product form's fields and the catalogue of product types with its directories. Reads print
// the data as it came, or their fixed table in table format.
#pragma once

#include <cstdint>
#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::product {

struct ListLinkCustomerOptions {
  std::string CustomerID;
  std::string Keyword;
  std::string Name;
  std::string SerialNumber;
  std::string Type;
  std::string TemplateID;
  int Page = 1;
  int PageSize = 10;
  std::string Data;
  std::string File;
};

// "customerId" (required: "--customer-id is required"), "pageNum" and "pageSize" always, the
// other text members when not empty. Fails also with "marshal request body: ...".
Result<std::string> ListLinkCustomerBody(const ListLinkCustomerOptions& opts);
Result<void> runListLinkCustomer(const ListLinkCustomerOptions& opts, cmdutil::Factory& f);
CLI::App* productListLinkCustomerCmd(CLI::App& parent, cmdutil::Factory& f);

struct SearchOptions {
  std::string Keyword;
  std::string Name;
  std::string SerialNumber;
  std::string Type;
  std::string CustomerID;
  std::string TemplateID;
  std::string Sort = "createTime";
  bool Desc = true;
  int Page = 1;
  int PageSize = 10;
  std::string Data;
  std::string File;
};

// "sortCondition" (also when empty), "isDescending", "pageNum" and "pageSize" always, the text
// filters when not empty.
Result<std::string> SearchBody(const SearchOptions& opts);
Result<void> runSearch(const SearchOptions& opts, cmdutil::Factory& f);
CLI::App* productSearchCmd(CLI::App& parent, cmdutil::Factory& f);

struct CreateOptions {
  std::string Name;
  std::string SerialNumber;
  std::string Type;
  std::string CustomerID;
  std::string TemplateID;
  std::int64_t CatalogID = 0;
  bool CreateQrcode = false;
  std::string Attr;
  std::string Data;
  std::string File;
};

// "name" (required: "--name is required"), "hasBindCustomer" (whether --customer-id was given)
// and "createQrcode" always, "catalogId" when above 0, --attr as "attribute" ("invalid --attr
// JSON: ..."), the other text members when not empty.
Result<std::string> CreateBody(const CreateOptions& opts);
Result<void> runCreate(const CreateOptions& opts, cmdutil::Factory& f);
CLI::App* productCreateCmd(CLI::App& parent, cmdutil::Factory& f);

// "field list": the product form's field definitions, a read leaf.
CLI::App* productFieldCmd(CLI::App& parent, cmdutil::Factory& f);

struct CatalogListOptions {
  std::string Keyword;
  std::string Name;
  std::string Num;
  int ConData = -1;
  bool ConDataGiven = false;  // --con-data was on the command line
  int Page = 1;
  int PageSize = 10;
  std::string Data;
  std::string File;
};

// "pageNum" and "pageSize" always, "keyWord", "catalogName" and "catalogNum" when not empty,
// "conData" only when --con-data was given (with its value as given).
Result<std::string> CatalogListBody(const CatalogListOptions& opts);
Result<void> runCatalogList(const CatalogListOptions& opts, cmdutil::Factory& f);
// `product catalog` with `list` and `field list` (a read leaf).
CLI::App* productCatalogCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::product
