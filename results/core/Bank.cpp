#include "Bank.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "BankLine.h"
#include "Domain.h"
#include "Errors.h"
#include "LineReader.h"
#include "TestState.h"
#include "Text.h"

namespace gmdss::results {

namespace {

std::vector<std::string> FileLines(const std::string& path) {
    TLineReader reader;
    reader.Open(path);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    return lines;
}

using TAnswerEntries = std::map<std::pair<int, int>, TAnswerEntry>;

// The complete entries of one level's answer file, in UTF-8; an entry cut
// off by the end of the file is left out, and so are the lines after it;
// of two entries with one number the first counts. Throws EInOutError when
// the file cannot be read.
void ReadAnswerFile(const std::string& path, int level, TAnswerEntries& answers) {
    TLineReader reader;
    reader.Open(path);
    TAnswerEntries read;
    std::string line;
    TAnswerEntry entry;
    while (!reader.AtEnd()) {
        reader.ReadLine(line);
        if (!IsQuestionNumber(line)) continue;
        if (ReadAnswerEntry(reader, entry) < TAnswerEntry::LineCount) break;
        const auto [at, added] = read.try_emplace({level, std::stoi(line)});
        if (!added) continue;
        for (int i = 0; i < TAnswerEntry::LineCount; ++i) at->second.Line(i) = Utf8FromCp1251(entry.Line(i));
    }
    // Only a file read to its end gives its level answers.
    answers.merge(read);
}

}  // namespace

void TBank::Load(const std::string& folder) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<TBankQuestion> questions;
    for (const std::string& line : FileLines(prefix + QuestionFileName())) {
        const std::optional<TBankLine> decoded = DecodeBankLine(line);
        if (!decoded) continue;
        TBankQuestion q;
        q.Code = TQuestionCode::FromBankLine(line).Utf8();
        q.Level = decoded->Level;
        q.Topic = decoded->Topic;
        q.Number = decoded->Number;
        q.Text = Utf8FromCp1251(decoded->Text);
        questions.push_back(std::move(q));
    }
    // The answer entries of each level by number.
    TAnswerEntries answers;
    for (int level = 1; level <= 3; ++level) {
        try {
            ReadAnswerFile(prefix + BankFiles()[static_cast<std::size_t>(level)], level, answers);
        } catch (const EInOutError&) {
        }
    }
    for (TBankQuestion& q : questions) {
        const auto it = answers.find({q.Level, q.Number});
        if (it == answers.end()) continue;
        static_cast<TAnswerEntry&>(q) = it->second;
        q.HasEntry = true;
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
    const std::optional<TTestLabel> label = TTestLabel::Parse(level, test);
    if (!label) return {};
    std::string topics;  // CP1251 bytes of position 3
    for (const TTopic& topic : label->Topics()) topics += topic.Code();
    std::vector<std::string> codes;
    for (const TBankQuestion& q : questions_)
        if (q.Level == level && topics.find(q.Topic) != std::string::npos) codes.push_back(q.Code);
    return codes;
}

}  // namespace gmdss::results
