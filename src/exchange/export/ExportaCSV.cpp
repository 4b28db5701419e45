#include "exchange/export/ExportaCSV.h"

#include "platform/Format.h"
#include "platform/TextFile.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <cmath>

namespace ExportaCSV {

QList<Coluna> ColunasDoModelo(const QAbstractItemModel& m, const std::function<bool(int)>& visivel)
{
    QList<Coluna> r;
    for (int c = 0; c < m.columnCount(); ++c)
        r.append({m.headerData(c, Qt::Horizontal).toString(), c, visivel ? visivel(c) : true});
    return r;
}

QString TextoCampo(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    return platform::FormatVariant(v).trimmed();
}

bool ColunaTexto(const QString& caption) { return caption.toUpper().endsWith(QStringLiteral("(T)")); }

QString Campo(const QString& valor, bool colunaTexto, const QString& separador)
{
    const bool aspas = colunaTexto || valor.contains(u'"') || valor.contains(u'\r') || valor.contains(u'\n')
                    || (!separador.isEmpty() && valor.contains(separador));
    if (!aspas) return valor;
    QString v = valor;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

bool GerarFicheiro(const QAbstractItemModel& m, const QList<Coluna>& colunas, const QString& caminho, const Opcoes& o,
                   QString* erro, const std::function<void(int)>& progresso)
{
    const QString sep = o.separador.trimmed();
    platform::TextFile f;
    if (!f.open(caminho, platform::TextFile::Output)) {
        if (erro) *erro = f.errorString();
        return false;
    }
    auto linha = [&](const QStringList& campos) {
        if (f.writeLine(campos.join(sep))) return true;
        if (erro) *erro = f.errorString();
        return false;
    };
    if (!o.semCabecalhos) {
        QStringList cab;
        for (const Coluna& c : colunas)
            if (c.visivel) cab << c.caption.trimmed();
        if (!linha(cab)) return false;
    }
    // Never past the last row, whatever the maximum asked.
    const int linhas = o.maximo < 0 ? m.rowCount() : qMin(o.maximo, m.rowCount());
    for (int r = 0; r < linhas; ++r) {
        QStringList campos;
        for (const Coluna& c : colunas)
            if (c.visivel) campos << Campo(TextoCampo(m.data(m.index(r, c.indice))), ColunaTexto(c.caption), sep);
        if (progresso) progresso(int(std::lround((r + 1) * 100.0 / linhas)));
        if (!linha(campos)) return false;
    }
    // The export replaces the earlier one only when written whole.
    if (!f.close()) {
        if (erro) *erro = f.errorString();
        return false;
    }
    return true;
}

} // namespace ExportaCSV
