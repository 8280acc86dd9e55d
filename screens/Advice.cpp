/*
 * Builds the Russian messages a trainee sees when something fails: why the question bank's files
 * in the work folder could not be read, what to do after an unexpected error, and why a report was
 * not saved. The work folder is always named as an absolute path in native separators inside «»
 * quotes. BankAdvice checks the first file's conditions from the path length down to opening it
 * and stops at the first that fails. ReportAdvice turns an errno code into a sentence and adds the
 * shared instruction to print again.
 */
#include "Advice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "Cp1251.h"
#include "LineReader.h"
#include "Protocol.h"

namespace gmdss {

namespace {

QString Quoted(const QString& text) { return QString::fromUtf8("«") + text + QString::fromUtf8("»"); }

// An empty work directory means the process's current folder. Otherwise the bytes are decoded as a
// local file name and made absolute against the current folder, without resolving links.
QString WorkFolderPath(const std::string& workDir) {
    if (workDir.empty()) return QDir::currentPath();
    return QDir(QFile::decodeName(QByteArray::fromStdString(workDir))).absolutePath();
}

}  // namespace

QString WorkFolderText(const std::string& workDir) { return QDir::toNativeSeparators(WorkFolderPath(workDir)); }

// `code` is an errno value. ENAMETOOLONG is answered before the disk is asked, since such a path
// cannot be looked up. The checks then run file by file, so the message names the first problem
// found, in the order of `fileNames`.
QString BankAdvice(const std::string& workDir, const std::vector<std::string>& fileNames, int code) {
    const QString folder = Quoted(WorkFolderText(workDir));
    if (code == ENAMETOOLONG)
        return QString::fromUtf8(
                   "Путь к рабочей папке %1 слишком длинный, и файлы банка вопросов в ней не открываются: "
                   "запустите тренажер в папке с более коротким путем.")
            .arg(folder);
    const QDir dir(WorkFolderPath(workDir));
    if (!dir.exists())
        return QString::fromUtf8(
                   "Рабочая папка %1 не найдена: создайте ее с файлами банка вопросов или "
                   "запустите тренажер в другой папке.")
            .arg(folder);
    // The quoted names gather only for the closing message, which is reached just when every file
    // passed every check.
    QStringList names;
    for (const std::string& name : fileNames) {
        const QString text = QStr(name);
        names << Quoted(text);
        const QFileInfo info(dir.filePath(text));
        if (!info.exists())
            return QString::fromUtf8("Файл %1 не найден в рабочей папке %2: скопируйте его туда и начните тест снова.")
                .arg(Quoted(text), folder);
        // In the strings below, %2 comes before %1. QString::arg fills them by number, not
        // position, so the text and folder still land right.
        if (info.isDir())
            return QString::fromUtf8(
                       "В рабочей папке %2 на месте файла %1 лежит папка с тем же именем: уберите ее, "
                       "положите туда файл банка вопросов и начните тест снова.")
                .arg(Quoted(text), folder);
        // Told before anything opens it: a pipe would wait for a writer.
        if (!info.isFile())
            return QString::fromUtf8(
                       "%1 в рабочей папке %2 — не обычный файл, а устройство или канал, и тренажер его "
                       "не читает: положите на его место файл банка вопросов и начните тест снова.")
                .arg(Quoted(text), folder);
        // The limit is shown in whole megabytes by integer division: a limit of 3.5 MiB would
        // print as 3.
        if (info.size() > MaxBankFileBytes)
            return QString::fromUtf8(
                       "Файл %1 в рабочей папке %2 больше %3 МБ — таких больших файлов в банке вопросов "
                       "не бывает, и тренажер его не читает: замените его исправным и начните тест "
                       "снова.")
                .arg(Quoted(text), folder)
                .arg(MaxBankFileBytes / (1024 * 1024));
        // The open is only a probe. The QFile closes when it goes out of scope at the end of the
        // iteration.
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly)) continue;
        return QString::fromUtf8(
                   "Файл %1 в рабочей папке %2 нельзя прочитать: проверьте, что это файл и что его "
                   "чтение разрешено, и начните тест снова.")
            .arg(Quoted(text), folder);
    }
    // Each opens now: the reading itself failed.
    return QString::fromUtf8(
               "Файлы %1 в рабочей папке %2 прочитать не удалось: проверьте их и диск и начните тест "
               "снова.")
        .arg(names.join(QStringLiteral(", ")), folder);
}

// The caller decides which of the two cases applies; both tell the trainee to restart.
QString UnexpectedErrorAdvice(bool outOfMemory) {
    if (outOfMemory)
        return QString::fromUtf8(
            "Тренажеру не хватило памяти: закройте другие программы и начните тест снова; если "
            "это повторится, перезапустите тренажер.");
    return QString::fromUtf8(
        "В тренажере произошла непредвиденная ошибка: перезапустите тренажер; если она "
        "повторится, сообщите преподавателю текст этого сообщения.");
}

QString ReportAdvice(const std::string& workDir, int code) {
    const QString folder = Quoted(WorkFolderText(workDir));
    const QString reports = Quoted(QStr(ReportsFolder()));
    if (code == ENAMETOOLONG)
        return QString::fromUtf8(
                   "Отчет не сохранен: путь к папке %2 рабочей папки %1 слишком длинный. Запускайте "
                   "тренажер в папке с более коротким путем.")
            .arg(folder, reports);
    // Each sentence stops before its ending, which is appended below. ENOENT and ENOTDIR both read
    // as a missing reports folder, and EACCES, EPERM and EROFS all read as a ban on writing.
    QString sentence;
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            sentence = QString::fromUtf8("Отчет не сохранен: в рабочей папке %1 нет папки %2 — создайте ее");
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            sentence =
                QString::fromUtf8("Отчет не сохранен: запись в папку %2 рабочей папки %1 запрещена — разрешите ее");
            break;
        case ENOSPC:
            sentence = QString::fromUtf8(
                "Отчет не сохранен: для папки %2 рабочей папки %1 нет места на диске — освободите его");
            break;
        default:
            sentence = QString::fromUtf8("Отчет не сохранен в папку %2 рабочей папки %1: проверьте ее и диск");
            break;
    }
    // Printing again writes the report again; the print itself may be cancelled.
    return sentence.arg(folder, reports) +
           QString::fromUtf8(" и снова нажмите «Распечатка результата» (печать можно отменить).");
}

}  // namespace gmdss
