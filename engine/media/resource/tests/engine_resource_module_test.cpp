/*
 * Runs the resource module inside a real GameCore and checks what it registers, from where, and
 * what it hands out. Loose files, memory blocks, folders and packages all end up as entries under
 * a key made from the name and its category. Registering and reading are separate steps for files:
 * GetEntry fetches the bytes when they are first wanted, which is why files that shrink or a
 * shutdown in between change its answer. Failures travel through the core's message queue to
 * TextSink, so those tests must run frames before they look at the texts.
 */
#include "engine/media/resource/resource_module.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/gamecore/error_text.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/media/resource/tests/resource_test_support.h"

namespace {

// Answers the error address and keeps the texts posted to it, which it owns.
class TextSink : public CEngineModule {
 public:
  int Init() override { return 1; }
  void Shutdown() override {}
  void Update() override { DispatchMessages(); }
  int GetId() const override { return MODULE_ID_ERROR_SINK; }
  const char* GetName() const override { return "Sink"; }
  int OnMessage(int type, intptr_t param, intptr_t) override {
    if (type == MODMSG_ERR_MODULE_FAILED) {
      // The text is copied into a string first, because the next line frees the block it came in.
      texts.push_back(reinterpret_cast<const char*>(param));
      FreeErrorText(param);
    }
    return LUMORA_RETURN_SUCCESS;
  }
  std::vector<std::string> texts;
};

class ResourceModuleTest : public ResourceTest {
 protected:
  void SetUp() override {
    // The base sets the fake local time before the core is built, so the core and the module start
    // with that time.
    ResourceTest::SetUp();
    core_ = std::make_unique<GameCore>();
    module_ = new CResourceModule;
    ASSERT_EQ(core_->LoadModule(module_, 1, 1), LUMORA_RETURN_SUCCESS);
  }
  void TearDown() override {
    // The core goes first, while the fake clock and the temporary folder of the base still exist.
    // module_ must not be used after this.
    core_.reset();
    ResourceTest::TearDown();
  }

  TextSink* AddSink() {
    auto* sink = new TextSink;
    EXPECT_EQ(core_->LoadModule(sink, 1, 0), LUMORA_RETURN_SUCCESS);
    return sink;
  }
  // The clock moves before each Run, so no two frames see the same time. Posted messages need such
  // frames to be delivered.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock_.Advance(11);
      core_->Run();
    }
  }
  // The bytes of a resource name as the module hands them out, "<none>" without them.
  std::string Bytes(const char* name) {
    const ResourceEntry* entry = module_->GetEntry(MakeResKey(name));
    // Null comes back both for a name that is not registered and for one whose bytes cannot be
    // read; Exists tells the two apart.
    if (entry == nullptr) return "<none>";
    EXPECT_EQ(entry->data[entry->length], '\0') << name;
    return std::string(entry->data.get(), entry->length);
  }

  std::unique_ptr<GameCore> core_;
  CResourceModule* module_ = nullptr;
};

