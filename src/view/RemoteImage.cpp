/*
 * Starts a load through the shared image loader; for an empty address it instead cancels any load
 * still pending for the view and shows the placeholder.
 */
#include "view/RemoteImage.h"

#include "platform/core/Log.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

void setRemoteImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                    const std::string& placeholder, const char* caller)
{
    if (!view)
        return;
    const auto loader = pictures::ImageLoader::sharedInstance();
    // An empty placeholder name means no picture at all.
    auto picture = placeholder.empty() ? nullptr : ui::Image::named(placeholder);
    if (url.empty()) {
        // A view taken back from a list forgets the address it waited for.
        loader->cancel(view.get());
        view->setImage(std::move(picture));
        return;
    }
    // A null caller is logged as an empty name; it and the address are copied into the callback,
    // so they need not outlive this call.
    std::string who = caller ? caller : "";
    loader->setImage(view, url, std::move(picture), true,
        [who, url](const std::shared_ptr<ui::Image>&, const std::optional<core::Error>& error) {
            if (error)
                SK_LOG_ERROR("%s=%s error=%s", who.c_str(), url.c_str(), error->description.c_str());
        });
}
