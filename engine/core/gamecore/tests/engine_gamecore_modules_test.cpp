// Loading and unloading modules, their result codes, sends, settings and the core messages.
#include "engine/core/gamecore/error_text.h"
#include "engine/tests/support/gamecore_test_support.h"

namespace {

// The steps run on one core and build on each other: the second B is refused because the first is
// still loaded, and the final checks count what all the steps leave behind. Reordering them
// changes the expected codes.
TEST_F(GameCoreTest, ModulesLoadInOrderWithTheirCodes) {
  struct Step {
    const char* what;
    int id;
    int init_result;  // -1: unload instead of load
    int expected;
    Journal journal;
  };
  const std::vector<Step> steps = {
      {"load A", 1001, 1, LUMORA_RETURN_SUCCESS, {"A init"}},
      {"load B", 1002, 1, LUMORA_RETURN_SUCCESS, {"B init"}},
      {"second B is refused and deleted", 1002, 1, LUMORA_RETURN_MODULE_CRASH, {"B delete"}},
      {"failing init is deleted",
       1003,
       0,
       LUMORA_RETURN_MODULE_INITIAL_FAILD,
       {"C init", "C delete"}},
      {"unload a module never loaded", 1005, -1, LUMORA_RETURN_MODULE_NOT_FOUND, {}},
      {"load D", 1004, 1, LUMORA_RETURN_SUCCESS, {"D init"}},
      {"unload A", 1001, -1, LUMORA_RETURN_SUCCESS, {"A shutdown", "A delete"}},
      {"unload A again", 1001, -1, LUMORA_RETURN_MODULE_NOT_FOUND, {}},
  };
  // Indexed by id - 999, so 1001 gives index 2, "A", and 1004 gives index 5, "D".
  const char* names = "??ABCDE";
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    journal_.clear();
    if (s.init_result < 0) {
      EXPECT_EQ(core_->UnloadModule(s.id), s.expected);
    } else {
      // The core takes the module over even when it refuses it: the journals of the two failing
      // loads show the delete, so the test must not free or touch it afterwards.
      auto* module = new TestModule(s.id, std::string(1, names[s.id - 999]), &journal_);
      module->init_result = s.init_result;
      EXPECT_EQ(core_->LoadModule(module, 1, 0), s.expected);
    }
    EXPECT_EQ(journal_, s.journal);
  }
  // B and D are left: A was unloaded, and the second B and C were deleted by their failed loads.
  ASSERT_EQ(core_->GetModuleCount(), 2u);
  EXPECT_STREQ(core_->GetModule(1002)->GetName(), "B");
  EXPECT_STREQ(core_->GetModule(1004)->GetName(), "D");
  EXPECT_EQ(core_->GetModule(1001), nullptr);

  // The first B keeps working.
  Frames(3);
  // One update in three frames is the normal pace of a module with the default interval, so the
  // refused twin has neither replaced B nor disturbed its turns.
  EXPECT_EQ(static_cast<TestModule*>(core_->GetModule(1002))->updates.size(), 1u);

  const std::string log = GameLog();
  EXPECT_NE(log.find("GameCore::LoadModule---->LUMORA_RETURN_MODULE_CRASH"), std::string::npos);
  EXPECT_NE(log.find("GameCore::LoadModule---->LUMORA_RETURN_MODULE_INITIAL_FAILD"),
            std::string::npos);
  EXPECT_NE(log.find("ErrorModuleC"), std::string::npos);

  journal_.clear();
  core_->UnloadAllModules();
  // Modules go in the order they were loaded, each one shut down and deleted before the next is
  // touched.
  EXPECT_EQ(journal_, (Journal{"B shutdown", "B delete", "D shutdown", "D delete"}));
}

