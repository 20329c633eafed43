/*
 * Tests core::weakCall and core::weakTarget. Both wrap a member function, or a lambda taking the
 * owner by reference, into a callable that keeps only a weak_ptr to the owner. While the owner
 * lives, each call is forwarded. Once the owner is gone, the callable does nothing and returns a
 * value-initialised result: false for bool, 0 for int.
 */
#include "platform/core/WeakCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A minimal owner. heard records each call so forwarding can be seen, and keeps gives a bool
// result for checking the value answered after the owner is gone.
class Listener {
public:
    void heard(const std::string& what) { m_heard.push_back(what); }
    bool keeps(int value) const { return value > 2; }
    const std::vector<std::string>& log() const { return m_heard; }

private:
    std::vector<std::string> m_heard;
};

TEST(WeakCallTest, CallsTheOwnerWhileItIsThereAndAnswersTheDefaultOnceItIsGone)
{
    auto owner = std::make_shared<Listener>();
    // Each wrapper converts to an ordinary std::function with the member's or lambda's signature,
    // minus the owner.
    std::function<void(const std::string&)> heard = core::weakCall(std::weak_ptr<Listener>(owner), &Listener::heard);
    std::function<bool(int)> keeps = core::weakCall(std::weak_ptr<Listener>(owner), &Listener::keeps);
    // The lambda gets the live owner as its first argument. keeps(4) is true, so twice(4) gives 2
    // * 4 = 8.
    std::function<int(int)> twice
        = core::weakCall(std::weak_ptr<Listener>(owner), [](Listener& self, int value) { return self.keeps(value) ? 2 * value : -1; });

    heard("first");
    EXPECT_EQ(owner->log(), std::vector<std::string> { "first" });
    EXPECT_TRUE(keeps(3));
    EXPECT_FALSE(keeps(1));
    EXPECT_EQ(twice(4), 8);

    // The callback does not keep its owner.
    std::weak_ptr<Listener> weak = owner;
    // The object is destroyed while the wrappers remain, as weak.expired() shows. heard does
    // nothing, keeps answers false, and twice answers 0 rather than the lambda's -1, so the lambda
    // isn't run at all.
    owner.reset();
    EXPECT_TRUE(weak.expired());
    heard("second");
    EXPECT_FALSE(keeps(3));
    EXPECT_EQ(twice(4), 0);
}

TEST(WeakCallTest, ATargetLeavesOutWhatTheSenderPassesAndDoesNothingOnceTheOwnerIsGone)
{
    auto owner = std::make_shared<Listener>();
    // weakTarget drops every argument the caller passes, so a target that takes only the owner
    // fits a std::function with any parameters, here (int, string) or none.
    std::function<void(int, const std::string&)> target
        = core::weakTarget(std::weak_ptr<Listener>(owner), [](Listener& self) { self.heard("tapped"); });
    std::function<void()> plain = core::weakTarget(std::weak_ptr<Listener>(owner), [](Listener& self) { self.heard("plain"); });
    target(1, "sender");
    plain();
    EXPECT_EQ(owner->log(), (std::vector<std::string> { "tapped", "plain" }));
    owner.reset();
    // After the owner is gone, both calls must simply return; no owner is left to inspect.
    target(2, "sender");
    plain();
}

} // namespace
