#pragma once

#include "app/AppSettings.h"
#include "platform/core/Creatable.h"

#include <memory>
#include <utility>

namespace ui {
class NavigationController;
class Window;
}

// The application delegate: at launch it configures the sharing, analytics
// and speech components from the settings, gives the API client and the
// uploader their servers, starts the application state (whose tick logs the
// device in) and shows the window with the root screen inside a navigation
// container whose bar stays hidden. Afterwards it only answers a memory
// warning. Main thread only.
class LMQAppDelegate : public core::Creatable<LMQAppDelegate> {
public:
    // Asked of the sharing component: every orientation for its own screens.
    static constexpr unsigned kShareOrientations = 30;
    static constexpr const char* kSpeechTimeout = "20000";

    static std::shared_ptr<LMQAppDelegate> create(app::AppSettings settings = app::AppSettings::read());
    ~LMQAppDelegate();

    // Launch options are not read (a URL that opened the application is ignored).
    bool didFinishLaunchingWithOptions();
    // Empties the image memory cache; nothing else.
    void applicationDidReceiveMemoryWarning();
    // Called with the application's activity notices; nothing is done on them.
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}

    const std::shared_ptr<ui::Window>& window() const { return m_window; }
    const std::shared_ptr<ui::NavigationController>& rootNavVC() const { return m_rootNavVC; }

protected:
    explicit LMQAppDelegate(app::AppSettings settings)
        : m_settings(std::move(settings))
    {
    }
    // The application's notices reach the delegate's hooks.
    void didCreate() override;

private:

    const app::AppSettings m_settings;
    std::shared_ptr<ui::Window> m_window;
    std::shared_ptr<ui::NavigationController> m_rootNavVC;
};
