// Non-blocking IPv4 TCP sockets for the connection: creation, a connect bounded in time,
// whole-buffer sends that never raise SIGPIPE, and waits that a stop descriptor ends early.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What a bounded wait on a descriptor ended with.
enum class KslWait { kReady, kStopped, kTimeout, kError };

// A new IPv4 stream socket, non-blocking, close-on-exec, Nagle off; -1 on failure.
int KslCreateSocket();

// Makes an adopted socket non-blocking with Nagle off (a no-op for what KslCreateSocket made).
bool KslPrepareSocket(int fd);

// Waits until fd reports one of `events` (poll bits), stop_fd becomes readable, or timeout_ms
// runs out (-1 = no limit). stop_fd may be -1.
KslWait KslWaitFd(int fd, short events, int stop_fd, int timeout_ms);

// Connects a non-blocking socket and waits up to timeout_ms for the outcome. Returns 0 when
// connected, else the error: the socket's own (ECONNREFUSED at once for a closed port),
// ETIMEDOUT, or ECANCELED when stop_fd fired.
int KslConnectWithin(int fd, const sockaddr_in& addr, int timeout_ms, int stop_fd);
// Its two ends, for a caller that waits on its own: the connect begun (0 when connected at
// once, EINPROGRESS while it goes on, else the error), and once the socket is writable or in
// error, its outcome (0 or the socket's error).
int KslConnectStart(int fd, const sockaddr_in& addr);
int KslConnectOutcome(int fd);

// Sends the whole buffer (MSG_NOSIGNAL). When the socket is full it waits up to stall_ms for
// room; a wait that runs out, a stop, or a send error ends it. Returns the bytes that went out.
size_t KslSendAll(int fd, const void* data, size_t len, int stop_fd, int stall_ms);

// Sends what the socket takes now without waiting (MSG_NOSIGNAL): the bytes sent, perhaps 0,
// or -1 on an error.
long KslSendSome(int fd, const void* data, size_t len);

// One receive without blocking: > 0 bytes read, 0 peer closed, -1 nothing now (EAGAIN),
// -2 error (errno tells which).
long KslReceive(int fd, void* buffer, size_t size);

// Stop descriptor (an eventfd): Signal makes it readable for good; -1 on failure.
int KslCreateStopFd();
void KslSignalStop(int stop_fd);

// The port a socket is bound to (host order), 0 on failure.
uint16_t KslLocalPort(int fd);
// "a.b.c.d:port" of an IPv4 address, "?" for another family.
std::string KslAddressText(const sockaddr_in& addr);
// The same of the socket's peer, "?" when it has none (any longer: a reset peer has none).
std::string KslPeerAddress(int fd);
