#include "pos/DivisaoConta.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "pos/ClsCriarDocumento.h"
#include "pos/ContaTroco.h"

using DV2004RotinasBase::SQLTexto;

namespace DivisaoConta {

namespace {

QString num(Currency v) { return DV2004RotinasBase::SQLNumero(v.toString()); }

void insereLinha(db::Connection& cn, const QString& mesa, const Linha& l, Currency preco, Currency taxa, bool marcaNova)
{
    cn.Exec(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, TxIvaLinPM, DescLinPM, CodIIvaPM%1) "
                           "VALUES (%2, %3, %4, %5, %6, %7, %8%9)")
                .arg(marcaNova ? QStringLiteral(", IdLinhaDoc") : QString(), SQLTexto(mesa), SQLTexto(l.referencia.trimmed()),
                     num(l.quantidade), num(preco), num(taxa), SQLTexto(l.descricao.trimmed()), SQLTexto(l.codIIva.trimmed()),
                     marcaNova ? QStringLiteral(", -1") : QString()));
}

// Every line of the table now belongs to the split of document idDoc.
void marcaLinhas(db::Connection& cn, const QString& mesa, qint32 idDoc)
{
    cn.Exec(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = %1, IdLinhaDoc = 0 WHERE CodMesa = %2").arg(-qint64(idDoc)).arg(SQLTexto(mesa)));
}

} // namespace

bool Valida(const std::vector<Linha>& linhas, Currency totalConta)
{
    Currency s;
    bool quota = false;
    for (const Linha& l : linhas) {
        if (l.quantidade.isZero()) continue;
        if (l.preco.isZero()) quota = true;
        else s += l.quantidade * l.preco;
    }
    return quota || s > totalConta;
}

Currency TaxaIvaMaxima(db::Connection& cn, const QString& mesa)
{
    try {
        const db::Recordset rs =
            cn.Query(QStringLiteral("SELECT MAX(TxIvaLinPM) AS TxIva FROM MesaPedidoLinha As M WHERE M.CodMesa = ") + SQLTexto(mesa));
        if (rs.Eof()) return Currency();
        return DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("TxIva")));
    } catch (const std::exception&) {
        return Currency(-1);
    }
}

Currency Quota(Currency resto, Currency quantidade, int casas)
{
    if (quantidade.isZero()) quantidade = Currency(1);
    return ContaTroco::ArredondaPar(Currency::fromDouble(resto.divDouble(quantidade)), casas);
}

void GravarDivisaoProdutos(db::Connection& cn, const Pedido& p, qint32 idDoc, Currency taxa)
{
    Currency q, s;
    for (const Linha& l : p.linhas) {
        if (l.preco.isZero()) q += l.quantidade;
        else s += l.quantidade * l.preco;
    }
    Currency resto = p.totalConta - s;
    if (resto < Currency()) resto = Currency();
    const Currency quota = Quota(resto, q, p.casas);
    for (const Linha& l : p.linhas) insereLinha(cn, p.mesa, l, l.preco.isZero() ? quota : l.preco, taxa, false);
    marcaLinhas(cn, p.mesa, idDoc);
}

void GravarDivisaoIva(db::Connection& cn, const Pedido& p, qint32 idDoc)
{
    // The value of the table's lines per rate; each rate's value is shared over every row by
    // quantity (a price given on a row does not count here).
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(QtArtLinPM * PvpArtLinPM) AS TotalTaxa, COALESCE(TxIvaLinPM,0) AS TxIva "
                                                     " FROM MesaPedidoLinha  WHERE CodMesa = %1 GROUP BY COALESCE(TxIvaLinPM,0) ")
                                          .arg(SQLTexto(p.mesa)));
    Currency q;
    for (const Linha& l : p.linhas) q += l.quantidade;
    for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        Currency valor = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("TotalTaxa")));
        if (valor < Currency()) valor = Currency();
        const Currency taxa = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("TxIva")));
        const Currency quota = Quota(valor, q, p.casas);
        for (const Linha& l : p.linhas) insereLinha(cn, p.mesa, l, quota, taxa, true);
    }
    cn.Exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = %1 AND COALESCE(IdLinhaDoc,0) <> -1").arg(SQLTexto(p.mesa)));
    marcaLinhas(cn, p.mesa, idDoc);
}

bool Dividir(db::Connection& cn, const Pedido& p, QString& mensagem, qint32* idDoc)
{
    const QChar cr(13);
    const Currency taxa = TaxaIvaMaxima(cn, p.mesa);
    if (taxa < Currency()) {
        mensagem = QStringLiteral("Não foi possível identificar a taxa máxima de IVA...");
        return false;
    }
    try {
        db::Transaccao t(cn);
        if (!t.ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&cn);
        if (!tipo.CarregaDocumento(p.tipoDoc, QString())) {
            mensagem = QStringLiteral("DOCUMENTO DE SAIDA DE DIVISÃO DE CONTA") + cr + QStringLiteral("NÃO ESTÁ DEFINIDO.");
            return false;
        }
        ClsCriarDocumento escritor;
        escritor.setAdoCn(&cn);
        // By product the writer empties the table; per rate the old lines stay to be valued.
        if (!escritor.GravarDocumentoMesa(tipo, p.armazem, p.entidade, p.mesa, !p.porIva)) {
            mensagem = QStringLiteral("FALHA A REGISTAR SAÍDA DA MESA:") + cr + escritor.MsgErro;
            return false;
        }
        if (p.porIva) GravarDivisaoIva(cn, p, escritor.DocID);
        else GravarDivisaoProdutos(cn, p, escritor.DocID, taxa);
        if (!t.Commit()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        if (idDoc) *idDoc = escritor.DocID;
        return true;
    } catch (const db::DbError& e) {
        mensagem = QStringLiteral("FALHA INESPERADA AO DIVIDIR CONTA") + cr + e.description();
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("FALHA INESPERADA AO DIVIDIR CONTA") + cr + QString::fromUtf8(e.what());
    }
    return false;
}

} // namespace DivisaoConta
