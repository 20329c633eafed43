#pragma once

#include <string>

namespace core {
struct Error;
}

// An error as one log text: its domain and code, then the "msg" of its user
// info when there is one, then its description when there is one, e.g.
// `server 1100 "缺少用户"` or `net -1004 (Couldn't connect to server)`. The
// server's and the client's own errors read alike.
std::string errorLogText(const core::Error& error);
