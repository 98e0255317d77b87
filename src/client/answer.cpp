#include "client/answer.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "text/json.h"
#include "text/json_number.h"
#include "text/json_pieces.h"

namespace qor::client {
namespace {

namespace json = boost::json;
using boost::system::error_code;

// A member of an object being read. Short texts sit in the frame's arena; long ones keep a rope
// of their own so that they move instead of being copied.
struct Slot {
  std::string key;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool isBig = false;
  Rope big;
};

// An array or object being read. Frames are reused from one object to the next, so reading a
// list of records allocates little beyond the output.
struct Frame {
  bool object = false;
  bool first = true;        // arrays: no element yet
  Rope text;                // arrays: "[" and the elements so far
  std::string arena;        // objects: the short member texts, one after another
  std::vector<Slot> slots;  // objects: slots[0, count) are the members so far
  std::size_t count = 0;
  std::string key;  // objects: the key of the value being read

  void Reset(bool isObject) {
    object = isObject;
    first = true;
    text = Rope();
    arena.clear();
    count = 0;
    key.clear();
  }
  Slot& NextSlot() {
    if (count == slots.size()) slots.emplace_back();
    Slot& s = slots[count++];
    s.key.swap(key);
    key.clear();
    if (s.isBig) {
      s.isBig = false;
      s.big = Rope();
    }
    return s;
  }
};

class Encoder {
 public:
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

  EncodedAnswer answer;

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }

  bool on_object_begin(error_code&) {
    push(true);
    return true;
  }
  bool on_object_end(std::size_t, error_code&) {
    Frame& f = top();
    sortSlots(f);
    if (depth_ == 1) {
      // The answer itself: its members stay apart for the envelope.
      answer.isObject = true;
      answer.members.reserve(order_.size());
      for (Slot* s : order_) {
        EncodedMember m{std::move(s->key), Rope()};
        if (s->isBig) {
          m.text = std::move(s->big);
        } else {
          m.text.Append(std::string_view(f.arena).substr(s->begin, s->end - s->begin));
        }
        answer.members.push_back(std::move(m));
      }
      --depth_;
      return true;
    }
    Frame& parent = frames_[depth_ - 2];
    if (depth_ == 2 && parent.object) shallow(json::object());
    if (!parent.object) {
      // Written straight into the enclosing array.
      if (!parent.first) parent.text.Append(",");
      parent.first = false;
      writeObject(f, parent.text);
    } else if (isSmall(f)) {
      Slot& s = parent.NextSlot();
      s.begin = parent.arena.size();
      writeObject(f, parent.arena);
      s.end = parent.arena.size();
    } else {
      Rope text;
      writeObject(f, text);
      Slot& s = parent.NextSlot();
      s.isBig = true;
      s.big = std::move(text);
    }
    --depth_;
    return true;
  }

  bool on_array_begin(error_code&) {
    push(false);
    top().text.Append("[");
    return true;
  }
  bool on_array_end(std::size_t, error_code&) {
    Rope text = std::move(top().text);
    text.Append("]");
    --depth_;
    if (atTopObject()) shallow(json::array());
    emit(std::move(text));
    return true;
  }

  bool on_key_part(json::string_view s, std::size_t, error_code&) {
    part_.append(s.data(), s.size());
    return true;
  }
  bool on_key(json::string_view s, std::size_t, error_code&) {
    std::string& key = top().key;
    if (part_.empty()) {
      key.assign(s.data(), s.size());
    } else {
      part_.append(s.data(), s.size());
      key.assign(part_);
      releasePart();
    }
    return true;
  }

  bool on_string_part(json::string_view s, std::size_t, error_code&) {
    part_.append(s.data(), s.size());
    return true;
  }
  bool on_string(json::string_view s, std::size_t, error_code&) {
    std::string_view value(s.data(), s.size());
    if (!part_.empty()) {
      part_.append(value);
      value = part_;
    }
    if (atTopObject()) shallow(json::string(value));
    scratch_.clear();
    text::AppendQuotedJSONString(scratch_, value, true);
    releasePart();
    if (scratch_.size() > Rope::kMoveThreshold) {
      Rope big;
      big.Adopt(std::move(scratch_));
      scratch_ = std::string();
      emit(std::move(big));
    } else {
      emit(std::string_view(scratch_));
    }
    return true;
  }

  bool on_number_part(json::string_view s, error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, json::string_view, error_code&) {
    number_.clear();
    if (atTopObject()) shallow(i);
    return integer(i);
  }
  bool on_uint64(std::uint64_t u, json::string_view, error_code&) {
    number_.clear();
    if (atTopObject()) shallow(u);
    return integer(u);
  }
  bool on_double(double, json::string_view s, error_code&) {
    std::string_view literal(s.data(), s.size());
    if (!number_.empty()) {
      number_.append(literal);
      literal = number_;
    }
    // Read again as the document reader does: exactly, keeping what no double can hold.
    json::value n = text::ReadNumber(literal);
    number_.clear();
    scratch_.clear();
    (void)text::AppendJSONNumber(scratch_, n);  // a number read from text is always finite
    // The envelope reads the number as the document holds it, a kept literal included.
    if (atTopObject()) shallow(n);
    emit(std::string_view(scratch_));
    return true;
  }
  bool on_bool(bool b, error_code&) {
    if (atTopObject()) shallow(b);
    emit(b ? std::string_view("true") : std::string_view("false"));
    return true;
  }
  bool on_null(error_code&) {
    if (atTopObject()) shallow(nullptr);
    emit(std::string_view("null"));
    return true;
  }
  bool on_comment_part(json::string_view, error_code&) { return true; }
  bool on_comment(json::string_view, error_code&) { return true; }

