#include "Bank.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "Errors.h"
#include "FileIo.h"
#include "Journal.h"
#include "LineReader.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::results {

namespace {

// A bank found among the results may be anything anyone put there: only a
// plain file of a bank's size is read (the sample's largest is 37 KB).
constexpr long long BankFileLimit = 64LL << 20;

std::vector<std::string> FileLines(const std::string& path) {
    TFileSystem& fs = SystemFileSystem();
    const int fd = fs.OpenToCheck(path);
    if (fd < 0) throw InOutErrorFromErrno(errno, path);
    const bool plain = fs.Kind(fd) == TFileKind::Plain;
    const long long size = fs.Size(fd);
    fs.Close(fd);
    if (!plain || size > BankFileLimit) throw InOutErrorFromErrno(plain ? EFBIG : EINVAL, path);
    TLineReader reader;
    reader.Open(path);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    return lines;
}

bool IsNumber(const std::string& line) {
    return line.size() == 3 && std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void TBank::Load(const std::string& folder) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<TBankQuestion> questions;
    for (const std::string& line : FileLines(prefix + QuestionFileName())) {
        if (line.size() < 8 || line[0] < '1' || line[0] > '3' || !IsNumber(line.substr(4, 3))) continue;
        TBankQuestion q;
        q.Code = Utf8FromCp1251(QuestionCode(line));
        q.Level = line[0] - '0';
        q.Topic = line[2];
        q.Number = std::stoi(line.substr(4, 3));
        q.Text = Utf8FromCp1251(line.substr(8));
        questions.push_back(std::move(q));
    }
    // The answer entries of each level by number: the number alone on a
    // line, the four options and the correct answer.
    std::map<std::pair<int, int>, std::vector<std::string>> answers;
    for (int level = 1; level <= 3; ++level) {
        std::vector<std::string> lines;
        try {
            lines = FileLines(prefix + BankFiles()[static_cast<std::size_t>(level)]);
        } catch (const EInOutError&) {
            continue;
        }
        for (std::size_t i = 0; i + 5 < lines.size();) {
            if (!IsNumber(lines[i])) {
                ++i;
                continue;
            }
            std::vector<std::string>& entry = answers[{level, std::stoi(lines[i])}];
            for (std::size_t k = 1; k <= 5; ++k) entry.push_back(Utf8FromCp1251(lines[i + k]));
            i += 6;
        }
    }
    for (TBankQuestion& q : questions) {
        const auto it = answers.find({q.Level, q.Number});
        if (it == answers.end()) continue;
        q.Options.assign(it->second.begin(), it->second.begin() + 4);
        q.Correct = it->second[4];
    }
    folder_ = folder;
    questions_ = std::move(questions);
    byCode_.clear();
    for (std::size_t i = 0; i < questions_.size(); ++i) byCode_.try_emplace(questions_[i].Code, i);
}

const TBankQuestion* TBank::Find(const std::string& code) const {
    const auto it = byCode_.find(code);
    return it == byCode_.end() ? nullptr : &questions_[it->second];
}

std::vector<std::string> TBank::TopicCodes(int level, const std::string& test) const {
    std::string topics;  // CP1251 bytes of position 3
    if (level == 1 || level == 2) {
        topics = test == std::to_string(TenthTopicEntry) ? std::to_string(TenthTopicCode) : test;
        if (topics.size() != 1) return {};
    } else {
        topics = Cp1251FromUtf8(test);
    }
    std::vector<std::string> codes;
    for (const TBankQuestion& q : questions_)
        if (q.Level == level && topics.find(q.Topic) != std::string::npos) codes.push_back(q.Code);
    return codes;
}

}  // namespace gmdss::results
