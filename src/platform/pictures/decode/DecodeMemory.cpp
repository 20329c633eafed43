#include "platform/pictures/decode/DecodeMemory.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace pictures {

namespace {

// Before each block: how it was taken (the length mapped, or 0 for malloc),
// on a line of its own so that the block stays aligned for any type.
constexpr std::size_t kHeader = 64;
// From this length a mapping asks for huge pages: a new page costs a fault,
// and faults are slow (tens of microseconds each on a virtual machine).
constexpr std::size_t kHugePagesFrom = 4u * 1024 * 1024;

const cairo_user_data_key_t kSurfaceBlock {};

void releaseSurfaceBlock(void* block)
{
    DecodeMemory::release(block);
}

} // namespace

void* DecodeMemory::allocate(std::size_t bytes) noexcept
{
    if (bytes > SIZE_MAX - kHeader - 4096)
        return nullptr;
    const std::size_t total = bytes + kHeader;
    unsigned char* base = nullptr;
    std::size_t mapped = 0;
    if (total >= kMappedBytes) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        mapped = (total + page - 1) / page * page;
        void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            return nullptr;
#ifdef MADV_HUGEPAGE
        if (mapped >= kHugePagesFrom)
            ::madvise(mapping, mapped, MADV_HUGEPAGE);
#endif
        base = static_cast<unsigned char*>(mapping);
    } else {
        base = static_cast<unsigned char*>(std::malloc(total));
        if (!base)
            return nullptr;
    }
    std::memcpy(base, &mapped, sizeof mapped);
    return base + kHeader;
}

void DecodeMemory::release(void* block) noexcept
{
    if (!block)
        return;
    unsigned char* base = static_cast<unsigned char*>(block) - kHeader;
    std::size_t mapped = 0;
    std::memcpy(&mapped, base, sizeof mapped);
    if (mapped)
        ::munmap(base, mapped);
    else
        std::free(base);
}

cairo_surface_t* DecodeMemory::surface(int width, int height)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0 || height <= 0)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height); // an error surface, as Cairo makes them
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    void* block = allocate(bytes);
    if (!block)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
    // Clear as Cairo's own surfaces are (a mapping is already).
    if (bytes + kHeader < kMappedBytes)
        std::memset(block, 0, bytes);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(block), CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(surface, &kSurfaceBlock, block, releaseSurfaceBlock) != CAIRO_STATUS_SUCCESS) {
        release(block);
        cairo_surface_destroy(surface);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
    }
    return surface;
}

} // namespace pictures
