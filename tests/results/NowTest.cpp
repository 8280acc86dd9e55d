// Who is testing now, as gmdss-results reads it: the status files of the
// «Сейчас» folders, a stale one told apart and cleared, and the files a
// classmate plants (a pipe, a link, a huge file, ten thousand files) each
// bounded and named, never waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "Now.h"
#include "StatusFixture.h"
#include "TempDir.h"

namespace gmdss::testing {
namespace {

using namespace gmdss::results;
namespace stdfs = std::filesystem;

// Every age in these tests is measured back from this fixed moment.
const TStatusTime Now {2026, 12, 15, 10, 0, 0};

// Builds the sample status of `name`, last written secondsAgo before Now, for a test of
// `questions` questions. The time of day is rebuilt from seconds since midnight: 3600 seconds ago
// gives 32400, which is 09:00:00. The date stays fixed, so secondsAgo must stay under ten hours.
TStationStatus Station(const std::string& name, int secondsAgo, int questions = 12) {
    const long long at = StatusSeconds(Now) - secondsAgo - StatusSeconds({2026, 12, 15, 0, 0, 0});
    TStationStatus s = SampleStatus(
        name, {2026, 12, 15, static_cast<int>(at / 3600), static_cast<int>(at / 60 % 60), static_cast<int>(at % 60)});
    s.Patronymic = " Иванович ";  // the blanks round a name are not shown
    s.Questions = questions;
    return s;
}

// Each test gets a fresh temporary folder with an empty «Сейчас» in it. Put writes a status under
// its station's file name, and Read reads that one folder at the fixed Now.
class NowTest : public ::testing::Test {
protected:
    NowTest() { stdfs::create_directory(PathFromUtf8(Folder())); }
    std::string Folder() const { return dir_.File("Сейчас"); }
    std::string File(const std::string& name) const { return Folder() + "/" + name; }
    void Put(const TStationStatus& s) const { dir_.Write("Сейчас/" + StatusFileName(s.Station), StatusText(s)); }
    TNowList Read() const { return ReadNow({Folder()}, Now); }

