#include "additions/AdditionsObserver.h"

#include "additions/UIApplicationAdditions.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakCall.h"

std::shared_ptr<AdditionsObserver> AdditionsObserver::create()
{
    return adopt(new AdditionsObserver());
}

std::shared_ptr<AdditionsObserver> AdditionsObserver::sharedInstance()
{
    static auto* instance = new std::shared_ptr<AdditionsObserver>(create()); // lives for the whole process
    return *instance;
}

void AdditionsObserver::scheduleSharedInstance()
{
    core::MainLoop::main().post([] { sharedInstance(); });
}

AdditionsObserver::~AdditionsObserver()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

void AdditionsObserver::didCreate()
{
    Creatable::didCreate();
    // Weak: a notice posted on another thread while this object is going
    // away must not reach it.
    core::NotificationCenter::defaultCenter().addObserver(this, core::kAppWillResignActive,
        core::weakTarget(weakSelf(this), [](AdditionsObserver&) { setNotFirstRun(); }));
}
