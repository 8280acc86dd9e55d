// A driver for the fuzz targets without libFuzzer, for the ordinary test
// run: replays the seed corpus and then a fixed number of inputs made by
// mutating the seeds with a fixed-seed generator, so every run is the same.
//
//   replay-<target> [--random N] [--seed S] [--max-len L] FILE_OR_FOLDER...
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Paths.h"

// Supplied by whichever fuzz target this driver is linked with; main calls it once per seed file
// and once per mutated input, and ignores its return value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using TBytes = std::vector<std::uint8_t>;

// Reads the file whole as raw bytes, with no newline translation, so seeds reach the target
// exactly as stored.
TBytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that steer the readers and the selection: line ends, byte 26, the
// part separator, digits and the topic letters.
const std::string kInteresting = std::string("\r\n\x1A 0123-_/\\:.\x01\x00", 16) + "\xC0\xC5\xC9\xCA\xCB\xFF";

// Applies one to eight edits in place, each picked by rng() % 8, with every value drawn from rng,
// so the same generator state always yields the same mutated input.
void Mutate(TBytes& input, const std::vector<TBytes>& seeds, std::mt19937_64& rng, std::size_t maxLen) {
    // Gives an index in [0, n), or 0 when n is 0; callers pass size + 1 where inserting at the
    // very end must be possible.
    auto pick = [&rng](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int rounds = 1 + static_cast<int>(rng() % 8);
    for (int r = 0; r < rounds; ++r) {
        switch (rng() % 8) {
            case 0:  // flip a bit
                if (!input.empty()) input[pick(input.size())] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 1:  // a random byte
                if (!input.empty()) input[pick(input.size())] = static_cast<std::uint8_t>(rng());
                break;
            case 2: {  // an interesting byte
                const auto b = static_cast<std::uint8_t>(kInteresting[pick(kInteresting.size())]);
                // Inserting rather than overwriting lets this case grow even an empty input.
                input.insert(input.begin() + static_cast<long>(pick(input.size() + 1)), b);
                break;
            }
            case 3: {  // erase a run
                if (input.empty()) break;
                const std::size_t at = pick(input.size());
                // Clamps the run to the bytes left: with size 10, at 7 and pick(64) giving 40, len
                // is min(3, 41) = 3.
                const std::size_t len = std::min(input.size() - at, 1 + pick(64));
                input.erase(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at + len));
                break;
            }
            case 4: {  // repeat a run
                if (input.empty()) break;
                const std::size_t at = pick(input.size());
                const std::size_t len = std::min(input.size() - at, 1 + pick(256));
                // The run is copied first because inserting into input invalidates iterators into
                // it.
                const TBytes run(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at + len));
                // Up to eight copies of up to 256 bytes can be added here; the clamp after the
                // loop bounds the growth.
                const std::size_t times = 1 + pick(8);
                for (std::size_t t = 0; t < times; ++t)
                    input.insert(input.begin() + static_cast<long>(at), run.begin(), run.end());
                break;
            }
            case 5: {  // the part separator
                const std::string& sep = gmdss::fuzz::kSeparator;
                // Adds a part boundary, so SplitInput shifts every later part by one.
                input.insert(input.begin() + static_cast<long>(pick(input.size() + 1)), sep.begin(), sep.end());
                break;
            }
            case 6: {  // a piece of another seed
                if (seeds.empty()) break;
                const TBytes& other = seeds[pick(seeds.size())];
                // Seed files may be empty, and there is nothing to copy from them.
                if (other.empty()) break;
                const std::size_t at = pick(other.size());
                const std::size_t len = std::min(other.size() - at, 1 + pick(512));
                input.insert(input.begin() + static_cast<long>(pick(input.size() + 1)),
                             other.begin() + static_cast<long>(at), other.begin() + static_cast<long>(at + len));
                break;
            }
            default:  // cut the end
                // Keeps 0 to size bytes, so the input may become empty.
                if (!input.empty()) input.resize(pick(input.size() + 1));
                break;
        }
    }
    // The length limit applies only after all rounds, so inputs may exceed it while the edits run.
    if (input.size() > maxLen) input.resize(maxLen);
}

int Usage() {
    std::fprintf(stderr, "usage: replay [--random N] [--seed S] [--max-len L] FILE_OR_FOLDER...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long random = 0;
    std::uint64_t seed = 1;
    std::size_t maxLen = 16384;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without a value, falls through to the "--" branch and ends in
        // usage.
        if ((arg == "--random" || arg == "--seed" || arg == "--max-len") && i + 1 < argc) {
            // strtoull reads a value with no leading digits as 0, so such a value disables random
            // inputs or makes every mutated input empty.
            const unsigned long long v = std::strtoull(argv[++i], nullptr, 10);
            if (arg == "--random") random = static_cast<long>(v);
            if (arg == "--seed") seed = v;
            if (arg == "--max-len") maxLen = static_cast<std::size_t>(v);
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            paths.push_back(gmdss::PathFromUtf8(arg));
        }
    }

    std::vector<std::filesystem::path> files;
    for (const auto& path : paths) {
        // Takes only the regular files directly in the folder, without descending into subfolders.
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(path)) {
            files.push_back(path);
        } else {
            std::fprintf(stderr, "no such input: %s\n", gmdss::Utf8FromPath(path).c_str());
            return 2;
        }
    }
    // Sorting fixes the seed order, so the seeds that rng() % seeds.size() picks match on every
    // run, whatever order the directory listing returned.
    std::sort(files.begin(), files.end());

    const auto started = std::chrono::steady_clock::now();
    std::vector<TBytes> seeds;
    for (const auto& file : files) {
        // Each seed is kept after its run, both as a start point for mutation and as a source for
        // case 6.
        seeds.push_back(ReadBytes(file));
        LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
    }
    // The generator is only created after all seeds are loaded; the same --seed with the same
    // files replays the same inputs.
    std::mt19937_64 rng(seed);
    for (long n = 0; n < random; ++n) {
        // With no seeds, each mutation starts from an empty input, and only the inserting cases
        // can give it bytes.
        TBytes input = seeds.empty() ? TBytes() : seeds[static_cast<std::size_t>(rng() % seeds.size())];
        Mutate(input, seeds, rng, maxLen);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Printed only after every call has returned.
    std::printf("%zu seed inputs and %ld mutated inputs in %.1f s, no finding\n", files.size(), random, seconds);
    return 0;
}
