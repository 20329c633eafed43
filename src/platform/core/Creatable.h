#pragma once

#include <memory>

namespace core {

// Base of the classes whose objects live only in a shared_ptr: views, view
// controllers, gesture recognizers, and the parts of a screen that callbacks
// hold weakly. There is one way to build one: the class
// keeps its constructors protected, and its static create() hands the new
// object to adopt(),
//
//     return adopt(new Label(frame));
//
// which owns it at once and then runs didCreate(). The constructor sets plain
// state; didCreate does the set-up that needs the object shared (weak
// references to itself for callbacks, recognizers, delegates), so no caller
// ever meets a half-built object. An override calls its base's didCreate first.
//
// Above the platform this is the one way an object reaches itself shared:
// nothing there derives from std::enable_shared_from_this itself.
template <typename Root>
class Creatable : public std::enable_shared_from_this<Root> {
public:
    virtual ~Creatable() = default;

protected:
    Creatable() = default;

    virtual void didCreate() {}

    template <typename T>
    static std::shared_ptr<T> adopt(T* made)
    {
        std::shared_ptr<T> object(made);
        static_cast<Creatable&>(*object).didCreate();
        return object;
    }

    // `self` (this) as its own class, held weakly: what a callback that may
    // outlive the object captures. Empty while the object is not shared yet
    // (in its constructor).
    template <typename T>
    static std::weak_ptr<T> weakSelf(T* self)
    {
        if (auto shared = self->weak_from_this().lock())
            return std::static_pointer_cast<T>(std::move(shared));
        return {};
    }
};

} // namespace core
