/*
 * Queries work-order reviews: a paged search, the review settings, the survey field definitions
 * and a task's review history. Each run function builds its request, calls one service method and
 * prints the answer raw or as a view; the search instead hands its body, paging keys and a
 * formatter to kit::RunSearch. Before formatting search rows, loadReviewFormatFieldMetas gathers
 * field definitions from several calls and settles whether survey columns or the older star
 * ratings apply. Quick flags are checked locally in quickBody, but a body given by --data or
 * --file skips those checks.
 */
#include "cmd/task/review.h"

#include <date/date.h>
#include <CLI/CLI.hpp>
#include <boost/json.hpp>
#include <charconv>
#include <ctime>
#include <memory>

#include "cmd/task/field_metas.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/task/format.h"
#include "dataformat/task/review.h"
#include "dataformat/task/tables.h"
#include "kit/body.h"
#include "kit/view.h"
#include "output/stream.h"
#include "output/write.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::task {
namespace {

const kit::Method kReviewSearch{"task", "task-review", "search"};
const kit::Method kReviewInit{"task", "task-review", "init"};
const kit::Method kSatisfactionFields{"task", "task-review", "satisfaction-fields"};
const kit::Method kReviewDynamic{"task", "task-review", "dynamic"};

// "page" is the same key quickBody writes its page number under, so the two must change together.
const kit::AllPages kReviewPages{.pageKey = "page",
                                 .opID = "fetch-all-review-tasks",
                                 .label = "获取所有回访工单",
                                 .itemKeys = {"content", "list", "records", "rows"},
                                 .totalKey = "totalElements"};

constexpr std::string_view kTimeLayoutError =
    R"(expected "2006-01-02 15:04:05", "2006-01-02" or an epoch millisecond timestamp)";

// Builds the list for the --degree error message. The separator goes in front of each level but
// the first, so two levels A and B give "A、B".
std::string joinedDegrees() {
  std::string s;
  for (std::string_view d : dataformat::task::SatisfactionLevels()) {
    if (!s.empty()) s += "、";
    s += d;
  }
  return s;
}

// Returns the trimmed, lower-case form, because later code compares the mode with exact lower-case
// words: " ON " gives "on". An empty value is rejected, and the message quotes the text as it was
// typed.
Result<std::string> normalizedSurveyMode(const std::string& given) {
  std::string mode = text::LowerTrimmed(given);
  if (mode == "auto" || mode == "on" || mode == "off") return mode;
  return Failf("invalid --survey-mode {}: must be one of auto, on, off", text::Quote(given));
}

// Reads the two digits at s[at], or -1.
int twoDigits(std::string_view s, std::size_t at) {
  // Does no bounds check: the caller must make sure that s[at + 1] exists.
  if (!text::IsASCIIDigit(s[at]) || !text::IsASCIIDigit(s[at + 1])) return -1;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss", checked as a calendar date and a time of day.
std::optional<std::tm> readLocalTime(std::string_view s) {
  // 10 is the length of a bare date and 19 of a date with time. This test keeps the fixed indexes
  // below within the text.
  if (s.size() != 10 && s.size() != 19) return std::nullopt;
  int year = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + 4, year);
  if (ec != std::errc() || end != s.data() + 4 || s[4] != '-' || s[7] != '-') return std::nullopt;
  int month = twoDigits(s, 5), day = twoDigits(s, 8);
  if (month < 0 || day < 0) return std::nullopt;
  // The calendar check is needed because mktime would quietly roll an impossible date over:
  // 2023-02-29 would become 1 March instead of being refused.
  date::year_month_day ymd{date::year(year), date::month(static_cast<unsigned>(month)),
                           date::day(static_cast<unsigned>(day))};
  if (!ymd.ok()) return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2 and 5.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // -1 leaves it to mktime to work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  // For a bare date the time fields keep the zeros from tm{}, which means midnight.
  if (s.size() == 19) {
    if (s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
    tm.tm_hour = twoDigits(s, 11);
    tm.tm_min = twoDigits(s, 14);
    tm.tm_sec = twoDigits(s, 17);
    // The tests below zero catch the -1 that twoDigits returns for anything but two digits. A leap
    // second, 60, is refused too.
    if (tm.tm_hour < 0 || tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 || tm.tm_sec < 0 ||
        tm.tm_sec > 59) {
      return std::nullopt;
    }
  }
  return tm;
}

// A flag's value shown as 是 or 否 (an absent one as 否).
std::string formatFlagLabel(const boost::json::value& v) {
  // Strings are compared after trimming and lower-casing, so " Yes" gives 是. Other kinds go
  // through Int, where only 1 counts as on: 2 gives 否.
  if (v.is_bool()) return v.get_bool() ? "是" : "否";
  if (v.is_string()) {
    std::string s = text::LowerTrimmed(v.get_string());
    return s == "1" || s == "true" || s == "yes" ? "是" : "否";
  }
  return dataformat::common::Int(v) == 1 ? "是" : "否";
}

// Collects the task types into rows first, then prints either a table with explanatory lines or
// one JSON object. An answer without a "taskTypeList" array still prints, with no rows.
Result<void> outputReviewInit(cmdutil::Factory& f, const std::string& data) {
  auto answer = kit::AnswerObject(data);
  if (!answer) return std::unexpected(answer.error());
  dataformat::common::ListView view;
  bool perType = false;
  if (const auto* list = answer->if_contains("taskTypeList"); list && list->is_array()) {
    for (const auto& item : list->get_array()) {
      if (!item.is_object()) continue;
      const auto& e = item.get_object();
      boost::json::object row;
      row["id"] = dataformat::common::String(dataformat::common::ValueAt(e, "id"));
      row["name"] = dataformat::common::String(
          dataformat::common::FirstNonEmpty(e, {"name", "templateName"}));
      const auto& review =
          dataformat::common::ValueAtPath(item, {"flowSetting", "review", "state"});
      const auto& autoReview =
          dataformat::common::ValueAtPath(item, {"flowSetting", "autoReview", "state"});
      // One known state is enough to write both labels, so a type that reports only one switch
      // shows 否 for the other. A type that reports neither gets no label at all, which keeps "off"
      // apart from "not reported".
      if (!review.is_null() || !autoReview.is_null()) {
        row["reviewOn"] = formatFlagLabel(review);
        row["autoReviewOn"] = formatFlagLabel(autoReview);
        // A single type with a switch turns on both columns for the whole table and drops the
        // closing note.
        perType = true;
      }
      view.Rows.push_back(std::move(row));
    }
  }
  // The raw values are kept beside their labels because the JSON output carries both, for instance
  // reviewOn as true and reviewOnLabel as 是.
  const auto& reviewOnValue = dataformat::common::ValueAt(*answer, "reviewOn");
  const auto& autoReviewOnValue = dataformat::common::ValueAt(*answer, "autoReviewOn");
  std::string reviewOn = formatFlagLabel(reviewOnValue);
  std::string autoReviewOn = formatFlagLabel(autoReviewOnValue);
  if (f.io.outputFormat == "table") {
    std::ostream& out = *f.io.out;
    out << "租户级回访开关（是否存在任一工单类型启用）：人工回访 " << reviewOn
        << "，自动回访（客户评价） " << autoReviewOn << "\n";
    out << "回访列表可选工单类型（共 " << view.Rows.size() << " 个）：\n";
    // The label columns are added only when some row has them; otherwise the table would show two
    // empty columns.
    view.Columns = {{.Field = "id", .Label = "工单类型ID"}, {.Field = "name", .Label = "工单类型"}};
    if (perType) {
      view.Columns.push_back({.Field = "reviewOn", .Label = "人工回访"});
      view.Columns.push_back({.Field = "autoReviewOn", .Label = "自动回访"});
    }
    if (auto r = kit::WriteView(f, view); !r) return r;
    if (!perType) {
      out << "说明：该接口不返回逐工单类型的回访开关，上表仅为回访列表可选的工单类型；某个工单实际"
             "走人工回访还是客户评价，请看 task review search 的回访状态/评价状态列。\n";
    }
    // A stream stays in its failed state after a bad write, so this one test covers the lines
    // written above.
    if (!out) return Fail(Error::WithPayload("write output failed", output::WriteFailed{}));
    return {};
  }
  boost::json::object o;
  o["reviewOn"] = reviewOnValue;
  o["autoReviewOn"] = autoReviewOnValue;
  o["reviewOnLabel"] = reviewOn;
  o["autoReviewOnLabel"] = autoReviewOn;
  o["reviewOnScope"] = "tenant";
  o["taskTypes"] = view.Rows.ToArray();
  o["taskTypesHavePerType"] = perType;
  o["evaluateConfig"] = dataformat::common::ValueAt(*answer, "evaluateConfig");
  // The record is a map, written as maps are: keys in ascending order, at every depth.
  return output::JSON(f.io, text::SortedKeys(o));
}

// The body of the quick flags, keys in ascending order. Fails with the flags' messages.
Result<std::string> quickBody(const ReviewSearchOptions& opts) {
  // Checked first because the type decides which of the two status flags is read; the other flag's
  // value is then ignored, even if it is out of range.
  if (opts.ReviewType != 1 && opts.ReviewType != 2) {
    return Failf("invalid --review-type {}: must be 1 (人工回访) or 2 (自动回访/客户评价)",
                 opts.ReviewType);
  }
  // The level must match the service wording exactly, with no trimming. An empty value means no
  // filter and passes.
  auto levels = dataformat::task::SatisfactionLevels();
  if (!opts.Degree.empty() &&
      std::find(levels.begin(), levels.end(), opts.Degree) == levels.end()) {
    return Failf("invalid --degree {}: must be one of {}", text::Quote(opts.Degree),
                 joinedDegrees());
  }
  boost::json::object o;
  o["page"] = opts.Page;
  o["pageSize"] = opts.PageSize;
  o["reviewType"] = opts.ReviewType;
  if (opts.ReviewType == 1) {
    switch (opts.IsReview) {
      case 0:
      case 1:
      case 2:
      case 3:
        o["isReview"] = opts.IsReview;
        break;
      // 5 exists only as a flag value and is never sent: it becomes isReview 2 (all) narrowed by
      // queryType 2.
      case 5:
        o["isReview"] = 2;
        o["queryType"] = 2;
        break;
      default:
        return Failf(
            "invalid --is-review {}: must be one of 0 (未回访), 1 (已回访), 2 (全部), 3 (跟进中), "
            "5 "
            "(指派给我)",
            opts.IsReview);
    }
    // The status key of the other review type is sent as an explicit null, not left out; the
    // branch below does the same for isReview.
    o["isEvaluate"] = nullptr;
  } else {
    if (opts.IsEvaluate < 0 || opts.IsEvaluate > 2) {
      return Failf("invalid --is-evaluate {}: must be one of 0 (未评价), 1 (已评价), 2 (全部)",
                   opts.IsEvaluate);
    }
    o["isEvaluate"] = opts.IsEvaluate;
    o["isReview"] = nullptr;
  }
  // Adds a text filter only when it is not empty, so an unused flag leaves no key in the body.
  auto text = [&](std::string_view key, const std::string& value) {
    if (!value.empty()) o[key] = value;
  };
  text("keyword", opts.Keyword);
  text("templateId", opts.TemplateID);
  text("state", opts.State);
  text("degree", opts.Degree);
  text("reviewUser", opts.ReviewUser);
  text("balanceUser", opts.BalanceUser);
  struct TimeFlag {
    std::string_view key, flag;
    // Refers to the string inside opts instead of copying it, so the table below must not outlive
    // opts.
    const std::string& value;
    bool rangeEnd;
  };
  // Ties each body key to its flag, whose name opens the error message, and marks the end bounds,
  // which parseReviewTime extends to the end of the day for a bare date.
  const TimeFlag times[] = {
      {"reviewTimeStart", "--review-time-start", opts.ReviewTimeStart, false},
      {"reviewTimeEnd", "--review-time-end", opts.ReviewTimeEnd, true},
      {"evaluationTimeStart", "--evaluation-time-start", opts.EvaluationTimeStart, false},
      {"evaluationTimeEnd", "--evaluation-time-end", opts.EvaluationTimeEnd, true},
  };
  for (const auto& t : times) {
    // A blank value means the bound was not given. Without this skip parseReviewTime would refuse
    // it, since an empty text is neither digits nor a date.
    if (text::TrimSpace(t.value).empty()) continue;
    auto v = parseReviewTime(t.value, t.rangeEnd);
    if (!v) return FailWrap(v.error(), std::string(t.flag));
    o[t.key] = std::move(*v);
  }
  auto encoded = text::EncodeCompact(text::SortedKeys(o));
  if (!encoded) return FailWrap(encoded.error(), "marshal request body");
  return std::move(*encoded);
}

}  // namespace

// Tries digits first, then the two date forms read in the machine's local time zone, and gives
// epoch milliseconds. rangeEnd matters only for a bare date; a timestamp or a date with a time is
// taken as the exact moment.
Result<boost::json::value> parseReviewTime(std::string_view given, bool rangeEnd) {
  std::string_view s = text::TrimSpace(given);
  // Any text made only of digits is taken as milliseconds, so 20240101 without dashes is the
  // number 20240101 and not a date.
  if (!s.empty() && std::all_of(s.begin(), s.end(), text::IsASCIIDigit)) {
    std::int64_t ms = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), ms);
    if (ec == std::errc() && end == s.data() + s.size()) return boost::json::value(ms);
    // Reached when the digits do not fit in 64 bits, that is above 9223372036854775807; they are
    // then passed on as text, not refused.
    return boost::json::value(s);
  }
  if (auto tm = readLocalTime(s)) {
    bool dateOnly = s.size() == 10;
    // Loads the time zone from the environment before the conversion, as mktime reads the
    // broken-down time as local time.
    tzset();
    std::time_t secs = std::mktime(&*tm);
    if (secs != static_cast<std::time_t>(-1) || (tm->tm_year == 69 && tm->tm_mday == 31)) {
      std::int64_t ms = static_cast<std::int64_t>(secs) * 1000;
      // Moves midnight to 23:59:59, so that an end date includes its own day. In UTC, 2024-01-01
      // is 1704067200000 as a start and 1704153599000 as an end.
      if (dateOnly && rangeEnd) ms += 86399 * 1000;
      return boost::json::value(ms);
    }
  }
  return Failf("invalid time {}: {}", text::Quote(s), kTimeLayoutError);
}

