/*
 * Writes the production documents of one phase of an order: consumptions, production entries, and
 * the valuation of either. A run checks the document type, proposes lines from the phase's open
 * quantities or unvalued movements, then numbers, stores, posts to stock and signs the document.
 * Lines wait in linhas_ between proposal and writing, and the cost fields carry the phase cost
 * from CalculaCustoFase to the value proposal. The order is stored as the document's entity and
 * the phase as its seller, which is how the valuation queries find earlier documents. The
 * connection and DocData must be set before a run.
 */
#include "production/ClsAutoDocProd.h"
#include "fiscal/PortaFiscal.h"

#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/CalculoValores.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "documents/clsGrupoIvas.h"
#include "documents/clsProcessa.h"
#include "platform/Currency.h"
#include "platform/Relogio.h"
#include "posting/FalhaDocumento.h"
#include "fiscal/clsEditarDoc.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QTime>
#include <cmath>

using DV2004RotinasBase::ArredondaCasas;
using DV2004RotinasBase::NumeroCasasDecimais;
using DV2004RotinasBase::TextoParaMoeda;
using platform::Resultado;
using platform::ResultadoDe;
using posting::falhaDe;

namespace {

QString prodInt(qint64 v) { return QString::number(v); }

// Goes through a double and rounds, so an id that arrives as "12.0" still reads as 12. Text that
// is not a number gives 0, which the line code treats as no product.
qint32 prodId(const db::Recordset& r, const QString& c) { return qint32(std::lround(r.Text(c).toDouble())); }
Currency prodMoeda(const db::Recordset& r, const QString& c) { return TextoParaMoeda(r.Text(c)); }

// Turns a failed open into an exception, so callers can chain reads without testing each one; the
// public methods catch it and return it as a Resultado.
db::Recordset prodAbre(db::Connection& cn, const QString& sql)
{
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) throw db::DbError(-1, rs.error(), sql);
    return rs;
}

// The phase valuation of the stock poster writes through a generator on its connection.
class GeradorValorizacao : public GeradorDocProducao {
public:
    GeradorValorizacao(db::Connection* cn, const QDate& data)
    {
        // One generator serves the whole life of this object, so the connection and date given
        // here hold for each later Gera call.
        gerador_.setAdoCn(cn);
        gerador_.DocData = data;
    }
    Resultado Gera(Cls2004Numeracao& tipo, qint32 ordem, qint32 fase, int tipoDoc, bool estrito) override
    {
        // GeraDocumentoProducao takes the produced quantity by reference; zero means that no
        // quantity was stated.
        Currency zero;
        const ResultadoDe<ClsAutoDocProd::Geracao> g = gerador_.GeraDocumentoProducao(tipo, ordem, fase, tipoDoc, zero);
        if (!g) return g.resultado();
        // Having nothing to value is a refusal only for a strict caller. Otherwise it counts as
        // done, although no document was written.
        if (*g == ClsAutoDocProd::Geracao::SemConsumos && estrito)
            return Resultado::recusada(QStringLiteral("Fase de produção sem consumos de material"));
        return Resultado::feito();
    }

private:
    ClsAutoDocProd gerador_;
};

} // namespace

ClsAutoDocProd::ClsAutoDocProd() : tipoProprio_(std::make_unique<Cls2004Numeracao>()), stock_(std::make_unique<clsMoveStock>())
{
    // Points at the object's own type until preparaDocumento replaces it with the caller's, so
    // tipo_ is usable from the start.
    tipo_ = tipoProprio_.get();
    LimpaLinhas();
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
ClsAutoDocProd::~ClsAutoDocProd() = default;

void ClsAutoDocProd::RegistaValorizacao()
{
    // Puts the generator into the stock poster's factory, so the poster can create one without
    // knowing this class. It has to run before the poster needs to value a phase. Each call makes
    // a new generator, owned by whoever asked for it.
    clsMoveStock::FabricaGeradorProducao() = [](db::Connection* cn, const QDate& data) -> std::unique_ptr<GeradorDocProducao> {
        return std::make_unique<GeradorValorizacao>(cn, data);
    };
}

// The stock poster and the currency data get the same connection, so what they read and write
// belongs to the same session as the document's own rows.
void ClsAutoDocProd::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    stock_->setAdoST(cn);
    moeda_.mAdoCn = cn;
}

// Also resets the currency to the company's base one, since the proposals below work out their
// prices in it. A caller that fills its own lines must call this before adding them, not after.
void ClsAutoDocProd::LimpaLinhas()
{
    linhas_.clear();
    moeda_.MoedaActual = config::empresa().MoedaBase;
    moeda_.IdMoedaActual = 0;
}

// --- line proposals ---------------------------------------------------------------------------

