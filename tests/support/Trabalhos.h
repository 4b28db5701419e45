#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace kvtest {

// The jobs a folder printer wrote (one numbered file each), oldest first.
inline QStringList ficheirosTrabalhos(const QString& pasta)
{
    QStringList r;
    const QDir d(pasta);
    for (const QString& n : d.entryList({QStringLiteral("*.prn")}, QDir::Files, QDir::Name)) r << d.filePath(n);
    return r;
}

// Every job of a folder printer, one after the other.
inline QByteArray trabalhos(const QString& pasta)
{
    QByteArray b;
    for (const QString& f : ficheirosTrabalhos(pasta)) {
        QFile x(f);
        if (x.open(QIODevice::ReadOnly)) b += x.readAll();
    }
    return b;
}

// The last job of a folder printer; empty when it wrote none.
inline QByteArray ultimoTrabalho(const QString& pasta)
{
    const QStringList f = ficheirosTrabalhos(pasta);
    QFile x(f.isEmpty() ? QString() : f.last());
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
}

// A folder printer's jobs removed (the folder stays).
inline void limpaTrabalhos(const QString& pasta)
{
    for (const QString& f : ficheirosTrabalhos(pasta)) QFile::remove(f);
}

} // namespace kvtest
