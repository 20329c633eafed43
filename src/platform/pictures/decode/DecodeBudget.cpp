/*
 * Implements a first-come memory budget with a ticket line. reserve() takes a ticket and waits on
 * one condition variable until its turn comes and its bytes fit. tryReserve() succeeds only when
 * nobody is in line. Each Reservation gives its bytes back when destroyed, which wakes the
 * waiters. m_peak records the most ever held, under the same mutex.
 */
#include "platform/pictures/decode/DecodeBudget.h"

#include "platform/pictures/decode/Decoder.h"

#include <algorithm>
#include <utility>

namespace pictures {

DecodeBudget& DecodeBudget::sharedInstance()
{
    // Never destroyed: pictures still decode on workers while the program ends.
    static auto* budget = new DecodeBudget(Decoder::kDecodeBudgetBytes);
    return *budget;
}

DecodeBudget::DecodeBudget(std::size_t capacity)
    : m_capacity(capacity)
{
}

DecodeBudget::~DecodeBudget() = default;

std::optional<DecodeBudget::Reservation> DecodeBudget::reserve(std::size_t bytes)
{
    // The capacity is checked before a ticket is taken, so a request that could never fit does not
    // block the line behind it.
    if (bytes > m_capacity)
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    // Example: with capacity 100, 60 in use and 50 asked on ticket 3, this waits. A later ticket
    // asking 10 also waits, because its ticket is not yet m_serving.
    m_released.wait(lock, [&] { return ticket == m_serving && m_inUse + bytes <= m_capacity; });
    ++m_serving;
    m_inUse += bytes;
    m_peak = std::max(m_peak, m_inUse);
    // The next in line may fit beside this one.
    m_released.notify_all();
    return Reservation(this, bytes);
}

std::optional<DecodeBudget::Reservation> DecodeBudget::tryReserve(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    // Joining only when no ticket is outstanding keeps the waiters' order.
    if (m_nextTicket != m_serving || m_inUse + bytes > m_capacity)
        return std::nullopt;
    m_inUse += bytes;
    m_peak = std::max(m_peak, m_inUse);
    return Reservation(this, bytes);
}

void DecodeBudget::give(std::size_t bytes)
{
    {
        std::lock_guard lock(m_mutex);
        // The waiters are notified after the mutex is released, so a woken waiter can take it at
        // once.
        m_inUse -= bytes;
    }
    m_released.notify_all();
}

std::size_t DecodeBudget::inUse() const
{
    std::lock_guard lock(m_mutex);
    return m_inUse;
}

std::size_t DecodeBudget::peakInUse() const
{
    std::lock_guard lock(m_mutex);
    return m_peak;
}

std::size_t DecodeBudget::waiting() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(m_nextTicket - m_serving);
}

DecodeBudget::Reservation::Reservation(DecodeBudget* budget, std::size_t bytes)
    : m_budget(budget)
    , m_bytes(bytes)
{
}

DecodeBudget::Reservation::Reservation(Reservation&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

DecodeBudget::Reservation& DecodeBudget::Reservation::operator=(Reservation&& other) noexcept
{
    // A self-move does nothing. Otherwise the held bytes are given back before the other's are
    // taken over.
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodeBudget::Reservation::~Reservation()
{
    release();
}

void DecodeBudget::Reservation::release()
{
    // A moved-from or already released reservation has a null budget and gives nothing back.
    if (m_budget)
        m_budget->give(m_bytes);
    m_budget = nullptr;
    m_bytes = 0;
}

} // namespace pictures
