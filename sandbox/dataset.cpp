/*
 * Generates a tenant's data from a seed and a letter, and names its records by IDs that can be
 * turned back into row numbers. The constructor fills teams, users and the scaled counts before
 * the modules' seeding functions run, since those receive the data set itself. After that,
 * FindLive goes from an ID through IndexOfUUID to a row, and RenderCreated and ApplyPatch lay a
 * row's stored changes over a record.
 */
#include "sandbox/dataset.h"

#include <fmt/format.h>

#include "sandbox/gen.h"
#include "sandbox/module.h"

namespace qor::sandbox {

namespace {

constexpr std::uint64_t kIndexMask = 0xffffffffffffULL;  // 48 bits of a UUID's last group

// Tenant A gets the full count, others a tenth but at least 5 and never more than was asked for:
// 1000 gives 100, 30 gives 5 and 3 stays 3.
std::int64_t Scaled(std::int64_t n, char letter) {
  if (letter == 'A') return n;
  return std::min<std::int64_t>(n, std::max<std::int64_t>(5, n / 10));
}

}  // namespace

Dataset::Dataset(std::uint64_t seed, char tenantLetter, const DataSizes& sizes)
    : seed_(seed), letter_(tenantLetter) {
  static constexpr std::array<std::string_view, 3> kTeams = {"华东服务部", "华南服务部",
                                                             "华北服务部"};
  for (std::size_t i = 0; i < kTeams.size(); ++i) {
    teams.push_back(Team{fmt::format("t{}{:02d}", letter_, i + 1), std::string(kTeams[i])});
  }
  Rng r(RecordSeed(seed_ ^ static_cast<std::uint64_t>(letter_), kSaltFixed, 0));
  for (std::size_t i = 0; i < 8; ++i) {
    User u;
    u.id = fmt::format("u{}{:03d}", letter_, i + 1);
    u.name = PersonName(r);
    u.phone = Phone(r);
    u.staffId = fmt::format("S{}{:04d}", letter_, i + 1);
    u.team = i % teams.size();
    u.serviceProvider = i >= 6;
    u.needsApproval = i == 7;
    users.push_back(std::move(u));
  }
  // The demo accounts' people (see accounts.cpp).
  users[0].name = "演示用户";
  // Names are replaced after the loop has made its random draws, so the phones and the other
  // people's names stay as drawn.
  if (letter_ == 'A') users[1].name = "单租户用户";

  seeded_ = DataSizes{Scaled(sizes.tasks, letter_),     Scaled(sizes.events, letter_),
                      Scaled(sizes.customers, letter_), Scaled(sizes.products, letter_),
                      Scaled(sizes.parts, letter_),     Scaled(sizes.forms, letter_)};
  for (const Module* m : Modules()) {
    if (m->seed != nullptr) m->seed(*this);
  }
}

std::uint64_t Dataset::NewSeed(std::uint64_t salt, std::size_t index) const {
  return RecordSeed(seed_ ^ static_cast<std::uint64_t>(letter_), salt, index);
}

std::vector<Row> Dataset::SeedRows(std::uint64_t salt, std::int64_t count) const {
  std::vector<Row> rows(static_cast<std::size_t>(count));
  // A row's seed depends on its index and not on count, so a larger table begins with the same
  // rows.
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i].seed = NewSeed(salt, i);
  return rows;
}

std::optional<std::size_t> Dataset::FindLive(const std::vector<Row>& rows, std::uint64_t salt,
                                             std::string_view id) const {
  auto i = IndexOfUUID(salt, id, rows.size());
  if (!i || rows[*i].deleted) return std::nullopt;
  return i;
}

std::string Dataset::UUIDFor(std::uint64_t salt, std::size_t index) const {
  std::uint64_t base = Mix(seed_ ^ (static_cast<std::uint64_t>(letter_) << 56) ^ (salt << 48));
  std::uint64_t h = Mix(base + index);
  // XOR with a mask that depends only on seed, letter and salt can be undone: index 5 under a mask
  // ending in f0 gives a tail ending in f5, and the same XOR brings back 5. Indexes must fit in 48
  // bits.
  std::uint64_t tail = (static_cast<std::uint64_t>(index) ^ Mix(base)) & kIndexMask;
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:x}{:03x}-{:012x}", h >> 32, (h >> 16) & 0xffff,
                     h & 0xfff, 8 + ((h >> 12) & 3), (h >> 20) & 0xfff, tail);
}

std::optional<std::size_t> Dataset::IndexOfUUID(std::uint64_t salt, std::string_view id,
                                                std::size_t count) const {
  if (id.size() != 36) return std::nullopt;
  std::uint64_t tail = 0;
  for (char c : id.substr(24)) {
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (v < 0) return std::nullopt;
    tail = tail * 16 + static_cast<std::uint64_t>(v);
  }
  std::uint64_t base = Mix(seed_ ^ (static_cast<std::uint64_t>(letter_) << 56) ^ (salt << 48));
  std::uint64_t index = (tail ^ Mix(base)) & kIndexMask;
  // Twelve hex digits always decode to some index, so the whole ID is made again and compared;
  // this turns away an ID whose other groups do not belong to that index.
  if (index >= count || UUIDFor(salt, index) != id) return std::nullopt;
  return static_cast<std::size_t>(index);
}

const User* Dataset::FindUser(std::string_view id) const {
  return FindByID(users, id);
}

const RecordType* Dataset::FindTaskType(std::string_view id) const {
  return FindByID(taskTypes, id);
}

const RecordType* Dataset::FindEventType(std::string_view id) const {
  return FindByID(eventTypes, id);
}

FormTemplate* Dataset::FindTemplate(std::string_view bizId) {
  for (auto& t : templates) {
    if (t.bizId == bizId && !t.deleted) return &t;
  }
  return nullptr;
}

bool RenderCreated(json::object& record, const Row& row) {
  if (!row.patch.contains(kCreatedMark)) return false;
  ApplyPatch(record, row.patch);
  record.erase(kCreatedMark);
  return true;
}

void ApplyPatch(json::object& record, const json::object& patch) {
  for (const auto& [key, value] : patch) {
    if (key == "attribute" && value.is_object()) {
      auto& attr = record["attribute"];
      // An attribute that is missing or not an object becomes an empty one before merging. Laying
      // {b: 3} over {a: 1, b: 2} gives {a: 1, b: 3}.
      if (!attr.is_object()) attr = json::object();
      for (const auto& [k, v] : value.get_object())
        attr.as_object()[k] = v;
      continue;
    }
    record[key] = value;
  }
}

}  // namespace qor::sandbox