TEST_F(GameCoreTest, LoadFailuresGoToTheErrorSinkWhenThereIsOne) {
  ErrorSink* sink = AddSink();
  Add(1002, "B");
  auto* twin = new TestModule(1002, "B2", &journal_);
  EXPECT_EQ(core_->LoadModule(twin, 1, 0), LUMORA_RETURN_MODULE_CRASH);
  auto* broken = new TestModule(1003, "C", &journal_);
  broken->init_result = 0;
  EXPECT_EQ(core_->LoadModule(broken, 1, 0), LUMORA_RETURN_MODULE_INITIAL_FAILD);
  // Each report pairs the message type with the id of the module that failed. The sink takes the
  // place of the log lines that the test above expects without one.
  EXPECT_EQ(sink->reports,
            (std::vector<std::pair<int, int>>{{MODMSG_ERR_DUPLICATE_MODULE, 1002},
                                              {MODMSG_ERR_MODULE_INIT_FAILED, 1003}}));
  EXPECT_EQ(GameLog().find("LoadModule"), std::string::npos) << "reported, so not logged";
}

TEST_F(GameCoreTest, LoadingTheSameInstanceTwiceLeavesItLoaded) {
  TestModule* a = Add(1001, "A");
  journal_.clear();
  // The id is taken, so the load is refused like any duplicate, but here the refused pointer is
  // the loaded module itself. Deleting it, as is done with a separate twin, would leave the core
  // holding a dangling pointer.
  EXPECT_EQ(core_->LoadModule(a, 1, 0), LUMORA_RETURN_MODULE_CRASH);
  EXPECT_TRUE(journal_.empty()) << "not deleted under the core's feet";
  EXPECT_EQ(core_->GetModule(1001), a);
  Frames(3);
  EXPECT_EQ(a->updates.size(), 1u);
}

TEST_F(GameCoreTest, LoadFlagsSetEnabledGuardedAndSkipInit) {
  auto* pre = new TestModule(1001, "P", &journal_);
  pre->SetPreInitialised(true);
  pre->Enable();
  // The arguments after the module are enable and guarded. Enable 0 means "don't touch the bit",
  // not "disable", which is why the module is enabled beforehand.
  ASSERT_EQ(core_->LoadModule(pre, 0, 1), LUMORA_RETURN_SUCCESS);
  EXPECT_TRUE(journal_.empty()) << "no Init for a pre-initialised module";
  EXPECT_TRUE(pre->IsEnabled()) << "enable 0 leaves the bit as it was";
  EXPECT_EQ(pre->IsGuarded(), 1);
  // Skipping Init doesn't skip the attachment: the count and the core pointer are set all the
  // same.
  EXPECT_EQ(pre->GetAttachCount(), 1);
  EXPECT_EQ(pre->GetCore(), core_.get());

  TestModule* plain = Add(1002, "Q", 0, 0);
  EXPECT_FALSE(plain->IsEnabled()) << "a new module starts disabled";
  EXPECT_EQ(plain->GetFlags() & CEngineModule::MODFLAG_GUARDED, 0u);
  EXPECT_EQ(plain->GetInterval(), 10u);
  EXPECT_EQ(plain->GetLastTickTime(), 0u);
}

// The result is 1 when the target answers exactly LUMORA_RETURN_SUCCESS; an answer of 1 or 0 from
// a module both become 0. The core's own address gives 1 for the arbitrary type 77, while an id
// with no module, the error sink's included, gives 0.
TEST_F(GameCoreTest, SendAnswersOneOnlyForAHandledSuccess) {
  TestModule* a = Add(1001, "A");
  struct Case {
    int target;
    int answer;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{1001, LUMORA_RETURN_SUCCESS, 1},
                                         {1001, 1, 0},
                                         {1001, 0, 0},
                                         {1009, LUMORA_RETURN_SUCCESS, 0},
                                         {MODULE_ID_CORE, 0, 1},
                                         {MODULE_ID_ERROR_SINK, 0, 0}}) {
    a->answer = c.answer;
    EXPECT_EQ(core_->SendMessage(c.target, 77, 1, 2), c.expected) << c.target << " " << c.answer;
  }
  // Three of the six sends were addressed to 1001; the others must not reach A.
  ASSERT_EQ(a->received.size(), 3u);
  EXPECT_EQ(a->received[0].param, 1);
  EXPECT_EQ(a->received[0].extra, 2);
  EXPECT_EQ(a->SendMessage(1001, 5, 0, 0), 0) << "module sends go through the core";
  EXPECT_EQ(a->GetModule(1001), a);
}

