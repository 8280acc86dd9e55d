#pragma once
// Who is testing now: the stations' status files (journal/Status.h) in the
// folders «Сейчас» beside the folders and journals read, for the tab
// «Сейчас» and `gmdss-results --now`. Anyone may put files there, so they
// are read as every planted file is: plain files only, never through a
// link, StatusSizeLimit bytes each, NowListLimit files a folder; what is
// passed over is named, never waited for.
#include <string>
#include <vector>

#include "FileIo.h"
#include "Records.h"
#include "Status.h"

namespace gmdss::results {

// Files read in one folder; the rest are counted and named in one line.
constexpr std::size_t NowListLimit = 1000;
// Entries of a folder looked at; a folder holding more is not listed on.
constexpr std::size_t NowScanLimit = 100000;
// Beyond the longest test: a status file not written for its questions'
// time (AnswerSeconds each) and this margin belongs to a station that
// crashed or was switched off.
constexpr long long StaleMarginSeconds = 300;

struct TNowEntry {
    std::string File;  // the status file (a file-system path)
    TStationStatus Status;
    bool Stale = false;  // «не завершен»
};

struct TNowList {
    std::vector<TNowEntry> Entries;  // by station, then by file
    // The files and folders passed over, each "«path»: reason".
    std::vector<std::string> Skipped;
};

// The «Сейчас» folders to look in: beside each folder or file given and
// beside each journal the tests were read from, each once.
std::vector<std::string> NowFolders(const std::vector<std::string>& given, const std::vector<TTestRecord>& tests,
                                    TFileSystem& fs = SystemFileSystem());

// Whether the status was last written longer ago than its test can last
// (IsStale's rule is the last write's age, not the start's: a test may sit
// between questions).
bool IsStale(const TStationStatus& status, const TStatusTime& now);

// The status files of the folders; a folder that is missing is no
// station's yet and is passed over silently.
TNowList ReadNow(const std::vector<std::string>& folders, const TStatusTime& now, TFileSystem& fs = SystemFileSystem());

// One line for under the table: how many files were passed over, and the
// first of them; empty when none.
std::string NowNotice(const TNowList& list);

// "Рабочее место;ФИО;Группа;Уровень;Тест;Начало;Вопрос;Записано;Состояние".
const std::vector<std::string>& NowColumns();
// The texts of one station under NowColumns: «вопрос k из n», «идет» or
// «не завершен».
std::vector<std::string> NowFields(const TNowEntry& entry);
// The list as CSV in the journal's conventions.
std::string NowCsv(const TNowList& list);

// The instructor's «Убрать»: removes the status file `file` when it is a
// plain file (never a link) and still stale at `now`. 0, or the errno
// value or StatusLinkError, StatusNotPlainError, StatusNotStaleError.
constexpr int StatusNotStaleError = -20;  // written again since: the test goes on
int ClearStale(const std::string& file, const TStatusTime& now, TFileSystem& fs = SystemFileSystem());
// Why ClearStale or a read failed, in Russian.
std::string StatusFailure(int err);

}  // namespace gmdss::results
