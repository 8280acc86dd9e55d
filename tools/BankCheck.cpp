// gmdss-bank check: every rule the selection relies on, with what the
// trainee gets when it is broken. The bytes are read twice: once raw, for
// what the line reader hides (line ends, byte 26, a byte-order mark, NUL
// bytes), and once through the engine's own TLineReader, so that lines
// and line numbers are exactly those the program sees. Both passes stream;
// only question numbers and a few short excerpts are kept.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "Errors.h"
#include "LineReader.h"
#include "TestState.h"
#include "Text.h"
#include "BankCommon.h"
#include "BankTool.h"

namespace gmdss::bank {

long long TCheckResult::FindingCount() const {
    long long n = static_cast<long long>(Findings.size());
    for (const auto& o : Omitted) n += o.Count;
    return n;
}

namespace {

const std::string& BankFile() { return kBankFiles[0]; }
const std::string& AnswerFile(int level) { return kBankFiles[static_cast<std::size_t>(level)]; }

std::string Level(int level) { return IntToStr(level); }

// "3" for levels 1 and 2 (index 10 is code "0"), "«Б»" for level 3.
std::string TopicLabel(int level, int index) {
    if (level == 3) return "«" + Utf8FromCp1251(std::string(1, TopicBoxes()[static_cast<std::size_t>(index)].Letter)) + "»";
    return IntToStr(index);
}

// The topic box (0..10) whose letter `c` is, or -1.
int BoxOf(char c) {
    const auto& boxes = TopicBoxes();
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].Letter == c) return static_cast<int>(b);
    }
    return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters a line has at 1-based positions pos..pos+len-1.
std::string_view Field(const std::string& line, std::size_t pos, std::size_t len) {
    if (line.size() < pos) return {};
    return std::string_view(line).substr(pos - 1, len);
}

const char* const kAllRight = "у него и у всех следующих вопросов теста пустые варианты, и любой ответ "
                              "засчитывается как верный";

std::string FixHint(const std::string& file) {
    return " Исправление: gmdss-bank normalize " + file + " " + file + " --in-place";
}

// ---- What the raw bytes show ------------------------------------------

struct TRawFacts {
    std::string OpenError;  // the program's error text when it cannot open the file
    std::string ReadError;  // ... or read it
    bool NotRegular = false;  // a device, a pipe or a socket
    unsigned long long Size = 0;
    unsigned long long Cr = 0;      // before any byte 26, as are the next three
    unsigned long long Lf = 0;
    unsigned long long BareLf = 0;  // LF not right after a CR
    long long NulLine = 0;          // line of the first NUL byte, 0 for none
    bool Bom = false;
    long long CtrlZLine = 0;             // line of the first byte 26 ...
    unsigned long long AfterCtrlZ = 0;   // ... and the text bytes after it
};

