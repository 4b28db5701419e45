// clsProduto: special prices, promotions, the discount chain and the commission of a line.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "stock/LeituraCampos.h"
#include "stock/clsProduto.h"

using namespace leitura;
using platform::Resultado;
using platform::ResultadoDe;
using DV2004RotinasBase::SQLData;
using DV2004RotinasBase::SQLNumero;

namespace {
// Net value of a price after its first two discounts, held as money (nearest, ties to even).
Currency liquidoDe(double preco, double d1, double d2)
{
    // The third discount takes no part, so nets compared through this function ignore it. A price
    // of 100 with 10 and 5 gives 0.9 * 100 * 0.95 = 85.5.
    return Currency::fromDouble((1 - d1 / 100) * preco * (1 - d2 / 100));
}
} // namespace

// The figures themselves stay in the public discount fields; the answer is a summary of them. A
// line whose sole discount landed in column 4 or 5 answers false although that column is filled.
ResultadoDe<bool> clsProduto::ProcurarDescontosEspeciais(qint32& id)
{
    (void)id;
    if (Resultado r = ObterDescontos(); !r) return r;
    return Desc1Especial > 0 || Desc2Especial > 0 || Desc3Especial > 0 || PvpEspecial > 0;
}

// Works from the document context and the product already loaded: the quantity, date, customer or
// supplier and price table must be set before the call, because the sources put them straight into
// their queries.
Resultado clsProduto::ObterDescontos()
{
    try {
        // These three outlive the call and are read later: descontosVenda tests PromocaoID and
        // CarregaComissoes applies CorteComissao. Without the reset, a promotion won by the
        // previous product would cut the commission of this one.
        acordoCompra_ = false;
        PromocaoID = 0;
        CorteComissao = Currency();
        // A negative product class refuses discounts altogether, and so does a special code that
        // carries a value. Neither case runs a query.
        if (ClasseDescontoProduto < 0 || codEspValor_) {
            Desc1Especial = Desc2Especial = Desc3Especial = Desc4Especial = Desc5Especial = 0;
        } else if (Recolha == 1) {
            if (Resultado r = descontosVenda(); !r) return r;
        } else {
            // A purchase agreement comes first and the configured SQL is tried when there is none.
            // For a Recolha other than 1 or 2, CarregaDescontosCompras clears the fields and
            // answers false, so the SQL text is then the one source left.
            const ResultadoDe<bool> compras = CarregaDescontosCompras();
            if (!compras) return compras.resultado();
            if (!compras.valor())
                if (const ResultadoDe<bool> r = CarregaDescontosSQL(); !r) return r.resultado();
        }
        // Applied after the chain, so it also removes base, brand and customer discounts that
        // landed in columns 1 to 3. The special price and columns 4 and 5 are left as the chain
        // set them.
        if (CancelDescontos) Desc1Especial = Desc2Especial = Desc3Especial = 0;
        return {};
    } catch (const std::exception& e) {
        // This text serves what is thrown in this method. A step that fails returns its own
        // result, which goes up unchanged with the step's own text.
        return db::falhaSob(e, QStringLiteral("Falha ao obter informações de descontos"));
    }
}

