// Draws the program's pictures (window icon, splash, about-box OK button)
// into PNG files. Run once by hand when the artwork changes:
//   QT_QPA_PLATFORM=offscreen mavrel-drawart resources/
// With --unfilter FILE... it writes PNGs again with unfiltered rows
// (scripts/render-icons does so for the icon's sizes).
// The PNGs are committed and compiled in through resources/mavrel.qrc.
#include <zlib.h>

#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A cow's head facing the viewer, drawn in a 100 x 100 box.
void DrawCowHead(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(40, 40, 40);
    p.setPen(QPen(outline, 2.5));

    // Horns.
    p.setBrush(QColor(235, 225, 190));
    QPainterPath hornL;
    hornL.moveTo(30, 26);
    hornL.cubicTo(20, 22, 14, 14, 16, 5);
    hornL.cubicTo(22, 12, 30, 16, 38, 20);
    hornL.closeSubpath();
    p.drawPath(hornL);
    QPainterPath hornR;
    hornR.moveTo(70, 26);
    hornR.cubicTo(80, 22, 86, 14, 84, 5);
    hornR.cubicTo(78, 12, 70, 16, 62, 20);
    hornR.closeSubpath();
    p.drawPath(hornR);

    // Ears.
    p.setBrush(QColor(250, 250, 245));
    p.drawEllipse(QRectF(2, 28, 28, 14));
    p.drawEllipse(QRectF(70, 28, 28, 14));
    p.setBrush(QColor(240, 170, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(7, 31, 18, 8));
    p.drawEllipse(QRectF(75, 31, 18, 8));

    // Head.
    p.setPen(QPen(outline, 2.5));
    p.setBrush(QColor(252, 252, 248));
    QPainterPath head;
    head.moveTo(28, 22);
    head.cubicTo(40, 14, 60, 14, 72, 22);
    head.cubicTo(78, 40, 76, 62, 70, 76);
    head.lineTo(30, 76);
    head.cubicTo(24, 62, 22, 40, 28, 22);
    p.drawPath(head);

    // Black patches, clipped to the head.
    p.save();
    p.setClipPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    QPainterPath patch1;
    patch1.moveTo(24, 18);
    patch1.cubicTo(44, 16, 46, 30, 40, 38);
    patch1.cubicTo(34, 46, 26, 44, 22, 40);
    patch1.closeSubpath();
    p.drawPath(patch1);
    QPainterPath patch2;
    patch2.moveTo(78, 44);
    patch2.cubicTo(66, 42, 62, 52, 66, 60);
    patch2.cubicTo(70, 66, 78, 64, 80, 60);
    patch2.closeSubpath();
    p.drawPath(patch2);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);

    // Eyes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(36, 44), 5.5, 5.5);
    p.drawEllipse(QPointF(64, 44), 5.5, 5.5);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(QPointF(37, 45), 3.2, 3.2);
    p.drawEllipse(QPointF(63, 45), 3.2, 3.2);

    // Muzzle with nostrils.
    p.setPen(QPen(outline, 2.5));
    p.setBrush(QColor(245, 180, 180));
    p.drawRoundedRect(QRectF(24, 62, 52, 30), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 80, 80));
    p.drawEllipse(QPointF(40, 75), 4, 5);
    p.drawEllipse(QPointF(60, 75), 4, 5);
}

// A few blades of grass with a hay bale, in a 100 x 60 box.
void DrawFeed(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 20), 2));
    p.setBrush(QColor(230, 190, 80));
    p.drawRoundedRect(QRectF(10, 24, 80, 34), 6, 6);
    p.setPen(QPen(QColor(170, 130, 40), 1.5));
    for (int x = 18; x < 90; x += 8) p.drawLine(QPointF(x, 28), QPointF(x - 3, 54));
    p.setPen(QPen(QColor(110, 70, 20), 3));
    p.drawLine(QPointF(34, 24), QPointF(34, 58));
    p.drawLine(QPointF(66, 24), QPointF(66, 58));
    p.setPen(QPen(QColor(60, 150, 50), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 9; ++i) {
        const double x = 6 + i * 11;
        p.drawLine(QPointF(x, 60), QPointF(x + (i % 2 ? 4 : -4), 46 + (i % 3) * 3));
    }
}

bool Save(const QImage& img, const QString& dir, const char* name) {
    const QString path = dir + u'/' + QString::fromLatin1(name);
    if (!img.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A picture as a PNG whose rows carry no filter: RGB, or RGBA where it has an
// alpha channel. The program reads the splash at every start and the icon as
// a window is shown: unfiltered, their pixels decode in about half the time
// of the filtered rows QImage and rsvg-convert write (and the files are
// smaller).
bool SaveUnfiltered(const QImage& img, const QString& path) {
    const bool alpha = img.hasAlphaChannel();
    const QImage pixels = img.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width()) * (alpha ? 4 : 3);
    std::string rows;
    for (int y = 0; y < pixels.height(); ++y) {
        rows += '\0';
        rows.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    Put32(header, static_cast<std::uint32_t>(pixels.width()));
    Put32(header, static_cast<std::uint32_t>(pixels.height()));
    // 8 bits, RGB or RGBA, deflate, no filter set, not interlaced.
    header += std::string(alpha ? "\x08\x06\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    const bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (f && std::fclose(f) != 0) return false;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // --unfilter FILE...: each PNG written again with unfiltered rows, the
    // same pixels (scripts/render-icons, for the icon's sizes).
    if (argc > 1 && std::string(argv[1]) == "--unfilter") {
        bool ok = true;
        for (int i = 2; i < argc; ++i) {
            const QString path = QString::fromLocal8Bit(argv[i]);
            const QImage img(path);
            ok &= !img.isNull() && SaveUnfiltered(img, path);
        }
        return ok ? 0 : 1;
    }
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;

    // Window icon, 64 px.
    {
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.scale(0.64, 0.64);
        DrawCowHead(p);
        p.end();
        ok &= Save(img, dir, "cow64.png");
    }
    // Splash, drawn at twice its on-screen size (199 x 99 px at 96 DPI).
    {
        QImage img(398, 198, QImage::Format_RGB32);
        img.fill(QColor(0xFF, 0xFF, 0xC0));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.save();
        p.translate(14, 20);
        p.scale(1.6, 1.6);
        DrawCowHead(p);
        p.restore();
        p.save();
        p.translate(290, 126);
        p.scale(0.95, 0.95);
        DrawFeed(p);
        p.restore();
        QFont big(QStringLiteral("IPAPGothic"));
        big.setPixelSize(46);
        big.setBold(true);
        p.setFont(big);
        p.setPen(QColor(40, 90, 40));
        p.drawText(QRectF(180, 18, 210, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MAVREL"));
        QFont small(QStringLiteral("IPAPGothic"));
        small.setPixelSize(22);
        p.setFont(small);
        p.setPen(QColor(60, 60, 60));
        p.drawText(QRectF(182, 80, 210, 34), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("乳牛飼料計算"));
        p.setPen(QPen(QColor(120, 120, 80), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, 396, 196));
        p.end();
        ok &= SaveUnfiltered(img, dir + QStringLiteral("/splash.png"));
    }
    // OK picture of the about box, 32 px: a green round button with a tick.
    {
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 90, 30), 1.5));
        p.setBrush(QColor(110, 190, 90));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 22), QPointF(23, 10)}));
        p.end();
        ok &= Save(img, dir, "ok32.png");
    }
    return ok ? 0 : 1;
}
