#pragma once

#include "additions/Json.h"
#include "manager/LMQHttpReqType.h"
#include "viewcontroller/box/LMQCodeKind.h"

#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core {
struct Error;
class Timer;
}
class LMQBoxModel;
class LMQBoxNameModel;
class LMQReqStateMonitor;
class LMQRequester;

// The box list's requests, without its views: box/add, rename, connect,
// disconnect and delete go through the screen's requester as one kind (the
// newest is the one answered), and each answer is taken into the
// application state's box list and link before the screen hears of it. A
// failure shows the server's message (or "数据异常"); an answer without a body
// or one that does not read as what was asked for shows nothing (its request
// ends LMQReqStateEmpty or LMQReqStateUnreadable). The state of the request in
// flight is what the screen's progress overlay waits on.
//
// It also waits for the application state's box list while the manager
// fetches it, looking every kBoxListPollInterval.
//
// Owned by its screen, whose requester outlives it.
class LMQBoxRequests {
public:
    // Seconds between two looks at the application state's box list.
    static constexpr double kBoxListPollInterval = 0.2;

    // What the box list hears of its box requests, once the application
    // state's list and link have taken each answer. Positions are those of
    // the application state's list.
    struct Events {
        // box/add answered: `box` is the box now linked; a new one leads the list.
        std::function<void(const std::shared_ptr<LMQBoxModel>& box, bool isNew)> boxAdded;
        // box/rename answered: the listed box has the server's name.
        std::function<void()> boxRenamed;
        // box/connect answered: the boxes at these positions changed their state.
        std::function<void(const std::vector<std::size_t>& changed)> boxesConnected;
        // The connected box, still listed, is the link now.
        std::function<void()> boxLinked;
        // box/disconnect answered: the box at `position` is disconnected.
        std::function<void(std::size_t position)> boxDisconnected;
        // box/delete answered: the box that was at `position` has left the list.
        std::function<void(std::size_t position)> boxRemoved;
        // The application state's list, waited for, has arrived or failed.
        std::function<void()> boxListArrived;
    };

    LMQBoxRequests(LMQRequester& requester, Events events);
    ~LMQBoxRequests();
    LMQBoxRequests(const LMQBoxRequests&) = delete;
    LMQBoxRequests& operator=(const LMQBoxRequests&) = delete;

    // A scanned code goes as "qrCode", a typed one as "code".
    void add(LMQCodeKind kind, const std::string& code);
    void rename(std::int64_t boxId, const std::string& name);
    void connect(std::int64_t boxId);
    void disconnect(std::int64_t boxId);
    void remove(std::int64_t boxId);

    // Gives the listed box a rename answer names the name the server
    // accepted; none when no box has that id.
    static std::shared_ptr<LMQBoxModel> nameListedBox(const LMQBoxNameModel& named);
    // Tells the screens, on the next turn of the main loop, that the link
    // changed ("needu_data_pdate").
    static void postNeedUpdate();

    // Shared with the overlay's worker, which may outlive the screen.
    const std::shared_ptr<LMQReqStateMonitor>& state() const { return m_state; }
    // A scanner has a code for the list and is closing; the next answer
    // ends it.
    bool codeVFlag() const { return m_codeVFlag; }
    void setCodeVFlag(bool flag) { m_codeVFlag = flag; }

    // Tells the screen once the application state's box list has arrived
    // or failed (at once when it has); a wait already going on goes on.
    void awaitBoxList();

private:
    using Answer = std::function<void()>;

    // Sends a request whose answer body is not read.
    void send(LMQHttpReqType type, const Json& body, Answer answer);
    void answered();
    void failed(const core::Error& error);
    void addAnswer(LMQCodeKind kind, const std::string& code, std::shared_ptr<LMQBoxModel> added);
    void connectAnswer(std::int64_t boxId);
    void disconnectAnswer(std::int64_t boxId);
    void deleteAnswer(std::int64_t boxId);

    LMQRequester& m_requester;
    Events m_events;
    std::shared_ptr<LMQReqStateMonitor> m_state;
    bool m_codeVFlag { false };
    std::shared_ptr<core::Timer> m_boxListTimer;
};
