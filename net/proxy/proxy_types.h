// Proxy types, handshake states, the proxy socket's last-error codes and the proxy settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How the socket reaches its target.
inline constexpr int PROXYTYPE_NONE = 0;  // directly
inline constexpr int PROXYTYPE_SOCKS4 = 1;
inline constexpr int PROXYTYPE_SOCKS4A = 2;
inline constexpr int PROXYTYPE_SOCKS5 = 3;
inline constexpr int PROXYTYPE_HTTP11 = 4;

// What the proxy handshake is doing.
inline constexpr int PROXYSTATE_IDLE = 0;     // none running: the socket is a plain connection
inline constexpr int PROXYSTATE_CONNECT = 1;  // the proxy connects to the target
inline constexpr int PROXYSTATE_BIND = 2;     // the proxy listens for one incoming connection

// Last-error codes of the proxy socket.
inline constexpr int PROXYERR_NONE = 0;
inline constexpr int PROXYERR_NOCONN = 1;          // the connection to the proxy failed
inline constexpr int PROXYERR_REQUEST_FAILED = 2;  // request not sent whole, no reply, or refused
inline constexpr int PROXYERR_SOCKS5_VERSION = 3;  // the method reply did not carry version 5
inline constexpr int PROXYERR_AUTH_METHOD = 4;     // the proxy chose no method we offered
inline constexpr int PROXYERR_AUTH_FAILED = 5;     // the user/password step failed
inline constexpr int PROXYERR_AUTH_MISSING = 6;    // user/password asked for but none set
inline constexpr int PROXYERR_CANT_RESOLVE = 7;    // SOCKS4 target name does not resolve

// The hall's proxy settings (ini section "PROXY").
struct ProxySettings {
  bool need = false;                // "Need": go through the proxy at all
  int sock = PROXYTYPE_SOCKS5;      // "Sock": the proxy type
  std::string host;                 // "Host"
  uint16_t port = 1080;             // "Port"
  std::optional<std::string> user;  // "User": when set (even empty) user/password is offered
  std::string password;             // "pwd"

  int Type() const { return need ? sock : PROXYTYPE_NONE; }
};