    TTempDir dir_;
};

TEST_F(NowTest, StationsAreListedAndAStaleOneIsUnfinished) {
    // The age allowed to a 12-question test is AnswerSeconds per question plus StaleMarginSeconds.
    // PC-1, at exactly that age, is still running, while PC-2, one second older, is stale.
    const long long longest = 12 * AnswerSeconds + StaleMarginSeconds;
    Put(Station("PC-2", static_cast<int>(longest) + 1));
    Put(Station("PC-1", static_cast<int>(longest)));
    const TNowList list = Read();
    ASSERT_EQ(list.Entries.size(), 2u);
    EXPECT_TRUE(list.Skipped.empty());
    EXPECT_EQ(NowNotice(list), "");
    // Entries come by name, so PC-1 is first although it was written second.
    EXPECT_EQ(list.Entries[0].File, File("PC-1.txt"));
    EXPECT_FALSE(list.Entries[0].Stale);
    EXPECT_TRUE(list.Entries[1].Stale);
    EXPECT_EQ(NowFields(list.Entries[0]),
              (std::vector<std::string> {"PC-1", "Петров Иван Иванович", "Группа 7", "1", "экзамен",
                                         "2026-12-15 09:00:00", "вопрос 3 из 12", "2026-12-15 09:43:00", "идет"}));
    EXPECT_EQ(NowFields(list.Entries[1]).back(), "не завершен");
    // The export begins with the three bytes of the UTF-8 byte-order mark, then «Рабочее»: seven
    // letters of two bytes each, 14 bytes.
    EXPECT_EQ(NowCsv(list).substr(0, 3 + 14), "\xEF\xBB\xBFРабочее");
    // A long topic test is given its time.
    Put(Station("PC-3", static_cast<int>(longest) + 1, 100));
    EXPECT_FALSE(Read().Entries[2].Stale);
}

#ifndef _WIN32  // pipes and links
// A FIFO, a link to a status file outside the folder, a 10 MiB file and text that is no status are
// each named with a reason. The .tmp of a write under way and the .doc are passed over without a
// word, which is why exactly four are skipped.
TEST_F(NowTest, PlantedFilesAreNamedUnreadAndNothingWaits) {
    Put(Station("PC-1", 10));
    ASSERT_EQ(::mkfifo(File("fifo.txt").c_str(), 0600), 0);
    dir_.Write("elsewhere.txt", StatusText(Station("PC-9", 10)));
    stdfs::create_symlink(PathFromUtf8(dir_.File("elsewhere.txt")), PathFromUtf8(File("link.txt")));
    dir_.Write("Сейчас/huge.txt", std::string(10 << 20, 'x'));
    dir_.Write("Сейчас/foreign.txt", "hello");
    dir_.Write("Сейчас/.status-0123.tmp", "a write under way");
    dir_.Write("Сейчас/notes.doc", "not ours");
    const TNowList list = Read();
    ASSERT_EQ(list.Entries.size(), 1u);
    EXPECT_EQ(list.Entries[0].Status.Station, "PC-1");
    // The reasons come here in order of file name: fifo, foreign, huge, link.
    ASSERT_EQ(list.Skipped.size(), 4u);
    EXPECT_EQ(list.Skipped[0], "«" + File("fifo.txt") + "»: не обычный файл, а устройство, канал, сокет или папка");
    EXPECT_EQ(list.Skipped[1], "«" + File("foreign.txt") + "»: это не файл состояния тренажера");
    EXPECT_EQ(list.Skipped[2], "«" + File("huge.txt") + "»: файл больше 4 КБ и не прочитан");
    EXPECT_EQ(list.Skipped[3], "«" + File("link.txt") + "»: ссылка, а не файл, и не прочитана");
    // The notice gives the count and only the first reason, closed by an ellipsis.
    EXPECT_EQ(NowNotice(list), "Пропущено: 4. " + list.Skipped[0] + "; …");
}
#endif

TEST_F(NowTest, TenThousandFilesAreBoundedAndTheRestCounted) {
    for (int i = 0; i < 10000; ++i) {
        // Padding to five digits makes name order equal number order, so the thousandth name,
        // PC-00999, ends the list.
        char name[16];
        std::snprintf(name, sizeof name, "PC-%05d", i);
        Put(Station(name, 10));
    }
    const auto before = std::chrono::steady_clock::now();
    const TNowList list = Read();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
    ASSERT_EQ(list.Entries.size(), NowListLimit);
    EXPECT_EQ(list.Entries.back().Status.Station, "PC-00999");  // the first by name
    EXPECT_EQ(list.Skipped, std::vector<std::string> {"«" + Folder() + "»: файлов больше 1000, не прочитано еще 9000"});
}

#ifndef _WIN32  // links
// Only a stale plain file is removed. A fresh one is refused with StatusNotStaleError, and a link
// with StatusLinkError even though its target is an hour old. The target outside the folder stays.
TEST_F(NowTest, OnlyAStalePlainFileIsCleared) {
    Put(Station("stale", 3600));
    Put(Station("fresh", 10));
    dir_.Write("elsewhere.txt", StatusText(Station("PC-9", 3600)));
    stdfs::create_symlink(PathFromUtf8(dir_.File("elsewhere.txt")), PathFromUtf8(File("link.txt")));
    EXPECT_EQ(ClearStale(File("fresh.txt"), Now), StatusNotStaleError);
    EXPECT_EQ(ClearStale(File("link.txt"), Now), StatusLinkError);
    EXPECT_EQ(ClearStale(File("stale.txt"), Now), 0);
    EXPECT_EQ(NamesIn(Folder()), (std::vector<std::string> {"fresh.txt", "link.txt"}));
    EXPECT_TRUE(dir_.Exists("elsewhere.txt"));
}
#endif

// «Сейчас» is sought beside each given folder or journal and beside the journal of each record,
// once each. A report alone, as in /share/b, adds no folder.
TEST_F(NowTest, TheFoldersAreBesideThoseGivenAndTheJournalsReadEachOnce) {
    TTestRecord journal, report, paired;
    journal.Source = "/share/a/Журнал.csv";
    report.Source = "/share/b/Отчеты/Петров.txt";
    paired.Source = "/share/c/Журнал.csv | /share/c/Отчеты/Петров.txt";
    EXPECT_EQ(NowFolders({dir_.Path(), "/share/a/Журнал.csv"}, {journal, report, paired, journal}),
              (std::vector<std::string> {Folder(), "/share/a/Сейчас", "/share/c/Сейчас"}));
#ifndef _WIN32
    // A link in the folder's place is not followed.
    const TTempDir other;
    // The missing folder adds no message; only the link standing in a folder's place is named.
    stdfs::create_directory_symlink(PathFromUtf8(Folder()), PathFromUtf8(other.File("Сейчас")));
    Put(Station("PC-1", 10));
    const TNowList list = ReadNow({other.File("Сейчас"), other.File("missing")}, Now);
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_EQ(list.Skipped,
              std::vector<std::string> {"«" + other.File("Сейчас") + "»: ссылка, а не папка, и не прочитана"});
#endif
}

}  // namespace
}  // namespace gmdss::testing
