#pragma once

#include <string>

namespace tev {

// When the connection to an X server breaks, the program cannot tell from the connection
// alone whether the server ended or only closed this program's connection (another client
// had it killed). A local server (":N", "unix:N") is asked through its socket, without opening
// an X connection: a server that still takes connections there runs, one whose socket refuses
// them has ended. Remote displays are not asked.
enum class XServerState { Answers, Gone, Unknown };

// Safe to call while a display library reports a broken connection: it makes no call on the
// broken connection and allocates nothing.
XServerState localXServerState(const char* displayName);

// The one line that says how the connection to `displayName` was lost, without the
// program's name: "lost the connection to the display :1 (the X server ended)", or that the
// server closed it on another program's request.
std::string describeLostXConnection(const char* displayName);

}  // namespace tev
