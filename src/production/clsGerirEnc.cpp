#include "production/clsGerirEnc.h"

#include "base/ExecutaEEspera.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "exchange/mail/ClsEnviaEmail.h"
#include "platform/Relogio.h"
#include "production/ClsProdProcesso.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QTime>
#include <cmath>
#include <functional>

namespace {

QString descricao(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->description();
    return QString::fromUtf8(e.what());
}

// The orders made for an order (kind 2) of document ?.
const QString ordensDaEncomenda = QStringLiteral("UPDATE OrdemProducao SET Registo = Registo WHERE TipoDestOrdem = 2 AND IdEntidade = ?");
const QString pecasDirectas = QStringLiteral("UPDATE WorkPeca SET Ctr = Ctr WHERE Directa = 1 AND IdDoc = ?");
// The order of process ?, through its document.
const QString docDoProcesso = QStringLiteral("(SELECT D.IdDocumento FROM ProdProcesso AS P INNER JOIN Documento AS D ON ( P.IdTipoDoc = D.IdTipoDoc "
                                             "AND P.NumDocumento = D.NumDocumento ) WHERE P.IdProcesso = ?)");

} // namespace

void clsGerirEnc::limpa()
{
    Erro = 0;
    Mensagem.clear();
}

QString clsGerirEnc::agora() const { return AdoCn->motor().DataHoraServidorTexto(); }

bool clsGerirEnc::falha(qint32 codigo, long long n, const QString& texto)
{
    Erro = codigo;
    Mensagem = texto + QString::number(n) + QStringLiteral(" actualizado(s).");
    return false;
}

bool clsGerirEnc::excepcao(qint32 codigo, const QString& etiqueta, const std::exception& e)
{
    Erro = codigo;
    Mensagem = etiqueta + descricao(e);
    return false;
}

// Row creation. One row per order is kept by the table's unique key: when another station
// creates the row between the test and the insert, the insert fails alone and the row is there.
bool clsGerirEnc::criaLinha(const QString& insercao, const std::function<long long()>& existe)
{
    const long long n = AdoCn->ExecuteTolerant(insercao);
    if (n == 1) return true;
    if (n < 0) {
        const QString erro = AdoCn->lastError();
        if (existe() > 0) return true;
        throw db::DbError(-1, erro);
    }
    return false;
}

bool clsGerirEnc::RegistarEncomendaBoard(qint32 DocID)
{
    try {
        limpa();
        const auto existe = [&] { return AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ?"), {DocID}); };
        if (existe() != 0) return true;
        criaLinha(QStringLiteral("INSERT INTO BoardEnc (IdDocumento) VALUES (") + QString::number(DocID) + u')', existe);
        return true;
    } catch (const std::exception& e) {
        return excepcao(100, QStringLiteral("CRIAR REGISTO:"), e);
    }
}

bool clsGerirEnc::AberturaPlaneamento(qint32 DocID)
{
    try {
        limpa();
        if (AdoCn->Exec(ordensDaEncomenda, {DocID}) + AdoCn->Exec(pecasDirectas, {DocID}) != 0) return true;
        if (!RegistarEncomendaBoard(DocID)) return false;
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Planeamento = 1, DtPlaneamento = ") + agora() + QStringLiteral(" WHERE IdDocumento = ?"),
                                        {DocID});
        return n == 1 || falha(201, n, QStringLiteral("Falha ao actualizar O Board da encomenda, "));
    } catch (const std::exception& e) {
        return excepcao(101, QStringLiteral("INI.PLANO:"), e);
    }
}

