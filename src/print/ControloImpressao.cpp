/*
 * Gathers the print-control rows of one run in two buffers and sends each as multi-row INSERT
 * statements, full batches at once and the rest on Grava(). Until Grava() or TotalPaginas() is
 * called, rows may still sit in memory, so a layout query run earlier would miss them. The static
 * functions touch no buffer: they remove a run's rows, or build SQL text and captions that the
 * layouts' queries place around ControloVia.
 */
#include "print/ControloImpressao.h"

#include "db/Connection.h"
#include "db/TipoFalha.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace {
// A full batch binds 600 values for ControloVia (6 columns) and 700 for ControloLinha (7 columns).
constexpr int kLote = 100; // rows per statement
} // namespace

ControloImpressao::ControloImpressao(db::Connection& cn, int tipoDoc, const QString& execucao) : cn_(cn), tipo_(tipoDoc), execucao_(execucao) {}

QString ControloImpressao::NovaExecucao() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// selecao is joined in as SQL text and only the document kind is bound, so it must bring no
// placeholder of its own.
void ControloImpressao::ApagaSemExecucao(const QString& selecao)
{
    for (const char* t : {"ControloVia", "ControloLinha"})
        cn_.Exec(QStringLiteral("DELETE FROM %1 WHERE TipoDoc = ? AND ExecucaoImp IS NULL AND IdDocumento IN (").arg(QLatin1String(t)) + selecao + u')',
                 {tipo_});
}

// valores holds the rows one after another in the order of colunas, exactly nColunas values each;
// 3 rows of 6 columns make three groups of six placeholders and 18 values. The buffer is emptied
// only after Exec returns, so a throw leaves its rows there.
void ControloImpressao::envia(const char* tabela, const char* colunas, int nColunas, QVariantList& valores, int& linhas)
{
    // Without rows the statement would end at VALUES, which is not valid SQL.
    if (linhas == 0) return;
    QString linha = QStringLiteral("(?");
    for (int i = 1; i < nColunas; ++i) linha += QStringLiteral(", ?");
    linha += u')';
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(QLatin1String(tabela), QLatin1String(colunas));
    for (int i = 0; i < linhas; ++i) sql += (i ? QStringLiteral(", ") : QString()) + linha;
    cn_.Exec(sql, valores);
    valores.clear();
    linhas = 0;
}

void ControloImpressao::Via(qint32 idDocumento, int via, int pagina, int totalPaginas)
{
    vias_ << tipo_ << idDocumento << via << pagina << totalPaginas << execucao_;
    if (++nVias_ >= kLote) envia("ControloVia", "TipoDoc, IdDocumento, NumViaDoc, NumPagDoc, NumTotPag, ExecucaoImp", 6, vias_, nVias_);
}

void ControloImpressao::Linha(qint32 idDocumento, int numLinha, int pagina, const QVariant& idLinha, const QVariant& idDoc)
{
    linhasDoc_ << tipo_ << idDocumento << numLinha << pagina << idLinha << idDoc << execucao_;
    if (++nLinhas_ >= kLote)
        envia("ControloLinha", "TipoDoc, IdDocumento, NumLinhaDoc, NumPagLinha, IdLinha, IdDoc, ExecucaoImp", 7, linhasDoc_, nLinhas_);
}

void ControloImpressao::Grava()
{
    envia("ControloVia", "TipoDoc, IdDocumento, NumViaDoc, NumPagDoc, NumTotPag, ExecucaoImp", 6, vias_, nVias_);
    envia("ControloLinha", "TipoDoc, IdDocumento, NumLinhaDoc, NumPagLinha, IdLinha, IdDoc, ExecucaoImp", 7, linhasDoc_, nLinhas_);
}

void ControloImpressao::TotalPaginas(qint32 idDocumento, int total)
{
    // Rows still buffered would escape the UPDATE and be inserted later with the total given to
    // Via().
    Grava();
    cn_.Exec(QStringLiteral("UPDATE ControloVia SET NumTotPag = ? WHERE TipoDoc = ? AND IdDocumento = ? AND ExecucaoImp = ?"),
             {total, tipo_, idDocumento, execucao_});
}

bool ControloImpressao::Remove() { return Remove(cn_, tipo_, execucao_); }

bool ControloImpressao::Remove(db::Connection& cn, int tipoDoc, const QString& execucao)
{
    if (execucao.isEmpty()) return true;
    bool ok = true;
    // The delete stands before "&& ok" so that a failure on ControloVia does not skip
    // ControloLinha.
    for (const char* t : {"ControloVia", "ControloLinha"})
        ok = cn.Execute(QStringLiteral("DELETE FROM %1 WHERE TipoDoc = ? AND ExecucaoImp = ?").arg(QLatin1String(t)), {tipoDoc, execucao}) >= 0 && ok;
    return ok;
}

const QString& ControloImpressao::SegundaVia()
{
    static const QString t = QStringLiteral("2.ª Via");
    return t;
}

