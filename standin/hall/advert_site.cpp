/*
 * Builds the small web site behind the hall's advert window and writes it to disk with the
 * enciphered list of advert hosts. AdvertPages makes every file in memory: page templates pass
 * through Fill, which puts in the addresses and the game id, and get the page mark in front, while
 * the logo is drawn and encoded on the spot. WriteAdvertSite writes the host list first, then each
 * page unless the web folder already holds a file without the mark. The advert page links both to
 * the given web address and to one that AdvertHosts does not add, so both kinds of link can be
 * tried.
 */
#include "standin/hall/advert_site.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/image/image_files.h"
#include "platform/image/picture.h"
#include "standin/hall/host_file.h"

namespace vemo_hall {
namespace {

namespace fs = std::filesystem;

// The first line of every page the hall writes: a file of the folder that begins otherwise is
// the folder's own and is kept.
constexpr std::string_view kPageMark = "<!-- vemo-hall page -->\n";

// Whether the file is missing or one of the hall's pages.
bool IsOursToWrite(const fs::path& path) {
  // Binary mode keeps the mark's line end comparable byte for byte. A file shorter than the mark
  // leaves zeros at the end of head and so does not match: even an empty file counts as the
  // folder's own.
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  std::string head(kPageMark.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return head == kPageMark;
}

// UTF-8 text from a u8 literal (plain literals are GBK).
std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Every "$HOST", "$OTHER" and "$GAME" of the text replaced.
std::string Fill(std::string text, const std::string& host, const std::string& other, int game) {
  const std::pair<std::string, std::string> kFields[] = {
      {"$HOST", host}, {"$OTHER", other}, {"$GAME", std::to_string(game)}};
  for (const auto& [field, value] : kFields) {
    // The search resumes behind the inserted value, so a value that contains its own field cannot
    // loop forever. In "a/$GAME/b" with game 12 the field is found at 2, five characters become
    // two, and the search goes on from 4.
    for (size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size())) {
      text.replace(at, field.size(), value);
    }
  }
  return text;
}

// The advert page's picture: 48 x 32, a blue to green ramp in a red frame round a yellow
// diamond.
std::string LogoPng() {
  constexpr int kWidth = 48, kHeight = 32;
  plat::Picture picture;
  // A failed allocation gives an empty string, which the write step in WriteAdvertSite reports as
  // an error.
  if (!plat::AllocatePicture(&picture, kWidth, kHeight, 1, plat::PictureLayout::kBgra)) return {};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Four bytes a pixel, rows without padding: pixel (1, 1) starts at (48 + 1) * 4 = 196.
      uint8_t* p = picture.pixels.get() + (size_t(y) * kWidth + x) * 4;
      const bool frame = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
      const bool diamond = std::abs(x - kWidth / 2) + std::abs(y - kHeight / 2) <= 10;
      // Both ramps stay within a byte: at the last column, x = 47, blue is 255 - 188 = 67 and
      // green is 80 + 141 = 221.
      uint8_t b = uint8_t(255 - x * 4), g = uint8_t(80 + x * 3), r = 40;
      if (diamond) b = 0, g = 210, r = 255;
      if (frame) b = 0, g = 0, r = 200;
      p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
    }
  }
  const std::vector<uint8_t> png = plat::EncodePng(picture);
  return std::string(png.begin(), png.end());
}

// The folders in these links must match the paths AdvertPages gives the files. The picture is
// named without a folder, so it has to lie beside this page.
constexpr char8_t kAdvertPage[] =
    u8"<html><head><meta charset=\"utf-8\"><title>游戏广告</title></head>\n"
    u8"<body style=\"margin:4px;font-size:12px;background-color:#fff4d8\">\n"
    u8"<div style=\"color:#b00000;font-size:14px;font-weight:bold\">今日活动 Today</div>\n"
    u8"<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
    u8"<tr><td><img src=\"logo.png\" width=\"48\" height=\"32\"></td>"
    u8"<td>红包兑换<br>每晚八点</td></tr>\n"
    u8"<tr><td>积分</td><td style=\"background-color:#d0e8ff\">1200</td></tr>\n"
    u8"</table>\n"
    u8"<div><a href=\"http://$HOST/advert/window/$GAME/gbk.htm\">本站页面</a> "
    u8"<a href=\"http://$OTHER/advert/window/$GAME/gbk.htm\">外站页面</a></div>\n"
    u8"<div><a href=\"vrlold://$HOST/advert/window/$GAME/old.htm?from=lm\">旧版页面</a> "
    u8"<a href=\"vrlold://$OTHER/advert/window/$GAME/old.htm?from=lm\">外站旧版</a></div>\n"
    u8"<div><a href=\"vrlnew://$HOST/shop/index.htm?item=3\">商城</a> "
    u8"<a href=\"javascript:void(0)\">脚本</a></div>\n"
    u8"<div><a href=\"vrlnew://$HOST/shop/index.htm?item=1\">领取</a> "
    u8"<a href=\"vrlnew://$HOST/egg/exchangeredpack.aspx?from=lm\">领取</a></div>\n"
    u8"</body></html>\n";

// Plain literals: GBK bytes.
constexpr char kGbkPage[] =
    "<html><head><meta charset=\"gb2312\"><title>本站页面</title></head>\n"
    "<body style=\"margin:4px;font-size:12px\"><p>这是一页国标码文字。</p>\n"
    "<p><a href=\"lm.htm\">返回</a></p></body></html>\n";

