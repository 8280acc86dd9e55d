/*
 * Reads the trainer's INI-style settings files into one TTrainerSettings and turns the problems it
 * finds into Russian notice lines. ReadFile checks each file's kind and size, then hands its text
 * to ReadSettingsText, which splits it into lines for a TFileReader. The reader tracks the current
 * section, parses each value and sends each known key to its setter. A rejected line only adds a
 * notice and leaves earlier values standing. Command-line switches are read separately, each as
 * the last of its on and off forms.
 */
#include "Settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "FileIo.h"
#include "Text.h"

namespace gmdss {

namespace {

constexpr std::string_view Blanks = " \t";

// Strips spaces and tabs at both ends only, and an all-blank string gives an empty view: "  a b
// \t" gives "a b".
std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

// The texts of the notices, put together out of line: the settings are
// read once, and a chain of string additions at every notice would make
// the program's start map more code.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

std::string Quoted(std::string_view s) { return Cat({"«", s, "»"}); }

std::string Lower(std::string_view s) {
    std::string lower(s);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Walks the text one sequence at a time. A length of 0 or kIncomplete rejects the whole text, and
// an empty text counts as valid.
bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = Utf8Sequence(s, i);
        if (length == 0 || length == kIncomplete) return false;
        i += length;
    }
    return true;
}

// Flags bytes below 0x20 and DEL, which includes the tab and newline that a quoted value's \t and
// \n escapes produce.
bool HasControl(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return true;
    return false;
}

// A value as Qt writes and reads it: text up to a ";" comment, trimmed, or
// a quoted string whose backslash escapes are undone. Unquoted text is
// taken as it stands, commas included, since no setting here is a list.
// Returns an empty optional and says why in `problem` when it is malformed.
std::optional<std::string> ParseValue(std::string_view raw, std::string& problem) {
    // For example, the unquoted text x ; y gives x, and the quoted "a\"b" ; note gives a"b with
    // the rest taken as a comment.
    raw = Trim(raw);
    if (raw.empty() || raw.front() != '"') {
        const std::size_t comment = raw.find(';');
        return std::string(Trim(raw.substr(0, comment)));
    }
    std::string value;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            const std::string_view rest = Trim(raw.substr(i + 1));
            if (!rest.empty() && rest.front() != ';') {
                problem = Cat({"после закрывающей кавычки стоит лишний текст ", Quoted(rest)});
                return std::nullopt;
            }
            return value;
        }
        if (c == '\\' && i + 1 < raw.size()) {
            const char next = raw[++i];
            switch (next) {
                case 'n': value += '\n'; break;
                case 't': value += '\t'; break;
                case '"':
                case '\\': value += next; break;
                default:
                    value += '\\';
                    value += next;
                    break;
            }
            continue;
        }
        value += c;
    }
    // Also reached by a final backslash, which escapes nothing and leaves the quote unclosed.
    problem = "нет закрывающей кавычки";
    return std::nullopt;
}

// Every notice goes through here, so that the list stays short however
// many lines are bad.
void AddNotice(TTrainerSettings& settings, TSettingsNotice notice) {
    // Notices of both files share one list, so 25 bad lines keep 20 notices and set MoreNotices to
    // 5.
    if (settings.Notices.size() < MaxSettingsNotices)
        settings.Notices.push_back(std::move(notice));
    else
        ++settings.MoreNotices;
}

// Every boolean key accepts all eight words in any ASCII case, whatever words its notice suggests.
// Anything else, empty included, is refused.
std::optional<bool> ParseBool(std::string_view value) {
    const std::string lower = Lower(value);
    for (const char* yes : {"true", "1", "yes", "on"})
        if (lower == yes) return true;
    for (const char* no : {"false", "0", "no", "off"})
        if (lower == no) return false;
    return std::nullopt;
}

// Holds one file's reading state: the current section prefix and the line number each notice
// carries. Its reference members must outlive it, which they do within ReadSettingsText.
class TFileReader {
public:
    TFileReader(const std::string& file, const std::string& home, TTrainerSettings& settings)
        : file_(file), home_(home), settings_(settings) {}