// Lines still to plan: order-made lines without their production order, and station-made
// lines without their work piece. soSemPosto: order-made lines count only without a station.
static long long linhasPorPlanear(db::Connection& cn, qint32 DocID, bool soSemPosto)
{
    const long long a = cn.Exec(QStringLiteral("UPDATE LinhaDocumento SET ObsLinhaDoc = ObsLinhaDoc WHERE IdLinhaDoc IN (SELECT L.IdLinhaDoc FROM LinhaDocumento AS L "
                                               "INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto LEFT JOIN OrdemProducao AS OP ON ( L.IdDocumento = OP.IdEntidade "
                                               "AND L.IdLinhaDoc = OP.IdLinhaDoc AND OP.TipoDestOrdem = 2 ) WHERE L.IdDocumento = ? AND P.TipoProdProduto > 0 "
                                               "AND COALESCE(L.ProcLinhaDoc, 0) <> 3 AND COALESCE(OP.IdOrdem, -1) = -1")
                                    + (soSemPosto ? QStringLiteral(" AND COALESCE(L.IdCCustoLinhaDoc, 0) = 0") : QString()) + u')',
                                {DocID});
    const long long b = cn.Exec(QStringLiteral("UPDATE LinhaDocumento SET ObsLinhaDoc = ObsLinhaDoc WHERE IdLinhaDoc IN (SELECT L.IdLinhaDoc FROM LinhaDocumento AS L "
                                               "INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto LEFT JOIN WorkPeca AS W ON ( L.IdDocumento = W.IdDoc "
                                               "AND L.IdLinhaDoc = W.IdLinha AND L.IdCCustoLinhaDoc = W.IdWPT ) WHERE L.IdDocumento = ? "
                                               "AND COALESCE(P.TipoProdProduto, 0) = 0 AND COALESCE(L.ProcLinhaDoc, 0) <> 3 AND COALESCE(W.Directa, -1) = -1 "
                                               "AND L.IdCCustoLinhaDoc > 0)"),
                                {DocID});
    return a + b;
}

long long clsGerirEnc::porFazer(qint32 DocID) { return linhasPorPlanear(*AdoCn, DocID, false); }

bool clsGerirEnc::FecharPlaneamento(qint32 DocID)
{
    try {
        limpa();
        if (porFazer(DocID) != 0) return true;
        if (!RegistarEncomendaBoard(DocID)) return false;
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Planeamento = 2, DtFPlaneamento = ") + agora() + QStringLiteral(" WHERE IdDocumento = ?"),
                                        {DocID});
        return n == 1 || falha(202, n);
    } catch (const std::exception& e) {
        return excepcao(102, QStringLiteral("FIM.PLANO:"), e);
    }
}

bool clsGerirEnc::AlterarPlaneamento(qint32 DocID)
{
    try {
        limpa();
        if (!RegistarEncomendaBoard(DocID)) return false;
        long long n = 0;
        if (AdoCn->Exec(ordensDaEncomenda, {DocID}) + AdoCn->Exec(pecasDirectas, {DocID}) != 0) {
            const QString conjunto = linhasPorPlanear(*AdoCn, DocID, true) != 0 ? QStringLiteral("Planeamento = 1, DtFPlaneamento = ''")
                                                                                : QStringLiteral("Planeamento = 2, DtFPlaneamento = ") + agora();
            n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), {DocID});
        } else {
            if (!RegistarEncomendaBoard(DocID)) return false;
            n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Planeamento = 0, DtFPlaneamento = '', DtPlaneamento = '' WHERE IdDocumento = ?"), {DocID});
        }
        return n == 1 || falha(203, n);
    } catch (const std::exception& e) {
        return excepcao(103, QStringLiteral("ALT.PLANO:"), e);
    }
}

qint32 clsGerirEnc::ObterDocID(qint32 OrdemID)
{
    try {
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT IdEntidade FROM OrdemProducao WHERE IdOrdem = ? AND TipoDestOrdem = 2"), {OrdemID});
        return r.Eof() ? 0 : qint32(std::lround(r.Text(QStringLiteral("IdEntidade")).toDouble()));
    } catch (const std::exception& e) {
        excepcao(99, QStringLiteral("ID ORDEM:"), e);
        return -1;
    }
}

bool clsGerirEnc::RegistaEstadoProducao(qint32 DocID)
{
    try {
        limpa();
        if (!RegistarEncomendaBoard(DocID)) return false;
        const long long a = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ? AND Planeamento = 2"), {DocID});
        const long long b = AdoCn->Exec(ordensDaEncomenda + QStringLiteral(" AND StatusOrdem <= 0"), {DocID});
        long long c = AdoCn->Exec(ordensDaEncomenda + QStringLiteral(" AND StatusOrdem = 1"), {DocID});
        if (c == 0) {
            const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT COUNT(DISTINCT IdLinha) AS N FROM WorkPeca WHERE IdDoc = ? AND Directa = 1"), {DocID});
            c = r.Eof() ? 0 : r.Text(QStringLiteral("N")).toLongLong();
        }
        const QString inicio = QStringLiteral("DtProducao = CASE WHEN LENGTH(COALESCE(DtProducao, '')) > 0 THEN DtProducao ELSE ") + agora() + QStringLiteral(" END, ");
        QString conjunto;
        if (c == 0)
            conjunto = QStringLiteral("Producao = 0, DtProducao = '', DtFProducao = ''");
        else if (b > 0 || a == 0)
            conjunto = QStringLiteral("Producao = 1, ") + inicio + QStringLiteral("DtFProducao = ''");
        else
            conjunto = QStringLiteral("Producao = 2, ") + inicio + QStringLiteral("DtFProducao = ") + agora();
        AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), {DocID});
        return true;
    } catch (const std::exception& e) {
        return excepcao(104, QStringLiteral("EST.PRODUÇÃO:"), e);
    }
}

