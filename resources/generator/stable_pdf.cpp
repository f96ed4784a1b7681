// Makes the PDF that Qt's writer produced the same bytes on every run. Qt 6.4 stamps the time of
// writing as the creation date and writes the embedded fonts' objects in the order of a hash
// table, whose seed changes from run to run; the subset tags of the fonts follow those numbers.
// This pass gives the document a fixed creation date and renumbers its objects in the order they
// are reached from the trailer, so the numbering no longer depends on the writer's order.
#include "generator.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace kadro::gen {

namespace {

struct Object {
    QByteArray dict;   // everything between "N 0 obj\n" and the stream (or "endobj")
    QByteArray stream; // "stream\n...endstream\n", verbatim; empty without one
    QList<int> refs;   // the objects the dictionary names, in the order named
};

const QRegularExpression& referencePattern() {
    static const QRegularExpression re(QStringLiteral(R"((?<![\d.])(\d+) 0 R\b)"));
    return re;
}

bool fail(QString* error, const QString& what) {
    if (error) *error = what;
    return false;
}

// The number after the key in the trailer ("/Root 2 0 R" gives 2), -1 without it.
int trailerRef(const QByteArray& trailer, const char* key) {
    const QRegularExpression re(QStringLiteral("/%1 (\\d+) 0 R").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromLatin1(trailer));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Splits the file into its objects by the cross-reference table (the streams are binary, so
// the table, not a scan, says where each object begins).
bool readObjects(const QByteArray& pdf, QByteArray& header, QMap<int, Object>& objects, int& root, int& info,
                 QString* error) {
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0) return fail(error, QStringLiteral("no startxref"));
    bool ok = false;
    const qsizetype xref = pdf.mid(sx + 9).trimmed().split('\n').first().trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || !pdf.mid(xref).startsWith("xref")) return fail(error, QStringLiteral("bad startxref"));
    const qsizetype trailerAt = pdf.indexOf("trailer", xref);
    if (trailerAt < 0) return fail(error, QStringLiteral("no trailer"));
    const QList<QByteArray> lines = pdf.mid(xref, trailerAt - xref).split('\n');
    QMap<qsizetype, int> byOffset;
    int number = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].trimmed().split(' ');
        if (f.size() == 2) {
            number = f[0].toInt(); // a subsection: first number, count
        } else if (f.size() == 3) {
            if (f[2] == "n") byOffset.insert(f[0].toLongLong(), number);
            ++number;
        }
    }
    if (byOffset.isEmpty()) return fail(error, QStringLiteral("empty cross-reference table"));
    header = pdf.left(byOffset.firstKey());
    for (auto it = byOffset.cbegin(); it != byOffset.cend(); ++it) {
        const qsizetype end = std::next(it) == byOffset.cend() ? xref : std::next(it).key();
        const QByteArray text = pdf.mid(it.key(), end - it.key());
        const QByteArray head = QByteArray::number(it.value()) + " 0 obj\n";
        const qsizetype close = text.lastIndexOf("endobj");
        if (!text.startsWith(head) || close < 0)
            return fail(error, QStringLiteral("object %1 is not where the table says").arg(it.value()));
        Object o;
        QByteArray body = text.mid(head.size(), close - head.size());
        if (const qsizetype s = body.indexOf("\nstream\n"); s >= 0) {
            o.stream = body.mid(s + 1);
            body.truncate(s + 1);
        }
        o.dict = body;
        objects.insert(it.value(), o);
    }
    const QByteArray trailer = pdf.mid(trailerAt, sx - trailerAt);
    root = trailerRef(trailer, "Root");
    info = trailerRef(trailer, "Info");
    if (!objects.contains(root)) return fail(error, QStringLiteral("no catalogue"));
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        auto m = referencePattern().globalMatch(QString::fromLatin1(it->dict));
        while (m.hasNext()) {
            const int to = m.next().captured(1).toInt();
            if (!objects.contains(to))
                return fail(error, QStringLiteral("object %1 names a missing object %2").arg(it.key()).arg(to));
            it->refs.append(to);
        }
    }
    return true;
}