ResultadoDe<bool> ClsAutoDocProd::propoeQuantidades(qint32 IdFase, bool entradas, Currency QtProd)
{
    // Gives false when the phase has nothing outstanding, a refusal when QtProd is too large, and
    // true once linhas_ is filled. Read errors are not caught here but pass up to
    // GeraDocumentoProducao.
    LimpaLinhas();
    const QString tabela = entradas ? QStringLiteral("OrdemFase_OUT") : QStringLiteral("OrdemFase_IN");
    QString sql = QStringLiteral("SELECT F.Qt, F.QtReal, (F.Qt - F.QtReal ) as Quantidade, P.IdProduto,  PUCProduto AS PUC, F.IdArmazem, P.Refproduto, "
                                 " P.DescProduto, P.UnidProduto FROM ")
                  + tabela + QStringLiteral(" AS F INNER JOIN Produto AS P ON F.IdProduto = P.IdProduto WHERE F.IdFase = ") + prodInt(IdFase);
    // Consumption leaves out rows whose flags are 1 in either sign, as ABS makes -1 and 1 alike,
    // and a null flag counts as 0 so its row stays in. Rows with an Origem other than 0 are left
    // out too.
    if (!entradas)
        sql += QStringLiteral(" AND ABS(COALESCE(NCatFaseIN,0)) <> 1  AND ABS(COALESCE(OffStFaseIN,0)) <> 1  AND F.Origem = 0");
    // Proposes just what is still open: a row with Qt 10 and QtReal 7 gives 3, and a row already
    // met or exceeded gives no line. This is what lets a phase be recorded in several documents.
    sql += QStringLiteral(" AND (F.Qt - F.QtReal ) > 0 ");
    db::Recordset r = prodAbre(*adoCn_, sql);
    ArmazemID = 0;
    if (r.Eof()) return false;
    for (; !r.Eof(); r.MoveNext()) {
        LinhaDocProd l;
        l.IdProduto = prodId(r, QStringLiteral("IdProduto"));
        l.RefProduto = r.Text(QStringLiteral("Refproduto")).trimmed();
        l.DescProduto = r.Text(QStringLiteral("DescProduto")).trimmed();
        l.UnidProduto = r.Text(QStringLiteral("UnidProduto")).trimmed();
        Currency q = prodMoeda(r, QStringLiteral("Quantidade"));
        // A stated quantity takes the place of the open one on an output row but may not exceed
        // it: with 10 planned and 4 done, 6 is accepted and 7 refused. Zero or less means the
        // whole remainder is taken.
        if (entradas && QtProd > Currency()) {
            if (QtProd > q) return Resultado::recusada(QStringLiteral("Quantidade produzida é inválida."));
            q = QtProd;
        }
        l.Quantidade = q.toDouble();
        l.ArmazemID = prodId(r, QStringLiteral("IdArmazem"));
        // The member ends up with the warehouse of the last row read, and GravaCabecalho stores it
        // as the header's reference warehouse.
        ArmazemID = l.ArmazemID;
        l.Preco = prodMoeda(r, QStringLiteral("PUC"));
        l.Iliquido = l.Preco.mulDouble(l.Quantidade);
        l.Liquido = l.Iliquido;
        linhas_.push_back(l);
    }
    return true;
}