clsGerirEnc::ProcessoDoc clsGerirEnc::processoDoc(qint32 ProcessoID)
{
    ProcessoDoc p;
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT D.IdDocumento, P.TipoProcesso, P.EstadoProcesso, P.DtFimProcesso FROM ProdProcesso AS P "
                                                        "INNER JOIN Documento AS D ON ( P.IdTipoDoc = D.IdTipoDoc AND P.NumDocumento = D.NumDocumento ) "
                                                        "WHERE P.IdProcesso = ?"),
                                         {ProcessoID});
    if (r.Eof()) return p;
    p.doc = qint32(std::lround(r.Text(QStringLiteral("IdDocumento")).toDouble()));
    p.tipo = r.Text(QStringLiteral("TipoProcesso")).toInt();
    p.estado = r.Text(QStringLiteral("EstadoProcesso")).toInt();
    p.dtFim = r.Text(QStringLiteral("DtFimProcesso")).trimmed();
    return p;
}

bool clsGerirEnc::RegistoEnvio(qint32 ProcessoID)
{
    try {
        limpa();
        const ProcessoDoc p = processoDoc(ProcessoID);
        const bool fim = p.estado == 5 && p.tipo == 1;
        const auto actualiza = [&] {
            return AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Percurso = ?, GtFim = ?, DtPercurso = ") + agora() + QStringLiteral(", DtGTFim = ")
                                   + (fim ? agora() : QStringLiteral("''")) + QStringLiteral(", DtEndGT = ? WHERE IdDocumento = ") + docDoProcesso,
                               {p.tipo + 1, fim ? 1 : (p.tipo == 1 ? 0 : -1), p.tipo == 1 ? p.dtFim : QStringLiteral(""), ProcessoID});
        };
        if (actualiza() == 1) return true;
        if (p.doc <= 0) return falha(205, 0);
        // A new row reads the pending end from kind 2, unlike the update above; when another
        // station made the row meanwhile, it is updated after all.
        const QString dtFim = p.tipo == 1 ? DV2004RotinasBase::SQLTexto(p.dtFim) : QStringLiteral("''");
        if (criaLinha(QStringLiteral("INSERT INTO BoardEnc (IdDocumento, Percurso, DtPercurso, GtFim, DtEndGT) VALUES (") + QString::number(p.doc) + QStringLiteral(", ")
                          + QString::number(p.tipo + 1) + QStringLiteral(", ") + agora() + QStringLiteral(", ") + QString::number(p.tipo == 2 ? 0 : -1)
                          + QStringLiteral(", ") + dtFim + u')',
                      [&] { return actualiza(); }))
            return true;
        return falha(205, 0);
    } catch (const std::exception& e) {
        return excepcao(105, QStringLiteral("ENVIO:"), e);
    }
}

