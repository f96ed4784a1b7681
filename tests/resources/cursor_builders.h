#pragma once
// Builders for hand-made cursor and animated-cursor files, so the readers can be fed exactly
// the structure a test needs.
#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace kadro::test {

inline void put16(QByteArray& b, quint32 v) {
    char d[2];
    qToLittleEndian(quint16(v), d);
    b.append(d, 2);
}
inline void put32(QByteArray& b, quint32 v) {
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}
inline void set32(QByteArray& b, qsizetype at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}
inline quint32 get32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// A DIB as stored in an icon entry: header, palette, pixel rows (given top-down, stored
// bottom-up), AND mask rows (given top-down, one bit per pixel).
struct Dib {
    int width = 2, height = 2, bits = 32;
    QList<quint32> palette;     // 0x00RRGGBB, for bits <= 8
    QList<QByteArray> rows;     // raw bytes of each XOR row, unpadded
    QList<QByteArray> maskRows; // raw bytes of each AND row, unpadded
    quint32 headerSize = 40, compression = 0, planes = 1;
};

inline QByteArray dibBytes(const Dib& d) {
    QByteArray b;
    put32(b, d.headerSize);
    put32(b, quint32(d.width));
    put32(b, quint32(d.height * 2));
    put16(b, d.planes);
    put16(b, quint32(d.bits));
    put32(b, d.compression);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, quint32(d.palette.size()));
    put32(b, 0);
    while (b.size() < qsizetype(d.headerSize) && d.headerSize <= 1024)
        b.append('\0');
    for (quint32 c : d.palette)
        put32(b, c);
    const qsizetype xorStride = ((qsizetype(d.width) * d.bits + 31) / 32) * 4;
    const qsizetype andStride = ((qsizetype(d.width) + 31) / 32) * 4;
    for (qsizetype y = d.rows.size() - 1; y >= 0; --y)
        b.append(d.rows[y].leftJustified(xorStride, '\0', true));
    for (qsizetype y = d.maskRows.size() - 1; y >= 0; --y)
        b.append(d.maskRows[y].leftJustified(andStride, '\0', true));
    return b;
}

struct Entry {
    int width = 32, height = 32;
    quint32 hotX = 0, hotY = 0;
    QByteArray image;
};

// An ICO (type 1) or CUR (type 2) file holding the entries, images after the directory.
inline QByteArray iconFile(const QList<Entry>& entries, quint32 type = 2) {
    QByteArray dir;
    put16(dir, 0);
    put16(dir, type);
    put16(dir, quint32(entries.size()));
    quint32 offset = quint32(6 + 16 * entries.size());
    QByteArray images;
    for (const Entry& e : entries) {
        dir.append(char(e.width & 0xFF));
        dir.append(char(e.height & 0xFF));
        dir.append('\0');
        dir.append('\0');
        put16(dir, e.hotX);
        put16(dir, e.hotY);
        put32(dir, quint32(e.image.size()));
        put32(dir, offset);
        offset += quint32(e.image.size());
        images += e.image;
    }
    return dir + images;
}

inline QByteArray chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id;
    put32(c, quint32(body.size()));
    c += body;
    if (body.size() % 2) c.append('\0');
    return c;
}
inline QByteArray list(const QByteArray& type, const QByteArray& body) {
    return chunk("LIST", type + body);
}
inline QByteArray riff(const QByteArray& body) {
    return chunk("RIFF", "ACON" + body);
}

inline QByteArray anih(quint32 frames, quint32 steps, quint32 rate, quint32 flags) {
    QByteArray b;
    for (quint32 v : {36u, frames, steps, 32u, 32u, 32u, 1u, rate, flags})
        put32(b, v);
    return chunk("anih", b);
}
inline QByteArray values(const QByteArray& id, const QList<quint32>& v) {
    QByteArray b;
    for (quint32 x : v)
        put32(b, x);
    return chunk(id, b);
}
inline QByteArray frames(const QByteArray& icon, int n) {
    QByteArray icons;
    for (int i = 0; i < n; ++i)
        icons += chunk("icon", icon);
    return list("fram", icons);
}

} // namespace kadro::test