ResultadoDe<bool> ClsAutoDocProd::propoeValorizacao(qint32 IdOrdem, qint32 IdFase, bool entradas)
{
    try {
        // Reads the order's movements that no value document has taken yet (IdDocValMov = 0), so a
        // movement already valued is not proposed again. The phase is matched on D.IdVendedor
        // because preparaDocumento stores it there. TipoEntMov 4 matches the destination type 4
        // that GravaCabecalho writes.
        LimpaLinhas();
        const QString sql = QStringLiteral("SELECT P.IdProduto,  P.RefProduto, P.DescProduto, P.UnidProduto,  P.PvpProduto AS Preco1, P.Pvp1Produto AS Preco3, "
                                           " P.Pvp2Produto AS Preco2, P.Pvp3Produto AS Preco4,  0 AS Preco5, 0 AS Preco6,  P.PUCproduto AS Preco7, "
                                           "P.PMCproduto AS Preco8, ")
                            + (entradas ? QStringLiteral(" M.QtInMov As Quantidade, ") : QStringLiteral(" M.QtOutMov As Quantidade, "))
                            + QStringLiteral(" M.IdDocQtMov, M.IdLinDocQtMov, M.IdArmazemMov, D.TxtNumDocumento   FROM OrdemProducao AS OP "
                                             " INNER JOIN Movimento AS M ON ( OP.IdOrdem = M.IdEntidade AND TipoEntMov = 4 ) "
                                             " INNER JOIN Documento AS D ON M.IdDocQtMov = D.IdDocumento  INNER JOIN Produto AS P ON M.IdProduto = P.IdProduto "
                                             " WHERE OP.IdOrdem = ")
                            + prodInt(IdOrdem) + QStringLiteral(" AND M.IdDocValMov = 0  AND D.IdVendedor = ") + prodInt(IdFase)
                            + (entradas ? QStringLiteral(" AND M.TipoOpMov = 2 ") : QStringLiteral(" AND M.TipoOpMov = 5 AND PcOPMov <= 1 "));
        db::Recordset r = prodAbre(*adoCn_, sql);
        ArmazemID = 0;
        if (r.Eof()) return false;
        const int tp = tipo_->TipoPreco();
        // The document type picks the price by column alias: type 7 reads Preco7, the product's
        // PUC, while a type outside 1 to 8 falls back to Preco8, its PMC. Types 5 and 6 read a
        // constant zero.
        const QString preco = tp >= 1 && tp <= 8 ? QStringLiteral("Preco%1").arg(tp) : QStringLiteral("Preco8");
        for (; !r.Eof(); r.MoveNext()) {
            LinhaDocProd l;
            l.IdProduto = prodId(r, QStringLiteral("IdProduto"));
            l.RefProduto = r.Text(QStringLiteral("RefProduto")).trimmed();
            l.DescProduto = r.Text(QStringLiteral("DescProduto")).trimmed();
            l.UnidProduto = r.Text(QStringLiteral("UnidProduto")).trimmed();
            l.Quantidade = prodMoeda(r, QStringLiteral("Quantidade")).toDouble();
            l.ArmazemID = prodId(r, QStringLiteral("IdArmazemMov"));
            ArmazemID = l.ArmazemID;
            l.Preco = prodMoeda(r, preco);
            l.Iliquido = l.Preco.mulDouble(l.Quantidade);
            l.Liquido = l.Iliquido;
            // Ties the value line to the quantity document and line it values, and the whole moved
            // quantity is taken as processed.
            l.IdDocOrigem = prodId(r, QStringLiteral("IdDocQtMov"));
            l.IdLinOrigem = prodId(r, QStringLiteral("IdLinDocQtMov"));
            l.DescDocOrigem = r.Text(QStringLiteral("TxtNumDocumento")).trimmed();
            l.QtOrigem = l.Quantidade;
            l.LinProcOrigem = 1;
            // For produced goods the value at the product's price is not the final one. It serves
            // as the weight by which the phase cost is shared out below.
            if (entradas) l.Peso = l.Iliquido;
            linhas_.push_back(l);
        }
        // Consumptions keep the product price as their value; only produced goods take their value
        // from the phase cost.
        if (!entradas) return true;
        // The phase cost spread over the produced lines; the values add up to it exactly.
        const Currency total = custoMaterial_ + custoPessoal_ + custoEquipamento_;
        const int p = NumeroCasasDecimais(config::configBase().PrFinFormato);
        const int v = NumeroCasasDecimais(config::configBase().VendasFormato);
        const auto R = [](double x, int casas) { return ArredondaCasas(platform::duploParaMoeda(x), casas); };
        // Without a positive cost the lines are still written, at zero value, so their movements
        // get a value document all the same.
        if (total <= Currency()) {
            for (auto& l : linhas_) l.Preco = l.Iliquido = l.Liquido = Currency();
            return true;
        }
        double somaQt = 0, somaPeso = 0;
        bool pesoZero = false;
        for (const auto& l : linhas_) {
            somaQt += l.Quantidade;
            somaPeso += l.Peso.toDouble();
            // One line without weight would get no share of the cost, so a single zero makes the
            // whole document share by quantity instead.
            if (l.Peso == Currency()) pesoZero = true;
        }
        // Holds what the earlier lines have taken, so that the last line can absorb the rounding
        // difference.
        Currency outros;
        for (size_t i = 0; i < linhas_.size(); ++i) {
            LinhaDocProd& l = linhas_[i];
            const bool ultima = i + 1 == linhas_.size();
            if (pesoZero) {
                // Raised by hand because dividing doubles by zero gives infinity rather than an
                // error. The catch below turns it into a normal failure.
                if (somaQt == 0) throw db::DbError(11, QStringLiteral("Division by zero"));
                // One unit price for the whole document. With a cost of 10, three lines of
                // quantity 1 and two decimals, the price is 3.33, the first two lines take 3.33
                // each and the last takes 3.34.
                l.Preco = R(total.toDouble() / somaQt, p);
                l.Iliquido = ultima ? total - outros : R(l.Preco.toDouble() * l.Quantidade, v);
            } else {
                if (l.Quantidade == 0) throw db::DbError(11, QStringLiteral("Division by zero"));
                // Shares by weight: weights 30 and 70 with a cost of 50.01 give 15.003, rounded to
                // 15.00 at two decimals, and the last line takes the remaining 35.01.
                const Currency parte = R(l.Peso.toDouble() * total.toDouble() / somaPeso, v);
                // The price comes from the line's own rounded share, also on the last line, so
                // price times quantity can differ slightly from the stored value. The value is the
                // figure that adds up to the cost.
                l.Preco = R(parte.toDouble() / l.Quantidade, p);
                l.Iliquido = ultima ? total - outros : parte;
            }
            outros = outros + l.Iliquido;
            l.Liquido = l.Iliquido;
        }
        return true;
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("Falha ao Ler registos para valorizar.\r("), QStringLiteral(")"));
    }
}

