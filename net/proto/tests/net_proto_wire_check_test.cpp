// The client's bytes of one request, decoded by a separate script (standard-library Python
// plus the openssl command), so that a fault shared by our encoder and decoder cannot pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "net/proto/ksl_codec_flags.h"
#include "net/proto/ksl_framer.h"
#include "net/proto/ksl_message_pack.h"
#include "net/proto/ksl_packet_codec.h"
#include "net/tests/support/net_proto_test_util.h"
#include "platform/tests/support/temp_program_dir.h"

extern char** environ;

namespace {

// A test fixture value, not a channel key of any deployment.
constexpr char kTestKeyHex[] = "a3f1c2d4e5b60718293a4b5c6d7e8f90";

// `status` stays -1 if the script cannot be started. On Linux WIFEXITED(-1) is false, so the tests
// then fail instead of taking it for an exit code.
struct ScriptRun {
  int status = -1;
  std::string output;
};

// Hands the capture to the script through a file and collects its standard output through another,
// both in `dir`. A second run in the same directory replaces both.
ScriptRun RunScript(const testsupport::TempProgramDir& dir, const Bytes& capture) {
  dir.Write("capture.bin", std::string(capture.begin(), capture.end()));
  const std::string script =
      std::string(VEMO_SOURCE_DIR) + "/net/proto/tests/net_proto_wire_check.py";
  const std::string capture_path = dir.Path("capture.bin").string();
  const std::string output_path = dir.Path("output.txt").string();
  // posix_spawnp wants an array of non-const pointers closed by a null pointer. The pointers refer
  // to the strings above, which must stay alive and unchanged until the spawn.
  std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                             const_cast<char*>(capture_path.c_str()),
                             const_cast<char*>(kTestKeyHex), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only descriptor 1 is redirected. O_TRUNC matters because one test runs the script several
  // times in the same directory, and old output must not trail a shorter new one.
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  ScriptRun run;
  pid_t pid = 0;
  if (posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ) == 0) {
    // The output file is read only after the child has ended, so the text is complete.
    waitpid(pid, &run.status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = dir.Read("output.txt");
  return run;
}

class WireCheck : public testing::Test {
 protected:
  void SetUp() override {
    key_ = FromHex(kTestKeyHex);
    // A GBK text followed by enough bytes for a second fragment.
    const std::string text = "进入房间";
    data_.assign(text.begin(), text.end());
    // Eight text bytes and these 4100 give 4108 bytes of data.
    const Bytes tail = Pattern(4100, 9);
    data_.insert(data_.end(), tail.begin(), tail.end());

    CKslBuffer wire, chunks;
    ASSERT_TRUE(KslBuildRaw(KSL_GREETING_TEXT, KSL_GREETING_LENGTH, wire));
    MessageHead head{};
    head.code = 200001;
    CPacketCodec codec(key_, 128, KSL_CODEC_AES, 0);
    ASSERT_TRUE(KslPackMessage(head, data_.data(), static_cast<uint32_t>(data_.size()), codec,
                               KSL_MAX_FRAGMENT, chunks));
    CPeerFraming peer;
    // `wire` already holds the greeting, so the capture is the greeting followed by the fragments
    // of the request.
    ASSERT_TRUE(peer.EncodeChunks(chunks, true, true, wire));
    capture_ = Contents(wire);
  }

  Bytes key_, data_, capture_;
  testsupport::TempProgramDir dir_;
};

TEST_F(WireCheck, ScriptDecodesTheRequest) {
  const size_t d = data_.size();   // 4108
  const size_t body = 28 + d;      // message body
  const size_t plain = 20 + body;  // cipher layer input
  // The cipher layer pads by 1 to 16 bytes, a whole block when the input is already a multiple of
  // 16. Here body is 4136 and plain 4156; 4156 % 16 is 12, so payload is 4160 and encoded 4180.
  const size_t payload = plain - plain % 16 + 16;
  const size_t encoded = 20 + payload;
  // These bounds keep the expected text honest: it names exactly two fragments, the first carrying
  // 4000 encoded bytes. The second then has 180 left, for a length of 180 + 56 = 236.
  ASSERT_GT(encoded, 4000u);
  ASSERT_LE(encoded, 8000u);
  std::ostringstream expected;
  expected << "greeting \"Hello! Game Channel.\"\n"
           << "fragment 1 length 4056 sequence 1 crc ok\n"
           << "fragment 2 length " << (encoded - 4000 + 56) << " sequence 2 crc ok\n"
           << "message_id 1\n"
           << "response_expected 1\n"
           << "cipher flags 256 plain " << plain << " payload " << payload << "\n"
           << "compression flags 0 plain " << body << " payload " << body << "\n"
           << "code 200001\n"
           << "data_length " << d << "\n"
           << "data " << ToHex(data_) << "\n";
  // The GBK bytes of the text lead the data.
  EXPECT_EQ(ToHex(data_.data(), 8), "bdf8c8ebb7bfbce4");

  const ScriptRun run = RunScript(dir_, capture_);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
  EXPECT_EQ(run.output, expected.str());
}

TEST_F(WireCheck, ScriptCatchesADamagedCapture) {
  struct Case {
    const char* name;
    size_t at;
    const char* error;
  };
  // The first fragment starts behind the greeting's four leading bytes and its text, so the case
  // offsets are counted from there.
  const size_t first = 4 + KSL_GREETING_LENGTH;
  for (const Case& c :
       {Case{"chunk byte", first + 100, "error: crc"},
        Case{"fragment index", first + 32, "error: crc"}, Case{"greeting length", 0, "error: "}}) {
    SCOPED_TRACE(c.name);
    Bytes damaged = capture_;
    // Flipping one bit always changes the byte, whatever it held. Each case damages its own copy,
    // so the faults do not add up.
    damaged[c.at] ^= 0x01;
    const ScriptRun run = RunScript(dir_, damaged);
    // Exit code 1 is required exactly: a script killed by a signal or one that accepts the damage
    // fails the test.
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.output;
    EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
  }
}

}  // namespace