bool clsGerirEnc::RegistarFimGT(qint32 ProcessoID)
{
    try {
        limpa();
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET GtFim = 1, DtGTFim = ") + agora() + QStringLiteral(" WHERE COALESCE(GtFim, 0) <> 1 AND IdDocumento = ")
                            + docDoProcesso,
                        {ProcessoID})
            == 1)
            return true;
        const auto existe = [&] { return AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ") + docDoProcesso, {ProcessoID}); };
        if (existe() > 0) return true;
        // A row another station made meanwhile was marked by it or is marked now.
        if (criaLinha(QStringLiteral("INSERT INTO BoardEnc (IdDocumento, DtGTFim, GtFim) SELECT D.IdDocumento, ") + agora()
                          + QStringLiteral(", 1 FROM ProdProcesso AS P INNER JOIN Documento AS D ON ( P.IdTipoDoc = D.IdTipoDoc "
                                           "AND P.NumDocumento = D.NumDocumento ) WHERE P.IdProcesso = ")
                          + QString::number(ProcessoID),
                      [&] {
                          AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET GtFim = 1, DtGTFim = ") + agora()
                                          + QStringLiteral(" WHERE COALESCE(GtFim, 0) <> 1 AND IdDocumento = ") + docDoProcesso,
                                      {ProcessoID});
                          return existe();
                      }))
            return true;
        return falha(205, 0);
    } catch (const std::exception& e) {
        return excepcao(106, QStringLiteral("TERMINAR:"), e);
    }
}

bool clsGerirEnc::AnularFimGT(qint32 ProcessoID)
{
    try {
        limpa();
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET GtFim = 0, DtGTFim = '' WHERE COALESCE(GtFim, 0) = 1 AND IdDocumento = ") + docDoProcesso, {ProcessoID})
            == 1)
            return true;
        Mensagem = QStringLiteral("Não foi encontrado o registo na Board de encomendas...");
        return false;
    } catch (const std::exception& e) {
        return excepcao(106, QStringLiteral("ANULAR FIM GT:"), e);
    }
}

bool clsGerirEnc::MarcarEnvio(qint32 DocID)
{
    try {
        limpa();
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT P.TipoProcesso, P.EstadoProcesso FROM Documento AS D INNER JOIN ProdProcesso AS P "
                                                            "ON ( P.IdTipoDoc = D.IdTipoDoc AND P.NumDocumento = D.NumDocumento ) WHERE D.IdDocumento = ?"),
                                             {DocID});
        const bool tem = !r.Eof();
        const int tipo = tem ? r.Text(QStringLiteral("TipoProcesso")).toInt() : -2;
        const int estado = tem ? r.Text(QStringLiteral("EstadoProcesso")).toInt() : -1;
        const bool fim = estado == 5 && tipo == 1;
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Percurso = ?, GtFim = ?, DtPercurso = ") + (tem ? agora() : QStringLiteral("''"))
                                            + QStringLiteral(", DtGTFim = ") + (fim ? agora() : QStringLiteral("''")) + QStringLiteral(" WHERE IdDocumento = ?"),
                                        {tipo + 1, fim ? 1 : (tipo == 1 ? 0 : -1), DocID});
        return n == 1 || falha(206, n);
    } catch (const std::exception& e) {
        return excepcao(106, QStringLiteral("ENVIO:"), e);
    }
}

bool clsGerirEnc::MarcarPosto(qint32 DocID, qint32 PostoID, qint16 Tipo)
{
    // Not caught here: a failure of this count reaches the caller.
    const long long n = AdoCn->Exec(QStringLiteral("UPDATE WorkPeca SET Ctr = Ctr WHERE IdDoc = ? AND IdWPT = ?"), {DocID, PostoID});
    return marcaPosto(n > 0 ? QStringLiteral("WorkPeca") : QStringLiteral("WorkPecaLinha"), DocID, PostoID, Tipo);
}