Resultado ClsAutoDocProd::CalculaCustoFase(qint32 IdOrdem, qint32 IdFase)
{
    try {
        // Cleared first, so a phase without rows costs zero and does not keep the figures of the
        // phase before it.
        custoMaterial_ = custoPessoal_ = custoEquipamento_ = Currency();
        // Counts just the consumptions that already have a value document (IdDocValMov > 0). The
        // phase's consumptions must therefore be valued before its production, or their material
        // is missing from the cost.
        const db::Recordset m = prodAbre(*adoCn_, QStringLiteral("SELECT SUM(M.ValOutMov) as Valor FROM OrdemProducao AS OP "
                                                                  " INNER JOIN Movimento AS M ON ( OP.IdOrdem = M.IdEntidade AND TipoEntMov = 4 ) "
                                                                  " INNER JOIN Documento AS D ON M.IdDocQtMov = D.IdDocumento "
                                                                  " INNER JOIN Produto AS P ON M.IdProduto = P.IdProduto  WHERE  IdDocValMov > 0 "
                                                                  " AND D.IdVendedor = ")
                                                       + prodInt(IdFase) + QStringLiteral(" AND M.TipoOpMov = 5  GROUP BY OP.IdOrdem  HAVING OP.IdOrdem = ")
                                                       + prodInt(IdOrdem));
        if (!m.Eof()) custoMaterial_ = prodMoeda(m, QStringLiteral("Valor"));
        // Worked time is duration less stoppage, at the person's own hourly value or, when that is
        // zero or null, the value of the person's type. FactorTempo is a percentage on top: 8
        // hours less 1 at 10 with a factor of 25 gives 7 * 10 * 1.25 = 87.5. Equipment falls back
        // to its type in the same way but takes no factor. The left joins keep time recorded
        // without equipment.
        const db::Recordset t = prodAbre(
            *adoCn_, QStringLiteral("SELECT SUM( (DuracaoDecTempo - ParagemTempo) *  CASE WHEN COALESCE(ValorHoraPessoa,0) <> 0 THEN COALESCE(ValorHoraPessoa,0) "
                                    " ELSE COALESCE(ValorHoraTipoPessoa,0) END *  ( 1 + CASE WHEN FactorTempo = 0 THEN 0 ELSE FactorTempo / 100 END) )  AS CustoPessoal, "
                                    " SUM( (DuracaoDecTempo - ParagemTempo) * CASE WHEN COALESCE(ValorHoraEquipamento,0) <> 0 THEN COALESCE(ValorHoraEquipamento,0) "
                                    " ELSE COALESCE(ValorHoraTipoEquipamento,0) END ) AS CustoEquipamento "
                                    " FROM OrdemFase AS OFA  INNER JOIN TempoPessoa AS TP ON ( OFA.IdFase = TP.IdOrdemFase AND TP.TipoTempo = 0) "
                                    " INNER JOIN RHumanos AS R ON TP.IdPessoa = R.IdPessoa  LEFT JOIN TipoPessoa as TR ON R.IdTipoPessoa = TR.IdTipoPessoa "
                                    " LEFT JOIN Equipamento as E ON TP.IdEquip = E.IdEquipamento "
                                    " LEFT JOIN TipoEquipamento as TE ON E.IdTipoEquipamento = TE.IdTipoEquipamento "
                                    " WHERE SituacaoTempo >= 1  AND EstadoInTempo = 2 AND EstadoOutTempo = 2  GROUP BY OFA.IdFase  HAVING OFA.IdFase = ")
                          + prodInt(IdFase));
        if (!t.Eof()) {
            custoPessoal_ = prodMoeda(t, QStringLiteral("CustoPessoal"));
            custoEquipamento_ = prodMoeda(t, QStringLiteral("CustoEquipamento"));
        }
        return Resultado::feito();
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("Falha ao processar custo fase.\r("), QStringLiteral(")"));
    }
}

// --- writing ------------------------------------------------------------------------------------

