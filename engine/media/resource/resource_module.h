// "ResourceModule" (module 1001): the registry from resource keys to resource entries,
// filled from loose files, folders, memory blocks and resource packages. It hands out an
// entry's bytes on demand, read on first use, always followed by one zero byte. Callers
// never search by file name: they ask by the key of a name and its category suffix.
//
// Precedence: a loose file or memory block replaces an entry of the same key; a package
// entry is taken only when its key is new, so the package loaded first wins.
//
// A package that cannot be read or is malformed registers nothing: its failure is written
// to the game log and posted to the error address as "资源包%s加载失败!", and the program
// goes on without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/gamecore/engine_module.h"
#include "engine/core/gamecore/message_table.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/media/reskey/res_key.h"
#include "engine/media/resource/resource_entry.h"
#include "engine/media/resource/resource_io.h"

class CPackageReader;

class CResourceModule : public CEngineModule {
 public:
  static constexpr const char* kName = "ResourceModule";

  CResourceModule();
  ~CResourceModule() override;

  // CEngineModule. The module acts on messages sent to it; it takes no queued ones.
  int Init() override { return 1; }
  // Closes every file the module opened; entries keep only the data already loaded.
  void Shutdown() override;
  void Update() override {}
  int GetId() const override { return MODULE_ID_RESOURCE; }
  const char* GetName() const override { return kName; }
  // The MODMSG_RES_ types with their answers; LUMORA_RETURN_SUCCESS for every other type.
  int OnMessage(int type, intptr_t param, intptr_t extra) override;
  static const MessageTable<CResourceModule>& GetMessageTable();

  // Registers one file (GBK path), kept open, under the key of its title or of the name
  // given for it (NameResourceFile). Answers the key, {0, 0, 0} when the file cannot be
  // opened.
  virtual ResKey AddFile(std::string_view path, const char* name = nullptr);
  // Registers a copy of the bytes under the key the name gets as a file name ("bg.png").
  virtual ResKey AddData(std::string_view name, const void* data, uint32_t length);
  // AddFile for every regular file of the folder, not its subfolders. Answers how many
  // files it tried, those that failed to open included.
  virtual int AddFolder(std::string_view folder);
  // Registers the entries of a package file, read on first use through one handle kept
  // open. Answers the number of entries visited, 0 on failure.
  virtual int LoadPackageFile(std::string_view path);
  // Registers copies of the entries of a package image of length bytes; the caller may
  // free the block afterwards. A null block or a length of 0 fails.
  virtual int LoadPackageMemory(const void* block, size_t length);

  virtual int Exists(const ResKey& key) const;
  // The entry's bytes, loaded now when needed; null without an entry or when they cannot
  // be read.
  virtual const char* GetData(const ResKey& key);
  // The entry with its data loaded; null without an entry or when its data cannot be read.
  virtual ResourceEntry* GetEntry(const ResKey& key);
  // Remove of the key the path is registered under.
  virtual void RemoveByPath(std::string_view path);
  // Frees the entry's data, closes its loose file and forgets it; no entry: nothing.
  virtual void Remove(const ResKey& key);

  size_t GetEntryCount() const { return entries_.size(); }
  size_t GetOpenFileCount() const { return open_files_.size(); }

 private:
  // Replaces any entry of the same key.
  void Insert(ResourceEntry entry);
  // Visits the reader's entries in order and registers each whose key is new with what
  // make gives it; answers the number visited.
  template <class Make>
  int RegisterPackage(CPackageReader& reader, Make&& make);
  FILE* KeepOpen(UniqueFile file);
  void CloseFile(FILE* file);
  void ReportPackageFailure(const std::string& text);

  std::map<ResKey, ResourceEntry, ResKeyOrder> entries_;
  std::vector<UniqueFile> open_files_;  // loose files and one handle per package file
};
