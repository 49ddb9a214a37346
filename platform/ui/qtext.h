// Text at the seam between the core (UTF-8 std::string) and Qt (QString).
// Every window converts through these, so that no file guesses an encoding
// of its own: texts by the first two, file paths by the last two.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace mavrel::ui {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8String(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A path from Qt (a file dialog, the command line) as the core opens it: the
// bytes the file system knows the file by, which need not be UTF-8.
inline std::string toFilePath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A path of the core as Qt opens or shows it.
inline QString fromFilePath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace mavrel::ui