TEST_F(GameCoreTest, SettingsReadBackAsWritten) {
  struct IntCase {
    int key, value;
  };
  // The keys include a negative one and the largest int, and key 1 comes twice so that the later
  // write must win.
  const std::vector<IntCase> ints = {{1, 5}, {50007, -1}, {-3, 0}, {1, 6}, {0x7fffffff, INT32_MIN}};
  for (const IntCase& c : ints) core_->SetIntValue(c.key, c.value);
  EXPECT_EQ(core_->GetIntValue(1), 6) << "overwritten";
  // A stored -1 can't be told from an absent key, which also reads as -1.
  EXPECT_EQ(core_->GetIntValue(50007), -1);
  EXPECT_EQ(core_->GetIntValue(-3), 0);
  EXPECT_EQ(core_->GetIntValue(0x7fffffff), INT32_MIN);
  EXPECT_EQ(core_->GetIntValue(2), -1) << "absent";

  EXPECT_EQ(core_->GetStringValue(22), nullptr);
  std::string text = "宋体";
  core_->SetStringValue(22, text);
  text = "changed";
  EXPECT_STREQ(core_->GetStringValue(22), "宋体") << "the core keeps its own copy";
  core_->SetStringValue(22, "");
  // An empty string is a stored value and reads back as a non-null pointer, unlike the absent key
  // at the start, which gave null.
  EXPECT_STREQ(core_->GetStringValue(22), "");
}

TEST_F(GameCoreTest, StartWritesTheDefaultsAndTheRunLog) {
  EXPECT_EQ(core_->GetIntValue(CORECFG_TEXT_FONT_SIZE), -1) << "no defaults before Start";
  core_->Start(0x1234);
  EXPECT_EQ(core_->GetHostWnd(), 0x1234u);
  const std::vector<std::pair<int, int>> ints = {
      {3, 22},        {4, 16},       {5, 14},     {6, 12}, {7, 40},        {16, 0},
      {17, 19840388}, {8, 0xffffff}, {9, 0x8000}, {10, 0}, {11, 0xff0080}, {CORECFG_GDI_PAINT, -1}};
  for (const auto& [key, value] : ints) EXPECT_EQ(core_->GetIntValue(key), value) << key;
  const std::vector<std::pair<int, const char*>> texts = {
      {22, "ScrollBar_VertBack"},    {23, "ScrollBar_VertBtn"},     {24, "ScrollBar_VertPattern"},
      {25, "ScrollBar_VertUpBtn"},   {26, "ScrollBar_VertDownBtn"}, {27, "ScrollBar_HorzBack"},
      {28, "ScrollBar_HorzBtn"},     {29, "ScrollBar_HorzPattern"}, {30, "ScrollBar_HorzLeftBtn"},
      {31, "ScrollBar_HorzRightBtn"}};
  for (const auto& [key, text] : texts) EXPECT_STREQ(core_->GetStringValue(key), text) << key;

  const std::string run_log = ReadLog("GameRun.log");
  EXPECT_NE(run_log.find("GameCore Start"), std::string::npos);
  EXPECT_NE(run_log.find("LumoraVesion:1.000000\r\n"), std::string::npos);
  EXPECT_NE(run_log.find("LumoraLastBulid:<"), std::string::npos);
}

TEST_F(GameCoreTest, DerivedCoresChooseTheirOwnDefaults) {
  struct MyCore : GameCore {
    // Start calls this virtual method to write the defaults. The override replaces the standard
    // set instead of adding to it, so the font size below stays at the -1 of an absent key.
    void LoadDefaultSettings() override { SetIntValue(50007, 9); }
  } core;
  core.Start(0);
  EXPECT_EQ(core.GetIntValue(50007), 9);
  EXPECT_EQ(core.GetIntValue(CORECFG_TEXT_FONT_SIZE), -1);
}

