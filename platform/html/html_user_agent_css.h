// The style every page starts from: what the elements look like before the page's own style.
#pragma once

namespace plat {

extern const char kHtmlUserAgentCss[];

}  // namespace plat