// The sale side: the first source that answers sets the discounts, else the base ones; then
// the brand's and the customer's extra columns.
Resultado clsProduto::descontosVenda()
{
    const config::ConfigBase& cfg = config::configBase();
    // limpaEspeciais, used by the sources, covers columns 1 to 3 only. Columns 4 and 5 must be
    // zeroed here, or the brand and customer steps would find the previous product's values there
    // and leave them in place.
    Desc1Especial = Desc2Especial = Desc3Especial = Desc4Especial = Desc5Especial = 0;
    using Fonte = ResultadoDe<bool> (clsProduto::*)();
    // The order is the priority: customer price or promotion, family, customer type, crossed
    // classes, last price sold, configured SQL. A source that answers false leaves discounts 1 to
    // 3 and the special price at zero, so the next one starts clean; a new source must keep to
    // that.
    const Fonte fontes[] = {&clsProduto::CarregaPvpEspecial, &clsProduto::CarregaDescontosFamilia,
                            &clsProduto::CarregaDescontosClasse, &clsProduto::CarregaDescontosCruzados,
                            &clsProduto::CarregaPUVData, &clsProduto::CarregaDescontosSQL};
    bool respondeu = false;
    for (const Fonte f : fontes) {
        if (f == &clsProduto::CarregaPUVData && !UsaPUV()) continue;
        const ResultadoDe<bool> r = (this->*f)();
        if (!r) return r.resultado();
        // Any row found ends the search, even one whose discounts are all zero. That is how a zero
        // agreed for one customer overrides the base discounts below.
        if ((respondeu = r.valor())) break;
    }
    // One base pair is taken whole, never mixed. The customer's pair counts only when its first
    // discount is above 0: with customer 0 and 5, no family discounts and product 10 and 2, the
    // line gets 10 and 2.
    if (!respondeu) {
        if (Desconto1BaseCliente > 0) {
            Desc1Especial = Desconto1BaseCliente;
            Desc2Especial = Desconto2BaseCliente;
        } else if (UsaDescontoFamilia) {
            Desc1Especial = Desconto1BaseFamilia;
            Desc2Especial = Desconto2BaseFamilia;
        } else {
            Desc1Especial = Desconto1BaseProduto;
            Desc2Especial = Desconto2BaseProduto;
        }
    }
    // A promotion that won shuts out the brand discount, but not the customer columns that follow.
    // A configured column of 0 switches the brand step off.
    if (PromocaoID <= 0 && cfg.ColunaDE_Marca > 0)
        if (Resultado r = CarregaDescontosMarca(); !r) return r;
    // The sum is a quick test that at least one of the two columns is configured;
    // CarregaDescontosCliente checks each column again before writing.
    if (cfg.ColunaDE_Extra + cfg.ColunaDE_Financeiro > 0) return CarregaDescontosCliente();
    return {};
}

ResultadoDe<bool> clsProduto::CarregaPvpEspecial()
{
    bool encontrou = false;
    try {
        limpaEspeciais();
        if (Recolha != 1) return false;
        // Only the first row is used. The customer's own rows sort before the general ones
        // (IdCliente 0), then the highest quantity step comes first. The comparison is strict: a
        // step of 10 applies to a quantity of 11, not to 10.
        const db::Recordset rs = abre(QStringLiteral("SELECT DescProduto, D2Produto, PrecoProduto FROM ")
                                      + Brel2004Rotinas::Tabelas().ClienteDesconto + QStringLiteral(" WHERE IdProduto = ")
                                      + QString::number(ID) + QStringLiteral(" AND (IdCliente = ") + QString::number(ClienteID)
                                      + QStringLiteral(" OR IdCliente = 0) AND Quantidade < ") + SQLNumero(num(QtLinDocumento))
                                      + QStringLiteral(" ORDER BY IdCliente DESC, Quantidade DESC "));
        // Stays zero when no special row exists, which CarregaPvpPromocao takes as nothing to
        // beat.
        Currency liquido;
        if (!rs.Eof()) {
            Desc1Especial = Md(rs, QStringLiteral("DescProduto"));
            Desc2Especial = Md(rs, QStringLiteral("D2Produto"));
            PvpEspecial = Md(rs, QStringLiteral("PrecoProduto"));
            encontrou = true;
            liquido = liquidoDe(PvpEspecial, Desc1Especial, Desc2Especial);
        }
        // The setting stops a promotion from competing with a special price already found. With no
        // special row, promotions are still searched.
        if (config::configBase().PromocaoOFF && encontrou) return true;
        const ResultadoDe<bool> promocao = CarregaPvpPromocao(liquido, encontrou);
        if (!promocao) return promocao.resultado();
        // A promotion that loses answers false, yet the special row read above still stands, so
        // either one counts as an answer.
        return encontrou || promocao.valor();
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar pvp especial de produto"));
    }
}

