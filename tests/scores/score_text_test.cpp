// Digest, name field and the texts of the list; the digest constants' overflow bound.
#include "scores/score_config.h"
#include "scores/score_text.h"
#include "scores_test_util.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <limits>

namespace kadro {
namespace {

// The digest in 64-bit arithmetic: no overflow is possible here, so equal results prove that
// the 32-bit digest did not overflow either.
QString wideHash(const QString& s) {
    const DigestConstants& k = digestConstants();
    std::int64_t a = k.seed;
    QString digits;
    for (int pass = 0; pass < kDigestPasses; ++pass) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const std::int64_t w = (i % 2 == 0) ? k.oddWeight : k.evenWeight(pass);
            a = (w * s.at(i).unicode() + std::int64_t{k.factor} * a) % k.modulus;
        }
        digits.append(QChar(u'0' + static_cast<int>(a % 10)));
    }
    return digits;
}

TEST(DigestConstants, LargestIntermediateFitsASigned32BitInteger) {
    const DigestConstants& k = digestConstants();
    // The bound by hand: the largest weight over all passes times the largest code unit plus the
    // factor times the largest accumulator (the seed, or a remainder below the modulus).
    std::int64_t weight = k.oddWeight;
    for (int pass = 0; pass < kDigestPasses; ++pass)
        weight = std::max<std::int64_t>(weight, k.evenWeight(pass));
    const std::int64_t accumulator = std::max<std::int64_t>(k.seed, k.modulus - 1);
    const std::int64_t bound = weight * 0xFFFF + std::int64_t{k.factor} * accumulator;
    EXPECT_EQ(bound, k.largestIntermediate());
    EXPECT_LE(bound, std::numeric_limits<std::int32_t>::max());
    EXPECT_GE(k.modulus, 10);

    // Texts of the largest code unit, at both parities and over the width of the file's values.
    for (const int length : {1, 2, 8, 22, 200}) {
        const QString s(length, QChar(0xFFFF));
        EXPECT_EQ(hash(s), wideHash(s)) << length;
    }
    const QString mixed = QStringLiteral(u"1 \uFFFF\U0001F600J\u00fcrgen\u2022\uFFFE.....");
    EXPECT_EQ(hash(mixed), wideHash(mixed));
}

TEST(Digest, HasTenDigitsAndAnEmptyTextGivesTheSeedsDigits) {
    const QString d = hash(QStringLiteral("1 tester.............."));
    ASSERT_EQ(d.size(), kDigestLength);
    for (const QChar c : d)
        EXPECT_TRUE(c.isDigit());
    EXPECT_EQ(hash(QString()), QString(kDigestLength, QChar(u'0' + digestConstants().seed % 10)));
}

TEST(Digest, SmallEditsChangeTheDigest) {
    const QString base = QStringLiteral("1 tester..............");
    QStringList edits;
    for (qsizetype i = 0; i < base.size(); ++i) {
        QString e = base;
        e[i] = QChar(e.at(i).unicode() + 1);
        edits << e;
    }
    edits << QStringLiteral("1 tsetre..............") << QStringLiteral("2 tester..............")
          << QStringLiteral("120  300") << QStringLiteral("300  120") << QStringLiteral("121  300");
    for (const QString& e : edits)
        EXPECT_NE(hash(e), hash(base)) << e.toStdString();
    EXPECT_NE(hash(QStringLiteral("120  300")), hash(QStringLiteral("300  120")));
}

TEST(NameField, PadsCutsOrKeepsToTwentyCodeUnits) {
    const QString fehler = QStringLiteral(u"\u2022FEHLER");
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("abcdefghijklmnopqrstu"), QStringLiteral("abcdefghijklmnopq...")},     // 21
        {QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghijklmnopqrst")},      // 20
        {QStringLiteral("abcdefghijklmnopqrs"), QStringLiteral("abcdefghijklmnopqrs.")},       // 19
        {QStringLiteral("abcdefghijklmnopqrstuvwxy"), QStringLiteral("abcdefghijklmnopq...")}, // 25
        {QStringLiteral("."), QString(20, u'.')},
        {QString(), QString(20, u'.')},
        {fehler, fehler + QString(13, u'.')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(auf20(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(auf20(c.in).size(), kNameFieldLength);
    }
    EXPECT_EQ(fehlerName(), fehler);
}

TEST(NameText, CleansControlCharactersAndBrokenSurrogates) {
    struct Case {
        QString name;
        QString field; // the expected name field
    };
    const Case cases[] = {
        {QStringLiteral("Eve\r\nPT1=500"), QStringLiteral("Eve??PT1=500........")},
        {QStringLiteral(u"a\tb\u007fc\u0085d\u0000"), QStringLiteral("a?b?c?d?............")},
        {QStringLiteral(u"J\u00fcrgen \U0001F600"), QStringLiteral(u"J\u00fcrgen \U0001F600...........")},
        {QStringLiteral("lone") + QChar(0xD800) + QStringLiteral(" low") + QChar(0xDC00),
         QStringLiteral("lone? low?..........")},
        // The cut after 17 code units falls between the halves of a pair.
        {QStringLiteral(u"abcdefghijklmnop\U0001F600xyz"), QStringLiteral("abcdefghijklmnop?...")},
        {QStringLiteral(u"abcdefghijklmno\U0001F600wxyz"), QStringLiteral(u"abcdefghijklmno\U0001F600...")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameText(3, c.name), QStringLiteral("3 ") + c.field) << c.name.toStdString();
        EXPECT_EQ(nameText(3, c.name).size(), kNameTextLength);
    }
}

TEST(ScoreText, ThreeDigitsEachWithTwoBlanks) {
    EXPECT_EQ(scoreText(0, 0), QStringLiteral("000  000"));
    EXPECT_EQ(scoreText(120, 45), QStringLiteral("120  045"));
    EXPECT_EQ(scoreText(500, 360), QStringLiteral("500  360"));
}

} // namespace
} // namespace kadro