constexpr char8_t kOldSchemePage[] =
    u8"<html><head><meta charset=\"utf-8\"><title>旧版页面</title></head>\n"
    u8"<body style=\"margin:4px;font-size:12px\"><p>旧版页面 old page</p>\n"
    u8"<p><a href=\"lm.htm\">返回</a></p></body></html>\n";

constexpr char8_t kShopPage[] =
    u8"<html><head><meta charset=\"utf-8\"><title>商城</title></head>\n"
    u8"<body><h3>商城</h3><table border=\"1\"><tr><th>物品</th><th>价格</th></tr>\n"
    u8"<tr><td>红包</td><td>100</td></tr><tr><td>道具</td><td>50</td></tr></table>\n"
    u8"</body></html>\n";

// The form posts to the page's own file name, relative to its folder.
constexpr char8_t kRedPacketPage[] =
    u8"<html><head><meta charset=\"utf-8\"><title>兑换红包</title></head>\n"
    u8"<body style=\"margin:4px\"><p>兑换红包</p>\n"
    u8"<form method=\"post\" action=\"exchangeredpack.aspx\">"
    u8"<input type=\"hidden\" name=\"count\" value=\"1\"></form></body></html>\n";

// The side panel's advice button opens this (with ?gameid=N) in the browser.
constexpr char8_t kAdvicePage[] =
    u8"<html><head><meta charset=\"utf-8\"><title>意见反馈</title></head>\n"
    u8"<body style=\"margin:4px\"><h3>意见反馈</h3>\n"
    u8"<form method=\"post\" action=\"advice.aspx\"><textarea name=\"text\"></textarea>"
    u8"<input type=\"submit\" value=\"提交\"></form></body></html>\n";

// The safe box's challenge dialog links this: how the stand-in server checks the answer.
constexpr char8_t kCalculatePage[] =
    u8"<html><head><meta charset=\"utf-8\"><title>保护密码的计算结果</title></head>\n"
    u8"<body style=\"margin:4px\"><h3>如何得到保护密码的计算结果</h3>\n"
    u8"<p>计算结果 = (随机密码 + 保护密码) 除以 100000000 的余数。</p>\n"
    u8"<p>例如随机密码 0000 + 0007，保护密码 1234：计算结果为 1241。</p>\n"
    u8"<p>连续三次计算结果错误，一段时间内不能取银子。</p></body></html>\n";

}  // namespace

std::vector<std::string> AdvertHosts(const std::string& web_address) {
  return {web_address, kAdvertTestDomain};
}

std::string AdvertPagePath(int game_id) {
  return "advert/window/" + std::to_string(game_id) + "/lm.htm";
}

// Keeps the port and changes only the host: "host:8080" gives "localhost:8080", and an address
// without a colon gives plain "localhost".
std::string UnlistedAddress(const std::string& web_address) {
  const size_t colon = web_address.rfind(':');
  return "localhost" + (colon == std::string::npos ? "" : web_address.substr(colon));
}

std::vector<WebPage> AdvertPages(int game_id, const std::string& web_address) {
  const std::string other = UnlistedAddress(web_address);
  const std::string folder = "advert/window/" + std::to_string(game_id) + "/";
  // The mark goes before everything else, even the html tag, because IsOursToWrite compares the
  // first bytes of the file.
  const auto page = [&](std::string text) {
    return std::string(kPageMark) + Fill(std::move(text), web_address, other, game_id);
  };
  return {
      {AdvertPagePath(game_id), page(U8(kAdvertPage))},
      {folder + "logo.png", LogoPng()},
      {folder + "gbk.htm", page(kGbkPage)},
      {folder + "old.htm", page(U8(kOldSchemePage))},
      {"shop/index.htm", page(U8(kShopPage))},
      {"egg/exchangeredpack.aspx", page(U8(kRedPacketPage))},
      {"advice.aspx", page(U8(kAdvicePage))},
      {"security/calculate.html", page(U8(kCalculatePage))},
  };
}

// Stops at the first failure and leaves the files written so far in place. The error text is set
// only then, so error must point to a string.
bool WriteAdvertSite(const HallSettings& settings, const std::string& web_address,
                     std::string* error) {
  const auto write = [error](const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers, so a failed write may show only at the flush. A folder that could not be
    // created also ends here, as the file then fails to open. Empty bytes count as a failure too,
    // which catches a logo that could not be made.
    if (!bytes.empty() && out.flush()) return true;
    *error = "cannot write " + path.string();
    return false;
  };
  // The host list is rewritten on every call, without the check for the folder's own files that
  // the pages get.
  if (!write(fs::path(settings.root) / "Share" / "advert" / "domain.dat",
             EncipherHostBlocks(AdvertHosts(web_address), settings.advert_key)))
    return false;
  for (const WebPage& page : AdvertPages(settings.launch.game_id, web_address)) {
    const fs::path path = fs::path(settings.web_folder) / page.path;
    // A kept file is no error; the loop goes on to the next page. The logo carries no mark, so a
    // logo.png already there stays as it is.
    if (IsOursToWrite(path) && !write(path, page.bytes)) return false;
  }
  return true;
}

}  // namespace vemo_hall
