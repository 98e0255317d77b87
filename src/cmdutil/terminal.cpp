#include "cmdutil/terminal.h"

#include <fmt/format.h>

#include <ostream>
#include <streambuf>

#include "output/render_table.h"
#include "output/stream.h"
#include "sys/terminal.h"
#include "text/utf8.h"
#include "text/width.h"

namespace qor::cmdutil {

std::optional<std::string> PagerCommand(const Environment& env) {
  std::optional<std::string> command = env.Lookup(std::string(kPagerVar));
  if (!command && sys::PagerByDefault()) {
    command = env.Lookup("PAGER");
    if (!command) command = std::string(kDefaultPager);
  }
  if (!command) return std::nullopt;
  std::string trimmed(text::TrimSpace(*command));
  if (trimmed.empty() || trimmed == "cat") return std::nullopt;
  return trimmed;
}

std::string DroppedColumnsNote(std::size_t dropped, std::size_t width) {
  return fmt::format(
      "{} {} left out to fit the terminal's width of {}: choose columns with --fields, or see "
      "every column with -o csv or -o json\n",
      dropped, dropped == 1 ? "column" : "columns", width);
}

// The output stream of a paged run: text is held, and its screen lines counted, until it
// takes more lines than the screen has; then the pager gets it and what follows.
class TerminalOutput::Paged : public std::streambuf {
 public:
  Paged(std::ostream& real, sys::TerminalSize screen, std::string command, const Environment& env)
      : real_(real), screen_(screen), command_(std::move(command)), env_(env), stream_(this) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  std::ostream& stream() { return stream_; }
  // Whether the pager stopped reading before the output was done.
  bool gone() const { return gone_; }

  // Writes what is held, or ends the pager, and waits for it.
  void Finish() {
    drain();
    if (pager_) {
      pager_->Finish();
    } else if (!plain_ && !gone_) {
      real_.write(held_.data(), static_cast<std::streamsize>(held_.size()));
      real_.flush();
    }
    held_.clear();
  }

 protected:
  int overflow(int c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    if (!drain()) return -1;
    if (plain_) real_.flush();
    return real_ ? 0 : -1;
  }

 private:
  bool drain() {
    std::string_view text(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return take(text);
  }

  bool take(std::string_view text) {
    if (gone_) return false;
    if (text.empty()) return true;
    if (pager_) {
      if (pager_->Write(text)) return true;
      gone_ = true;
      return false;
    }
    if (plain_) {
      real_.write(text.data(), static_cast<std::streamsize>(text.size()));
      return static_cast<bool>(real_);
    }
    held_.append(text);
    countLines();
    // A line not ended yet counts too (one long line of compact JSON), by its bytes, which a
    // line's display width never exceeds.
    const std::size_t pending =
        screen_.columns == 0 ? 0 : (held_.size() - counted_) / screen_.columns;
    if (lines_ + pending < screen_.rows) return true;
    // Longer than the screen: to the pager, or, when it cannot start, to the terminal.
    pager_ = sys::StartPager(command_, env_);
    if (!pager_) {
      plain_ = true;
      real_.write(held_.data(), static_cast<std::streamsize>(held_.size()));
      held_.clear();
      return static_cast<bool>(real_);
    }
    // The terminal may hold output written before (help, a status line) that the pager
    // should come after.
    real_.flush();
    std::string held = std::move(held_);
    held_.clear();
    return take(held);
  }

  // Counts the screen lines of the lines ended since the last count: a line wider than the
  // screen takes more than one.
  void countLines() {
    std::size_t nl;
    while ((nl = held_.find('\n', counted_)) != std::string::npos) {
      std::size_t width =
          text::DisplayWidth(std::string_view(held_).substr(counted_, nl - counted_));
      lines_ +=
          screen_.columns == 0 || width == 0 ? 1 : (width + screen_.columns - 1) / screen_.columns;
      counted_ = nl + 1;
    }
  }

  std::ostream& real_;
  sys::TerminalSize screen_;
  std::string command_;
  const Environment& env_;
  std::ostream stream_;
  char buffer_[16 << 10];
  std::string held_;
  std::size_t counted_ = 0;  // the end of the held lines counted
  std::size_t lines_ = 0;    // the screen lines the held text takes
  std::unique_ptr<sys::PagerProcess> pager_;
  bool plain_ = false;  // the output goes to the terminal as it comes
  bool gone_ = false;   // the pager quit
};

TerminalOutput::TerminalOutput(Factory& f) : f_(f) {
  if (!f.io.outIsTerminal || f.io.out == nullptr) return;
  real_ = f.io.out;
  const sys::TerminalSize screen = sys::TerminalSizeOf(f.io.outFd, f.env);
  if (auto command = PagerCommand(f.env); command && screen.rows > 0) {
    paged_ = std::make_unique<Paged>(*f.io.out, screen, std::move(*command), f.env);
    f.io.out = &paged_->stream();
  }
  if (screen.columns > 0) {
    const std::size_t width = screen.columns;
    fit_ = std::make_unique<output::FitTables>(output::TableFit{
        f.io.out, width,
        [this, width](std::size_t dropped) { notes_ += DroppedColumnsNote(dropped, width); }});
  }
}

TerminalOutput::~TerminalOutput() {
  (void)Finish({});
}

Result<void> TerminalOutput::Finish(Result<void> ran) {
  if (finished_ || real_ == nullptr) return ran;
  finished_ = true;
  fit_.reset();
  bool gone = false;
  if (paged_) {
    paged_->Finish();
    gone = paged_->gone();
    f_.io.out = real_;
  }
  if (!notes_.empty() && f_.io.err != nullptr) {
    *f_.io.err << notes_;
    f_.io.err->flush();
  }
  if (gone && (ran || FindCause<output::WriteFailed>(ran.error()) != nullptr)) return {};
  return ran;
}

}  // namespace qor::cmdutil
