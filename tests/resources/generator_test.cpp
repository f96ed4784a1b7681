// kadro-assets itself: it writes every listed file, the same bytes on every run; and the pass
// that puts the information document into a fixed order.
#include "kadro_asset_list.h"
#include "resources/assets.h"
#include "resources/generator/generator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the asset generator as a separate process and compares its files with the embedded
// resources, then calls stablePdf() directly on small PDFs made by hand. The process tests write
// into temporary directories and judge the run by its exit code: 0 for success, 1 for a failed
// run, 2 for bad arguments. The PDF tests build a document with a correct cross-reference table,
// pass it through and check numbering, table and date in the result.
int runGenerator(const QStringList& args, QString* output = nullptr) {
    QProcess p;
    // Error messages join the normal output, so the log shown on a failure holds both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KADRO_ASSETS_EXE), args);
    // False if the program did not start or is still running after two minutes. The -1 differs
    // from the exit codes the tests expect, so neither case can pass for a refusal.
    if (!p.waitForFinished(120000)) return -1;
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    // The exit code means something only after a normal end; a crash is turned into -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A file that cannot be opened looks like an empty one, so callers check for content. Resource
// paths starting with ":/" work as well.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// With the build's English catalogue, for the files in English.
const QStringList kFontArgs = {"--rounded", KADRO_ROUNDED_FONT, "--mono", KADRO_MONO_FONT, "--catalogue",
                               KADRO_CATALOGUE_EN};

} // namespace

TEST(Generator, WritesEveryListedFileAsEmbedded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two levels that do not exist yet, so the generator has to create the whole path.
    const QString out = dir.filePath("out/nested");
    QString log;
    ASSERT_EQ(runGenerator(QStringList{out} + kFontArgs, &log), 0) << log.toStdString();
    QStringList written = QDir(out).entryList(QDir::Files);
    written.sort();
    QStringList listed;
    for (std::string_view f : kadro::assets::kAssetFiles)
        listed << QString::fromLatin1(f.data(), qsizetype(f.size()));
    listed.sort();
    // Comparing the complete lists catches an unlisted extra file as well as a missing one.
    EXPECT_EQ(written, listed);
    // Same program, same fonts, same bytes (the document carries its creation time, so it is
    // only checked to be there).
    for (const QString& name : listed) {
        const QByteArray bytes = readFile(QDir(out).filePath(name));
        EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
        const QString base = name.section('.', 0, 0);
        if (name.endsWith(".wav")) {
            EXPECT_EQ(bytes, kadro::assets::sound(base)) << name.toStdString();
        }
        const bool twin = base.endsWith("@2x");
        if (name.endsWith(".cur")) {
            EXPECT_EQ(bytes, kadro::assets::cursorData(twin ? base.chopped(3) : base, twin)) << name.toStdString();
        }
        if (name.endsWith(".ani")) {
            EXPECT_EQ(bytes, kadro::assets::animatedCursorData(twin)) << name.toStdString();
        }
        // The order of these branches matters: icons and twins end in ".png" too, and the last
        // branch would look them up as plain pictures.
        if (name.startsWith("ICON")) {
            EXPECT_EQ(bytes, readFile(":/icons/" + name)) << name.toStdString();
        } else if (name.endsWith("@2x.png")) {
            const QImage img(QDir(out).filePath(name));
            // Pictures are compared as decoded pixels, in the format the asset functions return,
            // because images in different formats would not count as equal.
            EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), kadro::assets::bitmapTwin(base.chopped(3)))
                << name.toStdString();
        } else if (name.endsWith(".png")) {
            const QImage img(QDir(out).filePath(name));
            EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), kadro::assets::bitmap(base))
                << name.toStdString();
        }
    }
}

TEST(Generator, RefusesBadArguments) {
    // Exit code 2 for each kind of misuse: no output directory, an unknown option, two
    // directories, and an option without its value.
    EXPECT_EQ(runGenerator({}), 2);
    EXPECT_EQ(runGenerator({"--bogus"}), 2);
    EXPECT_EQ(runGenerator({"a", "b"}), 2);
    EXPECT_EQ(runGenerator({"a", "--rounded"}), 2);
}

