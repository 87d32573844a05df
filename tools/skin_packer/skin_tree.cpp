/*
 * Walk gathers files and naming errors from each root into one shared SkinTree; CollectSkinTree
 * then sorts the whole by key, which brings files that would share a resource next to each other.
 * Errors do not stop the collection, so one run can report problems from several folders.
 */
#include "tools/skin_packer/skin_tree.h"

#include <algorithm>

#include "net/base/ksl_util.h"
#include "platform/fs/folder.h"
#include "platform/text/gbk.h"

namespace {

void Walk(const std::string& folder, const std::string& relative, SkinTree& tree) {
  for (const plat::FolderEntry& entry : plat::ListFolder(folder)) {
    const std::string path = folder + "/" + entry.name;
    const std::string inside = relative.empty() ? entry.name : relative + "/" + entry.name;
    // Tested before is_folder, so a folder with such a name is reported once and not entered.
    if (!entry.HasGbkName()) {
      tree.errors.push_back(plat::GbkToUtf8(relative) + (relative.empty() ? "" : "/") +
                            entry.fs_name + ": the name has characters GBK lacks");
    } else if (entry.is_folder) {
      Walk(path, inside, tree);
    } else {
      // The key comes from the bare file name, so equal names in different folders clash.
      tree.files.push_back({path, inside, NameResourceFile(entry.name)});
    }
  }
}

}  // namespace

SkinTree CollectSkinTree(const std::vector<std::string>& roots) {
  SkinTree tree;
  for (std::string folder : roots) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!KslPathExists(folder, 1)) {
      tree.errors.push_back(plat::GbkToUtf8(folder) + ": no such folder");
      continue;
    }
    Walk(folder, "", tree);
  }
  std::stable_sort(tree.files.begin(), tree.files.end(), [](const SkinFile& a, const SkinFile& b) {
    return ResKeyLess(a.naming.key, b.naming.key);
  });
  // Three files with one key give two errors, one for each neighbouring pair.
  for (size_t i = 1; i < tree.files.size(); ++i) {
    const SkinFile& a = tree.files[i - 1];
    const SkinFile& b = tree.files[i];
    if (a.naming.key == b.naming.key) {
      tree.errors.push_back(plat::GbkToUtf8(a.relative) + " and " + plat::GbkToUtf8(b.relative) +
                            " are both the resource " + plat::GbkToUtf8(b.naming.text));
    }
  }
  if (tree.files.empty() && tree.errors.empty()) tree.errors.push_back("no files to pack");
  return tree;
}
