#pragma once

#include <sys/types.h>

#include <string>

namespace tev {

// When the connection to an X server breaks, the program cannot tell from the connection
// alone whether the server ended or only closed this program's connection (another client
// had it killed). Two things tell, neither of them an X connection of its own (which would
// count as a client, and make a server that resets when its last client leaves reset again):
// the server's process, known from the connection's socket while it was open, has ended or
// still runs; and a local server's socket (":N", "unix:N") still takes connections or not.
// The process answers even where the display's number has meanwhile been taken by another
// server; the socket alone where the process cannot be known.
enum class XServerState { Answers, Gone, Unknown };

// The process at the other end of a connection to a local X server, or 0 where the system
// cannot tell (a remote display). Safe to call in a handler: one system call.
pid_t xServerProcess(int connection);

// Safe to call while a display library reports a broken connection: it makes no call on the
// broken connection and allocates nothing.
XServerState localXServerState(const char* displayName, pid_t serverProcess);

// The one line that says how the connection to `displayName` was lost, without the
// program's name: "lost the connection to the display :1 (the X server ended)", or that the
// server closed it on another program's request.
std::string describeLostXConnection(const char* displayName, pid_t serverProcess);

}  // namespace tev