ResultadoDe<bool> clsProduto::CarregaPvpPromocao(Currency& liquidoEspecial, bool& encontrou)
{
    try {
        const QString data = SQLData(DataMov);
        // Dates and the quantity step are inclusive here. TabelaPromo 0 fits every price table,
        // otherwise it is TipoPreco + 1, so TipoPreco 0 matches table 1. A customer type or
        // warehouse of 0 has no code to look up and passes when the promotion's lower bound is
        // blank. Promotions filtered by customer sort first, then the highest IdPromo, then the
        // largest step. Only that first row is considered: if it loses, no other is tried.
        const QString sql =
            QStringLiteral("SELECT P.CorteComiPromo AS Corte, L.IdPromo, L.PvpLinPromo, L.D1LinPromo, L.D2LinPromo, L.D3LinPromo "
                           " FROM Promocao AS P INNER JOIN PromocaoLinha AS L ON P.IdPromo = L.IdPromo ")
            + QStringLiteral(" WHERE L.IdProduto = ") + QString::number(ID) + QStringLiteral(" AND P.ActivaPromo = 1 ")
            + QStringLiteral(" AND P.DtIniPromo <= ") + data + QStringLiteral(" AND P.DtFimPromo >= ") + data
            + QStringLiteral(" AND L.QuantLinPromo <= ") + SQLNumero(num(QtLinDocumento))
            + QStringLiteral(" AND (P.TabelaPromo = 0 OR P.TabelaPromo = ") + QString::number(TipoPreco + 1) + QStringLiteral(")")
            + QStringLiteral(" AND (") + QString::number(TipoCliente)
            + QStringLiteral(" IN (SELECT IdTipoCliente FROM TipoCliente WHERE CodTipoCliente BETWEEN P.ClInfPromo AND P.ClSupPromo)")
            + QStringLiteral(" OR (") + QString::number(TipoCliente) + QStringLiteral(" = 0 AND TRIM(COALESCE(P.ClInfPromo,'')) = ''))")
            + QStringLiteral(" AND (") + QString::number(armazem_)
            + QStringLiteral(" IN (SELECT IdArmazem FROM Armazem WHERE CodArmazem BETWEEN P.ArmInfPromo AND P.ArmSupPromo)")
            + QStringLiteral(" OR (") + QString::number(armazem_) + QStringLiteral(" = 0 AND TRIM(COALESCE(P.ArmInfPromo,'')) = ''))")
            + QStringLiteral(" AND (P.FiltroCliPromo = 0 OR ") + QString::number(ClienteID)
            + QStringLiteral(" IN (SELECT IdEntidade FROM Cliente WHERE CodEntidade BETWEEN P.CodInfPromo AND P.CodSupPromo))")
            + QStringLiteral(" ORDER BY COALESCE(P.FiltroCliPromo,0) DESC, P.IdPromo DESC, QuantLinPromo DESC ");
        const db::Recordset rs = abre(sql);
        if (rs.Eof()) return false;
        const double d1 = Md(rs, QStringLiteral("D1LinPromo"));
        const double d2 = Md(rs, QStringLiteral("D2LinPromo"));
        const double d3 = Md(rs, QStringLiteral("D3LinPromo"));
        const double preco = Md(rs, QStringLiteral("PvpLinPromo"));
        const qint32 id = qint32(platform::Val(T(rs, QStringLiteral("IdPromo"))));
        const Currency corte = M(rs, QStringLiteral("Corte"));
        // All fields change together and only once the promotion has won, so a losing one leaves
        // the special price intact and PromocaoID at 0.
        auto aplica = [&] {
            Desc1Especial = d1;
            Desc2Especial = d2;
            Desc3Especial = d3;
            PvpEspecial = preco;
            PromocaoID = id;
            CorteComissao = corte;
            return true;
        };
        // With no special row, or one whose net is zero because it gives discounts without a
        // price, there is no amount to compare and the promotion is taken, even one with price 0.
        if (liquidoEspecial.isZero() || !encontrou) return aplica();
        // A promotion without a price would have a net of 0 and win every comparison below, so it
        // must be turned away before it.
        if (preco == 0) return false;
        // A special of 100 less 10% nets 90; a promotion of 95 less 10% nets 85.5 and replaces it.
        // Equal nets keep the special price.
        if (liquidoDe(preco, d1, d2) < liquidoEspecial) return aplica();
        return false;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar pvp promoção do produto"));
    }
}

