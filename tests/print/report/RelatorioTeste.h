#pragma once
#include "print/report/Relatorio.h"
#include "support/PaginasPdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Reading back what the report engine wrote: PDF text and pictures through poppler-utils,
// codes through zbarimg; files kept where KRAVELO_TEST_KEEP asks.
namespace kvtest::relatorio {

inline bool temFerramenta(const char* nome) { return !QStandardPaths::findExecutable(QString::fromLatin1(nome)).isEmpty(); }

inline QString corre(const QString& programa, const QStringList& args, int* codigo = nullptr)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    if (codigo) *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each page's text: its rows one a line, the words of a row one blank apart (support/PaginasPdf.h).
inline QStringList paginasPdf(const QString& pdf) { return kvtest::textoPaginasPdf(pdf); }

inline QString saidaTestes(const QString& sub)
{
    QString base = qEnvironmentVariable("KRAVELO_TEST_OUTPUT");
    if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/kravelo-ecras");
    QDir(base).mkpath(sub);
    return QDir(base).filePath(sub);
}

// Page `pagina` (from 1) as a PNG at dpi; its path.
inline QString pngPagina(const QString& pdf, int pagina, int dpi, const QString& destinoSemExtensao)
{
    corre(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                       QString::number(pagina), QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-singlefile"),
                                       pdf, destinoSemExtensao});
    return destinoSemExtensao + QStringLiteral(".png");
}

// The texts zbarimg reads in a picture, one a line.
inline QStringList codigosLidos(const QString& png)
{
    return corre(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}).split(u'\n', Qt::SkipEmptyParts);
}

// With KRAVELO_TEST_KEEP=<folder>, a copy of the PDF in <folder>/pdf/.
inline void guardaPdf(const QString& pdf)
{
    const QString keep = qEnvironmentVariable("KRAVELO_TEST_KEEP");
    if (keep.isEmpty()) return;
    QDir(keep).mkpath(QStringLiteral("pdf"));
    const QString destino = QDir(keep).filePath(QStringLiteral("pdf/") + QFileInfo(pdf).fileName());
    QFile::remove(destino);
    QFile::copy(pdf, destino);
}

} // namespace kvtest::relatorio