    void Line(std::string_view line, int number) {
        number_ = number;
        // Checked before trimming, so a line with bad bytes is refused even when it is a comment.
        if (!ValidUtf8(line)) return Notice("строка не в кодировке UTF-8");
        line = Trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') return;
        if (line.front() == '[') {
            if (line.back() != ']') return Notice("у названия раздела нет закрывающей скобки «]»");
            const std::string_view name = Trim(line.substr(1, line.size() - 2));
            // Keys under [General] get no prefix, while any other section prefixes its keys with
            // "name/". Under [x], zoom = on becomes x/zoom and is reported as unknown.
            section_ = name == "General" ? std::string() : std::string(name) + "/";
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return Notice("строка не понята: нужна запись вида «ключ = значение»");
        // Inside a section the key is never empty: under [x], the line " = 1" becomes the key x/,
        // which Set then reports as unknown.
        const std::string key = section_ + std::string(Trim(line.substr(0, equals)));
        if (key.empty()) return Notice("перед «=» нет имени настройки");
        std::string problem;
        const std::optional<std::string> value = ParseValue(line.substr(equals + 1), problem);
        if (!value) return Notice(Cat({"значение ", key, ": ", problem}));
        // A key set again, in the same file or the next, is overwritten, so the last value read
        // wins.
        Set(key, *value);
    }

private:
    void Notice(const std::string& text) { AddNotice(settings_, {file_, number_, text}); }

    void Set(const std::string& key, const std::string& value) {
        if (key == "bank_dir") return SetBankDir(value);
        if (key == "zoom") return SetBool(key, value, settings_.Zoom, "true или false");
        if (key == "review") return SetBool(key, value, settings_.Review, "on или off");
        if (key == "review_size") return SetReviewSize(value);
        if (key == "confirm_exit") return SetBool(key, value, settings_.ConfirmExit, "on или off");
        constexpr std::string_view Centre = "centre_line";
        // The length test rules out centre_line10, and the final digit 1 to 3 picks index 0 to 2.
        if (key.size() == Centre.size() + 1 && key.compare(0, Centre.size(), Centre) == 0 && key.back() >= '1' &&
            key.back() <= '3') {
            if (HasControl(value)) return Notice(Cat({"в значении ", key, " есть управляющий символ"}));
            settings_.CentreLines[static_cast<std::size_t>(key.back() - '1')] = value;
            return;
        }
        Notice(Cat({"неизвестная настройка ", Quoted(key),
                    "; известны bank_dir, centre_line1, centre_line2, centre_line3, zoom, review, review_size и "
                    "confirm_exit"}));
    }

    // A refused word leaves `to` as it was, so an earlier file's value stands.
    void SetBool(const std::string& key, const std::string& value, std::optional<bool>& to, std::string_view words) {
        const std::optional<bool> on = ParseBool(value);
        if (!on) return Notice(Cat({"значение ", key, " ", Quoted(value), " не понято: нужно ", words}));
        to = on;
    }

    void SetReviewSize(const std::string& value) {
        int size = 0;
        // At most three digits: "020" gives 20, "1000" is refused on length, and "0" fails the
        // range test.
        bool digits = !value.empty() && value.size() <= 3;
        for (const char c : value) {
            digits = digits && c >= '0' && c <= '9';
            if (digits) size = size * 10 + (c - '0');
        }
        if (!digits || size < 1 || size > MaxReviewSize)
            return Notice(Cat({"значение review_size ", Quoted(value), " не понято: нужно целое число от 1 до ",
                               std::to_string(MaxReviewSize)}));
        settings_.ReviewSize = size;
    }

    void SetBankDir(const std::string& value) {
        // An empty value clears a folder an earlier file set.
        if (value.empty()) {
            settings_.BankDir.reset();
            return;
        }
        std::string path = value;
        // Only "~" and a leading "~/" are expanded: with home /home/a, "~/bank" gives
        // /home/a/bank. "~user/x" is left as it is and fails the absolute-path test.
        if (path == "~" || path.rfind("~/", 0) == 0) {
            if (home_.empty()) return Notice("bank_dir начинается с «~», но домашняя папка неизвестна");
            path = home_ + path.substr(1);
        }
        if (path.front() != '/')
            return Notice(Cat({"bank_dir ", Quoted(value), " — не полный путь: он должен начинаться с «/» или «~/»"}));
        settings_.BankDir = path;
        settings_.BankDirSource = {file_, number_};
    }

    const std::string& file_;
    const std::string& home_;
    TTrainerSettings& settings_;
    std::string section_;
    int number_ = 0;
};

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Reason(int error) {
    // Both permission errors share one phrase; any other error is described by strerror.
    if (error == EACCES || error == EPERM) return "нет прав на чтение";
    return std::strerror(error);
}

void ReadFile(const std::string& file, const std::string& home, TTrainerSettings& settings) {
    if (file.empty()) return;
    const auto unread = [&](const std::string& why) {
        AddNotice(settings, {file, 0, Cat({"файл не прочитан (", why, "); настройки из него не действуют"})});
    };
    constexpr std::string_view FolderText = "это папка, а не файл";
    TFileSystem& fs = SystemFileSystem();
    // Opened without waiting: a pipe put in the file's place would
    // otherwise hold the program up until something writes to it.
    const TFileHandle opened(fs, fs.OpenToCheck(file));
    const int fd = opened.Fd();
    if (fd < 0) {
        // A missing file, or a missing folder on its path, is no error and adds no notice.
        if (errno == EISDIR) return unread(std::string(FolderText));
        if (errno != ENOENT && errno != ENOTDIR) unread(Reason(errno));
        return;
    }
    const TFileKind kind = fs.Kind(fd);
    if (kind != TFileKind::Plain) {
        return unread(kind == TFileKind::Folder ? std::string(FolderText)
                                                : std::string("это не обычный файл, а устройство или канал"));
    }
    const auto tooLarge = [&] {
        unread(Cat(
            {"он больше ", std::to_string(MaxSettingsFileBytes / 1024), " КБ, а настройки занимают несколько строк"}));
    };
    if (fs.Size(fd) > MaxSettingsFileBytes) return tooLarge();
    // The file may grow while it is read: never more than the limit and
    // one byte, which tells that it is over.
    std::string text;
    char buffer[4096];
    long got = 0;
    while ((got = fs.Read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > static_cast<std::size_t>(MaxSettingsFileBytes)) return tooLarge();
    }
    // A read error after some text has arrived discards all of it, so the file counts as unread.
    if (got < 0) return unread(Reason(errno));
    ReadSettingsText(text, file, home, settings);
}

}  // namespace

