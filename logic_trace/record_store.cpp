#include "record_store.h"

#include <sys/mman.h>

#include <new>

namespace logic {

namespace {

constexpr std::size_t kChunkBytes = RecordStore::kChunkRecords * sizeof(TraceRecord);

void release(TraceRecord *chunk)
{
    if (chunk)
        ::munmap(chunk, kChunkBytes);
}

} // namespace

RecordStore::~RecordStore()
{
    clear();
    release(spare_);
}

TraceRecord *RecordStore::newChunk()
{
    if (TraceRecord *chunk = spare_) {
        spare_ = nullptr;
        return chunk;
    }
    // MAP_POPULATE maps every page in one call, not one fault at a time.
    void *chunk = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (chunk == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<TraceRecord *>(chunk);
}

void RecordStore::push_back(const TraceRecord &record)
{
    const std::size_t at = first_ + size_;
    if ((at >> kChunkShift) == chunks_.size()) {
        chunks_.reserve(chunks_.size() + 1);
        chunks_.push_back(newChunk());
    }
    chunks_[at >> kChunkShift][at & (kChunkRecords - 1)] = record;
    ++size_;
}

void RecordStore::pop_front()
{
    if (size_ == 0)
        return;
    --size_;
    if (++first_ < kChunkRecords && size_ > 0)
        return;
    // The oldest chunk is empty now (or the whole store is): let it go.
    release(spare_);
    spare_ = chunks_.front();
    chunks_.erase(chunks_.begin());
    first_ = size_ == 0 ? 0 : first_ - kChunkRecords;
}

void RecordStore::clear()
{
    for (TraceRecord *chunk : chunks_)
        release(chunk);
    chunks_.clear();
    first_ = size_ = 0;
}

} // namespace logic
