// A non-blocking IPv4 stream socket that reaches its target directly or through a SOCKS4,
// SOCKS4A, SOCKS5 or HTTP CONNECT proxy. Its owner waits for WantedEvents() on GetSocket()
// (poll) and passes what came to HandleEvents(); the handshake runs inside those handlers.
// Once it is complete the socket is a plain connection to the target, and Detach() hands
// the descriptor on.
#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/proxy/ipv4_resolver.h"
#include "net/proxy/proxy_handshake.h"
#include "net/proxy/proxy_types.h"
#include "net/proxy/socket_handle.h"

class CProxySocket {
 public:
  CProxySocket();
  virtual ~CProxySocket();
  CProxySocket(const CProxySocket&) = delete;
  CProxySocket& operator=(const CProxySocket&) = delete;

  // Proxy configuration; the types are PROXYTYPE_*.
  void SetProxyType(int type);
  void SetProxy(int type, std::string_view host, uint16_t port);
  void SetProxyWithAuth(int type, std::string_view host, uint16_t port, std::string_view user,
                        std::string_view password);
  // Looks up host names that are not dotted addresses (targets and the proxy itself).
  void SetResolver(Ipv4Resolver resolver);

  // A new non-blocking socket in place of any previous one.
  virtual bool Create();

  // Starts the connection to host:port (a dotted address or a name). True when it started;
  // false with GetProxyError()/GetSystemError() telling why. A name that does not resolve
  // here goes to a SOCKS4A, SOCKS5 or HTTP proxy as it stands.
  virtual bool Connect(std::string_view host, uint16_t port);
  virtual bool ConnectToAddress(const sockaddr_in& address);
  // BIND through a SOCKS proxy: the proxy listens for one connection from `peer`.
  virtual bool ListenViaProxy(const sockaddr_in& peer);
  // Listens directly on `local` with a backlog of 5.
  virtual bool Listen(const sockaddr_in& local);
  // After a BIND: moves this socket (now connected to the peer) into `other`. Directly:
  // accepts the next pending connection into `other`.
  virtual bool AcceptConnection(CProxySocket& other);

  // Plain send and receive; while a handshake runs they fail with EWOULDBLOCK.
  virtual ssize_t Send(const void* data, size_t size);
  virtual ssize_t Receive(void* data, size_t size);
  // Ends any handshake and closes the socket.
  virtual void Close();

  // The poll events this socket waits for now, and the dispatch of what arrived.
  short WantedEvents() const;
  void HandleEvents(short revents);

  int GetSocket() const { return socket_.get(); }
  // Gives the descriptor away (the socket is closed here afterwards).
  SocketHandle Detach();

  int GetProxyError() const { return last_error_; }
  int GetSystemError() const { return system_error_; }  // errno of the last failure
  int GetState() const { return state_; }
  int GetProxyType() const { return type_; }
  bool IsConnecting() const { return connecting_; }
  bool IsHandshaking() const { return state_ != PROXYSTATE_IDLE; }

 protected:
  // The TCP connection (to the target or the proxy) was made, or failed with `error`.
  virtual void OnConnect(int error);
  // Reply bytes may be waiting.
  virtual void OnReceive(int error);
  // The socket is ready for the owner's data: direct connection made or CONNECT complete.
  virtual void OnSend(int /*error*/) {}
  // The connection of a BIND has arrived, or a direct listener has one pending.
  virtual void OnAccept(int /*error*/) {}
  // A handshake failed in `state`; the socket is already closed.
  virtual void OnProxyFailed(int state) = 0;
  // The proxy accepted a BIND and listens at `address`.
  virtual void OnProxyListening(const sockaddr_in& address) = 0;

  void SetProxyError(int error, int system_error);

 private:
  bool StartProxyConnect();
  bool StartTcpConnect(const sockaddr_in& address);
  std::optional<in_addr> Resolve(std::string_view host) const;
  bool SendOutput();
  void Fail(int error);
  void FailReceive();
  void EndHandshake();
  void ClearErrors();

  SocketHandle socket_;
  int type_ = PROXYTYPE_NONE;
  std::string proxy_host_;
  uint16_t proxy_port_ = 0;
  bool auth_ = false;
  std::string user_;
  std::string password_;
  Ipv4Resolver resolver_;

  // Target: address in host order (0 = by name), port in host order, host text.
  std::string host_;
  uint32_t address_ = 0;
  uint16_t port_ = 0;

  int state_ = PROXYSTATE_IDLE;
  std::unique_ptr<ProxyHandshake> handshake_;  // while the handshake runs
  bool connecting_ = false;                    // TCP connect in flight
  bool listening_ = false;                     // direct listener
  bool bind_complete_ = false;                 // BIND done: connected to the peer
  int last_error_ = PROXYERR_NONE;
  int system_error_ = 0;
};
