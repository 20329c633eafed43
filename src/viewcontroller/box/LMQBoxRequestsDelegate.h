#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class LMQBoxModel;

// What the box list hears of its box requests, once the application state's
// list and link have taken each answer. Positions are those of the
// application state's list.
class LMQBoxRequestsDelegate {
public:
    virtual ~LMQBoxRequestsDelegate() = default;

    // box/add answered: `box` is the box now linked; a new one leads the list.
    virtual void boxAdded(const std::shared_ptr<LMQBoxModel>& box, bool isNew) = 0;
    // box/rename answered: the listed box has the server's name.
    virtual void boxRenamed() = 0;
    // box/connect answered: the boxes at these positions changed their state.
    virtual void boxesConnected(const std::vector<std::size_t>& changed) = 0;
    // The connected box, still listed, is the link now.
    virtual void boxLinked() = 0;
    // box/disconnect answered: the box at `position` is disconnected.
    virtual void boxDisconnected(std::size_t position) = 0;
    // box/delete answered: the box that was at `position` has left the list.
    virtual void boxRemoved(std::size_t position) = 0;
    // The application state's list, waited for, has arrived or failed.
    virtual void boxListArrived() = 0;
};
