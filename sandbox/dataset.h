// The seeded data of one tenant. Small fixed tables (people, types, templates, warehouses) are
// kept whole; the large tables (work orders, events, customers, products, spare parts, form
// contents) keep one Row per record: the record is generated from its seed whenever it is
// needed and the changes that writes made are laid over it. So 100,000 work orders cost a few
// megabytes, and the same seed always gives the same data.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "sandbox/options.h"

namespace qor::sandbox {

namespace json = boost::json;

// Epoch milliseconds of 2024-01-01 00:00:00 UTC: seeded times fall in the year after it.
inline constexpr std::int64_t kSeedEpochMs = 1704067200000;
// Epoch milliseconds of 2025-01-01 00:00:00 UTC: writes are stamped from here on, one minute
// apart, so runs stay reproducible.
inline constexpr std::int64_t kWriteEpochMs = 1735689600000;

struct Row {
  std::uint64_t seed = 0;
  bool deleted = false;
  // Members replacing the generated ones (a write's changes); empty for untouched records.
  json::object patch;
};

struct Team {
  std::string id;
  std::string name;
};

struct User {
  std::string id;
  std::string name;
  std::string phone;
  std::string staffId;
  std::size_t team = 0;
  // A service-provider engineer (listed apart in the dispatch user search).
  bool serviceProvider = false;
  // Assigning work to this user needs approval.
  bool needsApproval = false;
};

// A work-order or event type with its field definitions (as the service lists them).
struct RecordType {
  std::string id;
  std::string name;
  bool enabled = true;
  bool needApprove = false;
  json::array fields;
  json::array receiptFields;
  json::array satisfactionFields;
  std::int64_t modifyTime = 0;
  std::string modifyUser;
};

struct Catalog {
  std::uint64_t id = 0;
  std::uint64_t parentId = 0;
  std::string name;
  std::string num;
  std::string pathName;
  int conData = 1;  // 0 directory, 1 type
  int orderId = 0;
};

struct Repertory {
  std::uint64_t id = 0;
  std::string name;
  std::string type;
};

struct App {
  std::string id;
  std::string name;
};

struct FormTemplate {
  std::string bizId;
  std::uint64_t id = 0;
  std::string appId;
  std::string name;
  bool deleted = false;
  bool hasFlow = true;
  int isCommonTemplate = 0;
  std::string module = "PAAS";
  std::int64_t createTime = 0;
  json::array fields;
};

class Dataset {
 public:
  // Builds the data of the tenant with the given letter ('A', 'B', ...) from the seed: the
  // people, then each module's seeding (its fixed tables and its records' rows).
  Dataset(std::uint64_t seed, char tenantLetter, const DataSizes& sizes);

  std::uint64_t seed() const { return seed_; }
  // The record counts the data set was seeded with (records refer to seeded records only, so
  // that later writes never change what a generated record looks like).
  const DataSizes& seeded() const { return seeded_; }
  char letter() const { return letter_; }
  // The next write time (epoch milliseconds), one minute after the previous one.
  std::int64_t Now() { return kWriteEpochMs + 60000 * ++ticks_; }

  // A record ID of the form of a UUID that encodes the table and index (see IndexOfUUID).
  std::string UUIDFor(std::uint64_t salt, std::size_t index) const;
  // The index encoded by an ID made by UUIDFor with this salt, when it is one and within count.
  std::optional<std::size_t> IndexOfUUID(std::uint64_t salt, std::string_view id,
                                         std::size_t count) const;
  // The seed of a new record of a table.
  std::uint64_t NewSeed(std::uint64_t salt, std::size_t index) const;
  // The rows of a table's `count` seeded records.
  std::vector<Row> SeedRows(std::uint64_t salt, std::int64_t count) const;
  // The index of the record of `rows` (a table with this salt) that an ID made by UUIDFor
  // names, unless it is deleted.
  std::optional<std::size_t> FindLive(const std::vector<Row>& rows, std::uint64_t salt,
                                      std::string_view id) const;

  std::vector<Team> teams;
  std::vector<User> users;
  std::vector<RecordType> taskTypes;
  std::vector<RecordType> eventTypes;
  std::vector<Catalog> catalogs;
  std::vector<Repertory> repertories;
  std::vector<App> apps;
  std::vector<FormTemplate> templates;

  std::vector<Row> tasks;
  std::vector<Row> events;
  std::vector<Row> customers;
  std::vector<Row> products;
  std::vector<Row> parts;
  std::vector<Row> forms;

  // Records written through endpoints without a table of their own, by resource.
  std::map<std::string, json::array, std::less<>> generic;

  const User* FindUser(std::string_view id) const;
  const RecordType* FindTaskType(std::string_view id) const;
  const RecordType* FindEventType(std::string_view id) const;
  FormTemplate* FindTemplate(std::string_view bizId);

 private:
  std::uint64_t seed_;
  char letter_;
  DataSizes seeded_;
  std::int64_t ticks_ = 0;
};

// Salts of the tables (they keep the tables' random streams and IDs apart).
enum Salt : std::uint64_t {
  kSaltTask = 1,
  kSaltEvent,
  kSaltCustomer,
  kSaltLinkman,
  kSaltAddress,
  kSaltProduct,
  kSaltPart,
  kSaltForm,
  kSaltFixed,
  kSaltGeneric,
};

// Whether row i of a table exists and is not deleted.
inline bool Live(const std::vector<Row>& rows, std::size_t i) {
  return i < rows.size() && !rows[i].deleted;
}

// The first item of a table whose member `id` equals id, or nullptr.
template <class Items>
auto FindByID(Items& items, std::string_view id) -> decltype(&items.front()) {
  for (auto& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// The patch member that marks a record created through a write: such a record has no
// generated members, its patch is all of it.
inline constexpr std::string_view kCreatedMark = "_new";

// For a row created through a write, lays its patch (without the mark) over `record`, which
// holds the members every record has, and returns true; returns false for a seeded row.
bool RenderCreated(json::object& record, const Row& row);

// Merges a record's patch over its generated members: each patch member replaces the member of
// the same name, except "attribute", whose members are merged one by one.
void ApplyPatch(json::object& record, const json::object& patch);

}  // namespace qor::sandbox
