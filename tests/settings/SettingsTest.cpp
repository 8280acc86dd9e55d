// A centre's settings files: what each line sets, the notice for a line
// or value that cannot be read, and the user's file over the system's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "NoPermissionOverride.h"
#include "Settings.h"
#include "TempDir.h"

namespace gmdss {
namespace {

using testing::TTempDir;

// Parses the text as one settings file named "trainer.conf" into fresh settings, so every call
// starts from the defaults; `home` is what a leading "~" in bank_dir expands to.
TTrainerSettings Read(const std::string& text, const std::string& home = "/home/ivan") {
    TTrainerSettings settings;
    ReadSettingsText(text, "trainer.conf", home, settings);
    return settings;
}

// Notices are checked by a part of their text, so the wording around that part may change without
// breaking the tests.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Settings, EachKeySetsItsValue) {
    // One file that mixes comment styles, blank lines, a section header, inline comments, quoted
    // values and an empty value; every key must still be read with no notice at all.
    const TTrainerSettings s = Read(
        "\xEF\xBB\xBF; a centre's settings\r\n"
        "# a comment too\n"
        "\n"
        "[General]\n"
        "bank_dir = /srv/gmdss/bank   ; the bank\n"
        "centre_line1 = Морской учебный, центр\n"
        "centre_line2=\"  В кавычках; \\\"да\\\" \\\\ \"  ; comment\n"
        "centre_line3 =\n"
        "zoom = false\n"
        "review = on\n"
        "review_size = 35\n");
    EXPECT_TRUE(s.Notices.empty()) << (s.Notices.empty() ? "" : NoticeLine(s.Notices[0]));
    EXPECT_EQ(s.BankDir, "/srv/gmdss/bank");
    EXPECT_EQ(s.BankDirSource.File, "trainer.conf");
    EXPECT_EQ(s.BankDirSource.Line, 5);
    EXPECT_EQ(s.CentreLines[0], "Морской учебный, центр");
    EXPECT_EQ(s.CentreLines[1], "  В кавычках; \"да\" \\ ");
    // An empty value sets the line to an empty string, which is not the same as leaving it unset.
    EXPECT_EQ(s.CentreLines[2], "");
    EXPECT_EQ(s.Zoom, false);
    EXPECT_EQ(s.Review, true);
    EXPECT_EQ(s.ReviewSize, 35);
    for (const int bound : {1, 100}) EXPECT_EQ(Read("review_size = " + std::to_string(bound)).ReviewSize, bound);
    EXPECT_EQ(Read("review = off").Review, false);
    EXPECT_EQ(Read("confirm_exit = on").ConfirmExit, true);
    EXPECT_EQ(Read("confirm_exit = off").ConfirmExit, false);
    // Setting one key leaves every other key unset, so ConfirmExit stays nullopt.
    EXPECT_EQ(Read("zoom = true").ConfirmExit, std::nullopt);
}

TEST(Settings, NothingSetLeavesEveryDefault) {
    // Neither a comment nor a bare section header is a notice or sets anything.
    const TTrainerSettings s = Read("; only a comment\n[General]\n");
    EXPECT_FALSE(s.BankDir);
    EXPECT_FALSE(s.Zoom);
    EXPECT_FALSE(s.Review);
    EXPECT_FALSE(s.ReviewSize);
    for (const auto& line : s.CentreLines) EXPECT_FALSE(line);
    EXPECT_TRUE(s.Notices.empty());
}

TEST(Settings, ZoomWordsAndTheLastLineWins) {
    const struct {
        const char* Value;
        bool Zoom;
    } cases[] = {{"true", true},   {"TRUE", true},   {"1", true},  {"yes", true}, {"on", true},
                 {"false", false}, {"False", false}, {"0", false}, {"no", false}, {"off", false}};
    for (const auto& c : cases) {
        // Each case first writes the opposite value, so the expected result can only come from the
        // later line. The words are matched without regard to case.
        const TTrainerSettings s = Read(std::string("zoom = ") + (c.Zoom ? "false" : "true") + "\nzoom = " + c.Value);
        EXPECT_EQ(s.Zoom, c.Zoom) << c.Value;
        EXPECT_TRUE(s.Notices.empty()) << c.Value;
    }
}

TEST(Settings, BankDirFromHomeAndEmptyMeansTheDefault) {
    EXPECT_EQ(Read("bank_dir = ~/bank").BankDir, "/home/ivan/bank");
    EXPECT_EQ(Read("bank_dir = ~").BankDir, "/home/ivan");
    // An empty bank_dir after a set one puts it back to unset, which means the default, rather
    // than an empty path.
    EXPECT_FALSE(Read("bank_dir = /srv/a\nbank_dir =").BankDir);
}

// Each bad line: its number, what the notice says, and that it set nothing;
// the lines round it still count.
TEST(Settings, ABadLineOrValueIsNamedAndSetsNothing) {
    // Zoom is true only where the text also has a good zoom line; that shows the lines around a
    // bad one still count, even after a header with no closing bracket.
    const struct {
        const char* Text;
        int Line;
        const char* Says;
        std::optional<bool> Zoom = std::nullopt;
    } cases[] = {
        {"zoom = true\nzoom = может быть\n", 2, "значение zoom «может быть» не понято: нужно true или false", true},
        {"\n\nzoom\n", 3, "нужна запись вида «ключ = значение»"},
        {"[General\nzoom = true\n", 1, "нет закрывающей скобки «]»", true},
        {" = true\n", 1, "перед «=» нет имени настройки"},
        {"centre_line1 = \"Морской\n", 1, "значение centre_line1: нет закрывающей кавычки"},
        {"centre_line1 = \"Морской\" центр\n", 1, "после закрывающей кавычки стоит лишний текст «центр»"},
        {"centre_line2 = \"два\\nряда\"\n", 1, "в значении centre_line2 есть управляющий символ"},
        {"centre_line3 = \xD6\xE5\xED\xF2\xF0\n", 1, "строка не в кодировке UTF-8"},
        {"bank_dir = bank\n", 1, "bank_dir «bank» — не полный путь"},
        {"centre_line4 = Москва\n", 1, "неизвестная настройка «centre_line4»"},
        {"[gmdss]\nzoom = true\n", 2, "неизвестная настройка «gmdss/zoom»"},
        {"review = иногда\n", 1, "значение review «иногда» не понято: нужно on или off"},
        {"confirm_exit = да\n", 1, "значение confirm_exit «да» не понято: нужно on или off"},
        {"review_size = 0\n", 1, "значение review_size «0» не понято: нужно целое число от 1 до 100"},
        {"review_size = 101\n", 1, "значение review_size «101» не понято"},
        {"review_size = 1000\n", 1, "значение review_size «1000» не понято"},
        {"review_size = -5\n", 1, "значение review_size «-5» не понято"},
        {"review_size = 2x\n", 1, "значение review_size «2x» не понято"},
        {"review_size =\n", 1, "значение review_size «» не понято"},
    };
    // Each case must give exactly one notice, naming the file and the bad line, and the bad line
    // must set none of the keys.
    for (const auto& c : cases) {
        const TTrainerSettings s = Read(c.Text);
        ASSERT_EQ(s.Notices.size(), 1u) << c.Text;
        EXPECT_EQ(s.Notices[0].File, "trainer.conf");
        EXPECT_EQ(s.Notices[0].Line, c.Line) << c.Text;
        EXPECT_TRUE(Contains(s.Notices[0].Text, c.Says)) << s.Notices[0].Text;
        EXPECT_EQ(s.Zoom, c.Zoom) << c.Text;
        EXPECT_FALSE(s.Review || s.ReviewSize) << c.Text;
        EXPECT_FALSE(s.BankDir) << c.Text;
        for (const auto& line : s.CentreLines) EXPECT_FALSE(line) << c.Text;
    }
    // With an empty home, "~" cannot be expanded, so the value is refused with a notice.
    EXPECT_TRUE(Contains(Read("bank_dir = ~/b", "").Notices.at(0).Text, "домашняя папка неизвестна"));
    // A notice line puts the file in guillemets, then the line number, then the text and a full
    // stop.
    EXPECT_EQ(NoticeLine({"/etc/gmdss-trainer/trainer.conf", 4, "что-то не так"}),
              "«/etc/gmdss-trainer/trainer.conf», строка 4: что-то не так.");
    EXPECT_EQ(NoticeLine({"/etc/x.conf", 0, "не прочитан"}), "«/etc/x.conf»: не прочитан.");
}

TEST(Settings, TheUsersFileWinsKeyByKey) {
    TTempDir dir;
    dir.Write("system.conf", "centre_line1 = Общий\ncentre_line2 = Общий 2\nzoom = true\nzoom = да\n");
    dir.Write("user.conf", "centre_line1 = Свой\nzoom = false\n");
    TSettingsFiles files {dir.File("system.conf"), dir.File("user.conf"), "/home/ivan"};
    const TTrainerSettings s = ReadSettings(files);
    EXPECT_EQ(s.CentreLines[0], "Свой");
    // The user's file overrides only the keys it sets; centre_line2 comes through from the system
    // file.
    EXPECT_EQ(s.CentreLines[1], "Общий 2");
    EXPECT_FALSE(s.CentreLines[2]);
    EXPECT_EQ(s.Zoom, false);
    ASSERT_EQ(s.Notices.size(), 1u);
    // The notice names the system file, so each notice keeps the path of the file it came from.
    EXPECT_EQ(s.Notices[0].File, dir.File("system.conf"));
    EXPECT_EQ(s.Notices[0].Line, 4);

    // Missing files are no error.
    files.System = dir.File("none.conf");
    // The user file's folder does not exist either; that is still no notice.
    files.User = dir.File("no folder/user.conf");
    const TTrainerSettings none = ReadSettings(files);
    EXPECT_TRUE(none.Notices.empty());
    EXPECT_FALSE(none.Zoom);
}

TEST(Settings, AFileThatCannotBeReadIsNamed) {
    TTempDir dir;
    ASSERT_EQ(::mkdir(dir.File("folder.conf").c_str(), 0755), 0);
    dir.Write("locked.conf", "zoom = true\n");
    ASSERT_EQ(::chmod(dir.File("locked.conf").c_str(), 0), 0);
    testing::TNoPermissionOverride asAUser;
    // The system path is a folder and the user file has no permissions at all. The system file's
    // notice comes first, and neither file sets zoom.
    const TTrainerSettings s = ReadSettings({dir.File("folder.conf"), dir.File("locked.conf"), ""});
    ASSERT_EQ(s.Notices.size(), 2u);
    EXPECT_EQ(s.Notices[0].File, dir.File("folder.conf"));
    EXPECT_EQ(s.Notices[0].Line, 0);
    EXPECT_TRUE(Contains(s.Notices[0].Text, "это папка")) << s.Notices[0].Text;
    EXPECT_EQ(s.Notices[1].File, dir.File("locked.conf"));
    EXPECT_TRUE(Contains(s.Notices[1].Text, "нет прав на чтение")) << s.Notices[1].Text;
    EXPECT_FALSE(s.Zoom);
}

// A pipe or a device in the file's place is not read, and not waited for:
// nothing ever writes to the pipe here.
TEST(Settings, OnlyARegularFileIsRead) {
    TTempDir dir;
    // A FIFO with no writer would block an open for reading, and a link to /dev/urandom would give
    // endless bytes, so neither can be read like a file.
    ASSERT_EQ(::mkfifo(dir.File("fifo.conf").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/urandom", dir.File("link.conf").c_str()), 0);
    for (const std::string& file : {dir.File("fifo.conf"), dir.File("link.conf"), std::string("/dev/urandom")}) {
        // The read runs on its own thread so that a blocking open can be timed out. The lambda
        // takes `file` by reference, which holds because get() is called before the loop moves on.
        std::future<TTrainerSettings> read = std::async(std::launch::async, [&] {
            return ReadSettings({file, "", ""});
        });
        // Only a guard against hanging the suite: a blocked read is let go
        // by a writer, and the test fails.
        if (read.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // Opening the path for writing without blocking releases a reader blocked on the FIFO.
            // The handle is closed at once, so the read then sees end of file.
            const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << file << " was waited for";
        }
        // Waits for the read to finish, even after a timeout, so the thread never outlives the
        // loop variable.
        const TTrainerSettings s = read.get();
        ASSERT_EQ(s.Notices.size(), 1u) << file;
        EXPECT_EQ(s.Notices[0].File, file);
        EXPECT_EQ(s.Notices[0].Line, 0);
        EXPECT_EQ(s.Notices[0].Text,
                  "файл не прочитан (это не обычный файл, а устройство или канал); настройки из него не действуют");
    }
}

// A file over 64 KB is left out whole, however good its first lines;
// one within the limit with thousands of bad lines lists the first 20.
TEST(Settings, ALargeFileIsLeftOutAndALongListIsCut) {
    TTempDir dir;
    std::string bad = "zoom = true\n";
    while (bad.size() < 120 * 1024) bad += "this line has no equals sign\n";
    dir.Write("large.conf", bad);
    const TTrainerSettings large = ReadSettings({dir.File("large.conf"), "", ""});
    ASSERT_EQ(large.Notices.size(), 1u);
    EXPECT_EQ(large.MoreNotices, 0);
    // The file is refused whole, so even its good first line, zoom = true, is not applied.
    EXPECT_FALSE(large.Zoom);
    EXPECT_EQ(NoticeLine(large.Notices[0]),
              "«" + dir.File("large.conf") +
                  "»: файл не прочитан (он больше 64 КБ, а настройки занимают несколько строк); "
                  "настройки из него не действуют.");

    // Cuts the file to just under the size cap and then appends a good line. The test expects only
    // the first and last lines to be good.
    bad.resize(MaxSettingsFileBytes - 1000);
    bad += "\ncentre_line1 = Свой\n";
    dir.Write("bad.conf", bad);
    dir.Write("bad too.conf", "one more bad line\n");
    const TTrainerSettings s = ReadSettings({dir.File("bad.conf"), dir.File("bad too.conf"), ""});
    ASSERT_EQ(s.Notices.size(), MaxSettingsNotices);
    EXPECT_EQ(s.Notices[0].Line, 2);
    EXPECT_EQ(s.Notices[19].Line, 21);
    // Every bad line of both files is counted.
    const long long badLines = std::count(bad.begin(), bad.end(), '\n') - 2 + 1;
    EXPECT_EQ(static_cast<long long>(s.Notices.size()) + s.MoreNotices, badLines);
    // Cutting the notice list does not stop the good lines from being applied.
    EXPECT_EQ(s.Zoom, true);
    EXPECT_EQ(s.CentreLines[0], "Свой");
    EXPECT_EQ(MoreNoticesLine(s.MoreNotices), "…и ещё " + std::to_string(s.MoreNotices) + " замечаний.");
}

TEST(Settings, TheCountOfTheRestInRussian) {
    const struct {
        long long More;
        const char* Line;
    } cases[] = {{0, ""},
                 {1, "…и ещё 1 замечание."},
                 {2, "…и ещё 2 замечания."},
                 {4, "…и ещё 4 замечания."},
                 {5, "…и ещё 5 замечаний."},
                 {11, "…и ещё 11 замечаний."},
                 {14, "…и ещё 14 замечаний."},
                 {21, "…и ещё 21 замечание."},
                 {22, "…и ещё 22 замечания."},
                 {111, "…и ещё 111 замечаний."},
                 {1002, "…и ещё 1002 замечания."}};
    // Russian plural: the 1 form for 1 and 21, the few form for 2 to 4, 22 and 1002, the many form
    // for 5, 11 to 14 and 111. Zero gives an empty line.
    for (const auto& c : cases) EXPECT_EQ(MoreNoticesLine(c.More), c.Line) << c.More;
}

TEST(Settings, FilesFromTheProcessEnvironment) {
    // Saves both variables, because the loop below overwrites them for the whole process.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const struct {
        const char* Home;
        const char* Config;
        const char* User;
    } cases[] = {{"/home/ivan", "", "/home/ivan/.config/gmdss-trainer/trainer.conf"},
                 {"/home/ivan", "/cfg", "/cfg/gmdss-trainer/trainer.conf"},
                 {"/home/ivan", "relative", "/home/ivan/.config/gmdss-trainer/trainer.conf"},
                 {"", "", ""}};
    for (const auto& c : cases) {
        ::setenv("HOME", c.Home, 1);
        ::setenv("XDG_CONFIG_HOME", c.Config, 1);
        const TSettingsFiles files = TSettingsFiles::FromProcess();
        EXPECT_EQ(files.System, "/etc/gmdss-trainer/trainer.conf");
        EXPECT_EQ(files.User, c.User);
        EXPECT_EQ(files.Home, c.Home);
    }
    ::setenv("HOME", home.c_str(), 1);
    // A variable that was absent is unset again rather than left empty. Only EXPECT checks come
    // before this, so the restore runs even when a case fails.
    if (config.empty()) {
        ::unsetenv("XDG_CONFIG_HOME");
    } else {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
}

TEST(Settings, ZoomAndReviewOnTheCommandLine) {
    // Each flag pair is read on its own, and other arguments are skipped. The later of --zoom and
    // --no-zoom wins; with neither, the result is nullopt.
    EXPECT_EQ(ZoomArgument({}), std::nullopt);
    EXPECT_EQ(ZoomArgument({"-style", "fusion"}), std::nullopt);
    EXPECT_EQ(ZoomArgument({"--zoom"}), true);
    EXPECT_EQ(ZoomArgument({"--no-zoom"}), false);
    EXPECT_EQ(ZoomArgument({"--zoom", "x", "--no-zoom"}), false);
    EXPECT_EQ(ZoomArgument({"--no-zoom", "--zoom"}), true);
    EXPECT_EQ(ReviewArgument({"--zoom"}), std::nullopt);
    EXPECT_EQ(ReviewArgument({"--review", "--no-zoom"}), true);
    EXPECT_EQ(ReviewArgument({"--review", "x", "--no-review"}), false);
    EXPECT_EQ(ConfirmExitArgument({"--review"}), std::nullopt);
    EXPECT_EQ(ConfirmExitArgument({"--confirm-exit"}), true);
    EXPECT_EQ(ConfirmExitArgument({"--confirm-exit", "x", "--no-confirm-exit"}), false);
}

}  // namespace
}  // namespace gmdss
