// gmdss-bank check: every rule the selection relies on, with what the
// trainee gets when it is broken. The bytes are read twice: once raw, for
// what the line reader hides (line ends, byte 26, a byte-order mark, NUL
// bytes), and once through the engine's own TLineReader, so that lines
// and line numbers are exactly those the program sees. Both passes stream;
// only question numbers and a few short excerpts are kept.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "Errors.h"
#include "FileIo.h"
#include "LineReader.h"
#include "Paths.h"
#include "TestState.h"
#include "Text.h"
#include "BankCommon.h"
#include "BankLine.h"
#include "Domain.h"
#include "BankTool.h"

namespace gmdss::bank {

bool IsWarning(TRule rule) { return rule == TRule::KeyLengthCue || rule == TRule::TextTooLong; }

long long TCheckResult::FindingCount() const {
    long long n = static_cast<long long>(Findings.size());
    for (const auto& o : Omitted) n += o.Count;
    return n;
}

long long TCheckResult::WarningCount() const {
    long long n = std::count_if(Findings.begin(), Findings.end(), [](const TFinding& f) { return IsWarning(f.Rule); });
    for (const auto& o : Omitted) {
        if (IsWarning(o.Rule)) n += o.Count;
    }
    return n;
}

namespace {

const std::string& BankFile() { return BankFiles()[0]; }
const std::string& AnswerFile(int level) { return BankFiles()[static_cast<std::size_t>(level)]; }

// "3" for levels 1 and 2 (index 10 is code "0"), "«Б»" for level 3.
std::string TopicLabel(int level, int index) {
    if (level == 3)
        return "«" + Utf8FromCp1251(std::string(1, TopicBoxes()[static_cast<std::size_t>(index)].Letter)) + "»";
    return std::to_string(index);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a question whose answers are not found does to the score: an empty
// option cannot be chosen, so the question can only run out of time, and
// counts as answered wrong. Most effects end in this phrase.
const std::string kEmptyOptions =
    "пустые варианты: выбрать их нельзя, и по истечении времени каждый такой вопрос засчитывается как неверный";
// The lookup of answers stops at the first one it misses, so the questions
// after it in the same test lose theirs too.
const std::string kAllLost = "у него и у всех следующих вопросов теста " + kEmptyOptions;
// The places of an exam's questions that were drawn but not found.
const std::string kEmptyPlaces =
    "остаются пустыми: ответить на них нельзя, и по истечении времени каждое засчитывается как неверный ответ";

std::string LevelAllLost(int level) { return "у всех вопросов уровня " + std::to_string(level) + " " + kEmptyOptions; }

std::string FixHint(const std::string& file) {
    return " Исправление: gmdss-bank normalize " + file + " " + file + " --in-place";
}

// ---- What the raw bytes show ------------------------------------------

struct TRawFacts {
    std::string OpenError;    // the program's error text when it cannot open the file
    int OpenCode = 0;         // ... and the errno value behind it
    std::string ReadError;    // ... or read it
    bool Folder = false;      // a folder in the file's place
    bool NotRegular = false;  // a device, a pipe or a socket
    bool TooLarge = false;    // larger than any bank: not read
    unsigned long long Size = 0;
    unsigned long long Cr = 0;  // before any byte 26, as are the next three
    unsigned long long Lf = 0;
    unsigned long long BareLf = 0;  // LF not right after a CR
    long long NulLine = 0;          // line of the first NUL byte, 0 for none
    bool Bom = false;
    long long CtrlZLine = 0;            // line of the first byte 26 ...
    unsigned long long AfterCtrlZ = 0;  // ... and the text bytes after it
};

// Opens the file for the scan and notes what shows before any byte is
// read; the file, or none when nothing is to be read.
TFileHandle OpenForScan(TFileSystem& fs, const std::string& path, TRawFacts& f) {
    TFileHandle file(fs, fs.OpenToCheck(path));
    const int fd = file.Fd();
    if (fd < 0) {
        f.OpenCode = errno;
        f.OpenError = InOutErrorFromErrno(f.OpenCode, path).what();
        f.Folder = f.OpenCode == EISDIR;
        return {};
    }
    const TFileKind kind = fs.Kind(fd);
    if (kind == TFileKind::Folder) {
        f.OpenCode = EISDIR;
        f.OpenError = InOutErrorFromErrno(EISDIR, path).what();
        f.Folder = true;
        return {};
    }
    // A device or a pipe may never end, and no bank is this large: neither
    // is read at all, as the trainer reads neither.
    f.NotRegular = kind != TFileKind::Plain;
    if (!f.NotRegular) {
        const long long size = fs.Size(fd);
        f.TooLarge = size > MaxBankFileBytes;
        if (size > 0) f.Size = static_cast<unsigned long long>(size);
    }
    if (f.NotRegular || f.TooLarge) return {};
    return file;
}

// The counts of the bytes, taken one at a time.
struct TByteCount {
    explicit TByteCount(TRawFacts& facts) : f(facts) {}

    void Take(unsigned char b) {
        if (offset < 3) head[offset] = b;
        ++offset;
        if (stopped) {
            if (b != '\r' && b != '\n' && b != 26) ++f.AfterCtrlZ;
            return;
        }
        if (b == '\r') {
            ++f.Cr;
            ++line;
            prevCr = true;
            return;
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

    void Finish() {
        f.Size = offset;
        f.Bom = offset >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
        if (f.AfterCtrlZ == 0) f.CtrlZLine = 0;  // a byte 26 at the very end hides nothing
    }

    TRawFacts& f;
    unsigned char head[3] = {};
    unsigned long long offset = 0;
    long long line = 1;  // as the reader counts: a line ends at CR
    bool prevCr = false;
    bool stopped = false;  // a byte 26 was met
};

TRawFacts ScanRaw(const std::string& path) {
    TRawFacts f;
    TFileSystem& fs = SystemFileSystem();
    const TFileHandle file = OpenForScan(fs, path, f);
    const int fd = file.Fd();
    if (fd < 0) return f;
    std::vector<unsigned char> buffer(64 * 1024);
    TByteCount count(f);
    for (;;) {
        const long got = fs.Read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            f.ReadError = InOutErrorFromErrno(errno, path).what();
            break;
        }
        if (got == 0) break;
        for (long i = 0; i < got; ++i) count.Take(buffer[static_cast<std::size_t>(i)]);
    }
    count.Finish();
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

// One file read as the program reads it.
struct TSource {
    TSource(const std::string& file, int level) : File(file), Level(level) {}
    const std::string& File;
    int Level;  // 0: the bank
    TLineReader Reader;
    long long LinesRead = 0;
    long long No() const { return LinesRead; }  // the line last read
};

// One entry of an answer file as the program reads it: the number line and
// the five lines after it, read without an end-of-file test.
struct TEntry {
    long long Start = 0;     // line of the number
    std::string NumberLine;  // as the file has it
    std::string Number;      // its three digits
    bool Malformed = false;  // meant as a number, but not exactly three digits
    TAnswerEntry Answers;    // missing lines empty
    int Got = 0;             // how many of its lines the file has
};

// What the entries of one answer file have shown so far.
struct TEntryScan {
    explicit TEntryScan(const TLevelNumbers* bank)
        : Bank(bank), EntryLine(bank ? bank->Numbers.size() : 0, 0), Covered(EntryLine.size(), false) {}
    const TLevelNumbers* Bank;         // the level's questions; null when the bank was not read
    std::vector<long long> EntryLine;  // where each question's entry starts
    std::vector<bool> Covered;         // named by a malformed number line
    // The entry furthest on in bank order so far.
    long long MaxIndex = -1;
    std::string MaxNumber;
    long long MaxLine = 0;
    int Entries = 0;
};

// What every group of rules shares: the folder, the sample's folder for
// the advice, the result and how many findings of each rule are kept.
struct TCheckContext {
    std::string Dir;
    std::string SampleDir;
    TCheckResult Result;
    std::map<std::pair<std::string, TRule>, int> Kept;
};

// A group of rules: adds its findings and counts to the shared result.
class TRuleGroup {
protected:
    explicit TRuleGroup(TCheckContext& context)
        : context_(context), dir_(context.Dir), sampleDir_(context.SampleDir), result_(context.Result) {}

    void Add(const std::string& file, long long line, TRule rule, std::string what, std::string effect) {
        int& kept = context_.Kept[{file, rule}];
        if (kept >= KeptPerRule) {
            Omit(file, rule, 1);
            return;
        }
        ++kept;
        result_.Findings.push_back(TFinding {file, line, rule, std::move(what), std::move(effect)});
    }

    void Omit(const std::string& file, TRule rule, long long count) {
        auto& omitted = result_.Omitted;
        const auto it = std::find_if(omitted.begin(), omitted.end(),
                                     [&](const TOmitted& o) { return o.File == file && o.Rule == rule; });
        if (it != omitted.end())
            it->Count += count;
        else
            omitted.push_back(TOmitted {file, rule, count});
    }

    // A file the program cannot open or read: `who` stops with its error.
    void AddUnreadable(const std::string& file, long long line, const std::string& what, const std::string& who,
                       const std::string& error) {
        Add(file, line, TRule::FileUnreadable, what + error, who + " останавливается с сообщением «" + error + ".»");
    }

    // A text the question screen cuts off.
    void CheckShownLength(const std::string& file, long long no, std::string_view text, bool question) {
        const std::size_t limit = question ? QuestionShownLength : OptionShownLength;
        if (text.size() <= limit) return;
        const std::string what = question ? "вопрос" : "вариант";
        Add(file, no, TRule::TextTooLong,
            "длина текста — " + std::to_string(text.size()) + ", а поле " + (question ? "вопроса" : "варианта") +
                " на экране вопроса показывает целиком не более " + std::to_string(limit) + " знаков (" +
                (question ? "6 строк шрифтом 19 пикселей" : "3 строки полужирным шрифтом 16 пикселей") +
                "): " + Quote(text),
            "конец текста срезан, полосы прокрутки нет: обучаемый не видит " + what + " целиком");
    }

    TCheckContext& context_;
    const std::string& dir_;
    const std::string& sampleDir_;
    TCheckResult& result_;
};

// The bytes and lines of any of the four files: whether the program can
// read it, its line ends, byte 26, a byte-order mark, UTF-8 lines.
class TTextRules : public TRuleGroup {
public:
    explicit TTextRules(TCheckContext& context) : TRuleGroup(context) {}

    // The next line of `src`, checked on the way; false at its end.
    bool Next(TSource& src, std::string& line) {
        if (src.Reader.AtEnd()) return false;
        src.Reader.ReadLine(line);
        ++src.LinesRead;
        CheckLine(src.File, src.Level, src.No(), line);
        return true;
    }

    // The raw findings of a file; false when its lines are not worth reading.
    bool CheckRaw(const std::string& file, int level) {
        utf8Lines_ = highLines_ = 0;
        utf8Samples_.clear();
        raw_ = ScanRaw(JoinPath(dir_, file));
        return CheckReadable(file, level) && CheckText(file, level);
    }

    // Checks every line of every file shares.
    void CheckLine(const std::string& file, int level, long long no, const std::string& line) {
        if (raw_.Cr > 0 && line.find('\n') != std::string::npos) {
            Add(file, no, TRule::BareLineFeed, "одиночный LF без CR внутри строки: две строки файла читаются как одна",
                level == 0 ? "вопрос после LF сливается с предыдущим и отдельно не задаётся"
                           : "строки записей сдвигаются: ответы не находятся или достаются не тем вопросам");
        }
        const bool high = std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
        if (!high) return;
        ++highLines_;
        if (LooksUtf8(line)) {
            ++utf8Lines_;
            if (utf8Samples_.size() < static_cast<std::size_t>(KeptPerRule)) {
                utf8Samples_.push_back(TUtf8Sample {no, QuoteUtf8(line), Quote(line)});
            }
        }
    }

    void FinishUtf8(const std::string& file, int level) {
        if (utf8Lines_ == 0) return;
        const std::string extra = level == 0 ? "; коды тем уровня 3 и русский текст не узнаются."
                                             : "; правильные ответы сравниваются как есть.";
        if (utf8Lines_ == highLines_) {
            const TUtf8Sample& s = utf8Samples_.front();
            Add(file, s.Line, TRule::Utf8Look,
                "файл в кодировке UTF-8, а программа читает CP1251 (строк с русским текстом: " +
                    std::to_string(utf8Lines_) + "), например " + s.AsUtf8,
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

private:
    // Whether the program can read the file at all.
    bool CheckReadable(const std::string& file, int level) {
        const std::string who = level == 0 ? "любой тест любого уровня" : "любой тест уровня " + std::to_string(level);
        const std::string stops = who + " останавливается с сообщением «";
        if (raw_.Folder) {
            Add(file, 0, TRule::FileUnreadable, "на месте файла лежит папка с тем же именем",
                stops + raw_.OpenError + ".» Исправление: уберите эту папку и положите на её место файл банка.");
            return false;
        }
        if (!raw_.OpenError.empty()) {
            const bool missing = raw_.OpenCode == ENOENT;
            Add(file, 0, TRule::FileUnreadable, "файл не открывается: " + raw_.OpenError,
                stops + raw_.OpenError + ".»" + (missing ? " Исправление: " + RestoreAdvice(sampleDir_) : ""));
            return false;
        }
        if (raw_.NotRegular) {
            Add(file, 0, TRule::FileUnreadable, "это не обычный файл (устройство или канал), он не проверяется",
                stops + NotRegularFileError().what() + ".»");
            return false;
        }
        if (raw_.TooLarge) {
            Add(file, 0, TRule::FileUnreadable,
                "файл больше " + std::to_string(MaxBankFileBytes / (1024 * 1024)) + " МБ (" +
                    std::to_string(raw_.Size) + " байт): таких больших банков не бывает, он не проверяется",
                stops + TooLargeFileError().what() + ".»");
            return false;
        }
        if (!raw_.ReadError.empty()) {
            AddUnreadable(file, 0, "файл не читается: ", who, raw_.ReadError);
            return false;
        }
        return true;
    }

    // What the bytes do to the lines the program sees: line ends, byte 26,
    // a byte-order mark; false when the file is empty or not text.
    bool CheckText(const std::string& file, int level) {
        if (raw_.Size == 0) {
            Add(file, 0, TRule::FileEmpty, "файл пуст",
                level == 0 ? "тесты по темам пусты (0 вопросов), экзамены состоят из пустых вопросов"
                           : LevelAllLost(level));
            return false;
        }
        if (raw_.NulLine != 0) {
            Add(file, raw_.NulLine, TRule::BinaryFile,
                "нулевой байт: это не текстовый файл, его строки дальше не проверяются",
                level == 0 ? "вместо вопросов обучаемый увидит бессмыслицу"
                           : "вместо вариантов ответа обучаемый увидит бессмыслицу");
            return false;
        }
        // With no line end the program sees one line, and no answer entry.
        const std::string oneLine = level == 0 ? std::string("в банке видна одна-единственная строка")
                                               : "ни одна запись ответов не находится: " + LevelAllLost(level);
        if (raw_.Cr == 0 && raw_.Lf > 0) {
            Add(file, 0, TRule::BareLineFeed,
                "строки разделены одиночными LF (" + std::to_string(raw_.Lf) +
                    ") без CR: программа читает весь файл как одну строку",
                oneLine + (level == 0 ? ", остальные вопросы пропадают." : ".") + FixHint(file));
        }
        if (raw_.Cr == 0 && raw_.Lf == 0 && raw_.CtrlZLine == 0) {
            Add(file, 0, TRule::NoLineEnds,
                "в файле нет ни одного конца строки (CR LF): весь файл — одна строка длиной " +
                    std::to_string(raw_.Size) + " байт",
                oneLine);
        }
        if (raw_.CtrlZLine != 0) {
            Add(file, raw_.CtrlZLine, TRule::CtrlZ,
                "байт 26 (Ctrl-Z) для программы означает конец файла: всё, что после него (" +
                    std::to_string(raw_.AfterCtrlZ) + " байт текста), не читается",
                level == 0 ? "вопросы после него не задаются никогда"
                           : "записи ответов после него не находятся: у их вопросов " + kEmptyOptions);
        }
        if (raw_.Bom) {
            Add(file, 1, TRule::ByteOrderMark, "файл начинается с метки порядка байтов (BOM, байты EF BB BF)",
                (level == 0
                     ? std::string("первая строка не попадает ни в один тест: на месте цифры уровня стоит байт метки.")
                     : "номер первой записи не узнаётся: у её вопроса и у всех следующих вопросов теста " +
                           kEmptyOptions + ".") +
                    FixHint(file));
        }
        return true;
    }

    TRawFacts raw_;
    long long utf8Lines_ = 0;
    long long highLines_ = 0;
    std::vector<TUtf8Sample> utf8Samples_;
};

// Question.txt: levels, topics and question numbers.
class TBankRules : public TRuleGroup {
public:
    TBankRules(TCheckContext& context, TTextRules& text) : TRuleGroup(context), text_(text) {}

    void CheckBankFile() {
        const std::string& file = BankFile();
        if (!text_.CheckRaw(file, 0)) return;
        TSource src(file, 0);
        std::string line;
        try {
            src.Reader.Open(JoinPath(dir_, file));
            while (text_.Next(src, line)) CheckBankLine(src.No(), line);
        } catch (const EInOutError& e) {
            AddUnreadable(file, src.No(), "файл не читается: ", "любой тест", e.what());
            return;
        }
        result_.BankRead = true;
        text_.FinishUtf8(file, 0);
        FinishNumbering();
    }

    const TLevelNumbers& Numbers(int level) const { return numbers_[static_cast<std::size_t>(level)]; }

private:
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
        const char levelDigit = BankLineLevel(line)[0];
        const char code = BankLineTopic(line)[0];
        const int box = BoxOf(code);
        if (levelDigit == '1' || levelDigit == '2') {
            const int level = levelDigit - '0';
            ++result_.LevelLines[static_cast<std::size_t>(level)];
            if (const std::optional<TTopic> topic = TTopic::FromCode(level, code)) {
                CountTopic(level, topic->Entry(), no, line);
            } else if (box >= 0) {
                LetterWithoutLevel3(no, line, box);
            } else {
                Add(file, no, TRule::UnknownTopic,
                    "код темы " + Quote(std::string(1, code)) + " в позиции 3 — не цифра: " + Quote(line),
                    "в тест по теме вопрос не попадает никогда; в экзамене уровня " + std::to_string(level) +
                        " он может выпасть по номеру");
            }
            CheckNumber(level, no, line);
        } else if (levelDigit == '3') {
            if (box >= 0) {
                CountTopic(3, box, no, line);
                ++result_.LevelLines[3];
                CheckNumber(3, no, line);
                return;
            }
            ++result_.SkippedLines;
            std::string what;
            if (code == '\xC9') {  // "Й" in CP1251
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
        CountTopic(3, box, no, line);
        ++result_.LevelLines[3];
        Add(BankFile(), no, TRule::LetterWithoutLevel3,
            "буква темы " + Quote(BankLineTopic(line)) + " в позиции 3, а в позиции 1 " + Quote(BankLineLevel(line)) +
                " вместо «3»: " + Quote(line),
            "флажок темы выбирает этот вопрос, но после «Вперед» его ответы не находятся: " + kAllLost);
    }

    // A line a topic selection takes; its question is shown from position 9 on.
    void CountTopic(int level, int index, long long no, const std::string& line) {
        int& count = result_.TopicLines[static_cast<std::size_t>(level)][static_cast<std::size_t>(index)];
        if (++count == MaxQuestions + 1) overflow_[{level, index}].FirstLine = no;
        const std::string_view text = BankLineText(line);
        if (!text.empty()) CheckShownLength(BankFile(), no, text, true);
    }

    void CheckNumber(int level, long long no, const std::string& line) {
        const std::string& file = BankFile();
        const std::string_view number = BankLineNumber(line);
        if (!IsQuestionNumber(number)) {
            std::string what = "номер вопроса в позициях 5–7 ";
            what += number.empty() ? std::string("отсутствует") : Quote(number) + " — не три цифры";
            std::string effect = level == 3
                                     ? std::string("ответы к нему не находятся: ")
                                     : "экзамен этот вопрос не вытянет; в тесте по теме ответы к нему не находятся: ";
            Add(file, no, TRule::NumberMalformed, what + ": " + Quote(line), effect + kAllLost);
            return;
        }
        const int value = std::stoi(std::string(number));
        const std::string nnn(number);
        const std::string levelText = std::to_string(level);
        TLevelNumbers& numbers = numbers_[static_cast<std::size_t>(level)];
        if (level != 3) {
            const int pool = LevelInfo(level).ExamPoolSize;
            if (value < 1 || value > pool) {
                Add(file, no, TRule::NumberOutOfRange,
                    "номер " + nnn + " вне номеров экзамена уровня " + levelText + " (001–" +
                        TEngine::FormatQuestionNumber(pool) + ")",
                    "экзамен этот вопрос не вытянет никогда");
            }
        }
        const auto [it, fresh] = numbers.Index.emplace(nnn, numbers.Numbers.size());
        if (!fresh) {
            const long long first = numbers.Numbers[it->second].Line;
            Add(file, no, TRule::NumberDuplicate,
                "номер " + nnn + " на уровне " + levelText + " уже есть в строке " + std::to_string(first),
                "экзамен, вытянувший " + nnn +
                    ", берёт первую из этих строк; в тесте по теме этот вопрос "
                    "получает чужие варианты или пустые, а пустой вариант выбрать нельзя: по истечении времени вопрос "
                    "засчитывается как неверный");
            return;
        }
        if (value < numbers.MaxValue) {
            Add(file, no, TRule::NumberDescending,
                "номер " + nnn + " меньше номера " + numbers.MaxNumber + " в строке " +
                    std::to_string(numbers.MaxLine) + ": номера уровня " + levelText + " идут не по возрастанию",
                level == 3 ? "в тесте, где есть оба вопроса, ответы одного из них не находятся: " + kAllLost
                           : "в экзамене, где выпадут оба номера, вопрос " + nnn +
                                 " не находится: его место и места всех следующих вопросов экзамена " + kEmptyPlaces);
        } else {
            numbers.MaxValue = value;
            numbers.MaxNumber = nnn;
            numbers.MaxLine = no;
        }
        numbers.Numbers.push_back(TBankNumber {nnn, no});
    }

    void FinishNumbering() {
        for (int level = 1; level <= 2; ++level) {
            CheckGaps(level);
            CheckLevelCount(level);
        }
        for (const auto& [key, overflow] : overflow_) {
            const auto [level, index] = key;
            const int count = result_.TopicLines[static_cast<std::size_t>(level)][static_cast<std::size_t>(index)];
            Add(BankFile(), overflow.FirstLine, TRule::TopicOverflow,
                "в теме " + TopicLabel(level, index) + " уровня " + std::to_string(level) +
                    " строк: " + std::to_string(count) + ", больше " + std::to_string(MaxQuestions),
                "тест по теме берёт только первые " + std::to_string(MaxQuestions) + ": эта строка и ещё " +
                    std::to_string(count - MaxQuestions - 1) + " после неё не задаются никогда");
        }
    }

    // Levels 1 and 2: the exam numbers no line has, one finding a run.
    void CheckGaps(int level) {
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
            const auto after = std::find_if(numbers.Numbers.begin(), numbers.Numbers.end(),
                                            [b](const TBankNumber& n) { return std::stoi(n.Number) > b; });
            const long long at = after == numbers.Numbers.end() ? 0 : after->Line;
            const std::string range =
                a == b ? "с номером " + TEngine::FormatQuestionNumber(a)
                       : "с номерами " + TEngine::FormatQuestionNumber(a) + "–" + TEngine::FormatQuestionNumber(b);
            Add(BankFile(), at, TRule::NumberGap, "нет вопроса уровня " + std::to_string(level) + " " + range,
                "экзамен, вытянувший такой номер, не находит ни его, ни следующих вытянутых номеров: их места " +
                    kEmptyPlaces);
            a = b;
        }
    }

    // Levels 1 and 2: the exam draws from exactly its pool of numbers.
    void CheckLevelCount(int level) {
        const int pool = LevelInfo(level).ExamPoolSize;
        const int lines = result_.LevelLines[static_cast<std::size_t>(level)];
        if (lines == pool) return;
        Add(BankFile(), 0, TRule::LevelCount,
            "строк уровня " + std::to_string(level) + ": " + std::to_string(lines) +
                ", а экзамен уровня рассчитан ровно на " + std::to_string(pool) + " (номера 001–" +
                TEngine::FormatQuestionNumber(pool) + ")",
            lines < pool ? "экзамен вытягивает и номера, которых нет: их места остаются пустыми"
                         : "вопросы сверх " + std::to_string(pool) + " экзамен не вытягивает никогда");
    }

    TTextRules& text_;
    std::array<TLevelNumbers, 4> numbers_;
    std::map<std::pair<int, int>, TTopicOverflow> overflow_;
};

// Ansver1.txt .. Ansver3.txt: the entries, read against Question.txt.
class TAnswerRules : public TRuleGroup {
public:
    TAnswerRules(TCheckContext& context, TTextRules& text, const TBankRules& bank)
        : TRuleGroup(context), text_(text), bank_(bank) {}

    void CheckAnswerFile(int level) {
        const std::string& file = AnswerFile(level);
        if (!text_.CheckRaw(file, level)) return;
        TEntryScan scan(result_.BankRead ? &bank_.Numbers(level) : nullptr);
        TSource src(file, level);
        try {
            src.Reader.Open(JoinPath(dir_, file));
            TEntry entry;
            while (ReadEntry(src, entry)) {
                ++scan.Entries;
                CheckEntryNumber(src, entry, scan);
                CheckEntryLines(src, entry, scan.Bank);
            }
        } catch (const EInOutError& e) {
            AddUnreadable(file, src.No(), "файл не читается: ", "любой тест уровня " + std::to_string(level), e.what());
            return;
        }
        result_.AnswerEntries[static_cast<std::size_t>(level)] = scan.Entries;
        text_.FinishUtf8(file, level);
        CheckMissingEntries(src, scan);
    }

private:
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
        if (!std::all_of(line.begin() + static_cast<std::ptrdiff_t>(b), line.begin() + static_cast<std::ptrdiff_t>(e),
                         IsDigit))
            return false;
        digits = line.substr(b, e - b);
        if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
        return true;
    }

    // The next entry; the stray lines before it are reported. False at the
    // end of the file.
    bool ReadEntry(TSource& src, TEntry& entry) {
        while (text_.Next(src, entry.NumberLine)) {
            const std::string& line = entry.NumberLine;
            entry.Malformed = false;
            if (IsQuestionNumber(line)) {
                entry.Number = line;
            } else if (NumberLike(line, entry.Number)) {
                entry.Malformed = true;
            } else {
                Add(src.File, src.No(), TRule::StrayLine, "строка вне записей ответов: " + Quote(line),
                    "программа её пропускает; если в соседней записи не хватает или лишняя строка, "
                    "варианты и правильные ответы следующих записей сдвинуты");
                continue;
            }
            entry.Start = src.No();
            // The five lines, read as the program reads them, then each
            // checked as a line of its own.
            entry.Got = ReadAnswerEntry(src.Reader, entry.Answers);
            for (int k = 0; k < entry.Got; ++k) {
                ++src.LinesRead;
                text_.CheckLine(src.File, src.Level, src.No(), entry.Answers.Line(k));
            }
            return true;
        }
        return false;
    }

    // The entry's number: one the program recognises, for a question of the
    // level, not given before, and in the bank's order.
    void CheckEntryNumber(const TSource& src, const TEntry& entry, TEntryScan& scan) {
        const std::string& file = src.File;
        const std::string& number = entry.Number;
        const std::string levelText = std::to_string(src.Level);
        std::size_t idx = 0;
        if (entry.Malformed) {
            const bool known = scan.Bank && Find(*scan.Bank, number, idx);
            if (known) scan.Covered[idx] = true;
            Add(file, entry.Start, TRule::EntryNumberMalformed,
                "номер записи " + Quote(entry.NumberLine) + " — не ровно три цифры без других символов",
                "программа не узнаёт эту запись" + (known ? " вопроса " + number : std::string()) +
                    ": в тесте с этим вопросом " + kAllLost);
            return;
        }
        if (!scan.Bank) return;
        if (!Find(*scan.Bank, number, idx)) {
            Add(file, entry.Start, TRule::EntryUnknown,
                "запись " + number + ", а вопроса с таким номером на уровне " + levelText + " в " + BankFile() + " нет",
                "программа эту запись не читает; её строки она сверяет с номерами, которые ищет");
        } else if (scan.EntryLine[idx] != 0) {
            Add(file, entry.Start, TRule::EntryDuplicate,
                "вторая запись " + number + " (первая в строке " + std::to_string(scan.EntryLine[idx]) + ")",
                "программа читает только первую запись с этим номером");
        } else {
            scan.EntryLine[idx] = entry.Start;
            if (static_cast<long long>(idx) < scan.MaxIndex) {
                Add(file, entry.Start, TRule::EntryOrder,
                    "запись " + number + " стоит после записи " + scan.MaxNumber + " (строка " +
                        std::to_string(scan.MaxLine) + "), а в " + BankFile() + " вопрос " + number +
                        " идёт раньше вопроса " + scan.MaxNumber,
                    "в тесте, где есть оба вопроса, ответы вопроса " + scan.MaxNumber + " не находятся: " + kAllLost);
            } else {
                scan.MaxIndex = static_cast<long long>(idx);
                scan.MaxNumber = number;
                scan.MaxLine = entry.Start;
            }
        }
    }

    // The five lines after the number: all there, the correct answer one of
    // the options, no option a lookup can take for a question's number.
    void CheckEntryLines(const TSource& src, const TEntry& entry, const TLevelNumbers* bank) {
        const std::string& file = src.File;
        if (entry.Got < 5) {
            Add(file, entry.Start, TRule::EntryCutShort,
                "файл кончается внутри записи " + Quote(entry.NumberLine) + ": после номера " +
                    std::to_string(entry.Got) + " строк из 5",
                entry.Got == 4 ? "недостающий правильный ответ читается пустым: ни один вариант с ним не совпадает, "
                                 "и любой ответ засчитывается как неверный"
                               : "недостающие строки читаются пустыми: пустой вариант выбрать нельзя, остальные не "
                                 "совпадают с пустым правильным ответом, и любой ответ засчитывается как неверный");
        } else if (const int key = CheckAnswer(file, entry.Start, entry.Number, entry.Answers); key >= 0) {
            CheckKeyLength(src, entry, key);
        }
        for (int k = 0; k < std::min(entry.Got, TAnswerEntry::OptionCount); ++k)
            CheckShownLength(file, entry.Start + 1 + k, entry.Answers.Line(k), false);
        if (!bank) return;
        for (int k = 0; k < entry.Got; ++k) {
            const std::string& text = entry.Answers.Line(k);
            std::size_t idx = 0;
            if (IsQuestionNumber(text) && Find(*bank, text, idx)) {
                Add(file, entry.Start + 1 + k, TRule::OptionLikeNumber,
                    std::string(k == TAnswerEntry::OptionCount ? "правильный ответ" : "вариант") + " «" + text +
                        "» — ровно три цифры, как номер вопроса " + text + " уровня " + std::to_string(src.Level),
                    "программа, ища запись вопроса " + text +
                        ", может принять эту строку за номер и "
                        "взять пять следующих строк как его ответы");
            }
        }
    }

    // The questions of the level without an entry, each placed before the
    // entry of the next question that has one.
    void CheckMissingEntries(const TSource& src, const TEntryScan& scan) {
        const std::size_t count = scan.EntryLine.size();
        if (!scan.Bank || count == 0) return;
        const std::string& file = src.File;
        const std::string levelText = std::to_string(src.Level);
        if (scan.Entries == 0) {
            Add(file, 0, TRule::EntryMissing,
                "нет ни одной записи ответов, а вопросов уровня " + levelText + ": " + std::to_string(count),
                LevelAllLost(src.Level));
            return;
        }
        const long long end = src.No();
        long long next = end + 1;
        std::vector<long long> place(count, 0);
        for (std::size_t i = count; i-- > 0;) {
            place[i] = next;
            if (scan.EntryLine[i] != 0) next = scan.EntryLine[i];
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (scan.EntryLine[i] != 0 || scan.Covered[i]) continue;
            const TBankNumber& q = scan.Bank->Numbers[i];
            Add(file, place[i], TRule::EntryMissing,
                "нет записи ответов вопроса " + q.Number + " (" + BankFile() + ", строка " + std::to_string(q.Line) +
                    "); ей место " + (place[i] > end ? std::string("в конце файла") : "перед этой строкой"),
                "в тесте с этим вопросом " + kAllLost);
        }
    }

    static bool Find(const TLevelNumbers& bank, const std::string& number, std::size_t& idx) {
        const auto it = bank.Index.find(number);
        if (it == bank.Index.end()) return false;
        idx = it->second;
        return true;
    }

    // The correct answer counts, to the length of its longest wrong option:
    // a key that is always the longest gives itself away.
    void CheckKeyLength(const TSource& src, const TEntry& entry, int key) {
        const auto level = static_cast<std::size_t>(src.Level);
        const TAnswerEntry& answers = entry.Answers;
        const std::size_t length = answers.Correct.size();
        std::size_t longestWrong = 0;
        for (int k = 0; k < TAnswerEntry::OptionCount; ++k) {
            if (k != key) longestWrong = std::max(longestWrong, answers.Options[static_cast<std::size_t>(k)].size());
        }
        ++result_.KeyedEntries[level];
        if (length > longestWrong) ++result_.LongestKeys[level];
        TallyCues(answers, key, result_.Cues[level]);
        if (2 * length <= 3 * longestWrong) return;
        Add(src.File, entry.Start + 5, TRule::KeyLengthCue,
            "длина правильного ответа записи " + entry.Number + " — " + std::to_string(length) +
                ", самого длинного неверного варианта — " + std::to_string(longestWrong) +
                ": больше чем в 1,5 раза: " + Quote(answers.Correct),
            "обучаемый угадывает правильный ответ по длине, не зная предмета; удлините неверные варианты "
            "правдоподобным содержанием или сократите правильный");
    }

    // The option the correct answer is (0..3), or -1 when it is none or
    // several of them.
    int CheckAnswer(const std::string& file, long long start, const std::string& number, const TAnswerEntry& entry) {
        const std::string& correct = entry.Correct;
        std::vector<int> same;
        for (int k = 0; k < TAnswerEntry::OptionCount; ++k) {
            if (entry.Options[static_cast<std::size_t>(k)] == correct) same.push_back(k + 1);
        }
        if (same.size() == 1) return same.front() - 1;
        if (same.empty()) {
            std::string what = "правильный ответ " + Quote(correct) + " (запись " + number +
                               ") не совпадает ни с одним из четырёх вариантов";
            const auto trimmed = [](std::string_view s) {
                while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
                while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
                return s;
            };
            for (int k = 0; k < TAnswerEntry::OptionCount; ++k) {
                if (trimmed(entry.Options[static_cast<std::size_t>(k)]) == trimmed(correct)) {
                    what += " — от варианта " + std::to_string(k + 1) + " он отличается только пробелами";
                    break;
                }
            }
            if (IsQuestionNumber(correct))
                what += " — похоже, в записи не хватает строки, и это номер следующей записи";
            Add(file, start + 5, TRule::AnswerMatchesNone, what,
                "любой ответ на этот вопрос засчитывается как неверный");
            return -1;
        }
        std::string list;
        for (std::size_t i = 0; i < same.size(); ++i) {
            list += (i == 0 ? "" : i + 1 == same.size() ? " и " : ", ") + std::to_string(same[i]);
        }
        Add(file, start + 5, TRule::AnswerMatchesSeveral,
            "правильный ответ " + Quote(correct) + " (запись " + number + ") совпадает с вариантами " + list,
            "каждый из этих вариантов засчитывается как верный");
        return -1;
    }

    TTextRules& text_;
    const TBankRules& bank_;
};

class TChecker {
public:
    TChecker(const std::string& dir, const std::string& sampleDir)
        : context_ {dir, sampleDir, {}, {}},
          text_(context_),
          bank_(context_, text_),
          answers_(context_, text_, bank_) {}

    TCheckResult Run() {
        bank_.CheckBankFile();
        for (int level = 1; level <= 3; ++level) answers_.CheckAnswerFile(level);
        Finish();
        return std::move(context_.Result);
    }

private:
    // Findings by file in the order of the bank file table, then by line.
    void Finish() {
        const auto order = [](const std::string& file) {
            return std::find(BankFiles().begin(), BankFiles().end(), file) - BankFiles().begin();
        };
        std::stable_sort(context_.Result.Findings.begin(), context_.Result.Findings.end(),
                         [&](const TFinding& a, const TFinding& b) {
                             const auto fa = order(a.File), fb = order(b.File);
                             if (fa != fb) return fa < fb;
                             return a.Line < b.Line;
                         });
    }

    TCheckContext context_;
    TTextRules text_;
    TBankRules bank_;
    TAnswerRules answers_;
};

}  // namespace

TCheckResult CheckBank(const std::string& dir, const std::string& sampleDir) { return TChecker(dir, sampleDir).Run(); }

std::string InstalledSampleDir(const std::string& programFolder, const std::string& sampleFromBin) {
    if (programFolder.empty() || sampleFromBin.empty()) return {};
    const std::filesystem::path sample = (PathFromUtf8(programFolder) / PathFromUtf8(sampleFromBin)).lexically_normal();
    std::error_code ec;
    return std::filesystem::is_directory(sample, ec) ? Utf8FromPath(sample) : std::string();
}

std::string RestoreAdvice(const std::string& sampleDir) {
    std::string where;
    if (!sampleDir.empty()) {
        const bool slash = sampleDir.back() == '/' || sampleDir.back() == '\\';
        where = " в папку «" + sampleDir + (slash ? "" : "/") + "»";
    }
    return "положите в папку исправный файл: из своей копии банка или из образца, установленного вместе с "
           "программой" +
           where + ".";
}

bool FixedByNormalize(const TFinding& finding) {
    return finding.Effect.find(FixHint(finding.File)) != std::string::npos;
}

namespace {

// The findings, `perRule` at most of each rule in each file, and how many
// more there are.
void PrintFindings(const TCheckResult& result, std::ostream& out, int perRule) {
    std::map<std::pair<std::string, TRule>, long long> total;
    for (const auto& f : result.Findings) ++total[{f.File, f.Rule}];
    for (const auto& o : result.Omitted) total[{o.File, o.Rule}] += o.Count;
    std::map<std::pair<std::string, TRule>, int> shown;
    for (const auto& f : result.Findings) {
        const std::pair key {f.File, f.Rule};
        int& n = shown[key];
        if (n >= perRule) continue;
        ++n;
        out << f.File;
        if (f.Line > 0) out << ":" << f.Line;
        out << ": " << (IsWarning(f.Rule) ? "предупреждение: " : "") << f.What << "\n    → " << f.Effect << "\n";
        if (n == perRule && total[key] > perRule) {
            out << "    (таких замечаний в " << f.File << " ещё " << total[key] - perRule << ", они не показаны)\n";
        }
    }
}

// The summary's questions: by level and topic, and the lines no test takes.
void PrintQuestionCounts(const TCheckResult& result, std::ostream& out) {
    if (!result.BankRead) {
        out << "  " << BankFile() << " пуст или не читается как текст: числа вопросов по темам неизвестны\n";
        return;
    }
    for (int level = 1; level <= 3; ++level) {
        const auto& topics = result.TopicLines[static_cast<std::size_t>(level)];
        out << "  Уровень " << level << " — вопросов: " << result.LevelLines[static_cast<std::size_t>(level)]
            << "; по темам:";
        if (level == 3) {
            for (int b = 0; b < 11; ++b)
                out << (b ? ", " : " ") << TopicLabel(3, b) << ": " << topics[static_cast<std::size_t>(b)];
        } else {
            for (int t = 1; t <= 10; ++t)
                out << (t > 1 ? ", " : " ") << t << ": " << topics[static_cast<std::size_t>(t)];
        }
        out << "\n";
    }
    out << "  Строк, которые не берёт ни один тест: " << result.SkippedLines << "\n";
}

// The summary's answer entries: how many, and how often the correct answer
// is the longest.
void PrintEntryCounts(const TCheckResult& result, std::ostream& out) {
    out << "  Записей ответов:";
    for (int level = 1; level <= 3; ++level) {
        out << (level > 1 ? ", " : " ") << AnswerFile(level) << " — "
            << result.AnswerEntries[static_cast<std::size_t>(level)];
    }
    out << "\n";
    out << "  Правильный ответ длиннее каждого неверного варианта:";
    for (int level = 1; level <= 3; ++level) {
        const auto l = static_cast<std::size_t>(level);
        const int all = result.KeyedEntries[l];
        out << (level > 1 ? ", " : " ") << "уровень " << level << " — ";
        if (all == 0)
            out << "нет записей";
        else
            out << result.LongestKeys[l] << " из " << all << " (" << (200 * result.LongestKeys[l] + all) / (2 * all)
                << " %)";
    }
    out << "\n";
}

void PrintFindingCount(const TCheckResult& result, std::ostream& out) {
    const long long n = result.FindingCount();
    const long long warnings = result.WarningCount();
    if (n == 0)
        out << "Замечаний нет.\n";
    else if (warnings == 0)
        out << "Замечаний: " << n << ".\n";
    else if (warnings == n)
        out << "Ошибок нет, предупреждений: " << n << ".\n";
    else
        out << "Замечаний: " << n << ", из них предупреждений: " << warnings << ".\n";
}

}  // namespace

void PrintCheck(const TCheckResult& result, std::ostream& out, int perRule) {
    PrintFindings(result, out, perRule);
    if (!result.Findings.empty()) out << "\n";
    out << "Сводка:\n";
    PrintQuestionCounts(result, out);
    PrintEntryCounts(result, out);
    PrintCues(result.Cues, out);
    PrintFindingCount(result, out);
}

}  // namespace gmdss::bank
