#include "additions/AdditionsObserver.h"

#include "additions/UIApplicationAdditions.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"


std::shared_ptr<AdditionsObserver> AdditionsObserver::create()
{
    std::shared_ptr<AdditionsObserver> observer(new AdditionsObserver());
    observer->startObserving();
    return observer;
}

std::shared_ptr<AdditionsObserver> AdditionsObserver::sharedInstance()
{
    // The centre is made first so that it outlives the instance at exit.
    core::NotificationCenter::defaultCenter();
    static const std::shared_ptr<AdditionsObserver> instance = create();
    return instance;
}

void AdditionsObserver::scheduleSharedInstance()
{
    core::MainLoop::main().post([] { sharedInstance(); });
}

AdditionsObserver::~AdditionsObserver()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

void AdditionsObserver::startObserving()
{
    // Weak: a notice posted on another thread while this object is going
    // away must not reach it.
    std::weak_ptr<AdditionsObserver> weak = weak_from_this();
    core::NotificationCenter::defaultCenter().addObserver(this, core::kAppWillResignActive,
        [weak](const core::Notification&) {
            if (weak.lock())
                setNotFirstRun();
        });
}
