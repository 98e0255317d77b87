#include "output/jq_filter.h"

#include <climits>
#include <string>
#include <vector>

#include "output/jq_path.h"
#include "output/libjq.h"
#include "output/stream.h"
#include "text/json.h"
#include "text/json_view.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

constexpr text::JSONStyle kCompact{.indent = 0};

// A plain path over one value, followed in the text; nothing when libjq is to answer.
std::optional<Result<void>> followInText(std::ostream& out, std::string_view json,
                                         std::string_view expr) {
  auto path = ParsePlainPath(expr);
  // A failed check is not reported here: the text may hold several values in a row, so libjq gets
  // to judge it.
  if (!path || !text::CheckJSONText(json)) return std::nullopt;
  auto found = FollowPath(text::JSONView::Of(json), *path);
  if (!found) return std::nullopt;
  if (found->kind() == text::JSONView::Kind::String) {
    std::string line = found->Text();
    line.push_back('\n');
    return WriteAll(out, line);
  }
  // An absent key or index gives a view with no text behind it, so the word null has to be
  // supplied.
  if (found->raw().empty()) return WriteAll(out, "null\n");
  auto shape = text::CheckJSONText(found->raw());
  if (!shape) return Result<void>(std::unexpected(shape.error()));
  return StreamJSONLine(out, found->raw(), *shape, kCompact);
}

// The text of a message libjq reports: a string as it is, anything else as its JSON.
std::string messageText(const LibJQ& jq, jv msg) {
  std::string text;
  // Both branches use up msg: the string is freed after its bytes are taken, and dumpString
  // consumes any other kind.
  if (jq.kind(msg) == JV_KIND_STRING) {
    text.assign(jq.stringValue(msg), static_cast<std::size_t>(jq.stringLength(jq.copy(msg))));
    jq.free(msg);
  } else {
    jv dumped = jq.dumpString(msg, 0);
    text = jq.stringValue(dumped);
    jq.free(dumped);
  }
  return text;
}

// The first line of a compile message, without libjq's "jq: error: " and a trailing colon.
std::string compileMessage(std::string msg) {
  constexpr std::string_view kPrefix = "jq: error: ";
  if (msg.rfind(kPrefix, 0) == 0) msg.erase(0, kPrefix.size());
  // Cutting at the line break comes first, so the colon ending that line is at the back: "jq:
  // error: bad x:\nmore" becomes "bad x".
  if (auto nl = msg.find('\n'); nl != std::string::npos) msg.resize(nl);
  while (!msg.empty() && (msg.back() == ':' || msg.back() == ' '))
    msg.pop_back();
  return msg;
}

struct Messages {
  const LibJQ* jq;
  std::vector<std::string> lines;
};

void collectMessage(void* data, jv msg) {
  auto* m = static_cast<Messages*>(data);
  m->lines.push_back(messageText(*m->jq, msg));
}

// Owns a jq state and a parser for the run of one program.
class Run {
 public:
  Run(const LibJQ& jq, std::ostream* err) : jq_(jq), messages_{&jq, {}}, err_(err) {
    state_ = jq_.init();
    if (state_ != nullptr) {
      jq_.setErrorCallback(state_, collectMessage, &messages_);
      // libjq calls these without checking that they are set: `debug` and `input` need them.
      jq_.setDebugCallback(state_, debugMessage, this);
      jq_.setInputCallback(state_, nextInput, this);
    }
  }
  ~Run() {
    if (parser_ != nullptr) jq_.parserFree(parser_);
    if (state_ != nullptr) jq_.teardown(&state_);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Result<void> Filter(std::ostream& out, std::string_view json, std::string_view expr) {
    if (state_ == nullptr) return Fail("--jq: libjq could not start");
    // compile needs a terminating NUL, which a string_view does not promise.
    std::string program(expr);
    if (!jq_.compile(state_, program.c_str())) {
      std::string why = messages_.lines.empty() ? "the expression does not compile"
                                                : compileMessage(messages_.lines.front());
      return Fail("--jq: " + why);
    }
    if (json.size() > static_cast<std::size_t>(INT_MAX)) {
      return Fail("--jq: the output is too large for libjq");
    }
    parser_ = jq_.parserNew(0);
    // The last 0 says that no more text follows, so a number at the very end, such as 12, counts
    // as complete.
    jq_.parserSetBuffer(parser_, json.data(), static_cast<int>(json.size()), 0);
    StreamWriter w(out);
    for (;;) {
      jv input = jq_.parserNext(parser_);
      if (!jq_.Valid(input)) {
        // An invalid value with a message is a parse error; one without is the end of the input.
        // The test consumes its argument, hence the copy.
        if (jq_.invalidHasMessage(jq_.copy(input))) {
          std::string why = messageText(jq_, jq_.invalidMessage(input));
          (void)w.Finish();
          return Fail("--jq: the output is not JSON: " + why);
        }
        jq_.free(input);
        break;
      }
      jq_.start(state_, input, 0);
      // start has taken over input, so it is not freed here. On failure the earlier results are
      // still flushed, and the program's error wins over a write error.
      if (auto r = results(w); !r) {
        (void)w.Finish();
        return r;
      }
    }
    return w.Finish();
  }

 private:
  // Writes the results of the input just started; fails with the program's error.
  Result<void> results(StreamWriter& w) {
    for (;;) {
      jv result = jq_.next(state_);
      if (!jq_.Valid(result)) {
        if (!jq_.invalidHasMessage(jq_.copy(result))) {
          jq_.free(result);
          return {};
        }
        return Fail("--jq: " + messageText(jq_, jq_.invalidMessage(result)));
      }
      if (jq_.kind(result) == JV_KIND_STRING) {
        w.append(std::string_view(jq_.stringValue(result),
                                  static_cast<std::size_t>(jq_.stringLength(jq_.copy(result)))));
        jq_.free(result);
      } else {
        jv dumped = jq_.dumpString(result, 0);
        w.append(jq_.stringValue(dumped));
        jq_.free(dumped);
      }
      w.push_back('\n');
      // A reader that went away takes no more: a program without end (repeat) stops here.
      if (w.Failed()) return Fail(Error::WithPayload("write output failed", WriteFailed{}));
    }
  }

  // `debug`: its value goes to standard error as the line ["DEBUG:",<value>], as jq writes it.
  static void debugMessage(void* data, jv msg) {
    auto* run = static_cast<Run*>(data);
    jv dumped = run->jq_.dumpString(msg, 0);
    if (run->err_ != nullptr) {
      *run->err_ << "[\"DEBUG:\"," << run->jq_.stringValue(dumped) << "]\n";
      run->err_->flush();
    }
    run->jq_.free(dumped);
  }
  // `input` and `inputs`: the next value of the text, or an invalid value when there is none.
  static jv nextInput(jq_state*, void* data) {
    auto* run = static_cast<Run*>(data);
    return run->jq_.parserNext(run->parser_);
  }

  const LibJQ& jq_;
  Messages messages_;
  std::ostream* err_;
  jq_state* state_ = nullptr;
  jv_parser* parser_ = nullptr;
};

}  // namespace

Result<void> FilterJQ(std::ostream& out, std::string_view json, std::string_view expr,
                      std::ostream* err) {
  if (text::TrimSpace(json).empty()) return {};
  if (auto done = followInText(out, json, expr)) return *done;
  auto jq = LoadLibJQ();
  if (!jq) return std::unexpected(jq.error());
  Run run(**jq, err);
  return run.Filter(out, json, expr);
}

}  // namespace qor::output
