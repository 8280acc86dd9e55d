// The stations' status files: the text and its reading back, the file's
// name made from the host name, the atomic replace and the removal, the
// writer's thread that keeps only the newest state, and the reading of
// planted files (a pipe, a link, a huge file, a foreign one).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "Status.h"
#include "StatusFixture.h"
#include "TempDir.h"

namespace gmdss::testing {
namespace {

namespace stdfs = std::filesystem;

TStationStatus Sample() { return SampleStatus("PC-07", {2026, 12, 15, 9, 32, 41}); }

TEST(StatusTest, TheTextReadsBackAndNoNameBreaksALine) {
    TStationStatus s = Sample();
    EXPECT_EQ(StatusText(s),
              "Рабочее место=PC-07\nФамилия=Петров\nИмя=Иван\nОтчество=Иванович\nГруппа=Группа 7\nУровень=1\n"
              "Тест=экзамен\nНачало=2026-12-15 09:00:00\nВопрос=3\nВопросов=12\nЗаписано=2026-12-15 09:32:41\n");
    EXPECT_EQ(ParseStatus(StatusText(s)), s);
    s.Surname = "Петров\nВопрос=1\r=";
    const std::optional<TStationStatus> back = ParseStatus(StatusText(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Surname, "Петров?Вопрос=1?=");
    EXPECT_EQ(back->Question, 3);
}

TEST(StatusTest, ATextThatIsNotTheTrainersIsRefused) {
    const std::string good = StatusText(Sample());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    for (const std::string& bad :
         {std::string(), std::string("garbage"), replaced("Уровень=1\n", ""), good + "Уровень=1\n", good + "Кто=я\n",
          replaced("Уровень=1", "Уровень=4"), replaced("Вопрос=3", "Вопрос=13"), replaced("Вопросов=12", "Вопросов=x"),
          replaced("2026-12-15 09:00:00", "2026-13-15 09:30:05"), replaced("2026-12-15 09:00:00", "вчера")})
        EXPECT_FALSE(ParseStatus(bad)) << bad;
    // Lines a Windows editor saved are read.
    std::string crlf;
    for (const char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ParseStatus(crlf), Sample());
}

TEST(StatusTest, TheTimeCountsSecondsAcrossDaysAndYears) {
    EXPECT_EQ(StatusSeconds({1970, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(StatusSeconds({2000, 3, 1, 0, 0, 0}) - StatusSeconds({2000, 2, 28, 23, 59, 59}), 86401);
    EXPECT_EQ(StatusSeconds({2027, 1, 1, 0, 0, 1}) - StatusSeconds({2026, 12, 31, 23, 59, 59}), 2);
    EXPECT_EQ(FormatStatusTime({2026, 1, 2, 3, 4, 5}), "2026-01-02 03:04:05");
}

TEST(StatusTest, TheHostNameNeverSteersThePath) {
    const struct {
        std::string Station, File;
    } cases[] = {
        {"PC-07", "PC-07.txt"},
        {"класс_2", "класс_2.txt"},
        {"..", "__.txt"},
        {"../../etc/passwd", "______etc_passwd.txt"},
        {"a\\b/c:d", "a_b_c_d.txt"},
        {".hidden", "_hidden.txt"},
        {"", "_.txt"},
        {"\xD0", "_.txt"},  // a broken UTF-8 byte
        {std::string(200, 'x'), std::string(StatusNameLimit, 'x') + ".txt"},
        {std::string(40, 'x') + std::string(20, '\0') + "Ж", std::string(40, 'x') + std::string(20, '_') + "Ж.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusFileName(c.Station), c.File);
        EXPECT_TRUE(IsStatusFileName(c.File));
    }
    // A long Cyrillic name is cut at a whole letter.
    EXPECT_EQ(StatusFileName(std::string(StatusNameLimit - 3, 'x') + "ЖЖ"),
              std::string(StatusNameLimit - 3, 'x') + "Ж.txt");
    EXPECT_FALSE(IsStatusFileName(".status-0123.tmp"));
    EXPECT_EQ(StatusFolder("/share/class/Журнал.csv"), "/share/class/Сейчас");
    EXPECT_EQ(StatusFolder("Журнал.csv"), "./Сейчас");
}

TEST(StatusTest, AFileIsMadeReplacedWholeAndRemovedAndALinkIsNeverWrittenThrough) {
    const TTempDir dir;
    const std::string folder = StatusFolder(dir.File("Журнал.csv"));
    const std::string path = folder + "/PC-07.txt";
    TStationStatus s = Sample();
    ASSERT_EQ(WriteStatusFile(path, StatusText(s)), 0);  // the folder made
    s.Question = 4;
    ASSERT_EQ(WriteStatusFile(path, StatusText(s)), 0);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string> {"PC-07.txt"});  // no temporary file left
    TStatusRead read = ReadStatusFile(path);
    EXPECT_EQ(read.Error, 0);
    EXPECT_EQ(read.Status, s);
    EXPECT_EQ(RemoveStatusFile(path), 0);
    EXPECT_EQ(RemoveStatusFile(path), 0);  // nothing there
    EXPECT_TRUE(NamesIn(folder).empty());

#ifndef _WIN32  // links are an administrator's on Windows
    // A classmate's link at the station's name: replaced, its target untouched.
    dir.Write("elsewhere.txt", "mine");
    stdfs::create_symlink(PathFromUtf8(dir.File("elsewhere.txt")), PathFromUtf8(path));
    ASSERT_EQ(WriteStatusFile(path, StatusText(s)), 0);
    EXPECT_EQ(dir.Read("elsewhere.txt"), "mine");
    EXPECT_FALSE(stdfs::is_symlink(PathFromUtf8(path)));
    stdfs::remove(PathFromUtf8(path));
    stdfs::create_symlink(PathFromUtf8(dir.File("elsewhere.txt")), PathFromUtf8(path));
    EXPECT_EQ(RemoveStatusFile(path), 0);
    EXPECT_EQ(dir.Read("elsewhere.txt"), "mine");
#endif
}

#ifndef _WIN32  // POSIX modes, pipes and links
TEST(StatusTest, TheStatusFolderIsReadableAndAGroupWritableClassroomsIsTheGroups) {
    const TTempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 02775), 0);
    const std::string folder = dir.File("Сейчас");
    ASSERT_EQ(WriteStatusFile(folder + "/PC-07.txt", "x"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02775u);
    // Elsewhere the instructor may still read it, as the journal.
    const TTempDir own;
    ASSERT_EQ(WriteStatusFile(own.File("Сейчас/PC-07.txt"), "x"), 0);
    ASSERT_EQ(::stat(own.File("Сейчас").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(StatusTest, PlantedFilesAreNamedUnreadAndNothingWaits) {
    const TTempDir dir;
    dir.Write("real.txt", StatusText(Sample()));
    EXPECT_EQ(ReadStatusFile(dir.File("real.txt")).Error, 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
    EXPECT_EQ(ReadStatusFile(dir.File("fifo.txt")).Error, StatusNotPlainError);
    stdfs::create_symlink(PathFromUtf8(dir.File("real.txt")), PathFromUtf8(dir.File("link.txt")));
    EXPECT_EQ(ReadStatusFile(dir.File("link.txt")).Error, StatusLinkError);
    dir.Write("huge.txt", std::string(10 << 20, 'x'));
    EXPECT_EQ(ReadStatusFile(dir.File("huge.txt")).Error, StatusTooLargeError);
    dir.Write("just-over.txt", StatusText(Sample()) + std::string(StatusSizeLimit, '\n'));
    EXPECT_EQ(ReadStatusFile(dir.File("just-over.txt")).Error, StatusTooLargeError);
    dir.Write("foreign.txt", "Дата;Время\r\n");
    EXPECT_EQ(ReadStatusFile(dir.File("foreign.txt")).Error, StatusDamagedError);
    stdfs::create_directory(PathFromUtf8(dir.File("folder.txt")));
    EXPECT_EQ(ReadStatusFile(dir.File("folder.txt")).Error, StatusNotPlainError);
    EXPECT_EQ(ReadStatusFile(dir.File("missing.txt")).Error, ENOENT);
}
#endif

// A network share that answers only when the test lets it: the first
// write waits at the gate.
class TSlowShare : public TFileSystem {
public:
    int CreateNew(const std::string& path) override {
        ++creates;
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
        return TFileSystem::CreateNew(path);
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    std::atomic<int> creates {0};

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(StatusTest, TheWriterNeverHoldsTheCallerUpAndWritesOnlyTheNewestState) {
    const TTempDir dir;
    TSlowShare share;
    const std::string path = dir.File("Сейчас/PC-07.txt");
    {
        TStatusWriter writer(path, share);
        TStationStatus s = Sample();
        const auto before = std::chrono::steady_clock::now();
        writer.Write(StatusText(s));
        while (share.creates.load() == 0) std::this_thread::yield();  // the first write at the gate
        for (int k = 1; k <= 12; ++k) {
            s.Question = k;
            writer.Write(StatusText(s));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
        EXPECT_FALSE(writer.WaitIdle(std::chrono::milliseconds(50)));
        share.Open();
        ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(10)));
        EXPECT_EQ(share.creates.load(), 2);  // the first, and the newest
        EXPECT_EQ(ReadStatusFile(path, share).Status.Question, 12);
        // The interrupted test's end: the removal comes after the writes.
        writer.Write(StatusText(s));
        writer.Remove();
    }  // the writer's end waits for its last job
    EXPECT_FALSE(stdfs::exists(PathFromUtf8(path)));
}

}  // namespace
}  // namespace gmdss::testing
