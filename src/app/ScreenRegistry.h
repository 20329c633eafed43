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
    // A screen an opener sets up first (the programme detail's source and
    // id), made from the texts a script gives after the class name.
    using ArgumentFactory = std::function<std::shared_ptr<ui::ViewController>(const std::vector<std::string>& arguments)>;

    // Every screen of the application.
    static const ScreenRegistry& shared();

    // A later factory for the same name replaces the earlier one.
    void add(std::string className, Factory factory);
    // A screen that takes at most `maxArguments` texts.
    void add(std::string className, std::size_t maxArguments, ArgumentFactory factory);
    bool contains(std::string_view className) const;
    // How many texts the screen's opening takes at most (0 for most).
    std::size_t maxArguments(std::string_view className) const;
    // A new screen of that class; none for a name not registered or more
    // arguments than it takes.
    std::shared_ptr<ui::ViewController> make(std::string_view className,
                                             const std::vector<std::string>& arguments = {}) const;
    // The registered names, sorted.
    std::vector<std::string> classNames() const;

private:
    struct Entry {
        std::size_t maxArguments { 0 };
        ArgumentFactory factory;
    };
    std::map<std::string, Entry, std::less<>> m_factories;
};

} // namespace app