bool clsGerirEnc::marcaPosto(const QString& tabela, qint32 DocID, qint32 PostoID, qint16 Tipo)
{
    const bool pecas = tabela == QLatin1String("WorkPeca");
    try {
        limpa();
        const QString coluna = Tipo == 1 ? QStringLiteral("Marcenaria") : Tipo == 2 ? QStringLiteral("Embalagem") : Tipo == 3 ? QStringLiteral("Expedicao") : QString();
        if (coluna.isEmpty()) throw db::DbError(-1, QStringLiteral("Posto sem coluna no board: ") + QString::number(Tipo));
        const QString totais = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET Ctr = Ctr WHERE IdDoc = ? AND IdWPT = ? AND EXISTS (SELECT 1 FROM (SELECT IdDoc, IdWPT, "
                                                                                   "SUM(CASE WHEN Estado >= 2 THEN 1 ELSE 0 END) AS FEITOS, COUNT(*) AS TODOS FROM ")
                               + tabela + QStringLiteral(" GROUP BY IdDoc, IdWPT HAVING IdDoc = ? AND IdWPT = ?) AS T WHERE ");
        QString conjunto;
        if (AdoCn->Exec(totais + QStringLiteral("T.FEITOS = T.TODOS)"), {DocID, PostoID, DocID, PostoID}) > 0)
            conjunto = coluna + QStringLiteral(" = CASE WHEN COALESCE(Producao, 1) IN (0, 2) THEN 2 ELSE 1 END, Dt") + coluna
                       + QStringLiteral(" = CASE WHEN COALESCE(Producao, 1) IN (0, 2) THEN ") + agora() + QStringLiteral(" ELSE '' END");
        else if (AdoCn->Exec(totais + QStringLiteral("T.FEITOS > 0)"), {DocID, PostoID, DocID, PostoID}) > 0)
            conjunto = coluna + QStringLiteral(" = 1, Dt") + coluna + QStringLiteral(" = ''");
        else
            conjunto = coluna + QStringLiteral(" = 0, Dt") + coluna + QStringLiteral(" = ''");
        AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), {DocID});
        return true;
    } catch (const std::exception& e) {
        return pecas ? excepcao(107, QStringLiteral("POSTO.PRODUTO:"), e) : excepcao(108, QStringLiteral("POSTO.PEÇA:"), e);
    }
}

bool clsGerirEnc::escreveColuna(qint32 DocID, const QString& conjunto, const QVariantList& valores, qint32 codigoLinhas, qint32 codigoErro,
                                const QString& etiqueta)
{
    try {
        limpa();
        QVariantList v = valores;
        v << DocID;
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + conjunto + QStringLiteral(" WHERE IdDocumento = ?"), v);
        if (n == 1) return true;
        return codigoLinhas == 2009 ? falha(2009, n, QStringLiteral("Falha ao actualizar a Marcenaria, ")) : falha(codigoLinhas, n);
    } catch (const std::exception& e) {
        return excepcao(codigoErro, etiqueta, e);
    }
}

// Texts keep the system's habit: an apostrophe is stored as "´".
static QString textoBoard(const QString& t) { return QString(t).replace(u'\'', QChar(0x00B4)); }

bool clsGerirEnc::EscreverNotas(qint32 DocID, const QString& Msg)
{
    return escreveColuna(DocID, QStringLiteral("NotasBOE = ?"), {textoBoard(Msg)}, 209, 109, QStringLiteral("NOTAS:"));
}

bool clsGerirEnc::MarcarVista(qint32 DocID, qint16 iVista)
{
    return escreveColuna(DocID, QStringLiteral("Vista = ?, DtVista = ") + (iVista == 0 ? QStringLiteral("''") : agora()), {iVista}, 212, 112,
                         QStringLiteral("VISTA:"));
}

bool clsGerirEnc::MarcarVistaSU(qint32 DocID, qint16 iVista)
{
    return escreveColuna(DocID, QStringLiteral("VistaSU = ?, DtVistaSU = ") + (iVista == 0 ? QStringLiteral("''") : agora()), {iVista}, 213, 113,
                         QStringLiteral("GESTOR:"));
}

bool clsGerirEnc::EscreverInfor(qint32 DocID, const QString& Msg)
{
    const QString data = Msg.trimmed().isEmpty() ? QStringLiteral("''")
                                                 : QStringLiteral("CASE WHEN LENGTH(COALESCE(DtInfoBOE, '')) > 0 THEN DtInfoBOE ELSE ") + agora() + QStringLiteral(" END");
    return escreveColuna(DocID, QStringLiteral("InfoBOE = ?, DtInfoBOE = ") + data, {textoBoard(Msg)}, 214, 114, QStringLiteral("INFORMAÇÕES:"));
}

bool clsGerirEnc::EscreverObsFT(qint32 DocID, const QString& Msg)
{
    return escreveColuna(DocID, QStringLiteral("NotasFTBOE = ?"), {textoBoard(Msg)}, 215, 115, QStringLiteral("OBS FT:"));
}

bool clsGerirEnc::PassarMarcenaria(qint32 DocID, bool bPassa)
{
    return escreveColuna(DocID, QStringLiteral("Marcenaria = ?"), {bPassa ? 0 : -1}, 2009, 309, QStringLiteral("MARCENARIA:"));
}

