// The one folder that holds the hall link's endpoints: VEMO_LINK_DIR, else
// $XDG_RUNTIME_DIR/vemo-link, else vemo-link-<uid> in the system's temporary folder. It is
// made 0700 and must stay a real folder of this user with no access for others.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/msg/window_handle.h"

namespace plat {

// The folder's path from the environment, read at each call.
std::string LinkFolderPath();

// Makes the folder (0700) when it is missing, then checks it: a folder, not a symbolic link,
// owned by owner, mode 0700, and short enough for the socket addresses in it. False with the
// reason otherwise.
bool PrepareLinkFolder(const std::string& path, uid_t owner, std::string* reason);

// LinkFolderPath() prepared for this process's user; empty with the reason when refused.
std::string OpenLinkFolder(std::string* reason);

// The endpoint of window id in the folder: "<folder>/w<id>" (id in decimal).
std::string EndpointPath(const std::string& folder, HWND id);

}  // namespace plat