TEST_F(GameCoreTest, CoreMessagesTakeEffectAtTheEndOfTheFrame) {
  TestModule* a = Add(1001, "A", 0);
  Add(1002, "B");
  // For the enable, disable and unload messages param is the id of the module concerned; for the
  // load message it is the module pointer itself.
  core_->PostMessage(MODULE_ID_CORE, MODMSG_CORE_ENABLE_MODULE, 1001, 0);
  EXPECT_FALSE(a->IsEnabled()) << "not before the frame";
  Frames(1);
  EXPECT_TRUE(a->IsEnabled());
  core_->PostMessage(MODULE_ID_CORE, MODMSG_CORE_DISABLE_MODULE, 1001, 0);
  Frames(1);
  EXPECT_FALSE(a->IsEnabled());

  auto* c = new TestModule(1003, "C", &journal_);
  core_->PostMessage(MODULE_ID_CORE, MODMSG_CORE_LOAD_MODULE, reinterpret_cast<intptr_t>(c), 0);
  core_->PostMessage(MODULE_ID_CORE, MODMSG_CORE_UNLOAD_MODULE, 1002, 0);
  journal_.clear();
  Frames(1);
  // B has its turn first, then the queued messages run in the order they were posted, so C is
  // loaded before B goes. C gets no update in this frame because it arrives after the turns.
  EXPECT_EQ(journal_, (Journal{"B update", "C init", "B shutdown", "B delete"}));
  ASSERT_EQ(core_->GetModule(1003), c);
  EXPECT_FALSE(c->IsEnabled()) << "loaded disabled";
  EXPECT_EQ(c->IsGuarded(), 1) << "and guarded";
  EXPECT_EQ(core_->GetMessageQueue().Size(), 0u);

  // A module posted for loading but never loaded is the core's to delete.
  auto* d = new TestModule(1004, "D", &journal_);
  core_->PostMessage(MODULE_ID_CORE, MODMSG_CORE_LOAD_MODULE, reinterpret_cast<intptr_t>(d), 0);
  journal_.clear();
  // Destroying the core with the load message still queued must free the module it carries. The
  // modules still loaded write to the journal too, so the check looks for one entry instead of
  // comparing the whole list.
  core_.reset();
  EXPECT_NE(std::find(journal_.begin(), journal_.end(), "D delete"), journal_.end());
}

TEST_F(GameCoreTest, UnloadFromInsideATurnWaitsForTheFrameToEnd) {
  TestModule* a = Add(1001, "A");
  Add(1002, "B");
  a->on_update = [&](TestModule& self) {
    // The call reports success at once although the module is still there; an unknown id is
    // refused immediately, not at the end of the frame.
    EXPECT_EQ(self.GetCore()->UnloadModule(1002), LUMORA_RETURN_SUCCESS);
    EXPECT_EQ(self.GetCore()->UnloadModule(1009), LUMORA_RETURN_MODULE_NOT_FOUND);
  };
  journal_.clear();
  Frames(3);
  // If the unload took effect at once, "B update" would be missing here, and the core would be
  // changing its modules while walking through them.
  EXPECT_EQ(journal_, (Journal{"A update", "B update", "B shutdown", "B delete"}))
      << "B finished its turn before it went";
  EXPECT_EQ(core_->GetModule(1002), nullptr);
}

TEST_F(GameCoreTest, PostsToTheErrorAddressAreLoggedAndDropped) {
  // The text is owned: the drop frees it (the leak check of the ASan run sees it).
  EXPECT_FALSE(core_->PostMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_FAILED,
                                  NewErrorText("can't NextGroup without BeginGroup!"), 0));
  EXPECT_FALSE(core_->PostMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_SCREEN_DEPTH, 0, 0));
  EXPECT_EQ(core_->GetMessageQueue().Size(), 0u) << "nothing stays queued";
  const std::string log = GameLog();
  EXPECT_NE(log.find("can't NextGroup without BeginGroup!"), std::string::npos);
  EXPECT_NE(log.find("1006"), std::string::npos);

  // The same post is now accepted and delivered through the queue, so the sink has it after the
  // frames have run.
  ErrorSink* sink = AddSink();
  EXPECT_TRUE(core_->PostMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_SCREEN_DEPTH, 0, 0))
      << "a loaded sink gets its posts";
  Frames(3);
  ASSERT_EQ(sink->received.size(), 1u);
  EXPECT_EQ(sink->received[0].type, MODMSG_ERR_SCREEN_DEPTH);
}

}  // namespace