// With the name "Duplicado", copy 2 of a reprint reads "2.ª Via - Duplicado"; copy 1 drops its
// name and reads "2.ª Via".
QString ControloImpressao::LegendaVia(const QString& nome, int via, bool impresso)
{
    if (!impresso) return nome;
    return via == 1 ? SegundaVia() : SegundaVia() + QStringLiteral(" - ") + nome;
}

QString ControloImpressao::DescricaoVia(const QString& impresso)
{
    // A scalar lookup keeps each layout's joins as they are; MIN: one text even if a copy
    // number were written twice. Any mark but 0 is a print before; a NULL one is none.
    const QString nome = QStringLiteral("COALESCE((SELECT MIN(DV.DescViaDoc) FROM DescViaDoc AS DV WHERE DV.NumViaDoc = ControloVia.NumViaDoc), 'Via')");
    const QString marca = QStringLiteral("'") + SegundaVia() + u'\'';
    return QStringLiteral("(CASE WHEN %1 <> 0 THEN (CASE WHEN ControloVia.NumViaDoc = 1 THEN %2 ELSE %2 || ' - ' || %3 END) ELSE %3 END)")
        .arg(impresso, marca, nome);
}

QString ControloImpressao::MarcaDaCorrida(const QString& impresso, const QString& chave, const QSet<qint32>& originais)
{
    // An empty IN list is not valid SQL.
    if (originais.isEmpty()) return impresso;
    QList<qint32> ids(originais.cbegin(), originais.cend());
    // A QSet has no fixed order; sorting gives the same SQL text for the same documents. Ids 7 and
    // 3 become IN (3,7).
    std::sort(ids.begin(), ids.end());
    QStringList lista;
    for (const qint32 id : std::as_const(ids)) lista << QString::number(id);
    return QStringLiteral("(CASE WHEN %1 IN (%2) THEN 0 ELSE %3 END)").arg(chave, lista.join(u','), impresso);
}

QString ControloImpressao::RegraEntidade(const QString& tipo)
{
    // An entity without a row in the join has a null StatusImp: it counts as 0 under DImpTipoDoc 1
    // and is left out, as 1 under the other values and prints.
    return QStringLiteral("(CASE WHEN %1.DImpTipoDoc = 0 THEN 1 ELSE CASE WHEN %1.DImpTipoDoc = 1 THEN COALESCE(CTR.StatusImp, 0) "
                          "ELSE COALESCE(CTR.StatusImp, 1) END END) = 1").arg(tipo);
}

QString ControloImpressao::JuncaoEntidade(const QString& entidade, qint32 idTipo)
{
    // The type is filtered inside the subquery; in the outer WHERE it would drop the entities that
    // have no row.
    return QStringLiteral(" LEFT JOIN (SELECT StatusImp, IdEntidade FROM EntidadeImp WHERE TipoDoc = 0 AND IdTipoDoc = %1) AS CTR ON %2 = CTR.IdEntidade ")
        .arg(idTipo)
        .arg(entidade);
}

QString ControloImpressao::PrimeirasVias(int tipoDoc, bool regra, qint32 idTipo, int de, int ate)
{
    const bool cc = tipoDoc == 1;
    const QString d = cc ? QStringLiteral("B.IdCC") : QStringLiteral("B.IdDocumento");
    // DISTINCT gives one row for a document whose copy 1 spans several pages.
    QString sql = QStringLiteral("SELECT DISTINCT %1, COALESCE(B.PrintDoc, 0) FROM ControloVia INNER JOIN %2 AS B ON ControloVia.IdDocumento = %1 ")
                      .arg(d, cc ? QStringLiteral("CCorrente") : QStringLiteral("Documento"));
    if (regra)
        sql += QStringLiteral("INNER JOIN TipoDocumento AS TR ON %1 = TR.IdTipoDoc ").arg(cc ? QStringLiteral("B.IdTipoDocCC") : QStringLiteral("B.IdTipoDoc"))
             + JuncaoEntidade(QStringLiteral("B.IdEntidade"), idTipo);
    sql += QStringLiteral("WHERE ControloVia.TipoDoc = %1 AND ControloVia.ExecucaoImp = ? AND ControloVia.NumViaDoc = 1 AND ").arg(tipoDoc)
         + (cc ? QStringLiteral("COALESCE(B.SituacaoCC, 0) >= 0") : QStringLiteral("B.Facturado = 1"));
    // Combined with copy 1 above, a range of 2 to 3 returns nothing; if either bound is -1 no
    // range applies.
    if (de != -1 && ate != -1) sql += QStringLiteral(" AND ControloVia.NumViaDoc >= %1 AND ControloVia.NumViaDoc <= %2").arg(de).arg(ate);
    if (regra) sql += QStringLiteral(" AND ") + RegraEntidade(QStringLiteral("TR"));
    return sql + QStringLiteral(" ORDER BY ") + d;
}

platform::Resultado ControloImpressao::FalhaEscrita(const platform::Resultado& f)
{
    return db::falhaDe(f, QStringLiteral("Falha ao processar a Impressão.\r("), QStringLiteral(")"));
}

platform::Resultado ControloImpressao::FalhaEscrita(const std::exception& e)
{
    return db::falhaDe(e, QStringLiteral("Falha ao processar a Impressão.\r("), QStringLiteral(")"));
}