ResultadoDe<Currency> clsProduto::ObterCorteComissao(qint32& idPromo)
{
    try {
        const db::Recordset rs = abre(QStringLiteral("SELECT CorteComiPromo AS Corte FROM Promocao WHERE IdPromo = ") + QString::number(idPromo));
        // A promotion that no longer exists gives a cut of 0, which leaves the commission whole
        // apart from rounding.
        return rs.Eof() ? Currency() : M(rs, QStringLiteral("Corte"));
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("ERRO AO OBTER CORTE DE COMISSÃO"));
    }
}

ResultadoDe<bool> clsProduto::CarregaDescontosFamilia()
{
    try {
        limpaEspeciais();
        if (!(UsaDescontoFamilia && Recolha == 1)) return false;
        // The step is inclusive here, unlike the customer price table: a quantity of 10 reaches
        // the step of 10. The customer's own rows go before the general ones.
        const db::Recordset rs = abre(QStringLiteral("SELECT Desconto, Desconto2 FROM ") + Brel2004Rotinas::Tabelas().FamiliaDesconto
                                      + QStringLiteral(" WHERE IdFamilia = ") + QString::number(Familia) + QStringLiteral(" AND (IdCliente = ")
                                      + QString::number(ClienteID) + QStringLiteral(" OR IdCliente = 0) AND Quantidade <= ")
                                      + SQLNumero(num(QtLinDocumento)) + QStringLiteral(" ORDER BY IdCliente DESC, Quantidade DESC "));
        if (rs.Eof()) return false;
        Desc1Especial = Md(rs, QStringLiteral("Desconto"));
        Desc2Especial = Md(rs, QStringLiteral("Desconto2"));
        PvpEspecial = 0;
        return true;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar descontos especiais por familia"));
    }
}

ResultadoDe<bool> clsProduto::CarregaDescontosClasse()
{
    try {
        limpaEspeciais();
        if (!(UsaDescontoClasse && Recolha == 1)) return false;
        const auto& tab = Brel2004Rotinas::Tabelas();
        // Rows for the product and rows for all products (IdProduto 0) compete by quantity alone.
        // With a product row at 0 and a general row at 5, a quantity of 8 takes the general one.
        const db::Recordset rs = abre(QStringLiteral("SELECT Desconto, Desconto2, Preco FROM ") + tab.TipoClienteDesconto
                                      + QStringLiteral(" WHERE IdTipoCliente = ") + QString::number(TipoCliente)
                                      + QStringLiteral(" AND (IdProduto = ") + QString::number(ID)
                                      + QStringLiteral(" OR IdProduto = 0) AND Quantidade < ") + SQLNumero(num(QtLinDocumento))
                                      + QStringLiteral(" ORDER BY Quantidade DESC "));
        if (!rs.Eof()) {
            Desc1Especial = Md(rs, QStringLiteral("Desconto"));
            Desc2Especial = Md(rs, QStringLiteral("Desconto2"));
            PvpEspecial = Md(rs, QStringLiteral("Preco"));
            return true;
        }
        // A customer type with a discount class is left to CarregaDescontosCruzados, which looks
        // that class up. Only class 0 falls back to the discounts held on the type itself.
        if (ClasseDescontoClasse != 0) return false;
        limpaEspeciais();
        const db::Recordset tc = abre(QStringLiteral("SELECT DescontoTipoCliente, D2TipoCliente FROM ") + tab.TipoCliente
                                      + QStringLiteral(" WHERE IdTipoCliente = ") + QString::number(TipoCliente));
        if (tc.Eof()) return false;
        Desc1Especial = Md(tc, QStringLiteral("DescontoTipoCliente"));
        Desc2Especial = Md(tc, QStringLiteral("D2TipoCliente"));
        PvpEspecial = 0;
        return true;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar descontos por classe"));
    }
}