ResultadoDe<ClsAutoDocProd::Geracao> ClsAutoDocProd::GeraDocumentoProducao(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase, qint32 TipoDoc,
                                                                        Currency& QtProd)
{
    try {
        // Must come first, since it loads the type whose stock flags are tested below.
        if (const Resultado r = preparaDocumento(myDoc, IdOrdem, IdFase); !r) return r;
        const QString abre = QStringLiteral("O Documento [") + myDoc.CODIGO();
        if (!myDoc.MovStock()) return Resultado::recusada(abre + QStringLiteral("] não movimenta stock."));
        const auto recusa = [&](const char* texto) { return Resultado::recusada(abre + QString::fromUtf8(texto)); };
        // What the kind has nothing to write says: an empty phase, or nothing to value.
        Geracao nada = Geracao::FaseVazia;
        ResultadoDe<bool> proposto = false;
        // TipoDoc 0 records consumed quantities and 3 produced ones; 1 values consumptions and 2
        // values production. Each case first checks that the type moves stock in the right
        // direction and handles quantity or value as the case needs, so a wrongly configured type
        // is refused before a number is taken.
        switch (TipoDoc) {
        case 0:
            if (myDoc.OperacaoStock() != 10) return recusa("] não regista consumos de stock.");
            if (myDoc.ActValor()) return recusa("] é de valorização de stock.");
            if (!myDoc.ActQuantidade()) return recusa("] só valoriza stock.");
            proposto = propoeQuantidades(IdFase, false, Currency());
            break;
        case 1:
            if (myDoc.OperacaoStock() != 10) return recusa("] não regista consumos de stock.");
            if (!myDoc.ActValor()) return recusa("] não valoriza o stock.");
            nada = Geracao::SemConsumos;
            proposto = propoeValorizacao(IdOrdem, IdFase, false);
            break;
        case 2:
            if (myDoc.OperacaoStock() != 0) return recusa("] não regista entradas em stock.");
            if (!myDoc.ActValor()) return recusa("] não valoriza o stock.");
            nada = Geracao::SemConsumos;
            // Has to run before the proposal, which spreads the three cost fields that this call
            // fills.
            if (const Resultado c = CalculaCustoFase(IdOrdem, IdFase); !c) return c;
            proposto = propoeValorizacao(IdOrdem, IdFase, true);
            break;
        case 3:
            if (myDoc.OperacaoStock() != 0) return recusa("] não regista entradas em stock.");
            if (myDoc.ActValor()) return recusa("] é de valorização de stock.");
            if (!myDoc.ActQuantidade()) return recusa("] só valoriza stock.");
            proposto = propoeQuantidades(IdFase, true, QtProd);
            break;
        default:
            return Resultado::recusada(QStringLiteral("Operação inválida para documento de produção."));
        }
        // The outer test is for a failure, the inner one for an empty proposal. Both leave before
        // gravaDocumento, so neither uses up a document number.
        if (!proposto) return proposto.resultado();
        if (!*proposto) return nada;
        if (const Resultado g = gravaDocumento(myDoc); !g) return g;
        return Geracao::Escrito;
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("Falha ao Gravar documento de produção.(\r"), QStringLiteral(")"));
    }
}

Resultado ClsAutoDocProd::GravaDocumentoLinhas(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase)
{
    try {
        // The lines are the caller's own: they must already be in linhas_, and nothing on this
        // path clears or proposes them. The type is checked just for moving stock, not for
        // direction or value.
        if (const Resultado r = preparaDocumento(myDoc, IdOrdem, IdFase); !r) return r;
        if (!myDoc.MovStock()) return Resultado::recusada(QStringLiteral("O Documento [") + myDoc.CODIGO() + QStringLiteral("] não movimenta stock."));
        return gravaDocumento(myDoc);
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("Falha ao Gravar documento de produção.(\r"), QStringLiteral(")"));
    }
}

// The order as the document's entity and the phase as its seller; loads the type.
Resultado ClsAutoDocProd::preparaDocumento(Cls2004Numeracao& myDoc, qint32 IdOrdem, qint32 IdFase)
{
    // Keeps a pointer to the caller's object, so that object must stay alive for as long as this
    // one may still use its type.
    tipo_ = &myDoc;
    const qint32 idTipo = myDoc.IdTipoDoc();
    const db::Recordset o = prodAbre(*adoCn_, QStringLiteral("SELECT *  FROM OrdemProducao  WHERE IdOrdem = ") + prodInt(IdOrdem));
    if (o.Eof()) return Resultado::recusada(QStringLiteral("ORDEM DE PRODUÇÃO NÃO ENCONTRADA"));
    ficha_ = clsFichaEntidade();
    ficha_.setMIdEntidade(prodId(o, QStringLiteral("IdOrdem")));
    ficha_.setMCodEntidade(o.Text(QStringLiteral("CodOrdem")));
    ficha_.setMNomeEntidade(o.Text(QStringLiteral("DescOrdem")));
    ficha_.setMIdVendedor(IdFase);
    ficha_.mCodigoPais = config::empresa().LicencaPais;
    EntidadeID = QString::number(ficha_.mIdEntidade());
    faseControlo_ = ficha_.mIdVendedor();
    horaCarga_ = horaDescarga_ = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    localCarga_ = localDescarga_ = QStringLiteral("AUTOMÁTICO");
    meioExpedicao_ = users::userFact().CODIGO;
    descPag_ = QStringLiteral("-X-");
    // Starts the document as exempt; GravaTotais stores 0 instead if a group turns out to carry
    // VAT.
    isentoIva_ = 1;
    calculoIvaFinal_ = config::configBase().CalculoIvaFinal ? -1 : 0;
    mercadoIva_ = 0;
    tipoPreco_ = -1;
    return myDoc.CarregaDocumento(idTipo, QString());
}

