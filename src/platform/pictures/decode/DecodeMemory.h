#pragma once

#include <cstddef>

struct _cairo_surface;

namespace pictures {

// Memory for a decode's large blocks (a picture decoded whole, rows of a
// very wide picture, its libpng's buffers, the kept bitmap), taken straight
// from the system and handed back to it when freed. glibc's malloc keeps what
// a thread frees for that thread's next allocations, and lets a block the
// size of the last large one it freed come from there: each decoding worker
// would hold on to its largest decode's buffers long after. Small blocks come
// from malloc all the same.
class DecodeMemory {
public:
    // Blocks from this size on are mapped on their own.
    static constexpr std::size_t kMappedBytes = 256 * 1024;

    DecodeMemory() = delete;

    // At least `bytes`, aligned for any type; null when there is no memory.
    // Never throws: C libraries allocate through it.
    static void* allocate(std::size_t bytes) noexcept;
    // A block from allocate(), or null.
    static void release(void* block) noexcept;

    // A Cairo ARGB32 surface of width x height whose pixels are such a
    // block, handed back when the surface is destroyed; one in an error
    // state when it cannot be made.
    static _cairo_surface* surface(int width, int height);

    // One block, released when destroyed.
    class Block {
    public:
        explicit Block(std::size_t bytes)
            : m_data(static_cast<unsigned char*>(allocate(bytes)))
        {
        }
        ~Block() { release(m_data); }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        unsigned char* data() const { return m_data; }

    private:
        unsigned char* m_data;
    };
};

} // namespace pictures
