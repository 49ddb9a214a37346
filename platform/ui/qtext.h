// Text at the seam between the core (UTF-8 std::string) and Qt (QString).
// Every window converts through these two, so that no file guesses an
// encoding of its own.
#pragma once

#include <QByteArray>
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

}  // namespace mavrel::ui