TRawFacts ScanRaw(const std::string& path) {
    TRawFacts f;
    int fd;
    do {
        // Non-blocking, so that opening a pipe does not wait for a writer.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        f.OpenError = InOutErrorFromErrno(errno, path).what();
        return f;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        f.OpenError = InOutErrorFromErrno(EISDIR, path).what();
        return f;
    }
    if (!S_ISREG(st.st_mode)) {
        // A device or a pipe may never end: not read at all.
        ::close(fd);
        f.NotRegular = true;
        return f;
    }
    std::vector<unsigned char> buffer(64 * 1024);
    unsigned char head[3] = {};
    unsigned long long offset = 0;
    long long line = 1;  // as the reader counts: a line ends at CR
    bool prevCr = false;
    bool stopped = false;  // a byte 26 was met
    for (;;) {
        ssize_t got;
        do {
            got = ::read(fd, buffer.data(), buffer.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            f.ReadError = InOutErrorFromErrno(errno, path).what();
            break;
        }
        if (got == 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            const unsigned char b = buffer[static_cast<std::size_t>(i)];
            if (offset < 3) head[offset] = b;
            ++offset;
            if (stopped) {
                if (b != '\r' && b != '\n' && b != 26) ++f.AfterCtrlZ;
                continue;
            }
            if (b == '\r') {
                ++f.Cr;
                ++line;
                prevCr = true;
                continue;
            }
            if (b == '\n') {
                ++f.Lf;
                if (!prevCr) ++f.BareLf;
            } else if (b == 0) {
                if (f.NulLine == 0) f.NulLine = line;
            } else if (b == 26) {
                stopped = true;
                f.CtrlZLine = line;
            }
            prevCr = false;
        }
    }
    ::close(fd);
    f.Size = offset;
    f.Bom = offset >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
    if (f.AfterCtrlZ == 0) f.CtrlZLine = 0;  // a byte 26 at the very end hides nothing
    return f;
}

// ---- The checker ------------------------------------------------------------

struct TBankNumber {
    std::string Number;
    long long Line = 0;
};

// The well-formed question numbers of one level, in bank order.
struct TLevelNumbers {
    std::vector<TBankNumber> Numbers;
    std::unordered_map<std::string, std::size_t> Index;  // number -> position in Numbers
    int MaxValue = 0;
    std::string MaxNumber;
    long long MaxLine = 0;
};

struct TTopicOverflow {
    long long FirstLine = 0;  // the 101st line of the topic
};

struct TUtf8Sample {
    long long Line;
    std::string AsUtf8;    // the bytes read as UTF-8: what was meant
    std::string AsCp1251;  // what the program shows
};

class TChecker {
public:
    explicit TChecker(const std::string& dir) : dir_(dir) {}

    TCheckResult Run() {
        CheckBankFile();
        for (int level = 1; level <= 3; ++level) CheckAnswerFile(level);
        Finish();
        return std::move(result_);
    }

private:
    void Add(const std::string& file, long long line, TRule rule, std::string what, std::string effect) {
        int& kept = kept_[{file, rule}];
        if (kept >= KeptPerRule) {
            Omit(file, rule, 1);
            return;
        }
        ++kept;
        result_.Findings.push_back(TFinding{file, line, rule, std::move(what), std::move(effect)});
    }

    void Omit(const std::string& file, TRule rule, long long count) {
        for (auto& o : result_.Omitted) {
            if (o.File == file && o.Rule == rule) {
                o.Count += count;
                return;
            }
        }
        result_.Omitted.push_back(TOmitted{file, rule, count});
    }

    // The raw findings of a file; false when its lines are not worth reading.
    bool CheckRaw(const std::string& file, int level) {
        utf8Lines_ = highLines_ = 0;
        utf8Samples_.clear();
        const TRawFacts raw = ScanRaw(JoinPath(dir_, file));
        raw_ = raw;
        const std::string who = level == 0 ? "любой тест любого уровня" : "любой тест уровня " + Level(level);
        if (!raw.OpenError.empty()) {
            Add(file, 0, TRule::FileUnreadable, "файл не открывается: " + raw.OpenError,
                who + " останавливается с сообщением «" + raw.OpenError + ".»");
            return false;
        }
        if (raw.NotRegular) {
            Add(file, 0, TRule::FileUnreadable, "это не обычный файл (устройство или канал), он не проверяется",
                who + " читает из него неизвестно что или ждёт без конца");
            return false;
        }
        if (!raw.ReadError.empty()) {
            Add(file, 0, TRule::FileUnreadable, "файл не читается: " + raw.ReadError,
                who + " останавливается с сообщением «" + raw.ReadError + ".»");
            return false;
        }
        if (raw.Size == 0) {
            Add(file, 0, TRule::FileEmpty, "файл пуст",
                level == 0 ? "тесты по темам пусты (0 вопросов), экзамены состоят из пустых вопросов"
                           : std::string("у всех вопросов уровня ") + Level(level) +
                                 " пустые варианты, и любой ответ засчитывается как верный");
            return false;
        }
        if (raw.NulLine != 0) {
            Add(file, raw.NulLine, TRule::BinaryFile,
                "нулевой байт: это не текстовый файл, его строки дальше не проверяются",
                level == 0 ? "вместо вопросов обучаемый увидит бессмыслицу"
                           : "вместо вариантов ответа обучаемый увидит бессмыслицу");
            return false;
        }
        if (raw.Cr == 0 && raw.Lf > 0) {
            Add(file, 0, TRule::BareLineFeed,
                "строки разделены одиночными LF (" + IntToStr(static_cast<long long>(raw.Lf)) +
                    ") без CR: программа читает весь файл как одну строку",
                (level == 0 ? std::string("в банке видна одна-единственная строка, остальные вопросы пропадают.")
                            : "ни одна запись ответов не находится: у всех вопросов уровня " + Level(level) +
                                  " пустые варианты, и любой ответ засчитывается как верный.") +
                    FixHint(file));
        }
        if (raw.Cr == 0 && raw.Lf == 0 && raw.CtrlZLine == 0) {
            Add(file, 0, TRule::NoLineEnds,
                "в файле нет ни одного конца строки (CR LF): весь файл — одна строка длиной " +
                    IntToStr(static_cast<long long>(raw.Size)) + " байт",
                level == 0 ? std::string("в банке видна одна-единственная строка")
                           : "ни одна запись ответов не находится: у всех вопросов уровня " + Level(level) +
                                 " пустые варианты, и любой ответ засчитывается как верный");
        }
        if (raw.CtrlZLine != 0) {
            Add(file, raw.CtrlZLine, TRule::CtrlZ,
                "байт 26 (Ctrl-Z) для программы означает конец файла: всё, что после него (" +
                    IntToStr(static_cast<long long>(raw.AfterCtrlZ)) + " байт текста), не читается",
                level == 0 ? "вопросы после него не задаются никогда"
                           : "записи ответов после него не находятся: у их вопросов пустые варианты, и любой "
                             "ответ засчитывается как верный");
        }
        if (raw.Bom) {
            Add(file, 1, TRule::ByteOrderMark, "файл начинается с метки порядка байтов (BOM, байты EF BB BF)",
                (level == 0 ? std::string("первая строка не попадает ни в один тест: на месте цифры уровня стоит байт метки.")
                            : std::string("номер первой записи не узнаётся: у её вопроса и у всех следующих вопросов "
                                          "теста пустые варианты, и любой ответ засчитывается как верный.")) +
                    FixHint(file));
        }
        return true;
    }

    // Checks every line of every file shares.
    void CheckLine(const std::string& file, int level, long long no, const std::string& line) {
        if (raw_.Cr > 0 && line.find('\n') != std::string::npos) {
            Add(file, no, TRule::BareLineFeed,
                "одиночный LF без CR внутри строки: две строки файла читаются как одна",
                level == 0 ? "вопрос после LF сливается с предыдущим и отдельно не задаётся"
                           : "строки записей сдвигаются: ответы не находятся или достаются не тем вопросам");
        }
        const bool high = std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
        if (!high) return;
        ++highLines_;
        if (LooksUtf8(line)) {
            ++utf8Lines_;
            if (utf8Samples_.size() < static_cast<std::size_t>(KeptPerRule)) {
                utf8Samples_.push_back(TUtf8Sample{no, QuoteUtf8(line), Quote(line)});
            }
        }
    }

    void FinishUtf8(const std::string& file, int level) {
        if (utf8Lines_ == 0) return;
        const std::string extra =
            level == 0 ? "; коды тем уровня 3 и русский текст не узнаются." : "; правильные ответы сравниваются как есть.";
        if (utf8Lines_ == highLines_) {
            const TUtf8Sample& s = utf8Samples_.front();
            Add(file, s.Line, TRule::Utf8Look,
                "файл в кодировке UTF-8, а программа читает CP1251 (строк с русским текстом: " +
                    IntToStr(utf8Lines_) + "), например " + s.AsUtf8,
                "обучаемый увидит " + s.AsCp1251 + extra + FixHint(file));
            return;
        }
        for (const auto& s : utf8Samples_) {
            Add(file, s.Line, TRule::Utf8Look, "строка в кодировке UTF-8 среди строк в CP1251: " + s.AsUtf8,
                "обучаемый увидит " + s.AsCp1251);
        }
        const long long rest = utf8Lines_ - static_cast<long long>(utf8Samples_.size());
        if (rest > 0) Omit(file, TRule::Utf8Look, rest);
    }

    // ---- Question.txt ------------------------------------------------------

    void CheckBankFile() {
        const std::string& file = BankFile();
        if (!CheckRaw(file, 0)) return;
        TLineReader reader;
        std::string line;
        long long no = 0;
        try {
            reader.Open(JoinPath(dir_, file));
            while (!reader.AtEnd()) {
                reader.ReadLine(line);
                ++no;
                CheckLine(file, 0, no, line);
                CheckBankLine(no, line);
            }
        } catch (const EInOutError& e) {
            Add(file, no, TRule::FileUnreadable, std::string("файл не читается: ") + e.what(),
                std::string("любой тест останавливается с сообщением «") + e.what() + ".»");
            return;
        }
        result_.BankRead = true;
        FinishUtf8(file, 0);
        FinishNumbering();
    }

    void CheckBankLine(long long no, const std::string& line) {
        const std::string& file = BankFile();
        if (line.empty()) {
            ++result_.SkippedLines;
            Add(file, no, TRule::NoRule, "пустая строка", "программа её пропускает, ни один тест её не выбирает");
            return;
        }
        if (line.size() < 3) {
            ++result_.SkippedLines;
            Add(file, no, TRule::NoRule, "строка " + Quote(line) + " короче трёх символов: в ней нет кода темы",
                "ни один тест её не выбирает");
            return;
        }
        const char levelDigit = line[0];
        const char code = line[2];
        const int box = BoxOf(code);
        if (levelDigit == '1' || levelDigit == '2') {
            const int level = levelDigit - '0';
            ++result_.LevelLines[static_cast<std::size_t>(level)];
            if (IsDigit(code)) {
                CountTopic(level, code == '0' ? 10 : code - '0', no);
            } else if (box >= 0) {
                LetterWithoutLevel3(no, line, box);
            } else {
                Add(file, no, TRule::UnknownTopic,
                    "код темы " + Quote(std::string(1, code)) + " в позиции 3 — не цифра: " + Quote(line),
                    "в тест по теме вопрос не попадает никогда; в экзамене уровня " + Level(level) +
                        " он может выпасть по номеру");
            }
            CheckNumber(level, no, line);
        } else if (levelDigit == '3') {
            if (box >= 0) {
                CountTopic(3, box, no);
                ++result_.LevelLines[3];
                CheckNumber(3, no, line);
                return;
            }
            ++result_.SkippedLines;
            std::string what;
            if (static_cast<unsigned char>(code) == 201) {
                what = "буква темы «Й» в позиции 3: темы Й нет, эта буква не используется";
            } else if (IsDigit(code)) {
                what = "код темы " + Quote(std::string(1, code)) +
                       " в позиции 3 — цифра, а у вопросов уровня 3 там одна из букв А–Л (без Й)";
            } else {
                what = "код темы " + Quote(std::string(1, code)) +
                       " в позиции 3 — не одна из одиннадцати букв А, Б, В, Г, Д, Е, Ж, З, И, К, Л";
            }
            Add(file, no, TRule::LetterOutside, what + ": " + Quote(line), "вопрос не попадает ни в один тест");
        } else if (box >= 0) {
            LetterWithoutLevel3(no, line, box);
        } else {
            ++result_.SkippedLines;
            Add(file, no, TRule::UnknownLevel,
                "цифра уровня " + Quote(std::string(1, levelDigit)) + " в позиции 1 — не 1, 2 или 3: " + Quote(line),
                "вопрос не попадает ни в один тест");
        }
    }

    void LetterWithoutLevel3(long long no, const std::string& line, int box) {
        CountTopic(3, box, no);
        ++result_.LevelLines[3];
        std::string effect = "флажок темы выбирает этот вопрос, но после «Вперед» его ответы не находятся: ";
        effect += kAllRight;
        Add(BankFile(), no, TRule::LetterWithoutLevel3,
            "буква темы " + Quote(std::string(1, line[2])) + " в позиции 3, а в позиции 1 " +
                Quote(std::string(1, line[0])) + " вместо «3»: " + Quote(line),
            effect);
    }

    void CountTopic(int level, int index, long long no) {
        int& count = result_.TopicLines[static_cast<std::size_t>(level)][static_cast<std::size_t>(index)];
        if (++count == MaxQuestions + 1) overflow_[{level, index}].FirstLine = no;
    }

    void CheckNumber(int level, long long no, const std::string& line) {
        const std::string& file = BankFile();
        const std::string_view number = Field(line, 5, 3);
        if (!IsThreeDigits(number)) {
            std::string what = "номер вопроса в позициях 5–7 ";
            what += number.empty() ? std::string("отсутствует") : Quote(number) + " — не три цифры";
            std::string effect = level == 3 ? std::string("ответы к нему не находятся: ")
                                            : "экзамен этот вопрос не вытянет; в тесте по теме ответы к нему не находятся: ";
            Add(file, no, TRule::NumberMalformed, what + ": " + Quote(line), effect + kAllRight);
            return;
        }
        const int value = std::stoi(std::string(number));
        const std::string nnn(number);
        TLevelNumbers& numbers = numbers_[static_cast<std::size_t>(level)];
        if (level != 3) {
            const int pool = LevelInfo(level).ExamPoolSize;
            if (value < 1 || value > pool) {
                Add(file, no, TRule::NumberOutOfRange,
                    "номер " + nnn + " вне номеров экзамена уровня " + Level(level) + " (001–" +
                        TEngine::FormatQuestionNumber(pool) + ")",
                    "экзамен этот вопрос не вытянет никогда");
            }
        }
        const auto [it, fresh] = numbers.Index.emplace(nnn, numbers.Numbers.size());
        if (!fresh) {
            const long long first = numbers.Numbers[it->second].Line;
            Add(file, no, TRule::NumberDuplicate,
                "номер " + nnn + " на уровне " + Level(level) + " уже есть в строке " + IntToStr(first),
                "экзамен, вытянувший " + nnn + ", берёт первую из этих строк; в тесте по теме этот вопрос "
                "получает чужие варианты или пустые, и тогда любой ответ засчитывается как верный");
            return;
        }
        if (value < numbers.MaxValue) {
            Add(file, no, TRule::NumberDescending,
                "номер " + nnn + " меньше номера " + numbers.MaxNumber + " в строке " + IntToStr(numbers.MaxLine) +
                    ": номера уровня " + Level(level) + " идут не по возрастанию",
                level == 3 ? "в тесте, где есть оба вопроса, ответы одного из них не находятся: у него и у всех "
                             "следующих вопросов теста пустые варианты, и любой ответ засчитывается как верный"
                           : "в экзамене, где выпадут оба номера, вопрос " + nnn +
                                 " не находится: его место и места всех следующих вопросов экзамена остаются "
                                 "пустыми, и любой ответ на них засчитывается как верный");
        } else {
            numbers.MaxValue = value;
            numbers.MaxNumber = nnn;
            numbers.MaxLine = no;
        }
        numbers.Numbers.push_back(TBankNumber{nnn, no});
    }

    void FinishNumbering() {
        const std::string& file = BankFile();
        for (int level = 1; level <= 2; ++level) {
            const int pool = LevelInfo(level).ExamPoolSize;
            const TLevelNumbers& numbers = numbers_[static_cast<std::size_t>(level)];
            std::vector<bool> present(static_cast<std::size_t>(pool) + 1, false);
            for (const auto& n : numbers.Numbers) {
                const int v = std::stoi(n.Number);
                if (v >= 1 && v <= pool) present[static_cast<std::size_t>(v)] = true;
            }
            for (int a = 1; a <= pool; ++a) {
                if (present[static_cast<std::size_t>(a)]) continue;
                int b = a;
                while (b + 1 <= pool && !present[static_cast<std::size_t>(b + 1)]) ++b;
                // The gap belongs before the first line with a larger number.
                long long at = 0;
                for (const auto& n : numbers.Numbers) {
                    if (std::stoi(n.Number) > b) {
                        at = n.Line;
                        break;
                    }
                }
                const std::string range = a == b ? "с номером " + TEngine::FormatQuestionNumber(a)
                                                 : "с номерами " + TEngine::FormatQuestionNumber(a) + "–" +
                                                       TEngine::FormatQuestionNumber(b);
                Add(file, at, TRule::NumberGap, "нет вопроса уровня " + Level(level) + " " + range,
                    "экзамен, вытянувший такой номер, не находит ни его, ни следующих вытянутых номеров: их места "
                    "остаются пустыми, и любой ответ на них засчитывается как верный");
                a = b;
            }
            const int lines = result_.LevelLines[static_cast<std::size_t>(level)];
            if (lines != pool) {
                Add(file, 0, TRule::LevelCount,
                    "строк уровня " + Level(level) + ": " + IntToStr(lines) + ", а экзамен уровня рассчитан ровно на " +
                        IntToStr(pool) + " (номера 001–" + TEngine::FormatQuestionNumber(pool) + ")",
                    lines < pool ? "экзамен вытягивает и номера, которых нет: их места остаются пустыми"
                                 : "вопросы сверх " + IntToStr(pool) + " экзамен не вытягивает никогда");
            }
        }
        for (const auto& [key, overflow] : overflow_) {
            const auto [level, index] = key;
            const int count = result_.TopicLines[static_cast<std::size_t>(level)][static_cast<std::size_t>(index)];
            Add(file, overflow.FirstLine, TRule::TopicOverflow,
                "в теме " + TopicLabel(level, index) + " уровня " + Level(level) +
                    " строк: " + IntToStr(count) + ", больше " + IntToStr(MaxQuestions),
                "тест по теме берёт только первые " + IntToStr(MaxQuestions) + ": эта строка и ещё " +
                    IntToStr(count - MaxQuestions - 1) + " после неё не задаются никогда");
        }
    }

    // ---- Ansver1.txt .. Ansver3.txt ----------------------------------------

    // A number line that is not exactly three digits but is meant as one:
    // digits with spaces, a byte-order mark or a full stop around them.
    static bool NumberLike(const std::string& line, std::string& digits) {
        std::size_t b = 0;
        std::size_t e = line.size();
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) b = 3;
        auto blank = [](char c) { return c == ' ' || c == '\t' || static_cast<unsigned char>(c) == 0xA0; };
        while (b < e && blank(line[b])) ++b;
        while (e > b && blank(line[e - 1])) --e;
        if (e > b && line[e - 1] == '.') --e;
        if (e - b < 1 || e - b > 4) return false;
        for (std::size_t i = b; i < e; ++i) {
            if (!IsDigit(line[i])) return false;
        }
        digits = line.substr(b, e - b);
        if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
        return true;
    }

    void CheckAnswerFile(int level) {
        const std::string& file = AnswerFile(level);
        if (!CheckRaw(file, level)) return;
        const TLevelNumbers* bank = result_.BankRead ? &numbers_[static_cast<std::size_t>(level)] : nullptr;
        const std::size_t count = bank ? bank->Numbers.size() : 0;
        std::vector<long long> entryLine(count, 0);  // where each question's entry starts
        std::vector<bool> covered(count, false);     // named by a malformed number line
        long long maxIndex = -1;
        std::string maxNumber;
        long long maxLine = 0;
        int entries = 0;

        TLineReader reader;
        std::string line;
        std::array<std::string, 5> entry;
        long long no = 0;
        try {
            reader.Open(JoinPath(dir_, file));
            while (!reader.AtEnd()) {
                reader.ReadLine(line);
                ++no;
                CheckLine(file, level, no, line);
                const long long start = no;
                std::string number;
                bool malformed = false;
                if (IsThreeDigits(line)) {
                    number = line;
                } else if (NumberLike(line, number)) {
                    malformed = true;
                } else {
                    Add(file, no, TRule::StrayLine, "строка вне записей ответов: " + Quote(line),
                        "программа её пропускает; если в соседней записи не хватает или лишняя строка, "
                        "варианты и правильные ответы следующих записей сдвинуты");
                    continue;
                }
                ++entries;
                // The five lines of the entry, as the program reads them:
                // without an end-of-file test, the missing ones empty.
                int got = 0;
                for (auto& text : entry) {
                    if (reader.AtEnd()) {
                        text.clear();
                        continue;
                    }
                    reader.ReadLine(text);
                    ++no;
                    ++got;
                    CheckLine(file, level, no, text);
                }
                if (malformed) {
                    std::size_t idx = 0;
                    const bool known = bank && Find(*bank, number, idx);
                    if (known) covered[idx] = true;
                    Add(file, start, TRule::EntryNumberMalformed,
                        "номер записи " + Quote(line) + " — не ровно три цифры без других символов",
                        "программа не узнаёт эту запись" + (known ? " вопроса " + number : std::string()) +
                            ": в тесте с этим вопросом " + kAllRight);
                } else if (bank) {
                    std::size_t idx = 0;
                    if (!Find(*bank, number, idx)) {
                        Add(file, start, TRule::EntryUnknown,
                            "запись " + number + ", а вопроса с таким номером на уровне " + Level(level) + " в " +
                                BankFile() + " нет",
                            "программа эту запись не читает; её строки она сверяет с номерами, которые ищет");
                    } else if (entryLine[idx] != 0) {
                        Add(file, start, TRule::EntryDuplicate,
                            "вторая запись " + number + " (первая в строке " + IntToStr(entryLine[idx]) + ")",
                            "программа читает только первую запись с этим номером");
                    } else {
                        entryLine[idx] = start;
                        if (static_cast<long long>(idx) < maxIndex) {
                            Add(file, start, TRule::EntryOrder,
                                "запись " + number + " стоит после записи " + maxNumber + " (строка " +
                                    IntToStr(maxLine) + "), а в " + BankFile() + " вопрос " + number +
                                    " идёт раньше вопроса " + maxNumber,
                                "в тесте, где есть оба вопроса, ответы вопроса " + maxNumber + " не находятся: " +
                                    kAllRight);
                        } else {
                            maxIndex = static_cast<long long>(idx);
                            maxNumber = number;
                            maxLine = start;
                        }
                    }
                }
                if (got < 5) {
                    Add(file, start, TRule::EntryCutShort,
                        "файл кончается внутри записи " + Quote(line) + ": после номера " + IntToStr(got) +
                            " строк из 5",
                        got == 4 ? "недостающий правильный ответ читается пустым: ни один вариант с ним не совпадает, "
                                   "и любой ответ засчитывается как неверный"
                                 : "недостающие строки читаются пустыми: пустые варианты совпадают с пустым правильным "
                                   "ответом и засчитываются как верные");
                } else {
                    CheckAnswer(file, start, number, entry);
                }
                if (bank) {
                    for (int k = 0; k < got; ++k) {
                        const std::string& text = entry[static_cast<std::size_t>(k)];
                        std::size_t idx = 0;
                        if (IsThreeDigits(text) && Find(*bank, text, idx)) {
                            Add(file, start + 1 + k, TRule::OptionLikeNumber,
                                std::string(k == 4 ? "правильный ответ" : "вариант") + " «" + text +
                                    "» — ровно три цифры, как номер вопроса " + text + " уровня " + Level(level),
                                "программа, ища запись вопроса " + text + ", может принять эту строку за номер и "
                                "взять пять следующих строк как его ответы");
                        }
                    }
                }
            }
        } catch (const EInOutError& e) {
            Add(file, no, TRule::FileUnreadable, std::string("файл не читается: ") + e.what(),
                "любой тест уровня " + Level(level) + " останавливается с сообщением «" + e.what() + ".»");
            return;
        }
        result_.AnswerEntries[static_cast<std::size_t>(level)] = entries;
        FinishUtf8(file, level);
        if (!bank || count == 0) return;
        if (entries == 0) {
            Add(file, 0, TRule::EntryMissing,
                "нет ни одной записи ответов, а вопросов уровня " + Level(level) + ": " + IntToStr(static_cast<long long>(count)),
                "у всех вопросов уровня " + Level(level) + " пустые варианты, и любой ответ засчитывается как верный");
            return;
        }
        // A missing entry is placed before the entry of the next question
        // that has one.
        long long next = no + 1;
        std::vector<long long> place(count, 0);
        for (std::size_t i = count; i-- > 0;) {
            place[i] = next;
            if (entryLine[i] != 0) next = entryLine[i];
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (entryLine[i] != 0 || covered[i]) continue;
            const TBankNumber& q = bank->Numbers[i];
            Add(file, place[i], TRule::EntryMissing,
                "нет записи ответов вопроса " + q.Number + " (" + BankFile() + ", строка " + IntToStr(q.Line) +
                    "); ей место " + (place[i] > no ? std::string("в конце файла") : "перед этой строкой"),
                std::string("в тесте с этим вопросом ") + kAllRight);
        }
    }

    static bool Find(const TLevelNumbers& bank, const std::string& number, std::size_t& idx) {
        const auto it = bank.Index.find(number);
        if (it == bank.Index.end()) return false;
        idx = it->second;
        return true;
    }

    void CheckAnswer(const std::string& file, long long start, const std::string& number,
                     const std::array<std::string, 5>& entry) {
        const std::string& correct = entry[4];
        std::vector<int> same;
        for (int k = 0; k < 4; ++k) {
            if (entry[static_cast<std::size_t>(k)] == correct) same.push_back(k + 1);
        }
        if (same.size() == 1) return;
        if (same.empty()) {
            std::string what = "правильный ответ " + Quote(correct) + " (запись " + number +
                               ") не совпадает ни с одним из четырёх вариантов";
            const auto trimmed = [](std::string_view s) {
                while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
                while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
                return s;
            };
            for (int k = 0; k < 4; ++k) {
                if (trimmed(entry[static_cast<std::size_t>(k)]) == trimmed(correct)) {
                    what += " — от варианта " + IntToStr(k + 1) + " он отличается только пробелами";
                    break;
                }
            }
            if (IsThreeDigits(correct)) what += " — похоже, в записи не хватает строки, и это номер следующей записи";
            Add(file, start + 5, TRule::AnswerMatchesNone, what,
                "любой ответ на этот вопрос засчитывается как неверный");
            return;
        }
        std::string list;
        for (std::size_t i = 0; i < same.size(); ++i) {
            list += (i == 0 ? "" : i + 1 == same.size() ? " и " : ", ") + IntToStr(same[i]);
        }
        Add(file, start + 5, TRule::AnswerMatchesSeveral,
            "правильный ответ " + Quote(correct) + " (запись " + number + ") совпадает с вариантами " + list,
            "каждый из этих вариантов засчитывается как верный");
    }

    void Finish() {
        auto order = [](const std::string& file) {
            for (std::size_t i = 0; i < kBankFiles.size(); ++i) {
                if (kBankFiles[i] == file) return static_cast<int>(i);
            }
            return 4;
        };
        std::stable_sort(result_.Findings.begin(), result_.Findings.end(), [&](const TFinding& a, const TFinding& b) {
            const int fa = order(a.File), fb = order(b.File);
            if (fa != fb) return fa < fb;
            return a.Line < b.Line;
        });
    }

    std::string dir_;
    TCheckResult result_;
    std::map<std::pair<std::string, TRule>, int> kept_;
    TRawFacts raw_;
    long long utf8Lines_ = 0;
    long long highLines_ = 0;
    std::vector<TUtf8Sample> utf8Samples_;
    std::array<TLevelNumbers, 4> numbers_;
    std::map<std::pair<int, int>, TTopicOverflow> overflow_;
};

}  // namespace

