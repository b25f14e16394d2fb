#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include <sys/mman.h>

// A large scratch buffer in pages of its own, handed back to the system when it goes. From the heap,
// a megabyte used once on a worker thread (a save, a copy) would stay with that thread's arena for
// the rest of the session, and freeing one raises the heap's own threshold for the next.
class PageBuffer {
public:
    PageBuffer() = default;
    explicit PageBuffer(size_t size) : m_size(size) {
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<char*>(pages);
    }
    PageBuffer(PageBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}
    PageBuffer& operator=(PageBuffer&& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        return *this;
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer() {
        if (m_data)
            munmap(m_data, m_size);
    }

    char* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    char* m_data = nullptr;
    size_t m_size = 0;
};