bool clsGerirEnc::EscreverStatus(qint32 DocID, qint16 Status, bool bLinhaEnc, qint32 IdBOE2)
{
    try {
        limpa();
        if (bLinhaEnc) {
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Status = ?, DtStatus = ") + (Status == 0 ? QStringLiteral("''") : agora())
                                                + QStringLiteral(" WHERE IdDocumento = ?"),
                                            {Status, DocID});
            if (n != 1) return falha(210, n);
        }
        if (IdBOE2 > 0) {
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc2 SET Entrega = ?, DtEntrega = ")
                                                + (Status == 0 ? QStringLiteral("''") : AdoCn->motor().DataServidorTexto())
                                                + QStringLiteral(" WHERE IdDoc = ? AND IdBOE2 = ?"),
                                            {Status, DocID, IdBOE2});
            if (n != 1) return falha(210, n, QStringLiteral("Falha ao actualizar a encomenda dividida, "));
        }
        return true;
    } catch (const std::exception& e) {
        return excepcao(110, QStringLiteral("ESTADO:"), e);
    }
}

bool clsGerirEnc::EscreverExcluir(qint32 DocID, qint16 iExcluir, bool, qint32 IdBOE2)
{
    try {
        limpa();
        if (IdBOE2 <= 0) {
            const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Excluida = ? WHERE IdDocumento = ?"), {iExcluir, DocID});
            return n == 1 || falha(211, n);
        }
        const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc2 SET Excluida = ? WHERE IdDoc = ? AND IdBOE2 = ?"), {iExcluir, DocID, IdBOE2});
        return n == 1 || falha(211, n, QStringLiteral("Falha ao actualizar a encomenda dividida, "));
    } catch (const std::exception& e) {
        return excepcao(111, QStringLiteral("EXCLUIR:"), e);
    }
}

// --- sector completion dates ----------------------------------------------------------------

bool clsGerirEnc::AlterarDtConclusaoSector(qint32 TipoDept, qint32 DocID, qint32, const QDate& vNewData, const QString& sLastdate, bool bEliminar,
                                           bool LinhaEnc, const QString& Notas, bool CancelEmail)
{
    static const char* const colunas[] = {nullptr, "DtEndMarcenaria", "DtEndEmbalagem", "DtEndExpedicao", "DtEndProducao", "DtEndPlaneamento", "DtEndGT"};
    limpa();
    QString coluna;
    try {
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET Registo = Registo WHERE IdDocumento = ?"), {DocID}) == 0) {
            Erro = -1;
            Mensagem = QStringLiteral("Não existe o registo para o documento indicado.");
            return false;
        }
        if (TipoDept < 1 || TipoDept > 6) {
            Mensagem = QStringLiteral("Campo data indicado não existe...");
            return false;
        }
        coluna = QString::fromLatin1(colunas[TipoDept]);
        const QString valor = bEliminar ? QStringLiteral("") : vNewData.toString(QStringLiteral("yyyy-MM-dd"));
        if (AdoCn->Exec(QStringLiteral("UPDATE BoardEnc SET ") + coluna + QStringLiteral(" = ?") + (TipoDept == 1 ? QStringLiteral(", EvEmCom = 0") : QString())
                            + QStringLiteral(" WHERE IdDocumento = ? AND COALESCE(") + coluna + QStringLiteral(", '') <> ?"),
                        {valor, DocID, valor})
            == 0) {
            Mensagem = QStringLiteral("A data para alterar tinha o mesmo valor...");
            return false;
        }
        if (TipoDept == 6)
            AdoCn->Exec(QStringLiteral("UPDATE ProdProcesso SET DtFimProcesso = ? WHERE IdProcesso IN (SELECT P.IdProcesso FROM Documento AS D INNER JOIN ProdProcesso AS P "
                                       "ON ( D.IdTipoDoc = P.IdTipoDoc AND D.NumDocumento = P.NumDocumento ) WHERE D.IdDocumento = ?)"),
                        {valor, DocID});
    } catch (const std::exception& e) {
        return excepcao(501, QStringLiteral("ALTERAR_") + coluna.toUpper() + u':', e);
    }
    if (CancelEmail) return true;
    return MsgDataAlterada(TipoDept, bEliminar, vNewData, sLastdate, DocID, LinhaEnc, Notas);
}

