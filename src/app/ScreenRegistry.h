#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ViewController;
}

namespace app {

// The screens a test can open by their class name (the script step `open`),
// each with the factory that makes a new one. A screen joins with one line
// in ScreenRegistry.cpp; the user's own way to it is through the screens.
class ScreenRegistry {
public:
    using Factory = std::function<std::shared_ptr<ui::ViewController>()>;

    // Every screen of the application.
    static const ScreenRegistry& shared();

    // A later factory for the same name replaces the earlier one.
    void add(std::string className, Factory factory);
    bool contains(std::string_view className) const;
    // A new screen of that class; none for a name not registered.
    std::shared_ptr<ui::ViewController> make(std::string_view className) const;
    // The registered names, sorted.
    std::vector<std::string> classNames() const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

} // namespace app
