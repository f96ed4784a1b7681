// kadro-assets OUTDIR [--rounded FONT] [--mono FONT] [--doc FONT] [--doc-bold FONT] [--source-date SECONDS]
//
// Writes every picture (PNG, and NAME@2x.png drawn at twice the size), sound cue (WAV), cursor
// (CUR, ANI), the information document (PDF) and the program's icon (ICONn.png, ICON.svg)
// into OUTDIR, one file per resource, named after it. The output depends only
// on this program, the fonts and the source date (the PDF's creation date: SOURCE_DATE_EPOCH
// when set, else --source-date, else 0), so every build of the same sources writes the same bytes.
#include "generator.h"
#include "kadro_asset_list.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSet>
#include <QTranslator>
#include <cstdio>

using namespace kadro::gen;

namespace {

int usage() {
    std::fprintf(
        stderr, "usage: kadro-assets OUTDIR [--rounded FONT] [--mono FONT] [--doc FONT] [--doc-bold FONT]\n"
        "       [--source-date SECONDS] [--catalogue kadro_LANG.qm]...\n");
    return 2;
}

// Loads a font file; without it the named fallback family is used (and said so).
QString loadFont(const QString& path, const QString& fallback) {
    if (!path.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            return QFontDatabase::applicationFontFamilies(id).first();
        std::fprintf(stderr, "kadro-assets: cannot load font %s, using %s\n", qPrintable(path),
                     qPrintable(fallback));
    }
    return fallback;
}

// Every run rewrites every file (the build reruns the generator only when it changed), replacing
// each one whole so a failed run never leaves a half-written picture behind.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        std::fprintf(stderr, "kadro-assets: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(f.errorString()));
        return false;
    }
    return true;
}

QByteArray png(const QImage& img, bool alpha = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // 24 bits per pixel, no alpha: transparency in the game is a key colour. Only the icons,
    // which the desktop shows, have alpha.
    img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888).save(&buffer, "PNG");
    return bytes;
}

// Every picture of the game: the stones and backdrops, the design pictures, the button faces.
Pictures gamePictures(const Fonts& fonts) {
    Pictures pictures = makeStones();
    for (const auto& [name, img] : makePictures(fonts).asKeyValueRange())
        pictures.insert(name, img);
    for (const auto& [name, img] : makeButtons(fonts).asKeyValueRange())
        pictures.insert(name, img);
    return pictures;
}

// Seconds since 1970 as the reproducible-builds convention writes them; -1 for anything else.
qint64 epochSeconds(const QString& text) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v >= 0 && !text.startsWith(u'+') ? v : -1;
}

} // namespace

