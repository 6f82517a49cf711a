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

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hilfen;

namespace {

const QByteArray gif("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 35);
const QByteArray php = "<?php system($_GET['c']); ?>\n";
const QByteArray keinBild = "ist kein Bild, das ein Browser zeigt";

QByteArray svg(const QByteArray &innen, const QByteArray &wurzel = {})
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" + wurzel + ">" + innen
           + "</svg>";
}

// A row: the stored path (from seite/), what is made there ("fifo", "gross",
// "link>ZIEL", "-" for nothing, else a file of `inhalt`), the copy's name in
// bilder/ or nothing when refused, the reason after „PFAD“, and what check
// finds besides.
void zeile(const char *tag, const QByteArray &pfad, const QByteArray &anlegen, const QByteArray &inhalt,
           const QByteArray &kopie, const QByteArray &grund = {}, const QByteArray &befund = {})
{
    QTest::newRow(tag) << pfad << anlegen << inhalt << kopie << grund << befund;
}

void svgZeile(const char *tag, const QByteArray &inhalt, const QByteArray &grund)
{
    zeile(tag, "b.svg", {}, inhalt, grund.isEmpty() ? QByteArray("b.svg") : QByteArray(),
          grund.isEmpty() ? grund : keinBild + " (" + grund + ")");
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_ordner;
    QString hier(const QString &name) const { return m_ordner + QLatin1Char('/') + name; }
    const QStringList m_export = {QStringLiteral("export"), QStringLiteral("seite/d.htd"), QStringLiteral("aus")};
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
    // seite/d.htd with a picture "B" for each stored path.
    void dokument(const QByteArrayList &pfade) const
    {
        Objektliste liste;
        for (const QByteArray &p : pfade)
            liste.anhaengen({"Bild", "B", p.toStdString()});
        SchreibeDefinition(n(hier(QStringLiteral("seite/d.htd"))), "T", false, "", liste);
    }
    // Large pictures, so that an export takes a while.
    void grosseBilder(int anzahl, off_t groesse) const
    {
        QByteArrayList pfade;
        for (int i = 0; i < anzahl; ++i) {
            pfade << "b" + QByteArray::number(i) + ".gif";
            QVERIFY(schreib(hier(QStringLiteral("seite/") + QString::fromUtf8(pfade.last())), gif + QByteArray(i, 'x')));
            QCOMPARE(::truncate(n(hier(QStringLiteral("seite/") + QString::fromUtf8(pfade.last()))).c_str(), groesse), 0);
        }
        dokument(pfade);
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
    void vieleBilder();
    void einmalGelesen_data();
    void einmalGelesen();
    void signale_data();
    void signale();
};

void TestExport::fremdeBilder_data()
{
    for (const char *spalte : {"pfad", "anlegen", "inhalt", "kopie", "grund", "befund"})
        QTest::addColumn<QByteArray>(spalte);
    const QByteArray kernel = "ist keine gewöhnliche Datei, sondern eine des Kernels (/proc, /sys)";
    const QByteArray absolut = "ist ein absoluter Pfad und gilt nur auf dem eigenen Rechner, nicht im Netz";
    const QByteArray nichts = "-";
    zeile("Schatten 0600", "shadow", {}, "root:$6$salz$hash:19000:0:99999:7:::\n", {}, keinBild);
    zeile("/proc/self/environ", "/proc/self/environ", nichts, {}, {}, kernel, absolut);
    zeile("/proc/self/pagemap", "/proc/self/pagemap", nichts, {}, {}, kernel, absolut);
    zeile("/proc/kmsg", "/proc/kmsg", nichts, {}, {},
          ::geteuid() == 0 ? kernel : QByteArray("ist nicht lesbar (Dateizugriff verweigert)"), absolut);
    zeile("../geheim", "../geheim/id_rsa", {}, "-----BEGIN OPENSSH PRIVATE KEY-----\n", {}, keinBild,
          "führt aus dem Ordner der Definitionsdatei hinaus");
    zeile("Verknüpfung nach /etc/passwd", "passwd.gif", "link>/etc/passwd", {}, {}, keinBild,
          "führt über eine Verknüpfung aus dem Ordner der Definitionsdatei hinaus");
    zeile("shell.php", "shell.php", {}, php, {}, keinBild);
    zeile(".htaccess", ".htaccess", {}, "AddType application/x-httpd-php .gif\n", {}, keinBild);
    zeile("PHP als x.gif", "x.gif", {}, php, {}, keinBild);
    zeile("GIF als x.php", "x.php", {}, gif, "x.gif");
    zeile("GIF als x.php.gif", "x.php.gif", {}, gif, "x-php.gif");
    zeile("FIFO", "rohr.gif", "fifo", {}, {}, "ist keine gewöhnliche Datei");
    zeile("über 64 MB", "gross.gif", "gross", gif, {},
          "ist mit 67108865 Bytes zu groß für eine Seite im Netz (höchstens 64 MB)");
    zeile("Pfad von Windows", "bilder\\Logo.gif", {}, gif, "Logo.gif");
    svgZeile("SVG", svg("<linearGradient id=\"g\"/><rect fill=\"url(#g)\"/><use xlink:href=\"#g\"/><style>a{fill:url('#g')}</style>"), {});
    svgZeile("SVG mit Skript", svg("<script>alert(1)</script>"), "SVG mit <script>");
    svgZeile("SVG mit onload", svg({}, " onload=\"alert(1)\""), "SVG mit dem Ereignisattribut „onload“");
    svgZeile("SVG mit foreignObject", svg("<foreignObject/>"), "SVG mit <foreignObject>");
    svgZeile("SVG mit Verweis", svg("<image xlink:href=\"http://x.de/a.png\"/>"), "SVG mit Verweis nach außen: „http://x.de/a.png“");
    svgZeile("SVG mit url()", svg("<rect style=\"fill: url(https://x.de)\"/>"), "SVG mit Verweis nach außen: „url(https://x.de)“");
    svgZeile("SVG mit Entität", "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + svg("&x;"),
             "SVG mit DTD-Deklarationen");
    zeile("HTML statt SVG", "b.svg", {}, "<html><script>alert(1)</script></html>", {}, keinBild);
    // Each kind that browsers show keeps a name of its kind.
    zeile("PNG", "p.png", {}, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x02\0\0\0\x03\x08\x02\0\0\0", 29), "p.png");
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
    zeile("JPEG", "j.jpeg", {}, jpeg, "j.jpeg");
    zeile("JPEG als bild.png", "bild.png", {}, jpeg, "bild.jpg");
    zeile("WebP", "w.webp", {}, QByteArray("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10", 25), "w.webp");
    zeile("AVIF", "a.avif", {}, QByteArray("\0\0\0\x1c" "ftypavif\0\0\0\0avifmif1miaf", 28), "a.avif");
    zeile("BMP", "b.bmp", {}, QByteArray("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 30),
          "b.bmp");
    zeile("ICO", "i.ico", {}, QByteArray("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14), "i.ico");
}

void TestExport::fremdeBilder()
{
    QFETCH(QByteArray, pfad);
    QFETCH(QByteArray, anlegen);
    QFETCH(QByteArray, inhalt);
    QFETCH(QByteArray, kopie);
    QFETCH(QByteArray, grund);
    QFETCH(QByteArray, befund);
    frischerOrdner();
    const QString datei = QDir::cleanPath(hier(QStringLiteral("seite/") + QString::fromUtf8(pfad).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    QVERIFY(anlegen == "-" || QDir().mkpath(QFileInfo(datei).path()));
    if (anlegen == "fifo")
        QCOMPARE(::mkfifo(n(datei).c_str(), 0644), 0);
    else if (anlegen.startsWith("link>"))
        QCOMPARE(::symlink(anlegen.mid(5).constData(), n(datei).c_str()), 0);
    else if (anlegen != "-")
        QVERIFY(schreib(datei, inhalt) && ::chmod(n(datei).c_str(), 0600) == 0
                && (anlegen != "gross" || ::truncate(n(datei).c_str(), (off_t(64) << 20) + 1) == 0));
    dokument({pfad});
    const QByteArray wer = "seite/d.htd: Objekt 1 (Bild \"B\"): ";
    // A message ends in a full stop, unless in a bracket.
    const QByteArray abgewiesen = wer + "Die Bilddatei „" + pfad + "“ " + grund + (grund.endsWith(')') ? "\n" : ".\n");
    const QStringList vorher = alles();

    // check reports what export refuses, and where a path leads out.
    Lauf l = cli({QStringLiteral("check"), QStringLiteral("seite/d.htd")});
    const QByteArray erwartet = (befund.isEmpty() ? QByteArray() : wer + "„" + pfad + "“ " + befund + ".\n")
                                + (grund.isEmpty() ? QByteArray() : abgewiesen);
    QCOMPARE(l.aus, erwartet);
    QCOMPARE(l.code, erwartet.isEmpty() ? 0 : 3);

    l = cli(m_export);
    QCOMPARE(l.fehler, kopie.isEmpty() ? "markwerk-cli: " + abgewiesen : QByteArray());
    QCOMPARE(l.code, kopie.isEmpty() ? 1 : 0);
    QStringList danach = vorher;
    if (!kopie.isEmpty()) {
        QCOMPARE(lies(hier(QStringLiteral("aus/bilder/") + QString::fromUtf8(kopie))), inhalt);
        QVERIFY(lies(hier(QStringLiteral("aus/index.htm"))).contains("<IMG SRC=\"bilder/" + kopie + "\""));
        danach << QStringLiteral("aus") << QStringLiteral("aus/bilder") << QStringLiteral("aus/index.htm")
               << QStringLiteral("aus/bilder/") + QString::fromUtf8(kopie);
        danach.sort();
    }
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
    const QString befehl = QStringLiteral("umask ") + umask + QStringLiteral("; exec \"$0\" \"$@\"");
    QCOMPARE(cli(m_export, {QStringLiteral("sh"), QStringLiteral("-c"), befehl}).fehler, QByteArray());
    struct stat st;
    QCOMPARE(::stat(n(hier(QStringLiteral("aus/bilder/a.gif"))).c_str(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), modus);
}

// Each picture stays open from its check to its copy; more pictures than
// the limit of open files at the start still go out.
void TestExport::vieleBilder()
{
    frischerOrdner();
    grosseBilder(100, 100);
    const Lauf l = cli(m_export, {QStringLiteral("prlimit"), QStringLiteral("--nofile=64:")});
    QCOMPARE(l.fehler, QByteArray());
    QCOMPARE(QDir(hier(QStringLiteral("aus/bilder"))).entryList(QDir::Files).size(), 100);
}

// A file that many paths name is opened once, however many objects name it.
void TestExport::einmalGelesen_data()
{
    QTest::addColumn<QStringList>("argumente");
    QTest::newRow("check") << QStringList{QStringLiteral("check"), QStringLiteral("seite/d.htd")};
    QTest::newRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("seite/d.htd"), QStringLiteral("aus")};
}

void TestExport::einmalGelesen()
{
    QFETCH(QStringList, argumente);
    frischerOrdner();
    QVERIFY(schreib(hier(QStringLiteral("seite/a.svg")), svg({})));
    QByteArrayList pfade;
    for (QByteArray p = "a.svg"; pfade.size() < 50; p.prepend("./"))
        pfade << p << p;
    dokument(pfade);
    const int beobachter = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(beobachter >= 0 && inotify_add_watch(beobachter, n(hier(QStringLiteral("seite/a.svg"))).c_str(), IN_OPEN | IN_CLOSE) >= 0);
    QCOMPARE(cli(argumente).code, 0);
    // Equal events in a row count once; with the closes between they do not.
    alignas(inotify_event) char ereignisse[65536];
    const ssize_t n = ::read(beobachter, ereignisse, sizeof ereignisse);
    ::close(beobachter);
    int geoeffnet = 0;
    for (ssize_t i = 0; i < n; i += ssize_t(sizeof(inotify_event)))
        geoeffnet += (reinterpret_cast<const inotify_event *>(ereignisse + i)->mask & IN_OPEN) != 0;
    QCOMPARE(geoeffnet, 1);
}

// An export of large pictures, interrupted at a moment drawn at random
// within the time an export takes: it is either complete or not there, and
// nothing hidden is left beside or in the target. A killed export cannot
// clean up; the next one into the same place recognises what it left.
void TestExport::signale_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("vorhanden"); // the target is an empty folder that exists
    for (const auto &[name, s] : {std::pair{"SIGINT", SIGINT}, std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP},
                                  std::pair{"SIGKILL", SIGKILL}}) {
        QTest::addRow("%s, neues Ziel", name) << s << false;
        QTest::addRow("%s, leerer Ordner", name) << s << true;
    }
}

void TestExport::signale()
{
    QFETCH(int, signal);
    QFETCH(bool, vorhanden);
    frischerOrdner();
    grosseBilder(4, off_t(8) << 20);
    QElapsedTimer uhr;
    uhr.start();
    QCOMPARE(cli(m_export).code, 0);
    const qint64 dauer = uhr.elapsed() + 1;
    const QStringList fertig = alles();
    for (int runde = 0; runde < 3; ++runde) {
        QDir(hier(QStringLiteral("aus"))).removeRecursively();
        QVERIFY(!vorhanden || QDir().mkpath(hier(QStringLiteral("aus"))));
        const QStringList vorher = alles();
        QProcess p;
        p.setWorkingDirectory(m_ordner);
        p.start(QStringLiteral(MARKWERK_CLI), m_export);
        QVERIFY(p.waitForStarted());
        p.waitForFinished(int(QRandomGenerator::global()->bounded(dauer)));
        // Once it has ended, its number is 0: kill() would hit this group.
        if (p.state() == QProcess::Running)
            ::kill(pid_t(p.processId()), signal);
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(20000));
        if (signal == SIGKILL && p.exitStatus() == QProcess::CrashExit) {
            if (!QFile::exists(hier(QStringLiteral("aus/index.htm"))))
                QCOMPARE(cli(m_export).fehler, QByteArray());
            QCOMPARE(alles(), fertig);
            continue;
        }
        // A signal after the folder was put in place still ends the process.
        const QStringList danach = alles();
        QVERIFY2(danach == vorher || danach == fertig, qPrintable(danach.join(QLatin1Char(' '))));
        QVERIFY(p.exitStatus() == QProcess::CrashExit || danach == fertig);
    }
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
