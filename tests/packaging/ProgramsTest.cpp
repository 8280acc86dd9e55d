// Every installed program answers --help and --version on the terminal, in
// Russian, with exit code 0 and the project's version, and opens no window:
// the programs run here with no display at all, where one that started its
// windows would fail. Each program's manual pages, Russian and English,
// name every option its help names.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace {

struct ProgramCase {
    const char* name;
    const char* file;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

const ProgramCase kPrograms[] = {
#include "Programs.inc"
};

struct TRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Runs the program with nothing in its environment but a search path (and
// the sanitizers' settings of the test run): no DISPLAY, WAYLAND_DISPLAY
// or QT_QPA_PLATFORM.
TRun RunProgram(const ProgramCase& program, const QStringList& args) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    const QProcessEnvironment outside = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const QString key = QString::fromLatin1(name);
        if (outside.contains(key)) env.insert(key, outside.value(key));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(program.file), args);
    TRun run;
    if (!process.waitForFinished(60000)) return run;
    run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

// The page's text with the roff escapes of a minus taken out, so that
// "\-\-check" reads "--check".
std::string ManualPage(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Letters of the Russian alphabet in UTF-8.
int CyrillicLetters(const std::string& text) {
    const QString s = QString::fromStdString(text);
    int count = 0;
    for (const QChar c : s) count += c.script() == QChar::Script_Cyrillic ? 1 : 0;
    return count;
}

class ProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, VersionIsTheProjectVersionOnOneLine) {
    const ProgramCase& program = GetParam();
    const TRun run = RunProgram(program, {QStringLiteral("--version")});
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, std::string(program.name) + " (Тренажер ГМССБ) " + GMDSS_PROJECT_VERSION + "\n");
}

TEST_P(ProgramTest, HelpIsRussianAndNamesHelpAndVersion) {
    const ProgramCase& program = GetParam();
    const TRun run = RunProgram(program, {QStringLiteral("--help")});
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out.rfind(std::string(program.name) + " — ", 0), 0u) << run.Out;
    EXPECT_GT(CyrillicLetters(run.Out), 200) << run.Out;
    EXPECT_NE(run.Out.find("--help"), std::string::npos);
    EXPECT_NE(run.Out.find("--version"), std::string::npos);

    const TRun shortForm = RunProgram(program, {QStringLiteral("-h")});
    EXPECT_EQ(shortForm.Code, 0);
    EXPECT_EQ(shortForm.Out, run.Out);
}

TEST_P(ProgramTest, ManualPagesNameEveryOptionOfTheHelp) {
    const ProgramCase& program = GetParam();
    const std::string help = RunProgram(program, {QStringLiteral("--help")}).Out;
    std::set<std::string> options;
    const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    for (const auto& match : option.globalMatch(QString::fromStdString(help)))
        options.insert(match.captured().toStdString());
    ASSERT_GE(options.size(), 2u);

    for (const char* pages : {"", "ru/"}) {
        const std::string path = std::string(GMDSS_MAN_DIR "/") + pages + program.name + ".1";
        const std::string page = ManualPage(path);
        ASSERT_FALSE(page.empty()) << path;
        EXPECT_NE(page.find(std::string("\n") + program.name + " - "), std::string::npos) << path << ": the name line";
        for (const std::string& o : options) EXPECT_NE(page.find(o), std::string::npos) << path << ": " << o;
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, ProgramTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& param_info) {
                             std::string id;
                             for (const char* c = param_info.param.name; *c; ++c) id += *c == '-' ? '_' : *c;
                             return id;
                         });

}  // namespace