// Starts from the task type's own definitions, adds the survey fields unless the mode is "off",
// and falls back to star ratings when no survey applies. surveyMode must already be in the form
// normalizedSurveyMode returns. A failed call is not reported; its definitions are just missing
// from the result.
ReviewMetas loadReviewFormatFieldMetas(cmdutil::Factory& f, std::string_view templateID,
                                       std::string_view surveyMode) {
  ReviewMetas out;
  out.metas = loadTaskFormatFieldMetas(f, templateID);
  if (surveyMode != "off") {
    client::QueryValues q{{"templateId", {std::string(text::TrimSpace(templateID))}}};
    if (auto data = kit::CallMethod(f, kSatisfactionFields, q, "")) {
      auto survey = dataformat::task::ParseFieldMetas(*data, "satisfaction");
      for (auto& m : survey) {
        // Shifts all survey fields by the same amount, which keeps their order among themselves: 3
        // and 7 become 100003 and 100007.
        m.OrderID += 100000;
        out.metas.push_back(std::move(m));
      }
      // The loop moved the elements out but left the vector's size as it was, so empty() still
      // tells whether the service returned fields.
      out.satisfaction = !survey.empty();
    }
  }
  // "on" sets the flag even when no survey field came back, which also skips the star ratings
  // below; hence the warning about dropped columns.
  if (surveyMode == "on") {
    if (!out.satisfaction) {
      *f.io.err << "warning: --survey-mode on forced survey mode but no satisfaction-survey "
                   "fields were returned; degree/满意度/服务标签 columns will be dropped with "
                   "nothing to replace them\n";
    }
    out.satisfaction = true;
  } else if (surveyMode == "off") {
    out.satisfaction = false;
  }
  // In "auto" mode this is reached both when the type has no survey and when the survey call
  // failed. The star definitions are built from the same answer that `task review init` prints.
  if (!out.satisfaction) {
    if (auto data = kit::CallMethod(f, kReviewInit, std::nullopt, "")) {
      auto stars = dataformat::task::BuildStarEvaluateMetas(*data);
      out.metas.insert(out.metas.end(), std::make_move_iterator(stars.begin()),
                       std::make_move_iterator(stars.end()));
    }
  }
  return out;
}