// The date in the form of a PDF date string, in UTC.
QByteArray pdfDate(qint64 epoch) {
    return "D:" + QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           "Z";
}

// Qt's subset tags ("QKEAAA+Name") come from object numbers: the same set on every run, dealt
// to the fonts in hash order. Dealt again, in the order of the new numbering.
void retag(QList<QByteArray>& dicts) {
    static const QRegularExpression tag(QStringLiteral("/FontName /([A-Z]{6})\\+"));
    QList<QByteArray> tags;
    for (const QByteArray& d : dicts) {
        auto m = tag.globalMatch(QString::fromLatin1(d));
        while (m.hasNext()) tags.append(m.next().captured(1).toLatin1());
    }
    std::sort(tags.begin(), tags.end());
    qsizetype next = 0;
    for (QByteArray& d : dicts) {
        for (qsizetype at = d.indexOf("/FontName /"); at >= 0; at = d.indexOf("/FontName /", at + 1)) {
            const qsizetype t = at + 11;
            if (d.size() >= t + 7 && d[t + 6] == '+' && next < tags.size()) d.replace(t, 6, tags[next++]);
        }
    }
}

} // namespace

QByteArray stablePdf(const QByteArray& pdf, qint64 creationEpoch, QString* error) {
    QByteArray header;
    QMap<int, Object> objects;
    int root = -1, info = -1;
    if (!readObjects(pdf, header, objects, root, info, error)) return {};

    // New numbers in the order the objects are first reached, depth first from the trailer;
    // whatever nothing names keeps its relative place at the end.
    QMap<int, int> renumber;
    QList<int> order;
    QList<int> todo;
    const auto visit = [&](int start) {
        todo = {start};
        while (!todo.isEmpty()) {
            const int n = todo.takeLast();
            if (renumber.contains(n)) continue;
            renumber.insert(n, int(order.size()) + 1);
            order.append(n);
            const QList<int>& refs = objects[n].refs;
            for (auto r = refs.crbegin(); r != refs.crend(); ++r)
                if (!renumber.contains(*r)) todo.append(*r);
        }
    };
    if (objects.contains(info)) visit(info);
    visit(root);
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        if (!renumber.contains(it.key())) visit(it.key());

    QList<QByteArray> dicts;
    for (int n : order) {
        QString d = QString::fromLatin1(objects[n].dict);
        QString out;
        qsizetype last = 0;
        auto m = referencePattern().globalMatch(d);
        while (m.hasNext()) {
            const auto hit = m.next();
            out += d.mid(last, hit.capturedStart() - last);
            out += QStringLiteral("%1 0 R").arg(renumber.value(hit.captured(1).toInt()));
            last = hit.capturedEnd();
        }
        out += d.mid(last);
        QByteArray bytes = out.toLatin1();
        if (n == info) {
            static const QRegularExpression date(QStringLiteral(R"(/CreationDate \(D:[^)]*\))"));
            bytes = QString::fromLatin1(bytes)
                        .replace(date, QStringLiteral("/CreationDate (%1)").arg(QLatin1String(pdfDate(creationEpoch))))
                        .toLatin1();
        }
        dicts.append(bytes);
    }
    retag(dicts);

    QByteArray result = header;
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < order.size(); ++i) {
        offsets.append(result.size());
        result += QByteArray::number(i + 1) + " 0 obj\n" + dicts[i] + objects[order[i]].stream + "endobj\n";
    }
    const qsizetype xref = result.size();
    result += "xref\n0 " + QByteArray::number(order.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype at : offsets) result += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    result += "trailer\n<<\n/Size " + QByteArray::number(order.size() + 1) + "\n";
    if (objects.contains(info)) result += "/Info " + QByteArray::number(renumber.value(info)) + " 0 R\n";
    result += "/Root " + QByteArray::number(renumber.value(root)) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) +
              "\n%%EOF\n";
    return result;
}

} // namespace kadro::gen
