/*
 * Test scaffolding for view-controller tests. RecordingController appends "name:call" strings to a
 * CallLog that the fixture owns, so one test can compare the exact order of lifecycle callbacks
 * across several controllers. ControllerFixture resets the shared application before and after
 * each test. It also provides a key window, which inWindow compares a controller's view against.
 */
#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "support/Create.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

using CallLog = std::vector<std::string>;

// A screen that writes each lifecycle call into a shared log as "name:call".
class RecordingController : public ui::ViewController {
public:
    RecordingController(CallLog* log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    static std::shared_ptr<RecordingController> make(CallLog* log, const std::string& name)
    {
        return test::create<RecordingController>(log, name);
    }

    void viewDidLoad() override { note("didLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void didReceiveMemoryWarning() override { note("memoryWarning"); }
    unsigned supportedInterfaceOrientations() const override { return orientations; }
    bool prefersStatusBarHidden() const override { return statusBarHidden; }

    // Public so that a test can change what the controller reports before it is asked; the default
    // is portrait only.
    unsigned orientations { ui::InterfaceOrientationMask::Portrait };
    bool statusBarHidden { false };

private:
    // The log is borrowed, not owned, so it must outlive every callback that can reach note.
    void note(const char* what) { m_log->push_back(m_name + ":" + what); }
    CallLog* m_log;
    std::string m_name;
};

// A key window of the default 320 x 568 screen on a manual clock.
class ControllerFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The reset runs on both sides of each test so that state one test leaves in the shared
        // application does not carry into the next.
        ui::Application::sharedApplication().reset();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        ui::Application::sharedApplication().reset();
        CoreFixture::TearDown();
    }
    bool inWindow(const std::shared_ptr<ui::ViewController>& c) const
    {
        // isViewLoaded is checked first, so a controller whose view is not loaded reports false
        // without view() being called on it.
        return c->isViewLoaded() && c->view()->window() == window;
    }

    CallLog log;
    std::shared_ptr<ui::Window> window;
};

} // namespace test