int main(int argc, char** argv) {
    // Runs at build time on machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    QString outDir;
    QString roundedPath, monoPath, docPath, docBoldPath, sourceDate = QStringLiteral("0");
    QStringList catalogues; // --catalogue kadro_LANG.qm: the document in that language too
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) return false;
            target = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--rounded")
            ok = value(roundedPath);
        else if (a == "--mono")
            ok = value(monoPath);
        else if (a == "--doc")
            ok = value(docPath);
        else if (a == "--doc-bold")
            ok = value(docBoldPath);
        else if (a == "--catalogue") {
            QString path;
            ok = value(path);
            catalogues << path;
        }
        else if (a == "--source-date")
            ok = value(sourceDate) && epochSeconds(sourceDate) >= 0;
        else if (a.startsWith("--") || !outDir.isEmpty())
            ok = false;
        else
            outDir = a;
        if (!ok) return usage();
    }
    if (outDir.isEmpty()) return usage();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "kadro-assets: cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    Fonts fonts;
    fonts.rounded = loadFont(roundedPath, "Comfortaa");
    fonts.mono = loadFont(monoPath, "Liberation Mono");
    fonts.doc = loadFont(docPath, fonts.rounded);
    fonts.docBold = loadFont(docBoldPath, fonts.doc);

    QMap<QString, QByteArray> files;
    const Pictures pictures = gamePictures(fonts);
    for (const auto& [name, img] : pictures.asKeyValueRange())
        files.insert(name + ".png", png(img));
    // The same art drawn at twice the size, for screens with two device pixels to a pixel.
    setRenderScale(2.0);
    for (const auto& [name, img] : gamePictures(fonts).asKeyValueRange()) {
        if (img.size() != pictures.value(name).size() * 2) {
            std::fprintf(stderr, "kadro-assets: %s@2x is not twice the size of %s\n", qPrintable(name),
                         qPrintable(name));
            return 1;
        }
        files.insert(name + "@2x.png", png(img));
    }
    setRenderScale(1.0);
    for (const auto& [name, img] : makeIcons().asKeyValueRange())
        files.insert(name + ".png", png(img, true));
    files.insert("ICON.svg", makeIconSvg());
    for (const auto& [name, wav] : makeSounds().asKeyValueRange())
        files.insert(name + ".wav", wav);
    for (const auto& [name, data] : makeCursors().asKeyValueRange())
        files.insert(name, data);
    // The build's environment names the date a reproducible build is to carry.
    const QString envDate = qEnvironmentVariable("SOURCE_DATE_EPOCH");
    if (!envDate.isEmpty() && epochSeconds(envDate) < 0) {
        std::fprintf(stderr, "kadro-assets: SOURCE_DATE_EPOCH is not a number of seconds: %s\n", qPrintable(envDate));
        return 1;
    }
    const qint64 documentDate = epochSeconds(envDate.isEmpty() ? sourceDate : envDate);
    auto insertDocument = [&](const QString& name) {
        QString pdfError;
        const QByteArray pdf = stablePdf(makeInfoDocument(fonts, pictures), documentDate, &pdfError);
        if (pdf.isEmpty()) {
            std::fprintf(stderr, "kadro-assets: cannot put %s into a fixed order: %s\n", qPrintable(name),
                         qPrintable(pdfError));
            return false;
        }
        files.insert(name, pdf);
        return true;
    };
    // The sources' language (German) has a catalogue of its own only for the plural forms: the
    // German document is made with it, and no other document of its own.
    const auto sourceCatalogue = [](const QString& path) {
        return QFileInfo(path).completeBaseName().section('_', 1) == QLatin1String("de");
    };
    {
        QTranslator german;
        for (const QString& path : catalogues)
            if (sourceCatalogue(path) && german.load(path)) QCoreApplication::installTranslator(&german);
        if (!insertDocument("KD_INFO.pdf")) return 1;
        QCoreApplication::removeTranslator(&german);
    }
    for (const QString& path : catalogues) {
        if (sourceCatalogue(path)) continue;
        QTranslator language;
        if (!language.load(path)) {
            std::fprintf(stderr, "kadro-assets: cannot read the catalogue %s\n", qPrintable(path));
            return 1;
        }
        QCoreApplication::installTranslator(&language);
        const QString lang = QFileInfo(path).completeBaseName().section('_', 1);
        if (!insertDocument("KD_INFO_" + lang + ".pdf")) return 1;
        // The pictures with words, as NAME_LANG (and its twin).
        for (const auto& [name, img] : makeWordPictures(fonts).asKeyValueRange())
            files.insert(name + "_" + lang.toUpper() + ".png", png(img));
        setRenderScale(2.0);
        for (const auto& [name, img] : makeWordPictures(fonts).asKeyValueRange())
            files.insert(name + "_" + lang.toUpper() + "@2x.png", png(img));
        setRenderScale(1.0);
        QCoreApplication::removeTranslator(&language);
    }

    // The build embeds exactly the files of the shared list: make and list must agree.
    QSet<QString> expected;
    for (std::string_view f : kadro::assets::kAssetFiles)
        expected.insert(QString::fromLatin1(f.data(), qsizetype(f.size())));
    bool ok = true;
    for (const QString& name : files.keys())
        if (!expected.contains(name)) {
            std::fprintf(stderr, "kadro-assets: %s is made but not listed in assets.txt\n", qPrintable(name));
            ok = false;
        }
    for (const QString& name : expected)
        if (!files.contains(name)) {
            std::fprintf(stderr, "kadro-assets: %s is listed in assets.txt but not made\n", qPrintable(name));
            ok = false;
        }
    for (const auto& [name, bytes] : files.asKeyValueRange()) {
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "kadro-assets: %s came out empty\n", qPrintable(name));
            ok = false;
            continue;
        }
        ok = writeFile(QDir(outDir).filePath(name), bytes) && ok;
    }
    return ok ? 0 : 1;
}
