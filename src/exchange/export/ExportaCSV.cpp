#include "exchange/export/ExportaCSV.h"

#include "platform/Format.h"
#include "platform/MotivoFalha.h"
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

namespace {

// A text a spreadsheet would run as a formula: it starts with "=", "+", "-", "@", a tab or a
// carriage return, and is not a plain number (a signed amount stays a number).
bool pareceFormula(const QString& v)
{
    if (v.isEmpty()) return false;
    const QChar c = v.front();
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t' && c != u'\r') return false;
    if (c == u'+' || c == u'-') {
        bool digitos = v.size() > 1;
        for (qsizetype i = 1; i < v.size() && digitos; ++i)
            digitos = v[i].isDigit() || v[i] == u',' || v[i] == u'.' || v[i] == u' ';
        if (digitos) return false;
    }
    return true;
}

} // namespace

QString Campo(const QString& valor, bool colunaTexto, const QString& separador)
{
    // Such a text goes out after a quote, which spreadsheets take as "text, not a formula".
    const QString texto = pareceFormula(valor) ? u'\'' + valor : valor;
    const bool aspas = colunaTexto || texto.contains(u'"') || texto.contains(u'\r') || texto.contains(u'\n')
                    || (!separador.isEmpty() && texto.contains(separador));
    if (!aspas) return texto;
    QString v = texto;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

platform::Resultado GerarFicheiro(const QAbstractItemModel& m, const QList<Coluna>& colunas, const QString& caminho, const Opcoes& o,
                                  const std::function<void(int)>& progresso)
{
    const QString sep = o.separador.trimmed();
    platform::TextFile f;
    const auto falhou = [&f] { return platform::falhaDaMensagem(platform::Falha::Motor, f.errorString()); };
    if (!f.open(caminho, platform::TextFile::Output)) return falhou();
    auto linha = [&](const QStringList& campos) { return f.writeLine(campos.join(sep)); };
    if (!o.semCabecalhos) {
        QStringList cab;
        for (const Coluna& c : colunas)
            if (c.visivel) cab << c.caption.trimmed();
        if (!linha(cab)) return falhou();
    }
    // Never past the last row, whatever the maximum asked.
    const int linhas = o.maximo < 0 ? m.rowCount() : qMin(o.maximo, m.rowCount());
    for (int r = 0; r < linhas; ++r) {
        QStringList campos;
        for (const Coluna& c : colunas)
            if (c.visivel) campos << Campo(TextoCampo(m.data(m.index(r, c.indice))), ColunaTexto(c.caption), sep);
        if (progresso) progresso(int(std::lround((r + 1) * 100.0 / linhas)));
        if (!linha(campos)) return falhou();
    }
    // The export replaces the earlier one only when written whole.
    if (!f.close()) return falhou();
    return {};
}

} // namespace ExportaCSV
