// `task review`: work orders with their review and evaluation state, the tenant's review
// configuration, the satisfaction survey's fields and the review history of one order. Read only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cmdutil/factory.h"
#include "dataformat/common/field_meta.h"
#include "errors/error.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::task {

struct ReviewSearchOptions {
  std::string Keyword;
  std::string TemplateID;
  std::string State;
  int Page = 1;
  int PageSize = 10;
  int ReviewType = 1;
  int IsReview = 2;
  int IsEvaluate = 2;
  std::string Degree;
  std::string ReviewUser;
  std::string BalanceUser;
  std::string ReviewTimeStart, ReviewTimeEnd;
  std::string EvaluationTimeStart, EvaluationTimeEnd;
  std::string SurveyMode = "auto";
  kit::SearchFlags Search;
};

Result<void> runReviewSearch(const ReviewSearchOptions& opts, cmdutil::Factory& f);

// A review time flag's value as the search sends it: digits only as that number of epoch
// milliseconds (as text when it passes 64 bits), "YYYY-MM-DD hh:mm:ss" and "YYYY-MM-DD" as the
// epoch milliseconds of that local time (a date's end of day, 23:59:59, when rangeEnd). Fails
// with "invalid time %q: expected ...".
Result<boost::json::value> parseReviewTime(std::string_view text, bool rangeEnd);

// The field definitions of the review views and whether satisfaction-survey fields replace the
// legacy satisfaction columns, for the template and the survey mode ("auto", "on", "off").
struct ReviewMetas {
  std::vector<dataformat::common::FieldMeta> metas;
  bool satisfaction = false;
};
ReviewMetas loadReviewFormatFieldMetas(cmdutil::Factory& f, std::string_view templateID,
                                       std::string_view surveyMode);

struct ReviewInitOptions {
  bool FormatData = false;
};
Result<void> runReviewInit(const ReviewInitOptions& opts, cmdutil::Factory& f);

struct ReviewFieldsOptions {
  std::string TemplateID;
  bool FormatData = false;
};
Result<void> runReviewFields(const ReviewFieldsOptions& opts, cmdutil::Factory& f);

struct ReviewDynamicOptions {
  std::string TaskID;
  std::string Action = "回访";
  bool FormatData = false;
};
Result<void> runReviewDynamic(const ReviewDynamicOptions& opts, cmdutil::Factory& f);

CLI::App* reviewCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::task
