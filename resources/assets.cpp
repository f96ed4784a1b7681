/*
 * Loads the program's embedded resources and hands them out as Qt images, cursors, fonts, icons or
 * raw bytes. Names of bitmaps, sounds and cursors are upper-cased and put into a resource path; a
 * missing one comes back empty, or as the arrow where a cursor is wanted. Static cursors are
 * decoded by readCursorFile, while frameCursor takes an animation that has already been read. The
 * font functions share family names fixed at first use, so registerFonts must wait until the
 * QGuiApplication exists.
 */
#include "resources/assets.h"

#include "kadro_asset_list.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPixmap>

namespace kadro::assets {

namespace {

// A missing resource and an empty one look the same to the caller.
QByteArray readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

struct Families {
    QString rounded, mono;
};

QString registerOne(const QString& path, const QString& fallback) {
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    // Without the embedded face the system's copy of the same family (if any) is used.
    return names.isEmpty() ? fallback : names.first();
}

const Families& families() {
    // Registered once per process; QFontDatabase keeps the faces for the application's lifetime.
    static const Families f = [] {
        // A call that comes too early is final: the static keeps these fallback names, and later
        // calls do not try the embedded faces again.
        if (!QGuiApplication::instance()) {
            qWarning("kadro::assets::registerFonts called before the QGuiApplication exists");
            return Families{QStringLiteral("Comfortaa"), QStringLiteral("Liberation Mono")};
        }
        return Families{registerOne(QStringLiteral(":/fonts/rounded.ttf"), QStringLiteral("Comfortaa")),
                        registerOne(QStringLiteral(":/fonts/mono.ttf"), QStringLiteral("Liberation Mono"))};
    }();
    return f;
}

QFont boldFont(const QString& family, int pixelSize) {
    QFont font(family);
    // QFont needs a pixel size above 0, so anything lower becomes 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(true);
    return font;
}

} // namespace

QImage bitmap(const QString& name) {
    if (name.isEmpty()) return {};
    const QImage img(QStringLiteral(":/bitmaps/%1.png").arg(name.toUpper()));
    if (img.isNull()) return {};
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage bitmapTwin(const QString& name) {
    if (name.isEmpty()) return {};
    QImage img(QStringLiteral(":/bitmaps/%1@2x.png").arg(name.toUpper()));
    if (img.isNull()) return {};
    img = img.convertToFormat(QImage::Format_RGB32);
    // With this ratio a twin 200 pixels wide is drawn 100 units wide, at double detail.
    img.setDevicePixelRatio(2.0);
    return img;
}

QList<QImage> logoFrames() {
    QList<QImage> frames;
    // The first missing number ends the list, so the frames must be numbered from 0 without a gap:
    // without LOGO3, LOGO4 is not found.
    for (int i = 0;; ++i) {
        QImage f = bitmap(QStringLiteral("LOGO%1").arg(i));
        if (f.isNull()) break;
        frames.append(f);
    }
    return frames;
}

QByteArray sound(const QString& name) {
    if (name.isEmpty()) return {};
    return readResource(QStringLiteral(":/sounds/%1.wav").arg(name.toUpper()));
}

QStringList soundNames() {
    QStringList names;
    for (std::string_view f : kAssetFiles)
        if (f.ends_with(".wav")) names.append(QString::fromLatin1(f.data(), qsizetype(f.size() - 4)));
    return names;
}

QByteArray cursorData(const QString& name, bool twice) {
    if (name.isEmpty()) return {};
    return readResource(QStringLiteral(":/cursors/%1%2.cur").arg(name.toUpper(), twice ? "@2x" : ""));
}

QCursor cursor(const QString& name, bool twice) {
    const auto c = readCursorFile(cursorData(name, twice));
    // A missing cursor ends here too, because readCursorFile refuses empty data.
    if (!c) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(c->image), c->hotSpot.x(), c->hotSpot.y());
}

QByteArray animatedCursorData(bool twice) {
    return readResource(twice ? QStringLiteral(":/cursors/EI@2x.ani") : QStringLiteral(":/cursors/EI.ani"));
}

QCursor frameCursor(const AnimatedCursor& ani, int step) {
    // The step is not wrapped, so a caller that loops must return to 0 after steps() - 1.
    if (step < 0 || step >= ani.steps()) return QCursor(Qt::WaitCursor);
    const int frame = ani.sequence[step];
    // Hot spots belong to frames, not steps, so the lookup uses the frame number.
    const QPoint hot = ani.hotSpots.value(frame);
    return QCursor(QPixmap::fromImage(ani.frames.value(frame)), hot.x(), hot.y());
}

void registerFonts() {
    families();
}
QString roundedFamily() {
    return families().rounded;
}
QString monoFamily() {
    return families().mono;
}
QFont roundedFont(int pixelSize) {
    return boldFont(roundedFamily(), pixelSize);
}
QFont monoFont(int pixelSize) {
    return boldFont(monoFamily(), pixelSize);
}

QList<int> iconSizes() {
    QList<int> sizes;
    // "ICON32.png" has 10 characters; taking off 4 in front and 4 behind leaves the 2 of "32". The
    // length is passed along because a string_view need not end in a NUL.
    for (std::string_view f : kAssetFiles)
        if (f.starts_with("ICON") && f.ends_with(".png"))
            sizes.append(QString::fromLatin1(f.substr(4, f.size() - 8).data(), qsizetype(f.size() - 8)).toInt());
    return sizes;
}

QIcon windowIcon() {
    QIcon icon;
    // Sizes above 64 are left out here, though iconSizes lists them.
    for (int size : iconSizes())
        if (size <= 64) icon.addFile(QStringLiteral(":/icons/ICON%1.png").arg(size), QSize(size, size));
    return icon;
}

QString infoDocumentName() {
    return QStringLiteral("KD_INFO.pdf");
}
QByteArray infoDocumentData() {
    return readResource(QStringLiteral(":/docs/KD_INFO.pdf"));
}

} // namespace kadro::assets