ResultadoDe<bool> clsProduto::CarregaDescontosCruzados()
{
    try {
        // The special price is not touched here; in the chain, CarregaDescontosClasse has just
        // zeroed it.
        Desc1Especial = Desc2Especial = Desc3Especial = 0;
        if (Recolha != 1) return false;
        // The table number says which two classes are crossed: 1 customer and product, 2 customer
        // and family, 3 customer type and product, 4 customer type and family. The two class
        // choices below must follow the same flags, or a class would be looked up in the wrong
        // table.
        const int tabela = UsaDescontoClasse ? (UsaDescontoFamilia ? 4 : 3) : (UsaDescontoFamilia ? 2 : 1);
        const int classeCliente = UsaDescontoClasse ? ClasseDescontoClasse : ClasseDescontoCliente;
        const int classeProduto = UsaDescontoFamilia ? ClasseDescontoFamilia : ClasseDescontoProduto;
        if (classeCliente <= 0 || classeProduto <= 0) return false;
        const db::Recordset rs = abre(QStringLiteral("SELECT PercDesconto, PercDesconto2 FROM ") + Brel2004Rotinas::Tabelas().TabDescontos
                                      + QStringLiteral(" WHERE IDTipoProduto = ") + QString::number(classeProduto)
                                      + QStringLiteral(" AND IDTipoCliente = ") + QString::number(classeCliente)
                                      + QStringLiteral(" AND IdTabela = ") + QString::number(tabela));
        if (rs.Eof()) return false;
        Desc1Especial = Md(rs, QStringLiteral("PercDesconto"));
        Desc2Especial = Md(rs, QStringLiteral("PercDesconto2"));
        return true;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar descontos cruzados"));
    }
}

ResultadoDe<bool> clsProduto::CarregaPUVData()
{
    try {
        const QString prod = QString::number(ID);
        const QString cli = QString::number(ClienteID);
        // Finds the last date, up to the document's, on which this customer bought this product at
        // a price above 0.
        const QString inner = QStringLiteral("SELECT IdProduto, IdEntidade, MAX(DataMov) AS DtMov FROM Movimento "
                                             " WHERE IdDocvalMov > 0 AND PvpMov > 0 AND DataMov <= ")
                              + SQLData(DataMov)
                              + QStringLiteral(" GROUP BY IdProduto, IdEntidade, TipoEntMov, TipoOpMov HAVING IdProduto = ") + prod
                              + QStringLiteral(" AND IdEntidade = ") + cli + QStringLiteral(" AND TipoEntMov = 1 AND TipoOpMov = 4");
        // Several movements can share that date, so the highest IdMov picks one. The filters are
        // repeated because the join on date, product and entity would otherwise bring back
        // movements the inner query had excluded.
        const QString middle = QStringLiteral("SELECT M.IdProduto, M.IdEntidade, MAX(M.IdMov) AS PtMov FROM Movimento AS M INNER JOIN (")
                               + inner
                               + QStringLiteral(") AS D ON M.DataMov = D.DtMov AND M.IdProduto = D.IdProduto AND M.IdEntidade = D.IdEntidade "
                                                " WHERE M.TipoEntMov = 1 AND M.TipoOpMov = 4 AND M.IdDocvalMov > 0 AND M.PvpMov > 0 "
                                                " GROUP BY M.IdProduto, M.IdEntidade");
        // The price and discounts come from the document line behind that movement, not from the
        // movement itself.
        const QString sql = QStringLiteral("SELECT L.PvpLinhaDoc AS PVP, L.Desc1LinhaDoc AS D1, L.Desc2LinhaDoc AS D2 FROM (")
                            + middle + QStringLiteral(") AS U INNER JOIN Movimento AS MV ON MV.IdMov = U.PtMov INNER JOIN LinhaDocumento AS L "
                                                      " ON MV.IdLinDocValMov = L.IdLinhaDoc");
        const db::Recordset rs = abre(sql);
        if (rs.Eof()) return false;
        // Nothing is cleared in this method: it writes once a row is found and relies on the
        // sources before it having left zeros.
        PvpEspecial = Md(rs, QStringLiteral("PVP"));
        Desc1Especial = Md(rs, QStringLiteral("D1"));
        Desc2Especial = Md(rs, QStringLiteral("D2"));
        return true;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao processar P.U.V à data"));
    }
}

