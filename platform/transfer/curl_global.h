// libcurl's process-wide set-up, shared by the transfers of this folder.
#pragma once

namespace plat {

// curl_global_init, once per process, before the first easy handle.
void InitCurlOnce();

}  // namespace plat
