// The Windows-1251 codec of the database against Qt's own converter for that code page: every
// byte decodes to the same character, every character of the Basic Multilingual Plane is
// taken or refused alike, and a refusal names the first character that does not fit.

#include "Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace zelt;

class TstCp1251 : public QObject {
    Q_OBJECT
private slots:
    void sameAsQtConverter();
    void refusalNamesFirstCharacter();
};

void TstCp1251::sameAsQtConverter()
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    QStringDecoder dec("windows-1251");
    const QString reference = dec(all);
    QCOMPARE(db::decode1251(all), reference);

    for (int u = 0; u < 0x10000; ++u) {
        const QString one{QChar(char16_t(u))};
        QStringEncoder enc("windows-1251");
        const QByteArray want = enc(one);
        const bool fits = !enc.hasError() && want.size() == 1;
        QByteArray got;
        QVERIFY2(db::encode1251(one, &got) == fits, qPrintable(QString::number(u, 16)));
        if (fits)
            QVERIFY2(got == want, qPrintable(QString::number(u, 16)));
    }
}

void TstCp1251::refusalNamesFirstCharacter()
{
    QByteArray out("kept");
    QString error;
    QVERIFY(!db::encode1251(QStringLiteral("Дж-1\u03A9\u20BF"), &out, &error));
    QCOMPARE(out, QByteArray("kept"));
    QVERIFY2(error.contains(QStringLiteral("U+03A9")), qPrintable(error));
    QVERIFY(db::encode1251(QStringLiteral("Давление №2 €"), &out, &error));
    QCOMPARE(db::decode1251(out), QStringLiteral("Давление №2 €"));
}

QTEST_MAIN(TstCp1251)
#include "tst_cp1251.moc"
