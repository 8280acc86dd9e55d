// gmdss-bank preview: the test the program would give, drawn by the
// engine's own selection with a real clock, printed instead of asked.
#include <optional>
#include <sys/stat.h>

#include "Engine.h"
#include "Errors.h"
#include "LineReader.h"
#include "Text.h"
#include "BankCommon.h"
#include "BankTool.h"

namespace gmdss::bank {

namespace {

// The question and course screens, without windows. Hiding the course
// screen does not shuffle: the listing shows the options in the answer
// file's order so that they can be checked against the file line by line.
// The shuffle only moves options and never changes which one scores, so
// the test shown is the one the program gives, in the file's order.
class TPreviewScreens : public IScreenFlow {
public:
    void ShowQuestionScreen() override {}
    void HideCourseScreen() override {}
};

bool ParseNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    value = std::stoi(text);
    return value >= low && value <= high;
}

}  // namespace

int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dir;
    std::optional<int> level;
    std::optional<int> topic;
    std::optional<std::string> letters;
    bool exam = false;
    auto value = [&](std::size_t& i, const std::string& option, std::string& into) {
        if (i + 1 >= args.size()) {
            err << "gmdss-bank preview: после " << option << " нужно значение\n";
            return false;
        }
        into = args[++i];
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--dir") {
            if (!value(i, a, dir)) return ExitCannotRun;
        } else if (a == "--level") {
            int n = 0;
            if (!value(i, a, v)) return ExitCannotRun;
            if (!ParseNumber(v, 1, 3, n)) {
                err << "gmdss-bank preview: уровень «" << v << "» — нужен 1 или 2 (уровень 3 — через --letters)\n";
                return ExitCannotRun;
            }
            level = n;
        } else if (a == "--topic") {
            int n = 0;
            if (!value(i, a, v)) return ExitCannotRun;
            if (!ParseNumber(v, 1, 10, n)) {
                err << "gmdss-bank preview: тема «" << v << "» — нужен номер от 1 до 10\n";
                return ExitCannotRun;
            }
            topic = n;
        } else if (a == "--letters") {
            if (!value(i, a, v)) return ExitCannotRun;
            letters = v;
        } else if (a == "--exam") {
            exam = true;
        } else {
            err << "gmdss-bank preview: непонятный аргумент «" << a << "»; см. gmdss-bank --help\n";
            return ExitCannotRun;
        }
    }

    TTopicTicks ticks{};
    if (letters) {
        if ((level && *level != 3) || topic) {
            err << "gmdss-bank preview: --letters задаёт уровень 3 и не сочетается с --level 1|2 и --topic\n";
            return ExitCannotRun;
        }
        std::size_t bad = std::string::npos;
        const std::string cp = Cp1251FromUtf8(*letters, &bad);
        if (cp.empty() || bad != std::string::npos) {
            err << "gmdss-bank preview: --letters «" << *letters
                << "» — нужны заглавные русские буквы тем: А Б В Г Д Е Ж З И К Л\n";
            return ExitCannotRun;
        }
        for (char c : cp) {
            bool known = false;
            for (std::size_t b = 0; b < TopicBoxes().size(); ++b) {
                if (TopicBoxes()[b].Letter == c) ticks[b] = known = true;
            }
            if (!known) {
                err << "gmdss-bank preview: буквы «" << Utf8FromCp1251(std::string(1, c))
                    << "» нет среди тем уровня 3 (А Б В Г Д Е Ж З И К Л, без Й)\n";
                return ExitCannotRun;
            }
        }
        level = 3;
    } else {
        if (!level || *level == 3) {
            err << "gmdss-bank preview: нужен --level 1|2 с --topic или --exam, либо --letters; см. gmdss-bank --help\n";
            return ExitCannotRun;
        }
        if (topic.has_value() == exam) {
            err << "gmdss-bank preview: нужен ровно один из --topic N и --exam\n";
            return ExitCannotRun;
        }
    }
    if (!dir.empty() && !IsDirectory(dir)) {
        err << "gmdss-bank preview: папка «" << dir << "» не найдена\n";
        return ExitCannotRun;
    }

    TSystemClock clock;
    TPreviewScreens screens;
    TEngine engine(clock, screens);
    engine.BankDir = dir;
    // The files the selection opens, tried first so that a failure names
    // its file; the program itself shows only the error's text.
    for (const std::string& name : {kBankFiles[0], kBankFiles[static_cast<std::size_t>(*level)]}) {
        const std::string path = JoinPath(dir, name);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            err << "gmdss-bank preview: " << name << ": не обычный файл (устройство или канал)\n";
            return ExitCannotRun;
        }
        try {
            TLineReader probe;
            probe.Open(path);
        } catch (const EInOutError& e) {
            err << "gmdss-bank preview: " << name << ": " << e.what() << ".\n";
            return ExitCannotRun;
        }
    }
    try {
        if (*level == 3 && exam) {
            engine.StartRadioExam(2, ticks);
        } else if (*level == 3) {
            // The topic list stands on "Экзамен" until a topic is chosen at
            // level 1 or 2; at level 3 it only decides whether the run
            // advances by itself, never which questions are taken.
            engine.StartTopicTest(2, 10, ticks);
        } else {
            engine.StartTopicTest(*level - 1, exam ? 10 : *topic - 1, ticks);
        }
    } catch (const EExamRefused& e) {
        out << Utf8FromCp1251(e.what()) << "\n";
        return ExitProblems;
    } catch (const EInOutError& e) {
        err << "gmdss-bank preview: " << e.what() << ".\n";
        return ExitCannotRun;
    }

    const TTestState& state = engine.State();
    for (int k = 1; k <= state.QuestionCount; ++k) {
        out << k << ". ";
        WriteCp1251(out, state.QuestionLines[k]);
        out << "\n";
        const TAnswerSet& set = state.AnswerSets[k];
        for (int e = 1; e <= 4; ++e) {
            out << "   " << e << ") ";
            WriteCp1251(out, set[e]);
            out << "\n";
        }
        out << "   = ";
        WriteCp1251(out, set[5]);
        out << "\n";
    }
    out << "Вопросов: " << state.QuestionCount << "\n";
    return ExitClean;
}

}  // namespace gmdss::bank