TEST_F(ResourceModuleTest, FirstPackageWinsAndALooseFileReplacesAnEntry) {
  // Each source holds bg.imge with its own bytes.
  const std::string first = Write("first.lmr", MakePackageImage({{"bg.png", "first"}}));
  const std::string second = Write("second.lmr", MakePackageImage({{"bg.bmp", "second"}}));
  const std::string memory = MakePackageImage({{"bg.gif", "memory"}});
  const std::string loose = Write("loose/bg.png", "loose");
  // One load per letter, all of them giving the key of bg.imge. The packages answer 1 even when
  // the key is already taken, so the answer counts the entries of the package and not the new
  // registrations.
  const std::map<char, std::function<void()>> load = {
      {'1', [&] { EXPECT_EQ(module_->LoadPackageFile(first), 1); }},
      {'2', [&] { EXPECT_EQ(module_->LoadPackageFile(second), 1); }},
      {'M', [&] { EXPECT_EQ(module_->LoadPackageMemory(memory.data(), memory.size()), 1); }},
      {'F', [&] { EXPECT_EQ(module_->AddFile(loose), MakeResKey("bg.imge")); }},
      {'D', [&] { EXPECT_EQ(module_->AddData("bg.jpg", "data", 4), MakeResKey("bg.imge")); }},
  };
  struct Case {
    const char* order;
    const char* bytes;
  };
  // The letters run from left to right. In "1F2" the first package registers the key, the loose
  // file replaces that entry, and the second package finds the key taken and changes nothing,
  // which leaves "loose". Data and loose files replace each other, so in "FD" and "DF" the later
  // one wins.
  const Case cases[] = {
      {"12", "first"}, {"21", "second"}, {"M1", "memory"}, {"1M", "first"},
      {"1F", "loose"}, {"F1", "loose"},  {"FD", "data"},   {"DF", "loose"},
      {"D2", "data"},  {"1F2", "loose"}, {"F", "loose"},   {"", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    // A letter without a load makes at() throw, so a slip in the table fails the test instead of
    // being skipped.
    for (const char* step = c.order; *step; ++step) load.at (*step)();
    EXPECT_EQ(Bytes("bg.imge"), c.bytes);
    EXPECT_EQ(module_->GetEntryCount(), *c.order ? 1u : 0u);
    // The next order has to start without the key, or its first package would lose to what is left
    // here.
    module_->Remove(MakeResKey("bg.imge"));
  }
}

TEST_F(ResourceModuleTest, EveryEntryEndsInAZeroByte) {
  struct Case {
    const char* what;
    std::function<ResKey()> add;
    std::string bytes;
    uint32_t kind;
    const char* extension;
  };
  const std::string text = "首行\r\nsecond";
  // The blob needs its explicit length, since a plain C string would end at its first byte.
  const std::string image = MakePackageImage(
      {{"a.txt", text}, {"empty.ini", ""}, {"blob.dat", std::string("\0\x01", 2)}});
  const std::string package = Write("p.lmr", image);
  const auto from_package = [&](bool in_memory, const char* name) {
    // The flag and the name are captured by value because they are parameters of the outer lambda,
    // which has returned by the time a case runs. The image and the package path belong to the
    // test and outlive the table.
    return [&, in_memory, name] {
      if (in_memory) {
        module_->LoadPackageMemory(image.data(), image.size());
      } else {
        module_->LoadPackageFile(package);
      }
      return MakeResKey(name);
    };
  };
  const std::vector<Case> cases = {
      {"a loose file", [&] { return module_->AddFile(Write("a.txt", text)); }, text, RES_KIND_LOOSE,
       ".txt"},
      {"an empty loose file", [&] { return module_->AddFile(Write("e.ini", "")); }, "",
       RES_KIND_LOOSE, ".ini"},
      {"a memory block", [&] { return module_->AddData("a.txt", text.data(), text.size()); }, text,
       RES_KIND_LOOSE, ".txt"},
      {"an empty memory block", [&] { return module_->AddData("e.ini", nullptr, 0); }, "",
       RES_KIND_LOOSE, ".ini"},
      {"a file package entry", from_package(false, "a.text"), text, RES_KIND_PACKAGE, ".txt"},
      {"an empty file package entry", from_package(false, "empty.ini"), "", RES_KIND_PACKAGE,
       ".ini"},
      {"a blob of a file package", from_package(false, "blob.dat"), std::string("\0\x01", 2),
       RES_KIND_PACKAGE, ".dat"},
      {"a memory package entry", from_package(true, "a.text"), text, RES_KIND_PACKAGE, ".txt"},
      {"an empty memory package entry", from_package(true, "empty.ini"), "", RES_KIND_PACKAGE,
       ".ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases share the key of a.text. In one common module the package cases would find it
    // held by a loose entry and show the wrong kind, so each case gets a fresh module. The lambdas
    // reach it because they read module_ when they are called.
    core_->UnloadModule(MODULE_ID_RESOURCE);
    module_ = new CResourceModule;
    ASSERT_EQ(core_->LoadModule(module_, 1, 1), LUMORA_RETURN_SUCCESS);
    const ResKey key = c.add();
    ASSERT_EQ(module_->Exists(key), 1);
    const ResourceEntry* entry = module_->GetEntry(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->length, c.bytes.size());
    EXPECT_EQ(std::string(entry->data.get(), entry->length), c.bytes);
    EXPECT_EQ(entry->data[entry->length], '\0');
    EXPECT_EQ(entry->kind, c.kind);
    // The hash is that of the original extension, so a.text still reports .txt here.
    EXPECT_EQ(entry->extension_hash, HashExtension(c.extension));
    EXPECT_EQ(entry->category_hash, GetCategoryHash(HashExtension(c.extension)));
    EXPECT_EQ(module_->GetData(key), entry->data.get());
  }
}

TEST_F(ResourceModuleTest, AGivenNameKeepsTheExtensionOfThePath) {
  // The given name replaces the title alone. The extension comes from the path, lower-cased, and
  // gives .imge.
  const ResKey key = module_->AddFile(Write("faces/Face.PNG", "png"), "btn_ok");
  EXPECT_EQ(key, MakeResKey("btn_ok.imge"));
  EXPECT_EQ(module_->Exists(MakeResKey("Face.imge")), 0);
  EXPECT_EQ(module_->GetEntry(key)->extension_hash, HashExtension(".png"));
  EXPECT_EQ(module_->AddFile(Gbk(dir_ / "none.png"), "btn_ok"), ResKey{}) << "not opened";
  std::filesystem::create_directory(dir_ / "folder.png");
  EXPECT_EQ(module_->AddFile(Gbk(dir_ / "folder.png")), ResKey{}) << "a folder is no file";
}

TEST_F(ResourceModuleTest, TheSameFileTwiceLeavesOneEntryAndOneOpenFile) {
  const std::string path = Write("Snd_Hit.wav", "RIFF");
  module_->AddFile(path);
  module_->AddFile(path);
  EXPECT_EQ(module_->GetEntryCount(), 1u);
  EXPECT_EQ(module_->GetOpenFileCount(), 1u);
  // The folder plays no part in finding the entry, and the case of the extension does not matter:
  // title and extension give Snd_Hit.sound again.
  module_->RemoveByPath("elsewhere\\Snd_Hit.WAV");
  EXPECT_EQ(module_->GetEntryCount(), 0u);
  EXPECT_EQ(module_->GetOpenFileCount(), 0u) << "the loose file is closed";
  module_->Remove(MakeResKey("Snd_Hit.sound"));  // no entry: nothing

  module_->AddFile(Write("notes.midi", "MThd"));
  module_->RemoveByPath("notes.MIDI");
  EXPECT_EQ(module_->GetEntryCount(), 0u) << "no category: the key of title + extension";

  ASSERT_EQ(
      module_->LoadPackageFile(Write("p.lmr", MakePackageImage({{"a.png", "a"}, {"b.png", "b"}}))),
      2);
  // Removing an entry closes a loose file but not a package, which may serve other entries.
  module_->RemoveByPath("a.png");
  EXPECT_EQ(module_->GetOpenFileCount(), 1u) << "the package stays open for its other entries";
  EXPECT_EQ(Bytes("b.imge"), "b");
}

TEST_F(ResourceModuleTest, AFolderGivesEachOfItsFilesButNotThoseOfSubfolders) {
  Write("skin/bg.png", "bg");
  Write(std::filesystem::path(u8"skin/说明.txt"), "text");
  Write("skin/sub/deep.png", "deep");
  Write(std::filesystem::path("skin") / std::filesystem::path(u8"snow\u2603.png"), "snow");
  // The same folder is spelled three ways: plain, in capitals with a backslash, and with a slash
  // at the end. Later passes replace the entries of the first, so the count stays at 2.
  for (const std::string& folder :
       {Gbk(dir_ / "skin"), Gbk(dir_ / "SKIN") + "\\", Gbk(dir_ / "skin") + "/"}) {
    SCOPED_TRACE(folder);
    // The answer counts the files tried, 3 here, while the entry count shows the 2 that were
    // registered.
    EXPECT_EQ(module_->AddFolder(folder), 3) << "the file GBK cannot name is tried";
    EXPECT_EQ(module_->GetEntryCount(), 2u);
    EXPECT_EQ(Bytes("bg.imge"), "bg");
    EXPECT_EQ(Bytes("说明.text"), "text");
    EXPECT_EQ(module_->Exists(MakeResKey("deep.imge")), 0);
  }
  EXPECT_EQ(module_->AddFolder(Gbk(dir_ / "none")), 0);

  // The folder's last character has the trail byte '\\': a separator is still added.
  const std::string folder = Gbk(dir_) + "/\x81\x5C";
  // Write takes a UTF-8 path, so the GBK name is converted here, while the module gets the same
  // folder name in GBK.
  Write(plat::GbkToUtf8("\x81\x5C/trail.png"), "trail");
  EXPECT_EQ(module_->AddFolder(folder), 1);
  EXPECT_EQ(Bytes("trail.imge"), "trail");
}

TEST_F(ResourceModuleTest, APackageThatCannotBeReadIsReportedAndRegistersNothing) {
  TextSink* sink = AddSink();
  std::string bad = MakePackageImage({{"a.png", "a"}});
  // The image holds one record and a single data byte, far too little for the nine records now
  // claimed.
  SetWord(bad, kPackageRecordCountAt, 9);
  std::filesystem::create_directory(dir_ / "folder.lmr");
  const std::string bad_file = Write("bad.lmr", bad);
  const std::string missing = Gbk(dir_ / "none.lmr");
  const std::string folder = Gbk(dir_ / "folder.lmr");
  const std::string good = MakePackageImage({{"a.png", "a"}});
  // A memory block has no path, so the report names it by its address in lower-case hex without a
  // prefix; a null block appears as "0".
  const auto hex = [](const void* block) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIxPTR, reinterpret_cast<uintptr_t>(block));
    return std::string(text);
  };
  struct Case {
    std::function<int()> load;
    std::string name;  // in the text
  };
  const std::vector<Case> cases = {
      {[&] { return module_->LoadPackageFile(bad_file); }, bad_file},
      {[&] { return module_->LoadPackageFile(missing); }, missing},
      {[&] { return module_->LoadPackageFile(folder); }, folder},
      {[&] { return module_->LoadPackageMemory(bad.data(), bad.size()); }, hex(bad.data())},
      {[&] { return module_->LoadPackageMemory(nullptr, good.size()); }, "0"},
      {[&] { return module_->LoadPackageMemory(good.data(), 0); }, hex(good.data())},
  };
  for (const Case& c : cases) {
    const std::string text = "资源包" + c.name + "加载失败!";
    SCOPED_TRACE(plat::GbkToUtf8(text));
    // The sink collects across the cases, and the check at the end of the loop expects exactly one
    // text.
    sink->texts.clear();
    EXPECT_EQ(c.load(), 0);
    EXPECT_EQ(module_->GetEntryCount(), 0u);
    EXPECT_EQ(module_->GetOpenFileCount(), 0u);
    // The log line is there as soon as the load returns. The text for the sink is still queued and
    // arrives with the frames that follow.
    EXPECT_NE(GameLog().find(text + "\r\n"), std::string::npos);
    Frames(2);
    EXPECT_EQ(sink->texts, std::vector<std::string>{text});
  }
}

