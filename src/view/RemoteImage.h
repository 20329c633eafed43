#pragma once

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// Shows the bundled picture `placeholder` in `view` at once and the picture at
// `url` once loaded, with a grey spinner meanwhile (the shared image loader);
// a picture that cannot be loaded leaves the placeholder and logs
// "<caller>=<url> error=<why>". An empty address shows the placeholder alone.
void setRemoteImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                    const std::string& placeholder, const char* caller);