// Settles three things before searching: the body, the template ID whose fields label the rows,
// and the review type the rows are read as. The survey mode is checked even when raw output is
// wanted.
Result<void> runReviewSearch(const ReviewSearchOptions& opts, cmdutil::Factory& f) {
  auto mode = normalizedSurveyMode(opts.SurveyMode);
  if (!mode) return std::unexpected(mode.error());
  auto given = kit::GivenBody(opts.Search.Data, opts.Search.File, kit::Blank::QuickWhenUnset);
  if (!given) return std::unexpected(given.error());
  std::string templateID = opts.TemplateID;
  int reviewType = opts.ReviewType;
  std::string body;
  if (*given) {
    body = std::move(**given);
    // The --template-id flag wins over the ID in the body. It only steers the formatting here; the
    // given body is not changed.
    if (templateID.empty()) templateID = dataformat::task::ExtractTemplateIDFromBody(body);
    // With a given body the --review-type flag is dropped: the type comes from the body, and is 1
    // unless its "reviewType" reads as 2. So {"reviewType":2} is formatted as type 2 without the
    // flag.
    reviewType = 1;
    if (auto v = text::ParseJSON(body); v && v->is_object()) {
      if (const auto* t = v->get_object().if_contains("reviewType")) {
        if (dataformat::common::Int(*t) == 2) reviewType = 2;
      }
    }
  } else {
    auto built = quickBody(opts);
    if (!built) return std::unexpected(built.error());
    body = std::move(*built);
  }
  // The definitions are fetched when the formatter is called, so a search that never formats does
  // not pay for these extra calls. It captures templateID, reviewType and mode by reference, so
  // they must stay alive until RunSearch returns.
  auto format = [&](const boost::json::value& data) -> Result<dataformat::common::ListView> {
    ReviewMetas loaded = loadReviewFormatFieldMetas(f, templateID, *mode);
    return dataformat::task::FormatDecodedReviewSearchResult(
        data, dataformat::task::ParseFieldList(opts.Search.Fields), opts.Search.IncludeRaw,
        loaded.metas, reviewType, loaded.satisfaction);
  };
  return kit::RunSearch(f, {.flags = opts.Search,
                            .method = kReviewSearch,
                            .body = body,
                            .paging = kReviewPages,
                            .wrap = kit::ContentPage,
                            .format = format});
}