bool clsGerirEnc::AlterarDataMarcenaria(qint32 DocID, qint32 NumEncomenda, const QDate& vNewData, const QString& sLastdate, bool bEliminar, bool bLinEnc,
                                        qint32 BORefID, const QString& Notas, bool CancelEmail)
{
    bool r = true;
    if (bLinEnc) r = AlterarDtConclusaoSector(1, DocID, NumEncomenda, vNewData, sLastdate, bEliminar, bLinEnc, Notas, CancelEmail);
    if (BORefID <= 0 || !r) return r;
    // The division always takes the new date; removing applies to the order's row only.
    const long long n = AdoCn->Exec(QStringLiteral("UPDATE BoardEnc2 SET DtMarcenaria2 = ?, EvEmCom = 0 WHERE IdBOE2 = ?"),
                                    {vNewData.toString(QStringLiteral("yyyy-MM-dd")), BORefID});
    if (!CancelEmail && n == 1 && !bLinEnc) r = MsgDataAlterada(1, false, vNewData, sLastdate, DocID, bLinEnc, Notas);
    return r;
}

bool clsGerirEnc::MsgDataAlterada(qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate, qint32 DocID, bool bLinEnc,
                                  const QString& Notas)
{
    return MsgAlteracaoData(TipoDept, TipoDept, bEliminar, vNewData, sLastdate, DocID, bLinEnc, Notas);
}

bool clsGerirEnc::MsgAlteracaoData(qint32 DestDept, qint32 TipoDept, bool bEliminar, const QDate& vNewData, const QString& sLastdate, qint32 DocID,
                                   bool bLinEnc, const QString& Notas)
{
    static const char* const rotulos[] = {nullptr,
                                          "Data de conclusão na Marcenaria",
                                          "Data de conclusão na Embalagem",
                                          "Data de Entrega",
                                          "Data de conclusão na Produção",
                                          "Data de conclusão no Planeamento",
                                          "Data de conclusão no Gab. Técnico",
                                          "Data de conclusão no Gab.Desenvolvimento"};
    try {
        const QString rotulo = TipoDept >= 1 && TipoDept <= 7 ? QString::fromUtf8(rotulos[TipoDept]) : QStringLiteral("Data da Entrega ");
        const users::cls2004UserFact& u = users::userFact();
        QString para, copia;
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT EMailUsr, NomeUsr, U.CodUsr FROM ProdDept AS D INNER JOIN ProdDeptUsr AS L ON D.IdDept = L.IdDept "
                                                            "INNER JOIN Users AS U ON L.IdUsr = U.IdUsr WHERE L.SuUsr = 1 AND D.TipoDept = ?"),
                                             {DestDept});
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
            const QString codigo = l.Text(QStringLiteral("CodUsr")).trimmed(), email = l.Text(QStringLiteral("EMailUsr")).trimmed();
            if (email.isEmpty()) continue;
            if (codigo.toUpper() != u.CODIGO.toUpper()) {
                if (!para.isEmpty()) para += u';';
                para += email;
            } else {
                copia = email;
            }
        }
        if (para.trimmed().isEmpty()) {
            para = u.email;
            copia.clear();
        } else if (copia.isEmpty()) {
            copia = u.email;
        }
        QString numero = QStringLiteral("#ND#"), nome, ref;
        const db::Recordset d = AdoCn->Query(QStringLiteral("SELECT NomeCliente, RefExtDocumento, NumDocumento FROM Documento WHERE IdDocumento = ?"), {DocID});
        if (!d.Eof()) {
            numero = QString::number(std::llround(d.Text(QStringLiteral("NumDocumento")).toDouble()));
            nome = d.Text(QStringLiteral("NomeCliente")).trimmed();
            ref = d.Text(QStringLiteral("RefExtDocumento")).trimmed();
        }
        const QString assunto = QStringLiteral("Encomenda nº ") + numero + QStringLiteral(" - Alteração de Datas");
        const QString igual(47, u'='), tracos(48, u'-');
        QStringList l{igual, QStringLiteral("         ENCOMENDA Nº ") + numero, igual, QStringLiteral("Cliente    : ") + nome, QStringLiteral("RefExterna : ") + ref,
                      QString(), rotulo};
        const QString nova = vNewData.toString(QStringLiteral("dd-MM-yyyy"));
        if (bEliminar) {
            l << QStringLiteral("foi removida/cancelada");
        } else {
            if (!(Notas.isEmpty() && bLinEnc)) l << Notas;
            if (sLastdate.trimmed().isEmpty())
                l << QStringLiteral("passou para o dia ") + nova;
            else
                l << QStringLiteral("passou do dia ") + DV2004RotinasBase::TextoParaData(sLastdate.trimmed()).date().toString(QStringLiteral("dd-MM-yyyy"))
                         + QStringLiteral(" para ") + nova;
        }
        l << QString() << tracos
          << QStringLiteral("  ") + u.CODIGO + u' ' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + u' '
                 + platform::Hoje().toString(QStringLiteral("MM-dd-yyyy"))
          << tracos << QStringLiteral(" Mensagem gerada por Gestão v2014.2.1");
        if (!ObjTrf) {
            Mensagem = QStringLiteral("Não está definido o objecto de leitura/escrita das mensagens");
            return false;
        }
        ObjTrf->Text = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const QString ficheiro = QDir(DV2004RotinasBase::PastaPrograma()).filePath(QStringLiteral("TmpMail.txt"));
        QString erro;
        if (!ObjTrf->SaveFile(ficheiro, &erro)) throw std::runtime_error(erro.toStdString());
        return EnviarAviso(para, copia, QString(), assunto, ficheiro, QString());
    } catch (const std::exception& e) {
        return excepcao(-1, QStringLiteral("ALTDATA_MSG_GT:"), e);
    }
}

