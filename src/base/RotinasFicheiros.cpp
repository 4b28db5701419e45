#include "base/RotinasFicheiros.h"

#include <QDir>
#include <QFileInfo>

namespace DV2004RotinasBase {

namespace {
qsizetype lastSeparator(const QString& p)
{
    return std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
}

QString primeiro(const QString& mascara)
{
    if (mascara.trimmed().isEmpty()) return {};
    const QString m = QString(mascara).replace(u'\\', u'/');
    const qsizetype sep = m.lastIndexOf(u'/');
    const QString folder = sep < 0 ? QStringLiteral(".") : (sep == 0 ? QStringLiteral("/") : m.left(sep));
    const QString pattern = m.mid(sep + 1);
    if (pattern.isEmpty()) return {};
    QDir dir(folder);
    if (!dir.exists()) return {};
    const QStringList files = dir.entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& f : files)
        if (!f.startsWith(u'.')) return f; // hidden files are left out
    return {};
}
} // namespace

bool ExisteFicheiro(const QString& caminho) { return !primeiro(caminho).isEmpty(); }

QString PrimeiroFicheiro(const QString& mascara) { return primeiro(mascara); }

bool ExistePasta(const QString& caminho)
{
    return !caminho.isEmpty() && QFileInfo(QString(caminho).replace(u'\\', u'/')).isDir();
}

bool ExisteFicheiroFS(const QString& caminho)
{
    return !caminho.isEmpty() && QFileInfo(QString(caminho).replace(u'\\', u'/')).isFile();
}

QString PastaDoCaminho(const QString& caminho)
{
    const qsizetype p = lastSeparator(caminho);
    return p < 0 ? caminho : caminho.left(p);
}

QString NomeDoCaminho(const QString& caminho)
{
    const qsizetype p = lastSeparator(caminho);
    return p < 0 ? caminho : caminho.mid(p + 1);
}

QString ExtensaoFicheiro(const QString& nome)
{
    const qsizetype p = nome.lastIndexOf(u'.');
    return p < 0 ? QString() : nome.mid(p + 1);
}

QString NomeFicheiroValido(const QString& texto)
{
    QString s = texto;
    for (QChar c : {u'&', u'/', u'*', u'<', u'>'}) s.replace(c, u'_');
    return s;
}

} // namespace DV2004RotinasBase
