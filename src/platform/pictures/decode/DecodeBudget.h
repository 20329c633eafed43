#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace pictures {

// The memory that picture decodes may hold at once, in bytes. A decode
// reserves what it will take at its peak (told by the picture's header)
// before it allocates, and gives it back when done, so however many
// pictures decode on however many threads, their sum stays under the
// capacity.
//
// Reservations are granted in the order they were asked for: a large one
// waiting at the head is not starved by small ones coming after it. Holders
// never wait for anything while they hold (they decode, then release), so
// the head always gets its turn once enough has been given back. One that
// alone asks for more than the capacity is refused at once.
class DecodeBudget {
public:
    // What the application's decodes share (Decoder::kDecodeBudgetBytes).
    static DecodeBudget& sharedInstance();

    explicit DecodeBudget(std::size_t capacity);
    ~DecodeBudget();
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // Bytes held until destroyed (or moved from).
    class Reservation {
    public:
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();
        std::size_t bytes() const { return m_bytes; }

    private:
        friend class DecodeBudget;
        Reservation(DecodeBudget* budget, std::size_t bytes);
        void release();
        DecodeBudget* m_budget { nullptr };
        std::size_t m_bytes { 0 };
    };

    // Waits until `bytes` fit beside what others hold and every earlier
    // request has been served. None when `bytes` alone exceed the capacity.
    // Never call it on the main thread.
    std::optional<Reservation> reserve(std::size_t bytes);
    // Never waits: none unless `bytes` fit now and nobody is waiting.
    std::optional<Reservation> tryReserve(std::size_t bytes);

    std::size_t capacity() const { return m_capacity; }
    std::size_t inUse() const;
    // The most held at once since the budget was made.
    std::size_t peakInUse() const;
    // Requests waiting for their turn now.
    std::size_t waiting() const;

private:
    void give(std::size_t bytes);

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::size_t m_inUse { 0 };
    std::size_t m_peak { 0 };
    // Tickets: the next one handed to a waiter, and the one whose turn it is.
    std::uint64_t m_nextTicket { 0 };
    std::uint64_t m_serving { 0 };
};

} // namespace pictures
