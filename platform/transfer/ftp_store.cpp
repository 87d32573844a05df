/*
 * Uploads an open file to an FTP server with one blocking libcurl transfer. FtpStoreFile first
 * checks the host and path, then builds the URL from them, sets up a fresh handle and runs it,
 * while ReadFromFile feeds libcurl from the file. The file stays open and belongs to the caller;
 * reading starts at its current position.
 */
#include "platform/transfer/ftp_store.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/transfer/curl_global.h"

namespace plat {
namespace {

// Nothing that could add a user, port or path to the URL.
bool IsPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    // '@', ':' and '/' are what separate user, port and path in a URL, so none of them is let
    // through.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// A line break or other control byte would end the FTP command early.
bool IsCommandSafe(const std::string& path) {
  return !path.empty() && std::none_of(path.begin(), path.end(),
                                       [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// Every byte of the remote path except unreserved ones and '/' is percent-encoded, so the
// path stays a path.
std::string EncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high half of the byte comes first: a space, 0x20, becomes "%20".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
  // Zero tells libcurl that the data has ended.
  return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

}  // namespace

bool FtpStoreFile(const FtpTarget& target, std::FILE* file, uint64_t size) {
  if (!IsPlainHost(target.host) || !IsCommandSafe(target.path) || file == nullptr) return false;
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  const std::string url = "ftp://" + target.host + "/" + EncodePath(target.path);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_PORT, static_cast<long>(target.port));
  if (!target.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, target.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, target.password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");  // active mode
  // The whole path goes into the store command itself, with no CWD before it.
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // type I
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromFile);
  curl_easy_setopt(curl, CURLOPT_READDATA, file);
  // Announces the length, so a file that ends early makes the transfer fail.
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // In active mode the server connects back to us; this bounds the wait for it.
  curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, 30000L);
  // There is no limit on the total time. A transfer is given up when it stays below 1 byte per
  // second for 60 seconds, so a large file on a slow line can finish.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK;
}

}  // namespace plat