ResultadoDe<bool> clsProduto::CarregaDescontosCompras()
{
    try {
        limpaEspeciais();
        if (Recolha != 2) return false;
        // The highest quantity step reached wins, inclusive. With steps of 1 and 50, a quantity of
        // 50 takes the second and 49 the first.
        const db::Recordset rs = abre(QStringLiteral("SELECT PvpFornCmp, D1FornCmp, D2FornCmp FROM ") + Brel2004Rotinas::Tabelas().FornecedorCompra
                                      + QStringLiteral(" WHERE IdEntidade = ") + QString::number(fornecedorID_)
                                      + QStringLiteral(" AND Idproduto = ") + QString::number(ID) + QStringLiteral(" AND QtFornCmp <= ")
                                      + SQLNumero(num(QtLinDocumento)) + QStringLiteral(" ORDER BY QtFornCmp DESC"));
        if (rs.Eof()) return false;
        Desc1Especial = Md(rs, QStringLiteral("D1FornCmp"));
        Desc2Especial = Md(rs, QStringLiteral("D2FornCmp"));
        PvpEspecial = Md(rs, QStringLiteral("PvpFornCmp"));
        // Marks that the figures come from a supplier agreement, for AcordoCompra. ObterDescontos
        // lowers it at the start of each run.
        acordoCompra_ = true;
        return true;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar descontos de compras"));
    }
}

ResultadoDe<bool> clsProduto::CarregaDescontosSQL()
{
    try {
        limpaEspeciais();
        if (SQL_Descontos.trimmed().isEmpty()) return false;
        // The company's own SQL text; only the two id placeholders are replaced, by integers.
        QString sql = SQL_Descontos;
        const QString produto = QString::number(ID);
        // The entity is the supplier on the purchase side and the customer in every other case.
        const QString entidade = QString::number(Recolha == 2 ? fornecedorID_ : ClienteID);
        // QString::replace is case sensitive by default, hence one call per spelling; each call
        // replaces every occurrence. The query must return columns named D1, D2 and Pvp, and its
        // first row is the one used.
        sql.replace(QStringLiteral("![P]"), produto).replace(QStringLiteral("![p]"), produto);
        sql.replace(QStringLiteral("![E]"), entidade).replace(QStringLiteral("![e]"), entidade);
        const db::Recordset rs = abre(sql);
        if (rs.Eof()) return false;
        Desc1Especial = Md(rs, QStringLiteral("D1"));
        Desc2Especial = Md(rs, QStringLiteral("D2"));
        PvpEspecial = Md(rs, QStringLiteral("Pvp"));
        return true;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar descontos via SQL"));
    }
}

// Returns a reference so that callers can test a column and fill it. Any number outside 1 to 4
// lands on column 5, so callers check the range 1 to 5 first.
double& clsProduto::colunaDesconto(int n)
{
    switch (n) {
    case 1: return Desc1Especial;
    case 2: return Desc2Especial;
    case 3: return Desc3Especial;
    case 4: return Desc4Especial;
    default: return Desc5Especial;
    }
}

