#include "pos/DivisaoConta.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "pos/ClsCriarDocumento.h"
#include "pos/ContaMesa.h"
#include "pos/ContaTroco.h"
#include "posting/FalhaDocumento.h"

#include <algorithm>

using DV2004RotinasBase::SQLTexto;

namespace DivisaoConta {

namespace {

QString num(Currency v) { return DV2004RotinasBase::SQLNumero(v.toString()); }

void insereLinha(db::Connection& cn, const QString& mesa, const Linha& l, Currency quantidade, Currency preco, Currency taxa, bool marcaNova)
{
    cn.Exec(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, TxIvaLinPM, DescLinPM, CodIIvaPM%1) "
                           "VALUES (%2, %3, %4, %5, %6, %7, %8%9)")
                .arg(marcaNova ? QStringLiteral(", IdLinhaDoc") : QString(), SQLTexto(mesa), SQLTexto(l.referencia.trimmed()),
                     num(quantidade), num(preco), num(taxa), SQLTexto(l.descricao.trimmed()), SQLTexto(l.codIIva.trimmed()),
                     marcaNova ? QStringLiteral(", -1") : QString()));
}

// valor x a / b exactly, half up to `casas` (b not 0).
Currency proporcao(Currency valor, Currency a, Currency b, int casas)
{
    __int128 unidade = 1;
    for (int i = std::clamp(casas, 0, 4); i < 4; ++i) unidade *= 10;
    __int128 num = __int128(valor.raw()) * a.raw(), den = __int128(b.raw()) * unidade;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 x = 2 * num + den, d = 2 * den;
    __int128 q = x / d;
    if (x % d != 0 && x < 0) --q;
    return Currency::fromRaw(int64_t(q * unidade));
}

// The parts of valor for share rows of these quantities, by quantity: each is rounded on the
// running sum, so the parts add up to valor (rounded to `casas`) and differ by a cent at most.
std::vector<Currency> partes(Currency valor, const std::vector<Currency>& quantidades, int casas)
{
    Currency total;
    for (Currency q : quantidades) total += q;
    std::vector<Currency> r;
    Currency acumulada, dado;
    for (Currency q : quantidades) {
        acumulada += q;
        const Currency ate = total.isZero() ? Currency() : proporcao(valor, acumulada, total, casas);
        r.push_back(ate - dado);
        dado = ate;
    }
    return r;
}

// A share row's lines for its part: one at the part's unit price when the quantity carries it
// exactly; else the units but the last at the rounded unit price (cut down when the last unit
// would go below nothing) and the last unit at what is left.
void insereQuota(db::Connection& cn, const QString& mesa, const Linha& l, Currency parte, Currency taxa, bool marcaNova, int casas)
{
    const Currency q = l.quantidade;
    if (q <= Currency(1)) {
        insereLinha(cn, mesa, l, q, Currency::fromDouble(parte.divDouble(q)), taxa, marcaNova);
        return;
    }
    Currency preco = platform::arredonda(Currency::fromDouble(parte.divDouble(q)), casas, platform::Rounding::HalfEven);
    if (q * preco == parte) {
        insereLinha(cn, mesa, l, q, preco, taxa, marcaNova);
        return;
    }
    const Currency resto = q - Currency(1);
    if (resto * preco > parte) {
        int64_t passo = 1;
        for (int i = casas; i < 4; ++i) passo *= 10;
        preco = Currency::fromRaw(Currency::fromDouble(parte.divDouble(q)).raw() / passo * passo);
    }
    insereLinha(cn, mesa, l, resto, preco, taxa, marcaNova);
    insereLinha(cn, mesa, l, Currency(1), parte - resto * preco, taxa, marcaNova);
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

platform::ResultadoDe<Currency> TaxaIvaMaxima(db::Connection& cn, const QString& mesa)
{
    const QString naoIdentificada = QStringLiteral("Não foi possível identificar a taxa máxima de IVA...");
    try {
        const db::Recordset rs =
            cn.Query(QStringLiteral("SELECT MAX(TxIvaLinPM) AS TxIva FROM MesaPedidoLinha As M WHERE M.CodMesa = ") + SQLTexto(mesa));
        if (rs.Eof()) return Currency();
        const Currency taxa = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("TxIva")));
        if (taxa < Currency()) return platform::Resultado::recusada(naoIdentificada);
        return taxa;
    } catch (const std::exception& e) {
        return posting::falhaSob(e, naoIdentificada);
    }
}

Currency Quota(Currency resto, Currency quantidade, int casas)
{
    if (quantidade.isZero()) quantidade = Currency(1);
    return proporcao(resto, Currency(1), quantidade, casas);
}

