// SPDX-FileCopyrightText: 2026 Markwerk-Entwicklerteam
// SPDX-License-Identifier: GPL-3.0-or-later

// export and check on a definition file from someone else: only pictures go
// out, nothing waits or grows without end, and an interrupted export leaves
// nothing behind. markwerk-cli runs as a process.

#include "definitionsdatei.h"
#include "hilfen.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace hilfen;

namespace {

const QByteArray gif = QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
                                  "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                                  43);
const QByteArray php = "<?php system($_GET['c']); ?>\n";

QByteArray svg(const QByteArray &innen, const QByteArray &wurzel = {})
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           + wurzel + " width=\"10\" height=\"10\">" + innen + "</svg>\n";
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_ordner;
    QString hier(const QString &name) const { return m_ordner + QLatin1Char('/') + name; }
    void frischerOrdner()
    {
        m_ordner = m_dir.filePath(QString::fromUtf8(QTest::currentTestFunction()) + QLatin1Char('-')
                                  + QString::number(qHash(QByteArray(QTest::currentDataTag()))));
        QVERIFY(QDir().mkpath(m_ordner + QStringLiteral("/seite")));
    }
    Lauf cli(const QStringList &argumente, const QStringList &vorne = {}) const
    {
        return laufe(QStringLiteral(MARKWERK_CLI), argumente, {.vorne = vorne, .ordner = m_ordner, .frist = 20000});
    }
    // seite/d.htd with one picture "B" of the stored path `pfad`.
    void dokument(const QByteArrayList &pfade) const
    {
        Objektliste liste;
        for (const QByteArray &p : pfade)
            liste.anhaengen({"Bild", "B", p.toStdString()});
        SchreibeDefinition(n(hier(QStringLiteral("seite/d.htd"))), "T", false, "", liste);
    }
    // Everything in the test's folder, hidden entries too.
    QStringList alles() const
    {
        QStringList da;
        for (QDirIterator it(m_ordner, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            da << it.next().mid(m_ordner.size() + 1);
        da.sort();
        return da;
    }

private Q_SLOTS:
    void fremdeBilder_data();
    void fremdeBilder();
    void rechteDerKopien_data();
    void rechteDerKopien();
    void signale_data();
    void signale();
    void nachSigkill();
};

void TestExport::fremdeBilder_data()
{
    QTest::addColumn<QByteArray>("pfad");    // as the document stores it, from seite/
    QTest::addColumn<QString>("anlegen");    // "fifo", "gross", "link>ZIEL", or a file with `inhalt`
    QTest::addColumn<QString>("datei");      // what is made, from the test's folder
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QString>("kopie");      // the copy in bilder/, empty when refused
    QTest::addColumn<QByteArray>("grund");   // the refusal after „PFAD“
    QTest::addColumn<QByteArray>("befund");  // what check finds besides, after "„PFAD“ "
    const QString q = QStringLiteral("seite/");
    const QByteArray keinBild = "ist kein Bild, das ein Browser zeigt";
    const QByteArray kernel = "ist keine gewöhnliche Datei, sondern eine des Kernels (/proc, /sys)";
    const QByteArray hinaus = "führt aus dem Ordner der Definitionsdatei hinaus";
    const QByteArray absolut = "ist ein absoluter Pfad und gilt nur auf dem eigenen Rechner, nicht im Netz";
    const auto zeile = [](const char *tag) -> QTestData & { return QTest::newRow(tag); };

    zeile("Schatten 0600") << QByteArray("shadow") << QString() << q + QStringLiteral("shadow")
                           << QByteArray("root:$6$salz$hash:19000:0:99999:7:::\n") << QString() << keinBild << QByteArray();
    zeile("/proc/self/environ") << QByteArray("/proc/self/environ") << QStringLiteral("-") << QString() << QByteArray()
                                << QString() << kernel << absolut;
    zeile("/proc/self/pagemap") << QByteArray("/proc/self/pagemap") << QStringLiteral("-") << QString() << QByteArray()
                                << QString() << kernel << absolut;
    zeile("/proc/kmsg") << QByteArray("/proc/kmsg") << QStringLiteral("-") << QString() << QByteArray() << QString()
                        << (::geteuid() == 0 ? kernel : QByteArray("ist nicht lesbar (Dateizugriff verweigert)"))
                        << absolut;
    zeile("../geheim") << QByteArray("../geheim/id_rsa") << QString() << QStringLiteral("geheim/id_rsa")
                       << QByteArray("-----BEGIN OPENSSH PRIVATE KEY-----\n") << QString() << keinBild << hinaus;
    zeile("Verknüpfung nach /etc/passwd")
        << QByteArray("passwd.gif") << QStringLiteral("link>/etc/passwd") << q + QStringLiteral("passwd.gif") << QByteArray()
        << QString() << keinBild << QByteArray("führt über eine Verknüpfung aus dem Ordner der Definitionsdatei hinaus");
    zeile("shell.php") << QByteArray("shell.php") << QString() << q + QStringLiteral("shell.php") << php << QString()
                       << keinBild << QByteArray();
    zeile(".htaccess") << QByteArray(".htaccess") << QString() << q + QStringLiteral(".htaccess")
                       << QByteArray("AddType application/x-httpd-php .gif\n") << QString() << keinBild << QByteArray();
    zeile("PHP als x.gif") << QByteArray("x.gif") << QString() << q + QStringLiteral("x.gif") << php << QString() << keinBild
                           << QByteArray();
    zeile("GIF als x.php") << QByteArray("x.php") << QString() << q + QStringLiteral("x.php") << gif << QStringLiteral("x.gif")
                           << QByteArray() << QByteArray();
    zeile("GIF als x.php.gif") << QByteArray("x.php.gif") << QString() << q + QStringLiteral("x.php.gif") << gif
                               << QStringLiteral("x-php.gif") << QByteArray() << QByteArray();
    zeile("FIFO") << QByteArray("rohr.gif") << QStringLiteral("fifo") << q + QStringLiteral("rohr.gif") << QByteArray()
                  << QString() << QByteArray("ist keine gewöhnliche Datei") << QByteArray();
    zeile("über 64 MB") << QByteArray("gross.gif") << QStringLiteral("gross") << q + QStringLiteral("gross.gif") << gif
                        << QString() << QByteArray("ist mit 67108865 Bytes zu groß für eine Seite im Netz (höchstens 64 MB)")
                        << QByteArray();
    zeile("Pfad von Windows") << QByteArray("bilder\\Logo.gif") << QString() << q + QStringLiteral("bilder/Logo.gif") << gif
                              << QStringLiteral("Logo.gif") << QByteArray() << QByteArray();
    const auto svgZeile = [&](const char *tag, const QByteArray &inhalt, const QByteArray &grund) {
        zeile(tag) << QByteArray("b.svg") << QString() << q + QStringLiteral("b.svg") << inhalt
                   << (grund.isEmpty() ? QStringLiteral("b.svg") : QString())
                   << (grund.isEmpty() ? grund : keinBild + " (" + grund + ")") << QByteArray();
    };
    svgZeile("SVG", svg("<defs><linearGradient id=\"g\"/></defs><rect fill=\"url(#g)\" width=\"5\" height=\"5\"/>"
                        "<use xlink:href=\"#g\"/><style>rect { fill: url('#g') }</style>"),
             {});
    svgZeile("SVG mit Skript", svg("<script>alert(1)</script>"), "SVG mit <script>");
    svgZeile("SVG mit onload", svg({}, " onload=\"alert(1)\""), "SVG mit dem Ereignisattribut „onload“");
    svgZeile("SVG mit foreignObject", svg("<foreignObject><p xmlns=\"http://www.w3.org/1999/xhtml\">x</p></foreignObject>"),
             "SVG mit <foreignObject>");
    svgZeile("SVG mit Verweis", svg("<image xlink:href=\"http://beispiel.de/a.png\"/>"),
             "SVG mit Verweis nach außen: „http://beispiel.de/a.png“");
    svgZeile("SVG mit url()", svg("<rect style=\"fill: url(https://beispiel.de/x)\"/>"),
             "SVG mit Verweis nach außen: „url(https://beispiel.de/x)“");
    svgZeile("SVG mit Entität",
             "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
             "<svg xmlns=\"http://www.w3.org/2000/svg\">&x;</svg>",
             "SVG mit DTD-Deklarationen");
    zeile("HTML statt SVG") << QByteArray("b.svg") << QString() << q + QStringLiteral("b.svg")
                            << QByteArray("<html><script>alert(1)</script></html>") << QString() << keinBild << QByteArray();
    // Each kind that browsers show, with the extension of its kind.
    const QList<std::pair<const char *, QByteArray>> raster = {
        {"p.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x03\x08\x02\0\0\0", 29)},
        {"j.jpeg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20)},
        {"w.webp", QByteArray("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10", 25)},
        {"a.avif", QByteArray("\0\0\0\x1c" "ftypavif\0\0\0\0avifmif1miaf", 28)},
        {"b.bmp", QByteArray("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 30)},
        {"i.ico", QByteArray("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14)},
    };
    for (const auto &[name, inhalt] : raster)
        zeile(name) << QByteArray(name) << QString() << q + QString::fromUtf8(name) << inhalt << QString::fromUtf8(name)
                    << QByteArray() << QByteArray();
    zeile("JPEG als bild.png") << QByteArray("bild.png") << QString() << q + QStringLiteral("bild.png") << raster[1].second
                               << QStringLiteral("bild.jpg") << QByteArray() << QByteArray();
}

void TestExport::fremdeBilder()
{
    QFETCH(QByteArray, pfad);
    QFETCH(QString, anlegen);
    QFETCH(QString, datei);
    QFETCH(QByteArray, inhalt);
    QFETCH(QString, kopie);
    QFETCH(QByteArray, grund);
    QFETCH(QByteArray, befund);
    frischerOrdner();
    if (!datei.isEmpty())
        QVERIFY(QDir().mkpath(QFileInfo(hier(datei)).path()));
    const std::string ort = n(hier(datei));
    if (anlegen == QStringLiteral("fifo")) {
        QCOMPARE(::mkfifo(ort.c_str(), 0644), 0);
    } else if (anlegen.startsWith(QStringLiteral("link>"))) {
        QCOMPARE(::symlink(n(anlegen.mid(5)).c_str(), ort.c_str()), 0);
    } else if (!datei.isEmpty()) {
        QVERIFY(schreib(hier(datei), inhalt));
        QCOMPARE(::chmod(ort.c_str(), 0600), 0);
        if (anlegen == QStringLiteral("gross"))
            QCOMPARE(::truncate(ort.c_str(), (off_t(64) << 20) + 1), 0);
    }
    dokument({pfad});
    const QByteArray wer = "seite/d.htd: Objekt 1 (Bild \"B\"): ";
    // A message ends in a full stop, unless in a bracket.
    const QByteArray abgewiesen = wer + "Die Bilddatei „" + pfad + "“ " + grund + (grund.endsWith(')') ? "\n" : ".\n");
    const QStringList vorher = alles();

    // check reports what export refuses, and where a path leads out.
    Lauf l = cli({QStringLiteral("check"), QStringLiteral("seite/d.htd")});
    QByteArray erwartet = (befund.isEmpty() ? QByteArray() : wer + "„" + pfad + "“ " + befund + ".\n")
                          + (grund.isEmpty() ? QByteArray() : abgewiesen);
    QCOMPARE(l.aus, erwartet);
    QCOMPARE(l.code, erwartet.isEmpty() ? 0 : 3);

    l = cli({QStringLiteral("export"), QStringLiteral("seite/d.htd"), QStringLiteral("aus")});
    if (kopie.isEmpty()) {
        QCOMPARE(l.fehler, "markwerk-cli: " + abgewiesen);
        QCOMPARE(l.code, 1);
        QCOMPARE(alles(), vorher);
        return;
    }
    QCOMPARE(l.fehler, QByteArray());
    QCOMPARE(l.code, 0);
    QCOMPARE(lies(hier(QStringLiteral("aus/bilder/") + kopie)), inhalt);
    QVERIFY(lies(hier(QStringLiteral("aus/index.htm"))).contains("<IMG SRC=\"bilder/" + kopie.toUtf8() + "\""));
    QStringList danach = vorher;
    danach << QStringLiteral("aus") << QStringLiteral("aus/bilder") << QStringLiteral("aus/bilder/") + kopie
           << QStringLiteral("aus/index.htm");
    danach.sort();
    QCOMPARE(alles(), danach);
}

// A copy gets no more than a picture on a web server needs, whatever the
// original's mode, and the umask narrows it.
void TestExport::rechteDerKopien_data()
{
    QTest::addColumn<QString>("umask");
    QTest::addColumn<int>("modus");
    QTest::newRow("022") << QStringLiteral("022") << 0644;
    QTest::newRow("077") << QStringLiteral("077") << 0600;
    QTest::newRow("000") << QStringLiteral("000") << 0644;
}

void TestExport::rechteDerKopien()
{
    QFETCH(QString, umask);
    QFETCH(int, modus);
    frischerOrdner();
    QVERIFY(schreib(hier(QStringLiteral("seite/a.gif")), gif));
    QCOMPARE(::chmod(n(hier(QStringLiteral("seite/a.gif"))).c_str(), 07777), 0);
    dokument({"a.gif"});
    const Lauf l = cli({QStringLiteral("export"), QStringLiteral("seite/d.htd"), QStringLiteral("aus")},
                       {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("umask ") + umask + QStringLiteral("; exec \"$0\" \"$@\"")});
    QCOMPARE(l.fehler, QByteArray());
    struct stat st;
    QCOMPARE(::stat(n(hier(QStringLiteral("aus/bilder/a.gif"))).c_str(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), modus);
}

// An export of large pictures, interrupted at a moment drawn at random
// within the time an export takes: it is either complete or not there, and
// nothing hidden is left beside or in the target.
void TestExport::signale_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("vorhanden"); // the target is an empty folder that exists
    for (const auto &[name, s] : {std::pair{"SIGINT", SIGINT}, std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP}}) {
        QTest::addRow("%s, neues Ziel", name) << s << false;
        QTest::addRow("%s, leerer Ordner", name) << s << true;
    }
}

void TestExport::signale()
{
    QFETCH(int, signal);
    QFETCH(bool, vorhanden);
    frischerOrdner();
    QByteArrayList pfade;
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("seite/b%1.gif").arg(i);
        QVERIFY(schreib(hier(name), gif + QByteArray(i + 1, 'x')));
        QCOMPARE(::truncate(n(hier(name)).c_str(), off_t(8) << 20), 0);
        pfade << QStringLiteral("b%1.gif").arg(i).toUtf8();
    }
    dokument(pfade);
    const QStringList argumente = {QStringLiteral("export"), QStringLiteral("seite/d.htd"), QStringLiteral("aus")};
    QElapsedTimer uhr;
    uhr.start();
    QCOMPARE(cli(argumente).code, 0);
    const qint64 dauer = uhr.elapsed() + 1;
    const QStringList fertig = alles();
    for (int runde = 0; runde < 3; ++runde) {
        QDir(hier(QStringLiteral("aus"))).removeRecursively();
        if (vorhanden)
            QVERIFY(QDir().mkpath(hier(QStringLiteral("aus"))));
        const QStringList vorher = alles();
        QProcess p;
        p.setWorkingDirectory(m_ordner);
        p.start(QStringLiteral(MARKWERK_CLI), argumente);
        QVERIFY(p.waitForStarted());
        p.waitForFinished(int(QRandomGenerator::global()->bounded(dauer)));
        // Once it has ended, its number is 0: kill() would hit this group.
        if (p.state() == QProcess::Running)
            ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(20000));
        // A signal after the folder was put in place still ends the process.
        const QStringList danach = alles();
        QVERIFY2(danach == vorher || danach == fertig, qPrintable(danach.join(QLatin1Char(' '))));
        QVERIFY(p.exitStatus() == QProcess::CrashExit || danach == fertig);
    }
}

// A killed export cannot clean up; the next one into the same folder
// recognises what it left and works.
void TestExport::nachSigkill()
{
    frischerOrdner();
    QVERIFY(schreib(hier(QStringLiteral("seite/b.gif")), gif));
    QCOMPARE(::truncate(n(hier(QStringLiteral("seite/b.gif"))).c_str(), off_t(40) << 20), 0);
    dokument({"b.gif"});
    QVERIFY(QDir().mkpath(hier(QStringLiteral("aus"))));
    const QStringList argumente = {QStringLiteral("export"), QStringLiteral("seite/d.htd"), QStringLiteral("aus")};
    for (int runde = 0; runde < 3; ++runde) {
        QProcess p;
        p.setWorkingDirectory(m_ordner);
        p.start(QStringLiteral(MARKWERK_CLI), argumente);
        QVERIFY(p.waitForStarted());
        // Until its folder is there, then at once.
        for (int i = 0; i < 2000 && alles().filter(QStringLiteral(".markwerk-export-")).isEmpty() && p.state() == QProcess::Running; ++i)
            QTest::qWait(1);
        if (p.state() == QProcess::Running)
            ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(20000));
        if (p.exitStatus() == QProcess::NormalExit)
            QSKIP("the export was done before it could be killed");
        const Lauf l = cli(argumente);
        QCOMPARE(l.fehler, QByteArray());
        QCOMPARE(l.code, 0);
        QCOMPARE(alles().filter(QStringLiteral(".markwerk")), QStringList());
        QDir(hier(QStringLiteral("aus"))).removeRecursively();
        QVERIFY(QDir().mkpath(hier(QStringLiteral("aus"))));
    }
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
