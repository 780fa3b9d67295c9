/*
 * Packs PNG rows into a zlib stream and, by trial, picks the strategy for it. The trial deflates
 * the same sample slices both ways through two reusable streams and compares the summed lengths;
 * its output is thrown away. The real pass then deflates the whole input in one call, with the
 * strategy its caller passes in.
 */
#include "png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

int ZlibStrategy(DeflateStrategy strategy) { return strategy == DeflateStrategy::Runs ? Z_RLE : Z_DEFAULT_STRATEGY; }

// One zlib stream for the slices tried, reset between them.
class SliceDeflater {
public:
    SliceDeflater(int level, DeflateStrategy strategy)
    {
        ready_ = deflateInit2(&stream_, level, Z_DEFLATED, 15, 9, ZlibStrategy(strategy)) == Z_OK;
    }
    ~SliceDeflater()
    {
        if (ready_) deflateEnd(&stream_);
    }
    // A copy would share zlib's internal state, and both destructors would then end it.
    SliceDeflater(const SliceDeflater&) = delete;
    SliceDeflater& operator=(const SliceDeflater&) = delete;

    // The slice's deflated length; SIZE_MAX when zlib cannot.
    size_t Length(const unsigned char* data, size_t size, unsigned char* scratch, size_t scratchSize)
    {
        // The reset keeps the allocated state but clears total_out and the match history, so each
        // length counts one slice alone.
        if (!ready_ || deflateReset(&stream_) != Z_OK) return SIZE_MAX;
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        stream_.next_out = scratch;
        stream_.avail_out = static_cast<uInt>(scratchSize);
        return deflate(&stream_, Z_FINISH) == Z_STREAM_END ? stream_.total_out : SIZE_MAX;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace

DeflateStrategy StrategyForRows(const unsigned char* data, size_t size, int level)
{
    constexpr size_t kSlices = 4, kLongestSlice = 60 * 1024;
    // For 1,000,000 bytes a quarter is 250,000, so each slice is cut to 61,440; under 4 bytes the
    // slice is 0 and nothing is sampled.
    const size_t slice = std::min(kLongestSlice, size / kSlices);
    if (slice == 0) return DeflateStrategy::Matches;
    const size_t scratchSize = compressBound(static_cast<uLong>(slice));
    unsigned char* scratch = static_cast<unsigned char*>(std::malloc(scratchSize));
    if (!scratch) return DeflateStrategy::Matches;
    SliceDeflater matches(level, DeflateStrategy::Matches), runs(level, DeflateStrategy::Runs);
    size_t withMatches = 0, withRuns = 0;
    for (size_t i = 0; i < kSlices; ++i) {
        // Starts lie a quarter of the input apart, not a slice apart, so large inputs are sampled
        // along their length.
        const unsigned char* start = data + (size / kSlices) * i;
        const size_t m = matches.Length(start, slice, scratch, scratchSize);
        const size_t r = runs.Length(start, slice, scratch, scratchSize);
        if (m == SIZE_MAX || r == SIZE_MAX) {
            // The largest value can't win the comparison below, so a failed trial falls back to
            // Matches, as does a tie.
            withRuns = SIZE_MAX;
            break;
        }
        withMatches += m;
        withRuns += r;
    }
    std::free(scratch);
    return withRuns < withMatches ? DeflateStrategy::Runs : DeflateStrategy::Matches;
}

unsigned char* DeflateForPng(const unsigned char* data, size_t size, size_t* outSize, int level,
                             DeflateStrategy strategy)
{
    *outSize = 0;
    if (size > UINT_MAX) return nullptr;  // one call of zlib's takes at most UINT_MAX bytes
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 9, ZlibStrategy(strategy)) != Z_OK) return nullptr;
    // Asked after deflateInit2 because the bound depends on the stream's settings; it lets a
    // single Z_FINISH call complete.
    const uLong bound = deflateBound(&stream, static_cast<uLong>(size));
    auto* out = static_cast<unsigned char*>(std::malloc(bound));
    bool done = false;
    if (out) {
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = static_cast<uInt>(size);
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(bound);
        done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    }
    if (done) *outSize = stream.total_out;
    deflateEnd(&stream);
    if (!done) {
        // Also reached when malloc failed, where freeing null does nothing; *outSize is still 0.
        std::free(out);
        return nullptr;
    }
    return out;
}