Result<void> runReviewInit(const ReviewInitOptions& opts, cmdutil::Factory& f) {
  auto data = kit::CallMethod(f, kReviewInit, std::nullopt, "");
  if (!data) return std::unexpected(data.error());
  // Raw output passes the answer through untouched; only the formatted path requires it to be an
  // object.
  if (!kit::WantsFormatted(f, opts.FormatData)) return cmdutil::PrintRawJSON(f.io, *data);
  return outputReviewInit(f, *data);
}

Result<void> runReviewFields(const ReviewFieldsOptions& opts, cmdutil::Factory& f) {
  // The key is sent even when the ID is empty, which the flag's help describes as asking for all
  // types.
  client::QueryValues q{{"templateId", {std::string(text::TrimSpace(opts.TemplateID))}}};
  auto data = kit::CallMethod(f, kSatisfactionFields, q, "");
  if (!data) return std::unexpected(data.error());
  if (!kit::WantsFormatted(f, opts.FormatData)) return cmdutil::PrintRawJSON(f.io, *data);
  dataformat::common::ListView view;
  view.Columns = {{.Field = "fieldName", .Label = "字段名"},
                  {.Field = "displayName", .Label = "字段文案"},
                  {.Field = "formType", .Label = "字段类型"},
                  {.Field = "required", .Label = "是否必填"},
                  {.Field = "orderId", .Label = "排序"}};
  // Shows order numbers as the service gave them, without the shift that
  // loadReviewFormatFieldMetas applies for search rows.
  for (const auto& m : dataformat::task::ParseFieldMetas(*data, "satisfaction")) {
    view.Rows.push_back({{"fieldName", m.FieldName},
                         {"displayName", m.DisplayName},
                         {"formType", m.FormType},
                         {"required", m.Required ? "是" : "否"},
                         {"orderId", m.OrderID}});
  }
  return kit::WriteView(f, view);
}

