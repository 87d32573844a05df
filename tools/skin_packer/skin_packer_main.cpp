// Packs a skin's folder trees into a resource package, lists a package, or checks one.
// Usage: skin_packer <folder>... <package.lmr>
//        skin_packer --list <package.lmr>
//        skin_packer --verify <package.lmr> [<folder>...]
// Paths are the file system's (UTF-8); messages go to standard error, the listing to
// standard output. Exit status: 0 done, 1 refused or failed, 2 wrong arguments.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/gbk.h"
#include "tools/skin_packer/skin_inspect.h"
#include "tools/skin_packer/skin_package.h"
#include "tools/skin_packer/skin_tree.h"

namespace {

int Fail(const std::vector<std::string>& problems, const char* about) {
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "skin_packer: %s: %s\n", about, problem.c_str());
  }
  return 1;
}

bool ReadPackage(const char* path, std::string* image) {
  if (ReadWholeFile(plat::Utf8ToGbk(path), image)) return true;
  std::fprintf(stderr, "skin_packer: %s: cannot be read\n", path);
  return false;
}

// The GBK paths of the folders given.
std::vector<std::string> Folders(char** first, char** end) {
  std::vector<std::string> folders;
  for (char** folder = first; folder != end; ++folder) folders.push_back(plat::Utf8ToGbk(*folder));
  return folders;
}

int Pack(const std::vector<std::string>& folders, const char* package) {
  const SkinTree tree = CollectSkinTree(folders);
  if (!tree.errors.empty()) return Fail(tree.errors, package);
  std::string image;
  std::string error;
  if (!BuildSkinPackage(tree, &image, &error)) return Fail({error}, package);
  if (!WriteWholeFile(plat::Utf8ToGbk(package), image)) return Fail({"cannot be written"}, package);
  return 0;
}

int List(const char* package) {
  std::string image;
  if (!ReadPackage(package, &image)) return 1;
  std::vector<std::string> lines;
  if (!ListSkinPackage(image, &lines)) return Fail({"not a well-formed package"}, package);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

int Verify(const char* package, const std::vector<std::string>& folders) {
  std::string image;
  if (!ReadPackage(package, &image)) return 1;
  SkinTree tree;
  if (!folders.empty()) tree = CollectSkinTree(folders);
  const std::vector<std::string> problems =
      VerifySkinPackage(image, !folders.empty() ? &tree : nullptr);
  return problems.empty() ? 0 : Fail(problems, package);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--list" && argc == 3) return List(argv[2]);
  if (first == "--verify" && argc >= 3) return Verify(argv[2], Folders(argv + 3, argv + argc));
  if (argc >= 3 && !first.starts_with("--")) {
    return Pack(Folders(argv + 1, argv + argc - 1), argv[argc - 1]);
  }
  std::fprintf(stderr,
               "usage: skin_packer <folder>... <package.lmr>\n"
               "       skin_packer --list <package.lmr>\n"
               "       skin_packer --verify <package.lmr> [<folder>...]\n");
  return 2;
}
