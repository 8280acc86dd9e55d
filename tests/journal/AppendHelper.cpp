// Appends rows to a journal, for the test of many processes appending at
// once. Waits until START exists, so that all start together, then appends
// COUNT rows, each its own and some kilobytes long, holding what needs
// quoting.
//
//   journal_append_helper JOURNAL START ID COUNT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Journal.h"
#include "Paths.h"
#include "Text.h"

namespace {

// A local file system takes a whole append at once, which would hide a
// missing lock; a network one may take it in pieces. These writes take at
// most a kilobyte and let the others run first.
class TPiecewiseFileSystem : public gmdss::TFileSystem {
public:
    long Write(int fd, const void* data, std::size_t size) override {
        std::this_thread::yield();
        return gmdss::TFileSystem::Write(fd, data, std::min<std::size_t>(size, 1000));
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    using namespace gmdss;
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    if (args.size() != 4) return 2;
    const std::string& journal = args[0];
    const std::string& start = args[1];
    const std::string& id = args[2];
    const int count = std::atoi(args[3].c_str());
    TPiecewiseFileSystem fs;
    // Two minutes at most: a test that failed before the start leaves none
    // of its helpers behind for long.
    std::error_code ec;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!std::filesystem::exists(PathFromUtf8(start), ec)) {
        if (std::chrono::steady_clock::now() > giveUp) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int n = 1; n <= count; ++n) {
        const std::string tag = id + "-" + std::to_string(n);
        const std::vector<std::string> fields = {
            "2024-05-17",
            "09:30",
            "Иванов;\"" + tag,
            std::string(4000, 'x'),
            "Иванович\r\n" + tag,
            "Группа №" + id,
            "1",
            "экзамен",
            "12",
            "10",
            "2",
            "1-1-001 1-3-029",
            "station-" + id,
        };
        // All of them at once keep the lock busy far longer than a class
        // does: the wait is the one of a station under no time limit.
        if (const int err = AppendJournal(journal, JournalRecord(fields), fs, gmdss::SystemWaitClock(), 600000);
            err != 0) {
            std::fprintf(stderr, "append %s: errno %d\n", tag.c_str(), err);
            return 1;
        }
    }
    return 0;
}
