// gmdss-bank preview: the test the program would give, drawn by the
// engine's own selection with a real clock, printed instead of asked.
#include <charconv>
#include <filesystem>
#include <optional>

#include "Engine.h"
#include "Errors.h"
#include "LineReader.h"
#include "Paths.h"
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

// What to select, from the command line. 0: not given.
struct TPreviewRequest {
    std::string Dir;
    int Level = 0;
    int Topic = 0;
    std::optional<std::string> Letters;  // level 3: the ticked boxes
    bool Exam = false;
    TTopicTicks Ticks {};
};

// Starts a message on why the command cannot run.
std::ostream& Refuse(std::ostream& err) { return err << "gmdss-bank preview: "; }

// A number of one or two digits from `low` to `high`.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return text.size() <= 2 && error == std::errc() && stop == end && value >= low && value <= high;
}

// The options as given; false after a message when one is not understood.
bool ParseArgs(const std::vector<std::string>& args, TPreviewRequest& req, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--dir" || a == "--level" || a == "--topic" || a == "--letters";
        if (takesValue && i + 1 >= args.size()) {
            Refuse(err) << "после " << a << " нужно значение\n";
            return false;
        }
        if (a == "--dir") {
            req.Dir = args[++i];
        } else if (a == "--level") {
            const std::string& v = args[++i];
            if (!ParseNumber(v, 1, 3, req.Level)) {
                Refuse(err) << "уровень «" << v << "» — нужен 1 или 2 (уровень 3 — через --letters)\n";
                return false;
            }
        } else if (a == "--topic") {
            const std::string& v = args[++i];
            if (!ParseNumber(v, 1, 10, req.Topic)) {
                Refuse(err) << "тема «" << v << "» — нужен номер от 1 до 10\n";
                return false;
            }
        } else if (a == "--letters") {
            req.Letters = args[++i];
        } else if (a == "--exam") {
            req.Exam = true;
        } else {
            Refuse(err) << "непонятный аргумент «" << a << "»; см. gmdss-bank --help\n";
            return false;
        }
    }
    return true;
}

// The ticked boxes of level 3 from their capital letters (UTF-8).
bool TicksOf(const std::string& letters, TTopicTicks& ticks, std::ostream& err) {
    std::size_t bad = std::string::npos;
    const std::string cp = Cp1251FromUtf8(letters, &bad);
    if (cp.empty() || bad != std::string::npos) {
        Refuse(err) << "--letters «" << letters << "» — нужны заглавные русские буквы тем: А Б В Г Д Е Ж З И К Л\n";
        return false;
    }
    for (char c : cp) {
        const int box = BoxOf(c);
        if (box < 0) {
            Refuse(err) << "буквы «" << Utf8FromCp1251(std::string(1, c))
                        << "» нет среди тем уровня 3 (А Б В Г Д Е Ж З И К Л, без Й)\n";
            return false;
        }
        ticks[static_cast<std::size_t>(box)] = true;
    }
    return true;
}

// Whether the options make one test: letters for level 3, or level 1 or 2
// with a topic or the exam.
bool CheckChoice(TPreviewRequest& req, std::ostream& err) {
    if (req.Letters) {
        if ((req.Level != 0 && req.Level != 3) || req.Topic != 0) {
            Refuse(err) << "--letters задаёт уровень 3 и не сочетается с --level 1|2 и --topic\n";
            return false;
        }
        req.Level = 3;
        return TicksOf(*req.Letters, req.Ticks, err);
    }
    if (req.Level == 0 || req.Level == 3) {
        Refuse(err) << "нужен --level 1|2 с --topic или --exam, либо --letters; см. gmdss-bank --help\n";
        return false;
    }
    if ((req.Topic != 0) == req.Exam) {
        Refuse(err) << "нужен ровно один из --topic N и --exam\n";
        return false;
    }
    return true;
}

// The folder, and the files the selection opens, tried first so that a
// failure names its file; the program itself shows only the error's text.
bool CheckFiles(const TPreviewRequest& req, std::ostream& err) {
    if (!req.Dir.empty() && !IsDirectory(req.Dir)) {
        Refuse(err) << "папка «" << req.Dir << "» не найдена\n";
        return false;
    }
    for (const std::string& name : {BankFiles()[0], BankFiles()[static_cast<std::size_t>(req.Level)]}) {
        const std::string path = JoinPath(req.Dir, name);
        std::error_code ignored;
        const auto status = std::filesystem::status(PathFromUtf8(path), ignored);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
            !std::filesystem::is_directory(status)) {
            Refuse(err) << name << ": не обычный файл (устройство или канал)\n";
            return false;
        }
        try {
            TLineReader probe;
            probe.Open(path);
        } catch (const EInOutError& e) {
            Refuse(err) << name << ": " << e.what() << ".\n";
            return false;
        }
    }
    return true;
}

// The engine's selection, as the course screen's buttons start it.
void Select(TEngine& engine, const TPreviewRequest& req) {
    if (req.Level == 3 && req.Exam) {
        engine.StartRadioExam(2, req.Ticks);
    } else if (req.Level == 3) {
        // The topic list stands on "Экзамен" until a topic is chosen at
        // level 1 or 2; at level 3 it only decides whether the run
        // advances by itself, never which questions are taken.
        engine.StartTopicTest(2, 10, req.Ticks);
    } else {
        engine.StartTopicTest(req.Level - 1, req.Exam ? 10 : req.Topic - 1, req.Ticks);
    }
}

// Each question: the whole bank line, the four options in the answer
// file's order and, after "=", the correct answer; then the count.
void PrintTest(const TTestState& state, std::ostream& out) {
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
}

}  // namespace

int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TPreviewRequest req;
    if (!ParseArgs(args, req, err) || !CheckChoice(req, err) || !CheckFiles(req, err)) return ExitCannotRun;
    TSystemClock clock;
    TPreviewScreens screens;
    TEngine engine(clock, screens);
    engine.BankDir = req.Dir;
    try {
        Select(engine, req);
    } catch (const EExamRefused& e) {
        out << Utf8FromCp1251(e.what()) << "\n";
        return ExitProblems;
    } catch (const EInOutError& e) {
        Refuse(err) << e.what() << ".\n";
        return ExitCannotRun;
    }
    PrintTest(engine.State(), out);
    return ExitClean;
}

}  // namespace gmdss::bank
