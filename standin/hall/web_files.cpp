/*
 * Turns a request path into an open descriptor of a regular file under the served folder, and
 * builds the text of response heads and short status answers. OpenServedFile joins root and path,
 * has IsInside compare the resolved result with root, and leaves the descriptor it returns for the
 * caller to close. ResponseHead and StatusResponse both take their phrase from ReasonOf, so a
 * status line and its body agree.
 */
#include "standin/hall/web_files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace vemo_hall {
namespace {

const char* ReasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Content Too Large";
    default:
      return "Error";
  }
}

// Whether the real path of file lies inside root.
bool IsInside(const std::string& root, const std::string& file) {
  char real[PATH_MAX];
  if (!::realpath(file.c_str(), real)) return false;
  const std::string_view resolved(real);
  // The '/' after the prefix is needed: with root "/srv/web", the file "/srv/web2/a" shares the
  // prefix but has '2' there. The size test keeps that index in range and refuses root itself.
  return resolved.size() > root.size() && resolved.substr(0, root.size()) == root &&
         resolved[root.size()] == '/';
}

}  // namespace

int OpenServedFile(const std::string& root, const std::string& path, uint64_t* size) {
  if (path.empty()) return -1;  // the folder itself
  const std::string file = root + "/" + path;
  if (!IsInside(root, file)) return -1;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  // A directory can be opened read-only too, so the type is checked here. Asking the descriptor,
  // not the path, ties type and size to the file that was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

const char* ContentTypeOf(std::string_view path) {
  static constexpr struct {
    const char* extension;
    const char* type;
  } kTypes[] = {
      {"htm", "text/html"},   {"html", "text/html"},     {"txt", "text/plain"},
      {"css", "text/css"},    {"js", "text/javascript"}, {"xml", "text/xml"},
      {"png", "image/png"},   {"gif", "image/gif"},      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"}, {"bmp", "image/bmp"},      {"ico", "image/x-icon"},
      {"aspx", "text/html"},
  };
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // Only a dot in the last path component counts: "a.b/c" gets the default type, while "a/b.HTML"
  // matches "html" whatever its case.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const std::string extension(path.substr(dot + 1));
    for (const auto& t : kTypes) {
      if (::strcasecmp(extension.c_str(), t.extension) == 0) return t.type;
    }
  }
  return "application/octet-stream";
}

std::string ResponseHead(int status, const char* content_type, uint64_t length, bool keep_alive) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) + "\r\n";
  head += "Content-Type: " + std::string(content_type) + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  if (status == 405) head += "Allow: GET, POST\r\n";
  head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return head;
}

std::string StatusResponse(int status, bool keep_alive) {
  const std::string body = std::to_string(status) + " " + ReasonOf(status) + "\n";
  return ResponseHead(status, "text/plain", body.size(), keep_alive) + body;
}

}  // namespace vemo_hall
