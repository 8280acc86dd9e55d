#include "Advice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "Cp1251.h"
#include "Protocol.h"

namespace gmdss {

namespace {

QString Quoted(const QString& text) { return QString::fromUtf8("«") + text + QString::fromUtf8("»"); }

QString WorkFolderPath(const std::string& workDir) {
    if (workDir.empty()) return QDir::currentPath();
    return QDir(QFile::decodeName(QByteArray::fromStdString(workDir))).absolutePath();
}

}  // namespace

QString WorkFolderText(const std::string& workDir) { return QDir::toNativeSeparators(WorkFolderPath(workDir)); }

QString BankAdvice(const std::string& workDir, const std::vector<std::string>& fileNames) {
    const QString folder = Quoted(WorkFolderText(workDir));
    const QDir dir(WorkFolderPath(workDir));
    if (!dir.exists())
        return QString::fromUtf8("Рабочая папка %1 не найдена: создайте ее с файлами банка вопросов или "
                                 "запустите тренажер в другой папке.")
            .arg(folder);
    QStringList names;
    for (const std::string& name : fileNames) {
        const QString text = QStr(name);
        names << Quoted(text);
        QFile file(dir.filePath(text));
        if (file.open(QIODevice::ReadOnly)) continue;
        if (!QFileInfo::exists(file.fileName()))
            return QString::fromUtf8("Файл %1 не найден в рабочей папке %2: скопируйте его туда и начните тест снова.")
                .arg(Quoted(text), folder);
        return QString::fromUtf8("Файл %1 в рабочей папке %2 нельзя прочитать: проверьте, что это файл и что его "
                                 "чтение разрешено, и начните тест снова.")
            .arg(Quoted(text), folder);
    }
    // Each opens now: the reading itself failed.
    return QString::fromUtf8("Файлы %1 в рабочей папке %2 прочитать не удалось: проверьте их и диск и начните тест "
                             "снова.")
        .arg(names.join(QStringLiteral(", ")), folder);
}

QString ReportAdvice(const std::string& workDir, int code) {
    const QString folder = Quoted(WorkFolderText(workDir));
    const QString reports = Quoted(QStr(ReportsFolder()));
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