TEST(Generator, FailsWhenItCannotWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the output directory should be.
    const QString blocker = dir.filePath("file");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The arguments are valid this time, so the failure comes from the work itself and gives 1,
    // not 2.
    EXPECT_EQ(runGenerator(QStringList{blocker} + kFontArgs), 1);
}

namespace {

// A null string removes the variable, while an empty one sets it to nothing; the test needs both.
// Removing it also keeps a value set on the build machine from reaching the generator.
QProcessEnvironment withSourceDate(const QString& value) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (value.isNull())
        env.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    else
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), value);
    return env;
}

// As runGenerator(), but with a chosen environment and without returning the output.
int runGeneratorIn(const QProcessEnvironment& env, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KADRO_ASSETS_EXE), args);
    if (!p.waitForFinished(120000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// The information document's creation date: SOURCE_DATE_EPOCH first, then --source-date.
TEST(Generator, TheDocumentCarriesTheSourceDate) {
    // In the second case the variable wins over the option: 86399 is the last second of 1 January
    // 1970. An empty variable counts as not set, so the option's 0 applies. An unreadable variable
    // fails the run with 1, whereas a signed number in the option is a bad argument and gives 2.
    const struct {
        const char* env; // nullptr: not set
        const char* option;
        int exitCode;
        const char* date;
    } cases[] = {
        {nullptr, "1797897600", 0, "D:20261222000000Z"},
        {"86399", "1797897600", 0, "D:19700101235959Z"},
        {"", "0", 0, "D:19700101000000Z"},
        {"yesterday", "0", 1, nullptr},
        {nullptr, "-5", 2, nullptr},
        {nullptr, "+5", 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + " / " + c.option);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // fromLatin1("") is empty but not null, which keeps "set to nothing" apart from "not set".
        const QString env = c.env ? QString::fromLatin1(c.env) : QString();
        ASSERT_EQ(runGeneratorIn(withSourceDate(env), QStringList{dir.path()} + kFontArgs +
                                                          QStringList{"--source-date", c.option}),
                  c.exitCode);
        // Runs that are meant to fail have no date to look for.
        if (!c.date) continue;
        const QByteArray pdf = readFile(dir.filePath("KD_INFO.pdf"));
        EXPECT_TRUE(pdf.contains("/CreationDate (" + QByteArray(c.date) + ")")) << pdf.left(400).toStdString();
    }
}

namespace {

// A PDF laid out as Qt writes it, its objects in the given order, with a correct table.
QByteArray pdfOf(const QList<QPair<int, QByteArray>>& objects, int root, int info) {
    QByteArray pdf = "%PDF-1.4\n";
    // Sorted by object number, so the table comes out in number order even when the objects are
    // written in another. The numbers must run from 1 without gaps, because an entry's place in
    // the table is its number.
    QMap<int, qsizetype> at;
    for (const auto& [n, body] : objects) {
        // The offset is taken before the object is added. The header line has 9 bytes, so the
        // first object's entry reads 0000000009.
        at.insert(n, pdf.size());
        pdf += QByteArray::number(n) + " 0 obj\n" + body + "endobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the number of objects, since entry 0 heads the list of free ones.
    pdf += "xref\n0 " + QByteArray::number(at.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : at) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(at.size() + 1) + " \n/Info " + QByteArray::number(info) +
           " 0 R\n/Root " + QByteArray::number(root) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) +
           " \n%%EOF\n";
    return pdf;
}

// Every entry of the table points at its object.
void expectTableTrue(const QByteArray& pdf) {
    // Skips the 9 letters of "startxref" and the line break to reach the table's offset.
    const qsizetype xref = pdf.mid(pdf.lastIndexOf("startxref") + 10).trimmed().split('\n').first().toLongLong();
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines[1].split(' ')[1].toInt();
    for (int n = 1; n < count; ++n) {
        const qsizetype offset = lines[2 + n].left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(n) + " 0 obj\n")) << n;
    }
}

} // namespace