bool clsGerirEnc::EnviarAviso(const QString& para, const QString& cc, const QString& bcc, const QString& assunto, const QString& ficheiro, const QString& anexo)
{
    if (!ObjTrf) {
        Mensagem = QStringLiteral("Não está definido o objecto de leitura/escrita das mensagens");
        return false;
    }
    ClsEnviaEmail envio;
    envio.AdoCn = AdoCn;
    const bool r = envio.EnviarMensagem(para, cc, bcc, assunto, ficheiro, anexo, -1, 0);
    Mensagem = envio.Mensagem;
    return r;
}

// --- text lines ------------------------------------------------------------------------------

bool clsGerirEnc::TransformaTextoLinhas(const QString& TextoIN, QStringList& ArrayLinOUT, qint16& NLinOut)
{
    ArrayLinOUT = QStringList{QString()};
    if (TextoIN.isEmpty()) {
        ArrayLinOUT << QString();
        NLinOut = 1;
        return true;
    }
    QString resto = TextoIN;
    int conta = 0;
    bool quebra = false;
    const auto semEsquerda = [](const QString& s) {
        int i = 0;
        while (i < s.size() && s[i] == u' ') ++i;
        return s.mid(i);
    };
    const auto apara = [&](const QString& s) {
        QString t = semEsquerda(s);
        while (t.endsWith(u' ')) t.chop(1);
        return t;
    };
    while (!resto.isEmpty() && conta < 32767) {
        QString linha;
        const qsizetype p = resto.indexOf(QStringLiteral("\r\n"));
        if (p < 0) {
            linha = resto;
            resto.clear();
        } else if (p == 0) {
            resto = resto.mid(2);
            quebra = true;
            continue;
        } else {
            linha = resto.left(p);
            resto = resto.mid(p);
            quebra = true;
        }
        if (linha.size() > 50) {
            // Positions counted from 1 as the system writes them.
            const auto em = [&](int pos) { return linha[pos - 1] == u' '; };
            if (!em(50) && !em(51)) {
                int k = 1;
                for (int i = 49; i >= 2; --i)
                    if (em(i)) {
                        k = i;
                        break;
                    }
                if (em(k)) {
                    if (quebra) {
                        resto = linha.mid(k) + resto;
                        linha = linha.left(k);
                    } else {
                        resto = semEsquerda(linha.mid(k - 1)) + resto;
                        linha = apara(linha.left(k));
                    }
                    quebra = false;
                }
            } else {
                if (quebra) {
                    resto = linha.mid(em(51) ? 51 : 50) + resto;
                    linha = linha.left(50);
                } else {
                    resto = semEsquerda(linha.mid(50)) + resto;
                    linha = apara(linha.left(50));
                }
                quebra = false;
            }
        }
        ++conta;
        ArrayLinOUT << linha;
    }
    NLinOut = qint16(conta);
    while (NLinOut >= 2 && ArrayLinOUT[NLinOut].trimmed().isEmpty()) --NLinOut;
    return true;
}