TCheckResult CheckBank(const std::string& dir) { return TChecker(dir).Run(); }

void PrintCheck(const TCheckResult& result, std::ostream& out, int perRule) {
    std::map<std::pair<std::string, TRule>, long long> total;
    for (const auto& f : result.Findings) ++total[{f.File, f.Rule}];
    for (const auto& o : result.Omitted) total[{o.File, o.Rule}] += o.Count;
    std::map<std::pair<std::string, TRule>, int> shown;
    for (const auto& f : result.Findings) {
        const std::pair key{f.File, f.Rule};
        int& n = shown[key];
        if (n >= perRule) continue;
        ++n;
        out << f.File;
        if (f.Line > 0) out << ":" << f.Line;
        out << ": " << f.What << "\n    → " << f.Effect << "\n";
        if (n == perRule && total[key] > perRule) {
            out << "    (таких замечаний в " << f.File << " ещё " << total[key] - perRule << ", они не показаны)\n";
        }
    }

    if (!result.Findings.empty()) out << "\n";
    out << "Сводка:\n";
    if (!result.BankRead) {
        out << "  " << BankFile() << " пуст или не читается как текст: числа вопросов по темам неизвестны\n";
    } else {
        for (int level = 1; level <= 3; ++level) {
            const auto& topics = result.TopicLines[static_cast<std::size_t>(level)];
            out << "  Уровень " << level << " — вопросов: " << result.LevelLines[static_cast<std::size_t>(level)]
                << "; по темам:";
            if (level == 3) {
                for (int b = 0; b < 11; ++b) out << (b ? ", " : " ") << TopicLabel(3, b) << ": " << topics[static_cast<std::size_t>(b)];
            } else {
                for (int t = 1; t <= 10; ++t) out << (t > 1 ? ", " : " ") << t << ": " << topics[static_cast<std::size_t>(t)];
            }
            out << "\n";
        }
        out << "  Строк, которые не берёт ни один тест: " << result.SkippedLines << "\n";
    }
    out << "  Записей ответов:";
    for (int level = 1; level <= 3; ++level) {
        out << (level > 1 ? ", " : " ") << AnswerFile(level) << " — " << result.AnswerEntries[static_cast<std::size_t>(level)];
    }
    out << "\n";
    const long long n = result.FindingCount();
    if (n == 0) out << "Замечаний нет.\n";
    else out << "Замечаний: " << n << ".\n";
}

}  // namespace gmdss::bank