TSettingsFiles TSettingsFiles::FromProcess() {
    // With HOME=/home/a and XDG_CONFIG_HOME unset or relative, User becomes
    // /home/a/.config/gmdss-trainer/trainer.conf. Without HOME it stays empty, and ReadFile skips
    // it.
    TSettingsFiles files;
    files.System = "/etc/gmdss-trainer/trainer.conf";
    files.Home = Variable("HOME");
    std::string config = Variable("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = files.Home.empty() ? "" : Cat({files.Home, "/.config"});
    if (!config.empty()) files.User = Cat({config, "/gmdss-trainer/trainer.conf"});
    return files;
}

void ReadSettingsText(std::string_view text, const std::string& file, const std::string& home,
                      TTrainerSettings& settings) {
    // A byte-order mark from a Windows editor is no part of the first line.
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());
    TFileReader reader(file, home, settings);
    int number = 0;
    // Splits at \n and drops one trailing \r, so CR LF and LF files read alike. A last line
    // without \n is still read, and a final \n adds no empty line.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        reader.Line(line, ++number);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

TTrainerSettings ReadSettings(const TSettingsFiles& files) {
    TTrainerSettings settings;
    // The user's file is read second, over the same settings, which is what lets it win key by
    // key.
    ReadFile(files.System, files.Home, settings);
    ReadFile(files.User, files.Home, settings);
    return settings;
}

std::string NoticeLine(const TSettingsNotice& notice) {
    const std::string line = notice.Line > 0 ? Cat({", строка ", std::to_string(notice.Line)}) : std::string();
    return Cat({Quoted(notice.File), line, ": ", notice.Text, "."});
}

std::string MoreNoticesLine(long long more) {
    if (more <= 0) return {};
    // Chooses the Russian plural: 7 and 12 give замечаний, 21 gives замечание, and 23 gives
    // замечания. Testing 11 to 14 first makes 112 give замечаний.
    const long long tens = more % 100;
    const long long ones = more % 10;
    const char* noun = (tens >= 11 && tens <= 14) || ones == 0 || ones >= 5 ? "замечаний"
                       : ones == 1                                          ? "замечание"
                                                                            : "замечания";
    return Cat({"…и ещё ", std::to_string(more), " ", noun, "."});
}

namespace {

// The last of "--name" and "--no-name" in `args`.
std::optional<bool> SwitchArgument(const std::vector<std::string>& args, std::string_view on, std::string_view off) {
    std::optional<bool> value;
    // Only exact matches count, so --zoom=1 is ignored, and with neither form present the result
    // is empty.
    for (const std::string& arg : args) {
        if (arg == on) value = true;
        if (arg == off) value = false;
    }
    return value;
}

}  // namespace

std::optional<bool> ZoomArgument(const std::vector<std::string>& args) {
    return SwitchArgument(args, "--zoom", "--no-zoom");
}

std::optional<bool> ReviewArgument(const std::vector<std::string>& args) {
    return SwitchArgument(args, "--review", "--no-review");
}

std::optional<bool> ConfirmExitArgument(const std::vector<std::string>& args) {
    return SwitchArgument(args, "--confirm-exit", "--no-confirm-exit");
}

}  // namespace gmdss
