// The probe's list: its lines for the side panel and, when asked, on standard output.
#include "tools/frame_probe/probe_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/gbk.h"

namespace {

// What the function wrote to standard output.
template <typename Fn>
std::string Output(Fn fn) {
  testsupport::TempProgramDir dir;
  const std::filesystem::path path = dir.Path("out.txt");
  // The copy of the descriptor is what brings the real standard output back after fn. Only what
  // has reached the descriptor by then is captured, so text left in a stdio buffer would be
  // missing from the result.
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(file, STDOUT_FILENO);
  ::close(file);
  fn();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Text and markup are joined behind "probe: " on one output line. Each CR and LF inside becomes a
// space, so "\r\n" between the words gives two, and the trailing break is dropped.
TEST(ProbeList, LinesGoToStandardOutputOneEachAsUtf8WhenAsked) {
  ProbeList listed(true);
  EXPECT_EQ(
      Output([&] {
        listed.Add("通知: ", "<c=255>两行\r\n文字\r\n");
        listed.Printf("notify code=%u length=%zu", 211138u, size_t{55});
      }),
      plat::GbkToUtf8("probe: 通知: <c=255>两行  文字\nprobe: notify code=211138 length=55\n"));
  ASSERT_EQ(listed.Lines().size(), 2u);
  EXPECT_EQ(listed.Lines()[0].markup, "<c=255>两行\r\n文字\r\n");  // the panel's as it came

  // Without output asked for, Add stays silent but AddToOutput still writes; both lines are kept
  // for the panel.
  ProbeList kept(false);
  EXPECT_EQ(Output([&] {
              kept.Add("OnEnterTable");
              kept.AddToOutput("screenshot: /tmp/a.png");
            }),
            "probe: screenshot: /tmp/a.png\n");
  EXPECT_EQ(kept.Lines().size(), 2u);
}

TEST(ProbeList, TheListenerGetsTheKeptLinesThenEachNewOne) {
  ProbeList list(false);
  for (size_t i = 0; i < ProbeList::kKeptLines + 5; ++i) list.Printf("line %zu", i);
  std::vector<std::string> got;
  list.SetListener([&](const ProbeList::Line& line) { got.push_back(line.text); });
  ASSERT_EQ(got.size(), ProbeList::kKeptLines);
  EXPECT_EQ(got.front(), "line 5");
  list.Add("new");
  EXPECT_EQ(got.back(), "new");
  list.SetListener({});
  list.Add("unheard");
  EXPECT_EQ(got.back(), "new");
}

}  // namespace
