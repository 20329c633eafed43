#pragma once

#include "platform/core/Creatable.h"

#include <memory>

// Marks the application as run (setNotFirstRun) when it is about to resign
// active, so a first launch cut short still counts as the first run only
// once. One instance lives for the whole run; it is made on the main thread
// shortly after start-up.
class AdditionsObserver : public core::Creatable<AdditionsObserver> {
public:
    static std::shared_ptr<AdditionsObserver> create();
    // The one instance of the run, created on the first call (main thread).
    static std::shared_ptr<AdditionsObserver> sharedInstance();
    // Creates the shared instance on the main loop's next turn.
    static void scheduleSharedInstance();

    ~AdditionsObserver() override;
    AdditionsObserver(const AdditionsObserver&) = delete;
    AdditionsObserver& operator=(const AdditionsObserver&) = delete;

protected:
    AdditionsObserver() = default;
    void didCreate() override;
};