void GravarDivisaoProdutos(db::Connection& cn, const Pedido& p, qint32 idDoc, Currency taxa)
{
    Currency q, s;
    std::vector<Currency> quantidades;
    for (const Linha& l : p.linhas) {
        if (l.preco.isZero()) {
            q += l.quantidade;
            quantidades.push_back(l.quantidade);
        } else {
            s += l.quantidade * l.preco;
        }
    }
    Currency resto = p.totalConta - s;
    if (resto < Currency()) resto = Currency();
    const std::vector<Currency> parte = partes(resto, quantidades, p.casas);
    size_t n = 0;
    for (const Linha& l : p.linhas) {
        // A split product set up with neither rate nor exemption takes the table's highest rate.
        const Currency taxaLinha = l.taxa.isZero() && l.codIIva.trimmed().isEmpty() ? taxa : l.taxa;
        if (!l.preco.isZero()) insereLinha(cn, p.mesa, l, l.quantidade, l.preco, taxaLinha, false);
        else if (l.quantidade.isZero()) insereLinha(cn, p.mesa, l, l.quantidade, Quota(resto, q, p.casas), taxaLinha, false);
        else insereQuota(cn, p.mesa, l, parte[n], taxaLinha, false, p.casas);
        if (l.preco.isZero()) ++n;
    }
    marcaLinhas(cn, p.mesa, idDoc);
}

void GravarDivisaoIva(db::Connection& cn, const Pedido& p, qint32 idDoc)
{
    // The value of the table's lines per rate; each rate's value is shared over every row by
    // quantity (a price given on a row does not count here).
    // Each line is worth what the account shows of it (its own rounding, a net price with its VAT):
    // the new lines, priced with VAT, then add up to the account.
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT SUM(%1) AS TotalTaxa, COALESCE(MPL.TxIvaLinPM,0) AS TxIva "
                                                     " FROM MesaPedidoLinha AS MPL WHERE MPL.CodMesa = %2 GROUP BY COALESCE(MPL.TxIvaLinPM,0) ")
                                          .arg(ContaMesa::ExpressaoValorLinha(cn.motor(), p.casas, false), SQLTexto(p.mesa)));
    Currency q;
    std::vector<Currency> quantidades;
    for (const Linha& l : p.linhas) {
        q += l.quantidade;
        quantidades.push_back(l.quantidade);
    }
    for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        Currency valor = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("TotalTaxa")));
        if (valor < Currency()) valor = Currency();
        const Currency taxa = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("TxIva")));
        const std::vector<Currency> parte = partes(valor, quantidades, p.casas);
        for (size_t i = 0; i < p.linhas.size(); ++i) {
            const Linha& l = p.linhas[i];
            if (l.quantidade.isZero()) insereLinha(cn, p.mesa, l, l.quantidade, Quota(valor, q, p.casas), taxa, true);
            else insereQuota(cn, p.mesa, l, parte[i], taxa, true, p.casas);
        }
    }
    cn.Exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = %1 AND COALESCE(IdLinhaDoc,0) <> -1").arg(SQLTexto(p.mesa)));
    marcaLinhas(cn, p.mesa, idDoc);
}

platform::ResultadoDe<qint32> Dividir(db::Connection& cn, const Pedido& p)
{
    using platform::Falha;
    using platform::Resultado;
    const QChar cr(13);
    const platform::ResultadoDe<Currency> taxa = TaxaIvaMaxima(cn, p.mesa);
    if (!taxa) return taxa.resultado();
    try {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&cn);
        if (const Resultado r = tipo.CarregaDocumento(p.tipoDoc, QString()); !r) {
            // A type that is not there is one not set up; the engine failing to read it is no such thing.
            if (r.tipo() == Falha::Recusada)
                return Resultado::recusada(QStringLiteral("DOCUMENTO DE SAIDA DE DIVISÃO DE CONTA") + cr + QStringLiteral("NÃO ESTÁ DEFINIDO."));
            return posting::comEtiqueta(r, QStringLiteral("FALHA INESPERADA AO DIVIDIR CONTA") + cr);
        }
        ClsCriarDocumento escritor;
        escritor.setAdoCn(&cn);
        // By product the writer empties the table; per rate the old lines stay to be valued.
        const platform::ResultadoDe<qint32> saida = escritor.GravarDocumentoMesa(tipo, p.armazem, p.entidade, p.mesa, !p.porIva);
        if (!saida) return posting::comEtiqueta(saida.resultado(), QStringLiteral("FALHA A REGISTAR SAÍDA DA MESA:") + cr);
        if (p.porIva) GravarDivisaoIva(cn, p, *saida);
        else GravarDivisaoProdutos(cn, p, *saida, *taxa);
        if (!t.Commit()) cn.throwLastError();
        return saida;
    } catch (const std::exception& e) {
        return posting::falhaDe(e, QStringLiteral("FALHA INESPERADA AO DIVIDIR CONTA") + cr);
    }
}

} // namespace DivisaoConta
