// The trace's records, oldest first, in chunks of 1 MiB whose pages are
// mapped in place at once. A trace growing by millions of records a second
// in a std::deque takes a page fault every 256 records, and where a fault is
// dear (some virtual machines: over 10 µs) that makes the board's reader
// slower than the fastest writer. Random access, as a std::deque.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace logic {

struct TraceRecord {
    int64_t timeNs;
    uint32_t levels; // bit (n - 1) = pin n
};

class RecordStore {
public:
    static constexpr std::size_t kChunkShift = 16;
    static constexpr std::size_t kChunkRecords = std::size_t{1} << kChunkShift;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TraceRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const TraceRecord *;
        using reference = const TraceRecord &;

        const_iterator() = default;
        const_iterator(const RecordStore *store, std::size_t index) : store_(store), index_(index) {}
        reference operator*() const { return (*store_)[index_]; }
        pointer operator->() const { return &(*store_)[index_]; }
        reference operator[](difference_type n) const { return (*store_)[std::size_t(difference_type(index_) + n)]; }
        const_iterator &operator++() { ++index_; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++index_; return was; }
        const_iterator &operator--() { --index_; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --index_; return was; }
        const_iterator &operator+=(difference_type n) { index_ = std::size_t(difference_type(index_) + n); return *this; }
        const_iterator &operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return difference_type(a.index_) - difference_type(b.index_);
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.index_ == b.index_; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.index_ <=> b.index_; }

    private:
        const RecordStore *store_ = nullptr;
        std::size_t index_ = 0;
    };

    RecordStore() = default;
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const TraceRecord &operator[](std::size_t i) const
    {
        const std::size_t at = first_ + i;
        return chunks_[at >> kChunkShift][at & (kChunkRecords - 1)];
    }
    const TraceRecord &front() const { return (*this)[0]; }
    const TraceRecord &back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // Throws std::bad_alloc when no memory is left, as a std::deque would.
    void push_back(const TraceRecord &record);
    void pop_front();
    void clear();

private:
    TraceRecord *newChunk();

    std::vector<TraceRecord *> chunks_;
    TraceRecord *spare_ = nullptr; // the last chunk let go, kept for the next one needed
    std::size_t first_ = 0;        // where the oldest record sits in chunks_[0]
    std::size_t size_ = 0;
};

} // namespace logic