Result<void> runReviewDynamic(const ReviewDynamicOptions& opts, cmdutil::Factory& f) {
  // Refused before any call is made. The action, by contrast, is sent as it stands, even when
  // empty.
  if (opts.TaskID.empty()) return Fail("--task-id is required");
  boost::json::object body{{"action", opts.Action}, {"taskId", opts.TaskID}};
  auto encoded = text::EncodeCompact(body);
  if (!encoded) return FailWrap(encoded.error(), "marshal request body");
  auto data = kit::CallMethod(f, kReviewDynamic, std::nullopt, *encoded);
  if (!data) return std::unexpected(data.error());
  if (!kit::WantsFormatted(f, opts.FormatData)) return cmdutil::PrintRawJSON(f.io, *data);
  auto view = dataformat::task::FormatReviewDynamic(*data);
  // Unlike the raw path, formatting can fail on an answer it cannot read, and that error is
  // returned instead of a partial table.
  if (!view) return std::unexpected(view.error());
  return kit::WriteView(f, *view);
}

namespace {

CLI::App* reviewSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared with the run callback, since the flags bound below write into it only after this
  // function has returned. The other command builders here rely on the same arrangement.
  auto opts = std::make_shared<ReviewSearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "search", "Search task review (satisfaction) list",
      "Search the task review list.\n\nreviewType selects which review model to query:\n"
      "  1  人工回访 (manual review)   -> --is-review applies\n"
      "  2  自动回访 / 客户评价 (auto)  -> --is-evaluate applies\n\n"
      "--is-review 5 (\"指派给我\") is a CLI shorthand: it is sent as isReview=2 plus\n"
      "queryType=2, mirroring the PC behaviour.");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID, "task type/template ID");
  cmdutil::StringFlag(cmd, f, "--state", opts->State, "task state");
  cmdutil::IntFlag(cmd, f, "--page", opts->Page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", opts->PageSize, "page size");
  cmdutil::IntFlag(cmd, f, "--review-type", opts->ReviewType,
                   "review type: 1 manual review, 2 auto review (customer evaluation)");
  // The accepted numbers are listed here and tested again in quickBody, so a new value has to be
  // added in both places.
  cmdutil::AllowedValues(f, cmd, "--review-type", {"1", "2"});
  cmdutil::IntFlag(cmd, f, "--is-review", opts->IsReview,
                   "manual review status (--review-type 1 only): 0 not reviewed, 1 reviewed, 2 "
                   "all, 3 following up, 5 assigned to me");
  cmdutil::AllowedValues(f, cmd, "--is-review", {"0", "1", "2", "3", "5"});
  cmdutil::IntFlag(cmd, f, "--is-evaluate", opts->IsEvaluate,
                   "evaluation status (--review-type 2 only): 0 not evaluated, 1 evaluated, 2 all");
  cmdutil::AllowedValues(f, cmd, "--is-evaluate", {"0", "1", "2"});
  cmdutil::StringFlag(cmd, f, "--degree", opts->Degree,
                      "satisfaction level: 非常满意/满意/一般/不满意/非常不满意");
  {
    // The completion values come from the same list quickBody checks against, so the two cannot
    // drift apart; the levels are copied into strings of their own for the call.
    auto levels = dataformat::task::SatisfactionLevels();
    cmdutil::CompletionValues(f, cmd, "--degree",
                              std::vector<std::string>(levels.begin(), levels.end()));
  }
  cmdutil::StringFlag(cmd, f, "--review-user", opts->ReviewUser,
                      "reviewer userId (not a display name)");
  cmdutil::StringFlag(cmd, f, "--balance-user", opts->BalanceUser,
                      "balance user userId (not a display name)");
  // One shared suffix for the four time flags; it should name the same forms as kTimeLayoutError
  // and parseReviewTime.
  constexpr const char* kForms = " (2006-01-02, 2006-01-02 15:04:05 or epoch millis)";
  cmdutil::StringFlag(cmd, f, "--review-time-start", opts->ReviewTimeStart,
                      std::string("review time start") + kForms);
  cmdutil::StringFlag(cmd, f, "--review-time-end", opts->ReviewTimeEnd,
                      std::string("review time end") + kForms);
  cmdutil::StringFlag(cmd, f, "--evaluation-time-start", opts->EvaluationTimeStart,
                      std::string("evaluation time start") + kForms);
  cmdutil::StringFlag(cmd, f, "--evaluation-time-end", opts->EvaluationTimeEnd,
                      std::string("evaluation time end") + kForms);
  cmdutil::StringFlag(cmd, f, "--survey-mode", opts->SurveyMode,
                      "satisfaction survey mode: auto (detect), on (force survey columns), off "
                      "(force legacy satisfaction columns)");
  cmdutil::AllowedValues(f, cmd, "--survey-mode", {"auto", "on", "off"});
  kit::AddSearchFlags(cmd, f, opts->Search,
                      {.formatData = "format review rows with field labels and readable values",
                       .includeRaw = "include raw review rows when --format-data is set"});
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runReviewSearch(*opts, f); });
  return cmd;
}

