// The information document in the language spoken: KD_INFO_en.pdf for English where it lies,
// the German one where it does not, and the German one for German whatever else lies there.
#include "../app/app_fixture.h"
#include "app/tform1.h"
#include "controls/farb_button.h"
#include "language/language.h"

#include <QCoreApplication>
#include <QTranslator>

namespace kadro {
namespace {

class Document : public AppFixture {
protected:
    void TearDown() override {
        AppFixture::TearDown();
        QCoreApplication::removeTranslator(&english);
    }
    void speakEnglish() {
        ASSERT_TRUE(english.load(QStringLiteral(":/i18n/kadro_en.qm")));
        QCoreApplication::installTranslator(&english);
    }
    void putEnglishDocument() {
        QFile doc(QDir(dir.path()).filePath(QStringLiteral("KD_INFO_en.pdf")));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("%PDF-1.4\n");
    }
    QString opened() { return QFileInfo(f1().infoPath()).fileName(); }
    QTranslator english;
};

TEST_F(Document, EnglishOpensTheEnglishDocument) {
    speakEnglish();
    putEnglishDocument();
    start();
    EXPECT_EQ(opened(), "KD_INFO_en.pdf");
    EXPECT_TRUE(f1().FarbButton3->isVisibleTo(&f1()));
}

TEST_F(Document, EnglishWithoutItsDocumentOpensTheGermanOne) {
    speakEnglish();
    start();
    EXPECT_EQ(opened(), "KD_INFO.pdf");
    EXPECT_TRUE(f1().FarbButton3->isVisibleTo(&f1()));
}

TEST_F(Document, GermanOpensTheGermanDocument) {
    putEnglishDocument();
    start();
    EXPECT_EQ(opened(), "KD_INFO.pdf");
}

} // namespace
} // namespace kadro
