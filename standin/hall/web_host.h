// The hall's loopback web host: an HTTP/1.1 file server on 127.0.0.1 serving one folder, for
// the pages and notify texts the client fetches. One thread serves every connection from one
// epoll loop. GET and POST both answer with the file the path names (a POST's body is logged
// and handed to the observer); every request is logged, answered or refused.
//
// Bounds: a connection past max_connections is closed at once; each connection holds at most
// one request's head and body; a connection that has not received and been sent a whole
// request within deadline_ms (counted from its accept, then from each response) is closed.
// Refusals (400, 405, 413) close the connection after their answer; a 404 keeps it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "standin/hall/http_request.h"

namespace vemo_hall {

struct WebHostLimits {
  HttpLimits http;
  size_t max_connections = 32;
  uint32_t deadline_ms = 10000;
};

// One request the host answered or refused, or a connection it closed at its deadline.
struct WebRequestRecord {
  std::string peer;    // "127.0.0.1:<port>"
  std::string method;  // empty when no request line could be read
  std::string target;
  int status = 0;      // 200, 400, 404, 405, 413; 0: closed unanswered at its deadline
  uint64_t bytes = 0;  // the size of the file answered with
  std::vector<std::pair<std::string, std::string>> headers;  // the request's, in order
  std::string body;                                          // the request's body
};

class WebHost {
 public:
  // Called on the host's thread, once per record.
  using Observer = std::function<void(const WebRequestRecord&)>;

  WebHost();
  ~WebHost();  // stops first
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Serves the folder (a file-system path) on 127.0.0.1:port, port 0 taking a free one; false
  // when the folder is missing or the port cannot be had. A running host is stopped first.
  bool Start(const std::string& folder, uint16_t port = 0, const WebHostLimits& limits = {},
             Observer observer = {});
  // Ends the loop and closes every connection; harmless when stopped.
  void Stop();

  bool IsRunning() const;
  uint16_t Port() const;        // 0 when stopped
  std::string Address() const;  // "127.0.0.1:<port>"

 private:
  class Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace vemo_hall