Resultado clsProduto::CarregaDescontosMarca()
{
    try {
        const int n = config::configBase().ColunaDE_Marca;
        if (n <= 0 || Recolha != 1) return {};
        // The left join keeps the brand's row when the customer has no discount of its own for it;
        // that discount then reads 0.
        const db::Recordset rs = abre(QStringLiteral("SELECT M.DEMarca, COALESCE(MD.DE1, 0) AS DECLI FROM Marca AS M "
                                                     " LEFT JOIN (SELECT * FROM MarcaDesconto WHERE IdMarca = ")
                                      + QString::number(MarcaID) + QStringLiteral(" AND IdEntidade = ") + QString::number(ClienteID)
                                      + QStringLiteral(") AS MD ON M.IdMarca = MD.IdMarca WHERE M.IdMarca = ") + QString::number(MarcaID));
        if (rs.Eof()) return {};
        // The larger of the two applies, they are not added: 5 for the brand and 8 for the
        // customer give 8.
        const double desconto = std::max(Md(rs, QStringLiteral("DEMarca")), Md(rs, QStringLiteral("DECLI")));
        // Fills an empty column only; a discount set by the chain is kept.
        if (n >= 1 && n <= 5 && colunaDesconto(n) == 0) colunaDesconto(n) = desconto;
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar descontos por marca"));
    }
}

Resultado clsProduto::CarregaDescontosCliente()
{
    try {
        const config::ConfigBase& cfg = config::configBase();
        if (cfg.ColunaDE_Extra + cfg.ColunaDE_Financeiro <= 0 || Recolha != 1) return {};
        const db::Recordset rs = abre(QStringLiteral("SELECT DEExtraEntidade, DEFinEntidade FROM ") + Brel2004Rotinas::Tabelas().Cliente
                                      + QStringLiteral(" WHERE IdEntidade = ") + QString::number(ClienteID));
        if (rs.Eof()) return {};
        // Same rule as for the brand: a column in range that is still zero. If both settings name
        // the same column, the extra discount is placed first and the financial one gets in only
        // when the extra is 0.
        auto coloca = [this](int n, double v) {
            if (n >= 1 && n <= 5 && colunaDesconto(n) == 0) colunaDesconto(n) = v;
        };
        coloca(cfg.ColunaDE_Extra, Md(rs, QStringLiteral("DEExtraEntidade")));
        coloca(cfg.ColunaDE_Financeiro, Md(rs, QStringLiteral("DEFinEntidade")));
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar descontos especiais do cliente"));
    }
}

// --- commissions ------------------------------------------------------------------------------