CLI::App* reviewInitCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<ReviewInitOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "init",
      "Get review config: tenant review switches and the task types selectable in the review list",
      "Get review config.\n\n"
      "reviewOn / autoReviewOn are TENANT-level switches: they say whether AT LEAST ONE\n"
      "task type has 人工回访 / 自动回访 enabled. They are not per task type.\n\n"
      "taskTypeList is the task type list the review page offers as a filter. The\n"
      "backend returns one flat list shared by both the 人工回访 and 客户评价 tabs, and\n"
      "it carries no per-type review switch, so this command cannot tell you which\n"
      "review type an individual task type uses. Read a task's actual review state\n"
      "from 'task review search' rows instead.");
  cmdutil::BoolFlag(cmd, f, "--format-data", opts->FormatData,
                    "show simplified table with key fields");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runReviewInit(*opts, f); });
  return cmd;
}

CLI::App* reviewFieldsCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<ReviewFieldsOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "fields", "Get satisfaction survey field definitions");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID,
                      "task type/template ID (empty for all types)");
  cmdutil::BoolFlag(cmd, f, "--format-data", opts->FormatData,
                    "format satisfaction survey fields as a table");
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runReviewFields(*opts, f); });
  return cmd;
}

CLI::App* reviewDynamicCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<ReviewDynamicOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "dynamic", "Get task review dynamic / history records");
  cmdutil::StringFlag(cmd, f, "--task-id", opts->TaskID, "task id (required)");
  cmdutil::StringFlag(cmd, f, "--action", opts->Action, "action filter");
  cmdutil::BoolFlag(cmd, f, "--format-data", opts->FormatData,
                    "format review dynamic records as a table");
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runReviewDynamic(*opts, f); });
  return cmd;
}

}  // namespace

// Attaches the four subcommands to one group. f is captured by reference in their callbacks, so it
// must live until the chosen command has run.
CLI::App* reviewCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group =
      cmdutil::AddCommand(parent, f, "review", "Query task review / satisfaction data (read only)");
  reviewSearchCmd(*group, f);
  reviewInitCmd(*group, f);
  reviewFieldsCmd(*group, f);
  reviewDynamicCmd(*group, f);
  return group;
}

}  // namespace qor::cmd::task