TEST_F(ResourceModuleTest, WithoutASinkTheFailureIsOnlyLogged) {
  EXPECT_EQ(module_->LoadPackageFile("none.lmr"), 0);
  EXPECT_EQ(core_->GetMessageQueue().Size(), 0u) << "the text was freed, not queued";
  EXPECT_NE(GameLog().find("资源包none.lmr加载失败!"), std::string::npos);
}

TEST_F(ResourceModuleTest, MessagesReachTheOperationsWithTheirAnswers) {
  const std::string file = Write("loose/btn.png", "btn");
  Write("folder/a.txt", "a");
  Write("folder/b.txt", "b");
  const std::string folder = Gbk(dir_ / "folder");
  const std::string package = Write("p.lmr", MakePackageImage({{"c.wav", "c"}, {"d.ini", "d"}}));
  const std::string image = MakePackageImage({{"e.bmp", "e"}});
  // Messages carry their pointers as integers. The strings and the image are locals of the test
  // and stay alive during the calls.
  const auto ptr = [](const void* p) { return reinterpret_cast<intptr_t>(p); };
  struct Case {
    int type;
    intptr_t param;
    intptr_t extra;
    int answer;
    const char* registered;  // a resource name the message registers, or null
  };
  // Adding a file answers 0 even when it works, so the registered name is what proves success
  // there. Folders and packages answer their count. Null pointers and a size of -1 answer 0 and
  // register nothing.
  const Case cases[] = {
      {MODMSG_RES_ADD_FILE, ptr(file.c_str()), 0, 0, "btn.imge"},
      {MODMSG_RES_ADD_FOLDER, ptr(folder.c_str()), 0, 2, "b.text"},
      {MODMSG_RES_LOAD_PACKAGE_FILE, ptr(package.c_str()), 0, 2, "d.ini"},
      {MODMSG_RES_LOAD_PACKAGE_MEMORY, ptr(image.data()), static_cast<intptr_t>(image.size()), 1,
       "e.imge"},
      {MODMSG_RES_LOAD_PACKAGE_MEMORY, ptr(image.data()), -1, 0, nullptr},
      {MODMSG_RES_ADD_FILE, 0, 0, 0, nullptr},
      {MODMSG_RES_ADD_FOLDER, 0, 0, 0, nullptr},
      {MODMSG_RES_LOAD_PACKAGE_FILE, 0, 0, 0, nullptr},
      {1015, 0, 0, LUMORA_RETURN_SUCCESS, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(module_->OnMessage(c.type, c.param, c.extra), c.answer);
    if (c.registered) {
      EXPECT_EQ(module_->Exists(MakeResKey(c.registered)), 1);
    }
  }
  // Only "handled with success" makes a send succeed.
  EXPECT_EQ(core_->SendMessage(MODULE_ID_RESOURCE, MODMSG_RES_ADD_FILE, ptr(file.c_str()), 0), 0);
  // Type 1015 is answered with success and so gives 1, whereas the file added just above gives 0
  // although it was registered.
  EXPECT_EQ(core_->SendMessage(MODULE_ID_RESOURCE, 1015, 0, 0), 1);
  // One from the loose file, two from the folder, two from the file package and one from the
  // memory package. Sending the same file again adds none.
  EXPECT_EQ(module_->GetEntryCount(), 6u);
}

TEST_F(ResourceModuleTest, TakenDataIsReadAgainOnlyFromAFile) {
  const std::string image = MakePackageImage({{"m.png", "memory"}});
  module_->LoadPackageMemory(image.data(), image.size());
  module_->LoadPackageFile(Write("p.lmr", MakePackageImage({{"f.png", "file"}})));
  module_->AddFile(Write("l.png", "loose"));
  module_->AddData("d.png", "data", 4);
  const std::pair<const char*, const char*> cases[] = {
      {"f.imge", "file"}, {"l.imge", "loose"}, {"m.imge", "<none>"}, {"d.imge", "<none>"}};
  for (const auto& [name, again] : cases) {
    SCOPED_TRACE(name);
    // Moving the data out leaves a registered entry without bytes, so the next GetEntry has to
    // read them again. The file package and the loose file can supply them; memory sources cannot.
    std::unique_ptr<char[]> taken = std::move(module_->GetEntry(MakeResKey(name))->data);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(Bytes(name), again);
    EXPECT_EQ(module_->Exists(MakeResKey(name)), 1);
  }
}

TEST_F(ResourceModuleTest, TheImageBlockMayGoAfterLoading) {
  auto image = std::make_unique<std::string>(MakePackageImage({{"a.txt", "kept"}}));
  ASSERT_EQ(module_->LoadPackageMemory(image->data(), image->size()), 1);
  // The string is destroyed before the first GetEntry, so the module must have copied the bytes
  // while loading.
  image.reset();
  EXPECT_EQ(Bytes("a.text"), "kept");
}

TEST_F(ResourceModuleTest, APackageThatShrankGivesNoEntryRatherThanUnreadBytes) {
  module_->LoadPackageFile(
      Write("p.lmr", MakePackageImage({{"a.png", "aaaa"}, {"b.png", "bbbb"}})));
  // The cut comes after loading and takes the last "b". It shows in GetEntry because the bytes of
  // a file package are not read until then.
  std::filesystem::resize_file(dir_ / "p.lmr", std::filesystem::file_size(dir_ / "p.lmr") - 1);
  EXPECT_EQ(Bytes("b.imge"), "<none>");
  EXPECT_EQ(Bytes("a.imge"), "aaaa");
  EXPECT_EQ(module_->Exists(MakeResKey("b.imge")), 1) << "a later read may still succeed";
}

TEST_F(ResourceModuleTest, AfterShutdownOnlyLoadedDataIsHandedOut) {
  module_->AddFile(Write("a.txt", "a"));
  module_->AddFile(Write("b.txt", "b"));
  // This reads a.txt before the shutdown, while b.txt is left unread. That is the whole difference
  // between the two answers below.
  EXPECT_EQ(Bytes("a.text"), "a");
  module_->Shutdown();
  EXPECT_EQ(module_->GetOpenFileCount(), 0u);
  EXPECT_EQ(Bytes("a.text"), "a");
  EXPECT_EQ(Bytes("b.text"), "<none>");
}

}  // namespace
