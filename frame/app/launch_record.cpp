/*
 * Turns the hall's '|'-separated text into a LaunchRecord and writes the shorter text with which a
 * relaunched process starts. The parser splits a private copy of the command line and fills the
 * record's fixed fields from the pieces. The writer keeps the same field order, so its text can be
 * read back by the parser.
 */
#include "frame/app/launch_record.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/util/platform_util.h"
#include "platform/text/dbcs.h"

LaunchParse ParseLaunchRecord(std::string_view command_line, int32_t default_port) {
  std::string text(command_line);
  if (!text.empty() && text.front() == '"') {
    // The enclosing quotes: a lone quote leaves nothing.
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  }
  std::vector<char*> pieces(kLaunchMaxFields);
  char* rest = nullptr;
  LaunchParse parse;
  parse.fields = SplitByBar(text.data(), pieces.data(), kLaunchMaxFields, &rest);
  if (parse.fields < kLaunchMinFields) return parse;

  // Fields 0 to 8 exist once the minimum has been checked, so only later fields can fall back to 0
  // here.
  auto number = [&](int i) { return i < parse.fields ? std::atoi(pieces[i]) : 0; };
  LaunchRecord& r = parse.record;
  r.gameId = number(0);
  plat::CopyField(r.serverHost, sizeof r.serverHost, pieces[1]);
  r.hallValueA = number(2);
  r.hallWnd = number(3);
  r.hallValueB = number(4);
  r.userId = number(5);
  r.tableNo = number(6);
  r.chair = number(7);
  r.lookOn = number(8);
  r.relaunched = number(9);
  if (parse.fields > 10) plat::CopyField(r.displayName, sizeof r.displayName, pieces[10]);
  r.port = number(11);
  if (r.port == 0) r.port = default_port;
  r.roomType = number(12);
  r.roomOptions = number(13);
  r.roomFeatures = number(14);
  parse.ok = true;
  return parse;
}

std::string BuildRelaunchRecord(const LaunchRecord& r) {
  std::string host(plat::FieldText(r.serverHost, sizeof r.serverHost));
  std::string name(plat::FieldText(r.displayName, sizeof r.displayName));
  // Seven numbers of up to 11 characters, a host of 31 bytes, the two flags, ten bars and the
  // quote make 121 bytes, so 160 is enough. The longer display name is appended outside this
  // buffer.
  char head[160];
  std::snprintf(head, sizeof head, "\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|", r.gameId, host.c_str(),
                r.hallValueA, r.hallWnd, r.hallValueB, r.userId, r.tableNo, r.chair, 0, 1);
  return head + name + "|" + std::to_string(r.port) + "\"";
}
