// What the hall serves to the client's web views: the allowed-host file in the platform root
// ("Share/advert/domain.dat", listing the web host and the test domain) and the pages of the
// web folder: the advert page of the game ("advert/window/<game>/lm.htm", UTF-8, with a table,
// a picture and links in the platform's schemes, to the host itself, to the same host under a
// name the list lacks, to script, and two with one text), a GBK page, the page the old scheme
// shows, a shop page and the red-packet page ("egg/exchangeredpack.aspx", for GET and POST).
// The pages name the host's address, so they are written again at every start; a file the
// folder holds of its own (one that does not begin with the hall's mark) is kept.
#pragma once

#include <string>
#include <vector>

#include "standin/hall/hall_settings.h"

namespace vemo_hall {

// The listed domain besides the web host: its subdomains pass the views' filter too.
inline constexpr const char* kAdvertTestDomain = "vemo.test";

struct WebPage {
  std::string path;  // inside the web folder
  std::string bytes;
};

// The hosts of the allowed-host file: the web host's "127.0.0.1:<port>" and the test domain.
std::vector<std::string> AdvertHosts(const std::string& web_address);

// The advert page's path for the game, and the same host under a name the list lacks.
std::string AdvertPagePath(int game_id);
std::string UnlistedAddress(const std::string& web_address);

// The pages for the game with links to the web host at web_address ("127.0.0.1:<port>").
std::vector<WebPage> AdvertPages(int game_id, const std::string& web_address);

// Writes the allowed-host file (enciphered under the advert key) and the pages; false with
// the reason in *error.
bool WriteAdvertSite(const HallSettings& settings, const std::string& web_address,
                     std::string* error);

}  // namespace vemo_hall