Resultado clsProduto::CarregaComissoes()
{
    // Takes the customer's fixed rate, or else builds one from the salesman and the product, then
    // applies at most one cut. It must run after ObterDescontos, which sets the promotion's cut.
    try {
        // This type earns nothing, so it returns before the customer's fixed rate could apply.
        if (TipoComissaoProduto == 3) {
            Comissao = 0;
            return {};
        }
        const db::Recordset cli = abre(QStringLiteral("SELECT ComiFixaEntidade, CorteComiEntidade  FROM Cliente  WHERE IdEntidade = ")
                                       + QString::number(ClienteID));
        // Both are held in single precision.
        float fixa = 0, corteCliente = 0;
        if (!cli.Eof()) {
            // Single precision shows in the result: 7.1 becomes 7.0999999 once widened to double,
            // and it is rounded again only when a cut applies.
            fixa = float(N(cli, QStringLiteral("ComiFixaEntidade")));
            corteCliente = float(N(cli, QStringLiteral("CorteComiEntidade")));
        }
        if (fixa > 0) {
            Comissao = fixa;
        } else {
            // The class and rate of the product, its family or its product type, as
            // TipoComissaoProduto chooses. The product type's class is held as a double, so it is
            // rounded to the nearest whole number, ties to even by default. Other types leave both
            // at 0.
            short k = 0;
            double r = 0;
            switch (TipoComissaoProduto) {
            case 0: k = ComissaoClasseProd; r = ComissaoProduto; break;
            case 1: k = ComissaoClasseFam; r = ComissaoFamilia; break;
            case 2: k = short(std::nearbyint(ComissaoTipoProdutoCl)); r = ComissaoTipoProduto; break;
            default: break;
            }
            const db::Recordset v = abre(QStringLiteral("SELECT ComiBaseVendedor, TipoComiVendedor, ClasseComiVendedor  FROM ")
                                         + Brel2004Rotinas::Tabelas().Vendedor + QStringLiteral(" WHERE IdVendedor = ")
                                         + QString::number(VendedorID));
            if (!v.Eof()) {
                ComissaoVendedor = Md(v, QStringLiteral("ComiBaseVendedor"));
                ComissaoClasseVend = short(W(v, QStringLiteral("ClasseComiVendedor")));
                ComissaoTipoVend = short(W(v, QStringLiteral("TipoComiVendedor")));
                // The matrix needs a class on both sides; when either is 0 the rate r is used
                // directly.
                const bool matriz = ComissaoClasseVend != 0 && k != 0;
                double g = 0;
                // With a salesman's base of 2 and a product rate of 3, type 0 gives 3, type 2
                // gives 5 and any other type gives the base, 2.
                if (ComissaoTipoVend == 0 || ComissaoTipoVend == 2) {
                    if (matriz) {
                        const ResultadoDe<double> m = ComissaoMatriz();
                        if (!m) return m.resultado();
                        g = m.valor();
                    } else {
                        g = r;
                    }
                    if (ComissaoTipoVend == 0) ComissaoVendedor = 0;
                }
                Comissao = ComissaoVendedor + g;
            }
        }
        // The commission rate after a cut is rounded half up to the percentage format's decimals.
        const int n = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().PercentagemFormato);
        // The cuts are exclusive: the customer's, then the promotion found by the discount chain,
        // then that of PromoImpID. A commission of 5 with a customer cut of 20 and a promotion cut
        // of 50 gives 4, not 2.
        if (corteCliente > 0) {
            Comissao = platform::arredonda((1 - double(corteCliente) / 100) * Comissao, n, platform::Rounding::HalfUp);
        } else if (CorteComissao > Currency()) {
            Comissao = platform::arredonda((1 - CorteComissao.toDouble() / 100) * Comissao, n, platform::Rounding::HalfUp);
        } else if (PromoImpID > 0) {
            qint32 promo = PromoImpID;
            const ResultadoDe<Currency> corte = ObterCorteComissao(promo);
            if (!corte) return corte.resultado();
            // Kept in the public field as well, so that it shows the cut that was applied.
            CorteComissao = corte.valor();
            Comissao = platform::arredonda((1 - CorteComissao.toDouble() / 100) * Comissao, n, platform::Rounding::HalfUp);
        }
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar informação de comissão de vendedor"));
    }
}

ResultadoDe<double> clsProduto::ComissaoMatriz()
{
    try {
        short c = 0;
        int t = 1;
        // The class and the table number must be chosen together, since the same class number can
        // exist in each table. The choice follows the one CarregaComissoes makes for k.
        if (TipoComissaoProduto == 2) {
            c = short(std::nearbyint(ComissaoTipoProdutoCl));
            t = 3;
        } else if (TipoComissaoProduto == 1) {
            c = ComissaoClasseFam;
            t = 2;
        } else {
            c = ComissaoClasseProd;
        }
        const db::Recordset rs = abre(QStringLiteral("SELECT PercComi  FROM Comissoes  WHERE ClasseVend = ") + QString::number(ComissaoClasseVend)
                                      + QStringLiteral(" AND ClasseProd = ") + QString::number(c) + QStringLiteral(" AND IdTabela = ")
                                      + QString::number(t));
        // A pair with no entry in the matrix pays 0; the product's own rate is not used in its
        // place.
        return rs.Eof() ? 0.0 : Md(rs, QStringLiteral("PercComi"));
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao carregar comissão na matriz"));
    }
}