 private:
  Frame& top() { return frames_[depth_ - 1]; }
  void push(bool object) {
    if (depth_ == frames_.size()) frames_.emplace_back();
    frames_[depth_++].Reset(object);
  }

  // Whether the value being read is a member of the top-level object.
  bool atTopObject() const { return depth_ == 1 && frames_[0].object; }
  void shallow(json::value v) { answer.shallow.insert_or_assign(frames_[0].key, std::move(v)); }

  static bool isSmall(const Frame& f) {
    if (f.arena.size() > Rope::kMoveThreshold) return false;
    for (std::size_t i = 0; i < f.count; ++i)
      if (f.slots[i].isBig) return false;
    return true;
  }

  // Puts the frame's members in ascending key order into order_; of equal keys the last one
  // read stays.
  void sortSlots(Frame& f) {
    order_.clear();
    for (std::size_t i = 0; i < f.count; ++i)
      order_.push_back(&f.slots[i]);
    std::stable_sort(order_.begin(), order_.end(),
                     [](const Slot* a, const Slot* b) { return a->key < b->key; });
    auto out = order_.begin();
    for (auto it = order_.begin(); it != order_.end(); ++it) {
      auto next = std::next(it);
      if (next != order_.end() && (*next)->key == (*it)->key) continue;
      *out++ = *it;
    }
    order_.erase(out, order_.end());
  }

  static void append(std::string& out, std::string_view s) { out.append(s); }
  static void append(Rope& out, std::string_view s) { out.Append(s); }
  static void append(std::string& out, Rope&& r) { r.MoveInto(out); }
  static void append(Rope& out, Rope&& r) { out.Append(std::move(r)); }

  // Writes the object of frame f, its members in order_, to out.
  template <class Out>
  void writeObject(Frame& f, Out& out) {
    bool first = true;
    for (Slot* s : order_) {
      keyText_.clear();
      keyText_.push_back(first ? '{' : ',');
      first = false;
      text::AppendQuotedJSONString(keyText_, s->key, true);
      keyText_.push_back(':');
      append(out, std::string_view(keyText_));
      if (s->isBig) {
        append(out, std::move(s->big));
      } else {
        append(out, std::string_view(f.arena).substr(s->begin, s->end - s->begin));
      }
    }
    append(out, std::string_view(first ? "{}" : "}"));
  }

  template <class Int>
  bool integer(Int i) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    emit(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    return true;
  }

  // Places a finished value: into the enclosing array or object, or as the whole answer.
  void emit(std::string_view text) {
    if (depth_ == 0) {
      answer.whole.Append(text);
      return;
    }
    Frame& f = top();
    if (f.object) {
      Slot& s = f.NextSlot();
      s.begin = f.arena.size();
      f.arena.append(text);
      s.end = f.arena.size();
      return;
    }
    if (!f.first) f.text.Append(",");
    f.first = false;
    f.text.Append(text);
  }
  void emit(Rope&& text) {
    if (depth_ == 0) {
      answer.whole = std::move(text);
      return;
    }
    Frame& f = top();
    if (f.object) {
      Slot& s = f.NextSlot();
      if (text.size() <= Rope::kMoveThreshold) {
        s.begin = f.arena.size();
        text.MoveInto(f.arena);
        s.end = f.arena.size();
      } else {
        s.isBig = true;
        s.big = std::move(text);
      }
      return;
    }
    if (!f.first) f.text.Append(",");
    f.first = false;
    f.text.Append(std::move(text));
  }

  // A huge text read in parts is not kept around once used.
  void releasePart() {
    if (part_.capacity() > (1u << 20)) {
      std::string().swap(part_);
    } else {
      part_.clear();
    }
  }

  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  std::vector<Slot*> order_;
  std::string part_;     // a string or key that arrives in parts
  std::string number_;   // a number that arrives in parts
  std::string scratch_;  // the text of the scalar being written
  std::string keyText_;  // the text of the key being written
};

}  // namespace

Rope* EncodedAnswer::Member(std::string_view key) {
  auto it = std::lower_bound(members.begin(), members.end(), key,
                             [](const EncodedMember& m, std::string_view k) { return m.key < k; });
  if (it == members.end() || it->key != key) return nullptr;
  return &it->text;
}

void EncodedAnswer::TakeText(std::string& out) {
  if (!isObject) {
    whole.MoveInto(out);
    return;
  }
  Rope text;
  bool first = true;
  for (auto& m : members) {
    std::string head(1, first ? '{' : ',');
    first = false;
    text::AppendQuotedJSONString(head, m.key, true);
    head.push_back(':');
    text.Append(head);
    text.Append(std::move(m.text));
  }
  text.Append(first ? "{}" : "}");
  members.clear();
  text.MoveInto(out);
}

struct AnswerEncoder::State {
  text::JSONPieces<Encoder> pieces;
};

AnswerEncoder::AnswerEncoder() : state_(std::make_unique<State>()) {}
AnswerEncoder::~AnswerEncoder() = default;

bool AnswerEncoder::Consume(std::string_view piece) {
  return state_->pieces.Consume(piece);
}

bool AnswerEncoder::Empty() const {
  return state_->pieces.Empty();
}

bool AnswerEncoder::Failed() const {
  return state_->pieces.Failed();
}

Result<EncodedAnswer> AnswerEncoder::Finish() {
  if (auto r = state_->pieces.Finish(); !r) return std::unexpected(r.error());
  return std::move(state_->pieces.handler().answer);
}

Result<EncodedAnswer> EncodeAnswer(std::string_view body) {
  AnswerEncoder encoder;
  encoder.Consume(body);
  return encoder.Finish();
}

}  // namespace qor::client