// The fonts' objects come in hash order: two such files differ only in that order and in the
// subset tags dealt by it, and come out the same.
TEST(StablePdf, NumbersObjectsInTheOrderTheyAreReached) {
    // The stream holds text that looks like a reference to an object 9, which does not exist. A
    // pass that looked for references inside streams would change it or refuse the file.
    const QByteArray stream = "stream\n9 0 R binary\nendstream\n";
    const auto file = [&](bool swapped) {
        // The tags go by object number: the lower number has AAAAAA.
        const QByteArray a = "<< /FontName /" + QByteArray(swapped ? "AAAAAA" : "BBBBBB") + "+Sans /Length 6 0 R >>\n";
        const QByteArray b = "<< /FontName /" + QByteArray(swapped ? "BBBBBB" : "AAAAAA") + "+Bold >>\n";
        // In both variants the page list names the Sans font first, so the order in which objects
        // are reached is the same although their numbers differ.
        QList<QPair<int, QByteArray>> objects = {
            {1, "<<\n/Title (x)\n/CreationDate (D:20261225070842Z)\n>>\n"},
            {2, "<< /Type /Catalog /Pages 3 0 R >>\n"},
            {3, swapped ? "<< /Kids [4 0 R 5 0 R] /Count 2 >>\n" : "<< /Kids [5 0 R 4 0 R] /Count 2 >>\n"},
            {4, swapped ? a + stream : b},
            {5, swapped ? b : a + stream},
            {6, "12\n"},
        };
        // Objects 4 and 5 also change places in the file, so the result must not depend on
        // position either.
        if (swapped) std::swap(objects[3], objects[4]);
        return pdfOf(objects, 2, 1);
    };
    QString error;
    // The unswapped file is renumbered by reach: Sans goes from 5 to 4, its length from 6 to 5 and
    // Bold from 4 to 6. The tags are dealt again in that order, so Sans changes from BBBBBB to
    // AAAAAA. The date becomes 86400 seconds after the start of 1970.
    const QByteArray one = kadro::gen::stablePdf(file(false), 86400, &error);
    ASSERT_FALSE(one.isEmpty()) << error.toStdString();
    EXPECT_EQ(kadro::gen::stablePdf(file(true), 86400), one);
    expectTableTrue(one);
    EXPECT_TRUE(one.contains("/CreationDate (D:19700102000000Z)"));
    // Reached in order: the catalogue's pages, the first kid (with its length) before the second;
    // the stream's bytes are left alone.
    EXPECT_TRUE(one.contains("3 0 obj\n<< /Kids [4 0 R 6 0 R] /Count 2 >>\n")) << one.toStdString();
    EXPECT_TRUE(one.contains("4 0 obj\n<< /FontName /AAAAAA+Sans /Length 5 0 R >>\nstream\n9 0 R binary\n"));
    EXPECT_TRUE(one.contains("5 0 obj\n12\nendobj"));
    EXPECT_TRUE(one.contains("6 0 obj\n<< /FontName /BBBBBB+Bold >>"));
    // Six objects and entry 0 make a size of 7; the information object and the catalogue keep
    // numbers 1 and 2.
    EXPECT_TRUE(one.contains("/Size 7\n/Info 1 0 R\n/Root 2 0 R\n"));
}

TEST(StablePdf, RefusesWhatItCannotRead) {
    const QByteArray good = pdfOf({{1, "<< >>\n"}, {2, "<< /Pages 1 0 R >>\n"}}, 2, 1);
    QByteArray shifted = good;
    // Goes in right after the 9-byte header, so the table's offsets and the one after startxref
    // all point too early.
    shifted.insert(9, "% a comment that moves every object\n");
    // Each case breaks one thing: the last, for example, names object 2 as its root but holds only
    // object 1.
    const struct {
        const char* what;
        QByteArray pdf;
    } cases[] = {
        {"empty", QByteArray()},
        {"no table", "%PDF-1.4\n1 0 obj\n<< >>\nendobj\n%%EOF\n"},
        {"offsets off", shifted},
        {"a missing object named", pdfOf({{1, "<< >>\n"}, {2, "<< /Pages 8 0 R >>\n"}}, 2, 1)},
        {"no catalogue", pdfOf({{1, "<< >>\n"}}, 2, 1)},
    };
    for (const auto& c : cases) {
        QString error;
        // A refusal is an empty result together with a message; callers can test for either.
        EXPECT_TRUE(kadro::gen::stablePdf(c.pdf, 0, &error).isEmpty()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // The undamaged file passes, which shows that the refusals above come from the damage and not
    // from the tiny layout.
    EXPECT_FALSE(kadro::gen::stablePdf(good, 0).isEmpty());
}