// Number, header, lines and totals, stock, the billed mark and the signature.
Resultado ClsAutoDocProd::gravaDocumento(Cls2004Numeracao& myDoc)
{
    // The order matters: the header needs the number, the lines need the header's DocID, the
    // totals measure the stored lines, and the signature comes once the rest is written. No
    // transaction is opened here, so a caller that wants all or nothing must hold one around the
    // call.
    clsProcessa processa;
    processa.Limpar();
    fiscal::Numerador numerador;
    const ResultadoDe<qint32> numerado = numerador.numera(myDoc, DocData, ficha_.mIdEntidade());
    if (!numerado) return numerado.resultado();
    DocNumero = *numerado;
    if (const Resultado r = GravaCabecalho(); !r) return r;
    if (const Resultado r = GravaLinhas(); !r) return r;
    stock_->setAdoST(adoCn_);
    stock_->SemControlo = true;
    qint32 fase = faseControlo_;
    short barra = 0;
    bool procST = true, ignorarST = false;
    if (Resultado s = stock_->ActualizarStockDoc(DocID, myDoc, processa, 4, DocData, fase, barra, procST, ignorarST); !s) return s;
    // Execute gives the number of rows changed. A negative count is a database error, while zero
    // means that the header just written cannot be found, and both stop the run before signing.
    const int marcados = adoCn_->Execute(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = ?"), {qlonglong(DocID)});
    if (marcados < 0) adoCn_->throwLastError(); // its kind as the connection classed it
    if (marcados != 1) throw db::DbError(-1, QStringLiteral("O documento %1 não foi encontrado.").arg(DocID));
    return AssinaDocumento();
}

// Signed in its type's chain, as the checkout signs what it writes.
Resultado ClsAutoDocProd::AssinaDocumento()
{
    clsEditarDoc editar;
    // The editor must work on the same type and connection that wrote the document.
    editar.setDocEmUso(tipo_);
    editar.setAdoCn(adoCn_);
    return fiscal::assina({.editor = editar, .numero = DocNumero, .documento = DocID, .data = DocData});
}

Resultado ClsAutoDocProd::GravaCabecalho()
{
    try {
        db::Connection& cn = *adoCn_;
        const Cls2004Numeracao& t = *tipo_;
        // The printed number is cut to 50 characters before it is stored.
        DocTexto = Cls2004Numeracao::FormatarNumero(DocNumero, t.FormatoDoc()).left(50);
        // The control dates use the production work date, while the issue, due, loading and
        // unloading dates use DocData; the two can differ.
        const QDate trabalho = QDate::fromString(clsMoveStock::DataTrabalhoProducao(), QStringLiteral("yyyy-MM-dd"));
        documento::Cabecalho c;
        c.TipoDestDocumento = 4;
        c.NumDocumento = DocNumero;
        c.TxtNumDocumento = DocTexto;
        c.IdTipoDoc = t.IdTipoDoc();
        c.entidade(ficha_);
        c.DataEmiDocumento = c.DataVencDocumento = c.DataCarga = c.DataDescarga = DocData;
        c.LocalCarga = localCarga_;
        c.HoraCarga = horaCarga_;
        c.LocalDescarga = localDescarga_;
        c.HoraDescarga = horaDescarga_;
        c.DescPagDocumento = descPag_;
        c.NDiasPagDocumento = diasPag_;
        // The totals and VAT summary come with the lines.
        for (Currency& x : c.totais.Iva) x = Currency();
        c.TipoPvpDocumento = tipoPreco_;
        c.TipoDescDocumento = tipoDesc_;
        c.MeioExpDocumento = meioExpedicao_;
        c.IsentoIva = isentoIva_;
        c.MercCEEDoc = mercadoIva_;
        // Stored counting from zero, so currency 1 is written as 0.
        c.MoedaDocumento = moeda_.MoedaActual - 1;
        c.RefExtDocumento = RefExterna;
        c.RefIntDocumento = RefInterna;
        c.ControloUser = users::userFact().CODIGO;
        c.ControloData = c.Registo = trabalho;
        c.ObsDoc = Observacoes;
        c.IdArmazemRef = ArmazemID;
        // The valuation queries look for the phase in this column, so storing anything else here
        // would hide the document's movements from them.
        c.IdVendedor = faseControlo_;
        c.CalculoIvaDoc = calculoIvaFinal_;
        c.CambioDocumento = config::empresa().MoedaBase == 1 ? moeda_.TaxaConvActualEsc : moeda_.TaxaConvActualEuro;
        c.IdMoedaDocumento = moeda_.IdMoedaActual;
        c.NumSeqEntidadeDoc = t.NumeroDaEntidade();
        c.CodPaisDocumento = ficha_.mCodigoPais.left(2);
        // Outside VAT: the company's national exemption code, which the signature's checks ask of
        // lines without VAT.
        c.CodIIvaDocumento = config::configBase().CodIIva_Nac;
        // The new id is what the lines, totals, stock posting and signature all work on.
        DocID = documento::insereCabecalho(cn, c);
        return Resultado::feito();
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("Falha ao gravar cabeçalho do Documento.\r\n("), QStringLiteral(")"));
    }
}

