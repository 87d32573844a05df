// The message tables: every MODMSG_ constant of the engine's headers has exactly one row, in
// the table of its module, and what a row says param and extra carry fits its release.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/gamecore/message_registry.h"
#include "engine/core/gamecore/module_message.h"

namespace {

// The module a constant's name prefix addresses: MODMSG_<prefix>_... A new prefix needs its
// module here.
const std::map<std::string, int32_t> kModuleOfPrefix = {
    {"CORE", MODULE_ID_CORE},   {"ERR", MODULE_ID_ERROR_SINK}, {"RES", MODULE_ID_RESOURCE},
    {"OBJ", MODULE_ID_OBJECT},  {"PAINT", MODULE_ID_PAINT},    {"MUSIC", MODULE_ID_MUSIC},
    {"INPUT", MODULE_ID_INPUT},
};

struct Constant {
  std::string name;
  std::string prefix;
  int32_t type;
};

// Every line "MODMSG_<PREFIX>_<NAME> = <number>," of a header.
std::vector<Constant> FindConstants(std::istream& header) {
  std::vector<Constant> constants;
  std::string line;
  while (std::getline(header, line)) {
    const size_t at = line.find_first_not_of(' ');
    // Only lines that start with the constant, after spaces, count, so a mention inside a comment
    // or an expression is passed over. The 7 here and below is the length of "MODMSG_".
    if (at == std::string::npos || line.compare(at, 7, "MODMSG_") != 0) continue;
    const size_t equals = line.find('=', at);
    if (equals == std::string::npos) continue;
    std::string name = line.substr(at, line.find_first_of(" =", at) - at);
    // For "MODMSG_OBJ_SOUND_FINISHED = 1019," the name stops before the space and the next
    // underscore after position 7 ends the prefix, which gives "OBJ". Without a second underscore
    // the whole rest of the name becomes the prefix, and the lookup in kModuleOfPrefix then fails
    // the test.
    std::string prefix = name.substr(7, name.find('_', 7) - 7);
    // Base 0 accepts decimal and 0x numbers alike, and parsing stops at the comma.
    const long type = std::strtol(line.c_str() + equals + 1, nullptr, 0);
    constants.push_back({std::move(name), std::move(prefix), static_cast<int32_t>(type)});
  }
  return constants;
}

// The constants of every header under engine/, tests left out.
std::vector<Constant> ReadHeaderConstants() {
  std::vector<Constant> constants;
  const std::filesystem::path root = std::filesystem::path(VEMO_SOURCE_DIR) / "engine";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".h" || path.string().find("/tests/") != std::string::npos) continue;
    std::ifstream header(path);
    for (Constant& c : FindConstants(header)) constants.push_back(std::move(c));
  }
  return constants;
}

// True when either argument of the message is of this kind; the release rules below don't care
// which of the two it is.
bool Carries(const MessageKinds& row, MessageArg kind) {
  return row.param == kind || row.extra == kind;
}

TEST(MessageTables, EachModuleIdHasOneTableFoundByIt) {
  std::set<int32_t> ids;
  for (const ModuleMessageTable* table : AllMessageTables()) {
    EXPECT_TRUE(ids.insert(table->GetModuleId()).second) << table->GetModuleId();
    EXPECT_EQ(FindMessageTable(table->GetModuleId()), table);
  }
  // The loop above catches a repeated id; comparing the whole set also catches a table that is
  // missing or one too many.
  EXPECT_EQ(
      ids, (std::set<int32_t>{MODULE_ID_CORE, MODULE_ID_RESOURCE, MODULE_ID_OBJECT, MODULE_ID_PAINT,
                              MODULE_ID_MUSIC, MODULE_ID_INPUT, MODULE_ID_ERROR_SINK}));
  EXPECT_EQ(FindMessageTable(2000), nullptr);
}

TEST(MessageTables, EveryTypeHasOneRowWhoseKindsFitItsRelease) {
  std::map<int32_t, int32_t> module_of_type;
  for (const ModuleMessageTable* table : AllMessageTables()) {
    for (const MessageKinds& row : table->Describe()) {
      SCOPED_TRACE(row.type);
      // On a repeated type emplace keeps the earlier entry, so it->second names the table that had
      // the type first.
      const auto [it, first] = module_of_type.emplace(row.type, table->GetModuleId());
      EXPECT_TRUE(first) << "also in the table of module " << it->second;
      // These two checks work as a pair: an owned argument demands a release, and a release
      // demands an owned or pooled argument. A row that is not released may still carry a pooled
      // one.
      EXPECT_TRUE(row.released || !Carries(row, MessageArg::kOwned))
          << "a heap payload is freed when its message is dropped";
      EXPECT_TRUE(!row.released || Carries(row, MessageArg::kOwned) ||
                  Carries(row, MessageArg::kPooled))
          << "a release has something to free or hand back";
    }
  }
}

TEST(MessageTables, EveryHeaderConstantHasARowInItsModulesTable) {
  const std::vector<Constant> constants = ReadHeaderConstants();
  std::map<std::string, int32_t> by_name;
  // A name the reader missed reads back as 0 from operator[], so the two checks below fail if the
  // directory walk found nothing; the loop over the constants would pass on an empty list.
  for (const Constant& c : constants) by_name[c.name] = c.type;
  // The reader sees both headers.
  EXPECT_EQ(by_name["MODMSG_CORE_LOAD_MODULE"], MODMSG_CORE_LOAD_MODULE);
  EXPECT_EQ(by_name["MODMSG_OBJ_SOUND_FINISHED"], 1019);

  std::set<int32_t> declared;
  for (const Constant& c : constants) {
    SCOPED_TRACE(c.name);
    // Types must be unique across all modules together, not just within one table.
    EXPECT_TRUE(declared.insert(c.type).second) << "two constants share the type";
    const auto module = kModuleOfPrefix.find(c.prefix);
    // This has to be an ASSERT, because the next line dereferences the iterator.
    ASSERT_NE(module, kModuleOfPrefix.end()) << "no module for the prefix " << c.prefix;
    const ModuleMessageTable* table = FindMessageTable(module->second);
    ASSERT_NE(table, nullptr);
    bool found = false;
    for (const MessageKinds& row : table->Describe()) found = found || row.type == c.type;
    EXPECT_TRUE(found) << "no row in the table of module " << module->second;
  }
  // The reverse direction: a row left behind after its constant was removed from the headers fails
  // here.
  for (const ModuleMessageTable* table : AllMessageTables()) {
    for (const MessageKinds& row : table->Describe()) {
      EXPECT_TRUE(declared.count(row.type)) << "row " << row.type << " has no constant";
    }
  }
}

}  // namespace
