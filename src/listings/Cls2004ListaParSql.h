#pragma once
#include <QString>
#include <QVariant>
#include <vector>

// The values of one listing run, from whatever starts the listing to its SQL script:
// positional parameters (any type, reached by "P:n" / "X:n" references), positional words
// (the word macro) and the filter that replaces "[$$]". No database work, nothing shown.
class Cls2004ListaParSql {
public:
    QString SQLFiltro = QStringLiteral(" 1 = 0 ");

    // Highest positions stored (positions, not counts).
    qint16 NumeroParametros() const { return qint16(parametros_.size()); }
    qint16 NumeroPalavras() const { return qint16(palavras_.size()); }

    // Stores at a position from 1 up, growing the list (the positions in between stay
    // empty); a position below 1 is ignored.
    void InserirParametro(qint16 posicao, const QVariant& valor);
    void InserirPalavra(qint16 posicao, const QString& texto);
    // The value stored at the position (an empty value where nothing was stored), or the
    // default as text outside 1..NumeroParametros.
    QVariant LerParametro(qint16 posicao, const QString& omissao) const;
    QString LerPalavra(qint16 posicao, const QString& omissao) const;
    // "P:n" or "X:n" (any case; "P:n|default" after a one-digit n) resolved to the parameter's
    // text in the regional format; any other text unchanged.
    QString ParametroInterno(const QString& texto) const;

private:
    std::vector<QVariant> parametros_;
    std::vector<QString> palavras_;
};