Resultado ClsAutoDocProd::GravaLinhas()
{
    try {
        const int casas = NumeroCasasDecimais(config::configBase().VendasFormato);
        const QDate hoje = platform::Hoje();
        const QString utilizador = users::userFact().CODIGO;
        std::vector<documento::Linha> linhas;
        for (int posicao = 1; posicao <= NumLinhas(); ++posicao) {
            const LinhaDocProd& l = linhas_[size_t(posicao - 1)];
            // A line with neither product nor description is skipped, while a description alone is
            // kept as a comment line. GravaTotais uses the same test when it adds up discounts, so
            // the two must change together.
            if (!(l.IdProduto > 0 || !l.DescProduto.trimmed().isEmpty())) continue;
            documento::Linha d;
            d.IdProduto = l.IdProduto;
            d.RefProduto = l.RefProduto;
            d.DesProduto = l.DescProduto;
            d.QuantLinhaDoc = d.QtRealLinhaDoc = l.Quantidade;
            d.UnidLinhaDoc = l.UnidProduto;
            d.PVPLinhadoc = l.Preco;
            d.Desc1LinhaDoc = l.Desconto1;
            d.Desc2LinhaDoc = l.Desconto2;
            d.D3LinhaDoc = l.D3;
            d.D4LinhaDoc = l.D4;
            d.D5LinhaDoc = l.D5;
            d.ValDesc1LinhaDoc = l.ValDesc1;
            d.ValDesc2LinhaDoc = l.ValDesc2;
            d.IvaLinhaDoc = l.TaxaIva;
            d.IliquidoLinhaDoc = l.Iliquido;
            // Without a number of its own a line takes its position in linhas_, so a skipped line
            // leaves a gap: with the second of three empty, the others are stored as 1 and 3.
            d.NumLinhaDoc = l.NumLinha > 0 ? l.NumLinha : posicao;
            d.LiquidoLinhaDoc = l.Liquido;
            d.IvaIncLinhaDoc = l.IvaIncluido;
            d.TotIvaLinhaDoc = l.TotIva;
            d.TotDescLinhaDoc = l.TotDesc;
            d.DescElemLinhaDoc = l.DescElemento;
            d.DimYLinhaDoc = l.DimY;
            d.DimZLinhaDoc = l.DimZ;
            d.IdDocOrigem = l.IdDocOrigem;
            d.IdLinOrigem = l.IdLinOrigem;
            d.QtProcOrigem = l.QtOrigem;
            d.LinProcOrigem = l.LinProcOrigem;
            d.DescDocOrigem = l.DescDocOrigem;
            d.DtLimiteEncLinhaDoc = DocData;
            d.IdArmazemLinhaDoc = l.ArmazemID;
            d.ControloUser = utilizador;
            d.ControloData = d.Registo = hoje;
            d.ComiLinhaDoc = l.Comissao;
            // The rate is a percentage of the net value, and ties round to the even digit: 100.50
            // at 5% is 5.025, stored as 5.02 at two decimals.
            d.ValComiLinhaDoc = platform::arredonda(l.Liquido.mulDouble(l.Comissao.toDouble() / 100), casas, platform::Rounding::HalfEven);
            linhas.push_back(std::move(d));
        }
        documento::insereLinhas(*adoCn_, DocID, linhas);
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("FALHA AO INSERIR Linhas no Documento (\r"), QStringLiteral(")"));
    }
    // Runs after the insert because the measures are read back from the database by document id.
    return GravaTotais(DocID);
}

