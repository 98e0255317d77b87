// The catalogue methods the product commands call.
#pragma once

#include "kit/call.h"

namespace qor::cmd::product {

// Names the remote methods behind the product commands and the help texts they share. Being inline
// constexpr, the constants can be included from several sources.
inline constexpr kit::Method kSearchMethod{"product", "product-query", "search-list"};
inline constexpr kit::Method kListByCustomerMethod{"product", "product-query",
                                                   "product-list-by-customer"};
inline constexpr kit::Method kFieldListMethod{"product", "product-query", "field-list"};
inline constexpr kit::Method kCatalogListMethod{"product", "product-query", "catalog-page-list"};
inline constexpr kit::Method kCatalogFieldMethod{"product", "product-query",
                                                 "catalog-field-select"};
// The one method here that changes data; the others are queries.
inline constexpr kit::Method kCreateMethod{"product", "product-mutation", "product-create"};

// Both texts promise a precedence that the body lookup has to keep.
inline constexpr const char* kDataHelp = "complete JSON body (overrides all other flags)";
inline constexpr const char* kFileHelp = "JSON body file path (highest priority)";

}  // namespace qor::cmd::product
