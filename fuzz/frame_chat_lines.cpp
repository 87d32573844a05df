// The chat lines written from a peer's bytes: no crash; a name opens no tag, an own line's cut
// is a prefix within its limit that ends on a character boundary.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/panels/chat_format.h"
#include "frame/util/markup_escape.h"
#include "platform/text/dbcs.h"

namespace {

// Every '<' and '>' after the prefix follows an odd run of '#': an escape, never a tag.
void CheckNoTag(const std::string& line, size_t from, size_t to) {
  for (size_t i = from; i < to && i < line.size(); ++i) {
    if (line[i] != '<' && line[i] != '>') continue;
    size_t hashes = 0;
    while (i > hashes && line[i - 1 - hashes] == '#') ++hashes;
    if (hashes % 2 == 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte splits the rest into a name and a text; the second picks the speaker.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t split = std::min<size_t>(data[0], bytes.size());
  const std::string_view name = bytes.substr(0, split);
  const std::string_view text = bytes.substr(split);
  const ChatSpeaker speaker{(data[1] & 1) != 0, (data[1] & 2) != 0};
  const ChatColours colours{1, 2, 3};

  // " [badge]<c=2>" name "说: " prefix text "\n": the name and the text open no tag.
  const std::string relayed = FormatUserChat(name, text, speaker, colours);
  const size_t name_at = relayed.find("<c=2>") + 5;
  CheckNoTag(relayed, name_at, name_at + EscapeMarkup(name).size());
  const size_t text_size = EscapeMarkup(text, MarkupEscape::kPeerText).size();
  CheckNoTag(relayed, relayed.size() - 1 - text_size, relayed.size() - 1);
  (void)FormatRecordLine(name, text, (data[1] & 4) != 0, speaker, colours);
  (void)FormatOwnEcho(text, speaker, colours);

  const std::string cut = CutChatLine(text, speaker.member);
  const size_t limit = speaker.member ? kMemberChatLimit : kChatLimit;
  if (cut.size() > limit || text.substr(0, cut.size()) != cut ||
      plat::DbcsFitLength(cut, cut.size()) != cut.size() ||
      (cut.size() < limit && cut.size() < text.size() &&
       plat::DbcsFitLength(text, cut.size() + 1) != cut.size())) {
    std::abort();
  }
  return 0;
}