// Sums the lines into at most four VAT groups of rate, base and VAT. It gives false as soon as a
// line's rate cannot be placed, in which case grupo and totalIva are not filled.
bool ClsAutoDocProd::AgrupaIva(const std::vector<LinhaDocProd>& linhas, Currency grupo[4][3], Currency& totalIva)
{
    const config::ConfigBase& c = config::configBase();
    clsGrupoIvas grupos;
    grupos.Inicializar(c.CalculoIvaFinal, false);
    for (const LinhaDocProd& l : linhas) {
        if (l.IdProduto <= 0) continue; // comment lines carry no VAT
        // Groups go by whole percentages, so lines at 22.6 and 23 share one group.
        const double taxa = platform::arredonda(l.TaxaIva, 0, platform::Rounding::HalfEven).toDouble();
        if (!grupos.Acumular(taxa, l.Liquido.toDouble(), l.TotIva.toDouble(), 0, false, true, Currency())) return false;
    }
    grupos.Processar();
    // VAT on the document totals: each base to the sales decimals of the document currency
    // (always the base currency here), its VAT from that rounded base.
    const int moeda = config::empresa().MoedaBase;
    const int casas = CalculoValores::NumeroCasasDecimais(moeda == 1 ? c.VendasEscudos : moeda == 2 ? c.VendasEuros : c.VendasOutras);
    totalIva = Currency();
    for (int g = 0; g < 4; ++g) {
        // An unused group has a negative rate and is reported as zeros. A rate of 0 is a real
        // group and keeps its base.
        const bool usado = grupos.taxa(g + 1) >= Currency();
        grupo[g][0] = usado ? grupos.taxa(g + 1) : Currency();
        grupo[g][1] = usado ? grupos.Incidencia(g + 1) : Currency();
        grupo[g][2] = usado ? grupos.valor(g + 1) : Currency();
        if (c.CalculoIvaFinal) {
            // With two decimals, a base of 10.005 becomes 10.00 and 23% of it gives 2.30,
            // replacing the VAT summed from the lines.
            grupo[g][1] = platform::arredonda(grupo[g][1], casas, platform::Rounding::HalfEven);
            const Currency taxa = platform::arredonda(grupo[g][0], 0, platform::Rounding::HalfEven);
            grupo[g][2] = CalculoValores::CalculaIva(0, grupo[g][1], Currency::fromDouble(taxa.toDouble() * 0.01), casas);
        }
        totalIva = totalIva + grupo[g][2];
    }
    return true;
}

Resultado ClsAutoDocProd::GravaTotais(qint32 idDocumento)
{
    try {
        db::Connection& cn = *adoCn_;
        // A caller that gave no VAT summary has it made from the lines, as the screen makes it.
        Currency grupos[4][3];
        bool resumo = false;
        for (int g = 0; g < 4; ++g)
            for (int k = 0; k < 3; ++k) {
                grupos[g][k] = GrupoIva[g][k];
                // A base or a VAT value other than zero counts as a summary; rates alone do not,
                // so a caller that set just the rates still gets one made from the lines.
                if (k > 0) resumo = resumo || grupos[g][k] != Currency();
            }
        if (!resumo) {
            Currency iva;
            if (!AgrupaIva(linhas_, grupos, iva))
                return Resultado::recusada(QStringLiteral("Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes."));
        }
        // Weight, area, volume and commission come from the stored lines and not from linhas_, so
        // the lines must have been inserted first.
        const documento::Medidas medidas = documento::medidasLinhas(cn, idDocumento);
        // The header's totals are the VAT summary's (the group VAT, reckoned on the document's
        // totals or summed from the lines), so the total signed is the one shown and checked.
        Currency desconto;
        for (const LinhaDocProd& l : linhas_)
            if (l.IdProduto > 0 || !l.DescProduto.trimmed().isEmpty()) desconto += l.TotDesc;
        const auto m = [](Currency v) { return QVariant::fromValue(v); };
        documento::Totais t;
        for (int g = 0; g < 4; ++g) {
            t.Iva[g] = grupos[g][0];
            t.IncIva[g] = grupos[g][1];
            t.ValIva[g] = grupos[g][2];
        }
        t.doResumo(desconto);
        // Exempt only when no group carries VAT: a 23% line is never stored as exempt.
        bool comIva = false;
        for (int g = 0; g < 4; ++g) comIva = comIva || (t.Iva[g] > Currency() && t.ValIva[g] != Currency());
        totIli_ = t.TotIli;
        totDesc_ = t.TotDesc;
        totIva_ = t.TotIva;
        // The two lists pair columns with values by position, so a column added to one needs its
        // value at the same place in the other.
        documento::gravaTotais(cn, idDocumento, t,
                               {QStringLiteral("PesoTotDoc"), QStringLiteral("AreaTotDoc"), QStringLiteral("VolTotDoc"), QStringLiteral("NVolumeDoc"),
                                QStringLiteral("TotalComiDoc"), QStringLiteral("PagasComiDoc"), QStringLiteral("IsentoIva")},
                               {m(medidas.Peso), m(medidas.Area), m(medidas.Volume), m(Currency()), m(medidas.Comissao), m(Currency()),
                                comIva ? 0 : isentoIva_});
        return Resultado::feito();
    } catch (const std::exception& e) {
        return falhaDe(e, QStringLiteral("Falha ao gravar totais do documento.(\r"), QStringLiteral(")"));
    }
}
