/*
 * Fills a product object from the row held in rsProduto_ and answers questions about the loaded
 * state. LoadDadosProduto is the main path: it copies columns into members, opens the related
 * supplier, type, family and associated product rows through abre, then runs the price, discount
 * and commission steps, stopping at the first that fails. Later steps read members set by earlier
 * ones, so their order matters. The unit and default quantity getters overlay barcode state on the
 * loaded values, and DivideTextoDoc prepares the wrapped text that DescDocLinha serves.
 */
#include "stock/clsProduto.h"
#include "base/Brel2004Rotinas.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"

using namespace leitura;

clsProduto::clsProduto()
{
    // An empty Produto name marks the shared table names as not yet loaded, so later instances
    // skip the load once it is filled.
    if (Brel2004Rotinas::Tabelas().Produto.isEmpty()) Brel2004Rotinas::CarregaNomesTabelas();
}

void clsProduto::setArmazem(qint32 v)
{
    // Stored before PrepararComandos runs, so that commands are prepared with the new value;
    // setFornecedorID keeps the same order.
    armazem_ = v;
    PrepararComandos();
}

void clsProduto::setFornecedorID(qint32 v)
{
    fornecedorID_ = v;
    PrepararComandos();
}

// The barcode's unit wins only after a multiple barcode was read and it carries a unit; otherwise
// the product's own unit is used.
QString clsProduto::Unidade() const
{
    return codBarMultiploLido_ && !unidadeCodBar_.isEmpty() ? unidadeCodBar_ : unidade_;
}

// Unlike Unidade, a special code cancels the barcode quantity even when a multiple barcode was
// read.
double clsProduto::QtDefault() const
{
    return codBarMultiploLido_ && !CodigoEspecial() ? qtMultipla_ : qtDefault_;
}

QString clsProduto::DescDocLinha(int i) const
{
    // The index is 1-based. The list size is checked as well as DescDocNumLinhas because the count
    // is taken before trailing blank lines are removed, so it can exceed the list.
    if (i < 1 || i > DescDocNumLinhas || i > linhasDescDoc_.size()) return {};
    return linhasDescDoc_.at(i - 1);
}

Currency clsProduto::Margem(int i) const
{
    // Indexes 0 to 4 are accepted and others throw error 9. LoadDadosProduto fills 1 to 4 and
    // leaves slot 0 as it was.
    if (i < 0 || i > 4) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    return margem_[size_t(i)];
}

void clsProduto::setMargem(int i, Currency v)
{
    if (i < 0 || i > 4) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    margem_[size_t(i)] = v;
}

// Valid indexes are 0 to 7; outside them this returns 0 instead of throwing as Margem does, so a
// caller cannot tell a bad index from a zero price.
double clsProduto::Preco(int i) const { return i >= 0 && i <= 7 ? precos_[size_t(i)] : 0; }

short clsProduto::IvaInc(int i) const { return i >= 0 && i <= 7 ? ivaInc_[size_t(i)] : 0; }

db::Recordset clsProduto::abre(const QString& sql, const QVariantList& params)
{
    // A missing connection becomes a DbError here, before adoCn_ is dereferenced; inside
    // LoadDadosProduto the catch block turns it into a failed result.
    if (!adoCn_) throw db::DbError(3709, QStringLiteral("The connection cannot be used to perform this operation."));
    return leitura::abre(*adoCn_, sql, params);
}

namespace {
// VAT rate of a date-switched column pair: the old rate before the change date.
Currency taxaNaData(const db::Recordset& rs, const QDate& data, const QString& dataCol, const QString& antiga,
                    const QString& actual)
{
    const QString dt = Tt(rs, dataCol);
    // The comparison is strict: with a change date of 1 July, 30 June gets the old rate and 1 July
    // the current one. A blank change date means the current rate.
    if (!dt.isEmpty() && data < DV2004RotinasBase::TextoParaData(dt).date()) return M(rs, antiga);
    return M(rs, actual);
}
} // namespace

// Expects rsProduto_ to be open on the wanted row. precosFicha picks which of the two price
// loaders runs. On failure the members already assigned keep their new values; nothing is rolled
// back.
platform::Resultado clsProduto::LoadDadosProduto(bool precosFicha)
{
    const db::Recordset& rs = rsProduto_;
    try {
        acordoCompra_ = false;
        RefProduto = Tt(rs, QStringLiteral("RefDoProduto"));
        RefFornecedor = Tt(rs, QStringLiteral("RefFornecedor"));
        ID = W(rs, QStringLiteral("IdProduto"));
        if (Recolha == 2) {
            rsFornecedor_ = abre(cmdFornecedorProduto_, {qint64(fornecedorID_), qint64(ID)});
            // The supplier's row is a fallback, used when FornecedorUsa is set and the product row
            // has no supplier reference of its own.
            if (FornecedorUsa && RefFornecedor.isEmpty() && !rsFornecedor_.Eof()) {
                RefFornecedor = Tt(rsFornecedor_, QStringLiteral("RefFornecedor"));
                Referencia = RefFornecedor;
            }
        } else {
            Referencia = RefProduto;
        }
        // Opened whatever the discount settings, because both the family discount and the
        // commission block below read it.
        rsFamilia_ = abre(cmdFamilia_, {qint64(W(rs, QStringLiteral("FamProduto")))});
        rsTipoProduto_ = abre(cmdTipoProduto_, {qint64(W(rs, QStringLiteral("TipoProd")))});
        // Without a type row the fields are reset, so values from a previously loaded product do
        // not survive.
        if (rsTipoProduto_.Eof()) {
            TipoProduto.clear();
            ComissaoTipoProduto = 0;
            ComissaoTipoProdutoCl = 0;
        } else {
            TipoProduto = Tt(rsTipoProduto_, QStringLiteral("CodTipoProduto"));
            ComissaoTipoProduto = Md(rsTipoProduto_, QStringLiteral("ComiTipoProduto"));
            ComissaoTipoProdutoCl = Md(rsTipoProduto_, QStringLiteral("ClComiTipoProduto"));
        }
        Designacao = Tt(rs, QStringLiteral("DescUsrProduto"));
        if (Designacao.isEmpty()) Designacao = Tt(rs, QStringLiteral("DescProduto"));
        PvpEspecial = 0;
        unidade_ = Tt(rs, QStringLiteral("UnidProduto"));
        QtStock = Md(rs, QStringLiteral("QtExiste"));
        QtDisponivel = Md(rs, QStringLiteral("QtDisponivel"));
        // When codEspPeso_ is set, the quantity already in qtDefault_ is kept instead of the
        // product's default.
        if (!codEspPeso_) qtDefault_ = Md(rs, QStringLiteral("DefQuantDocProduto"));
        QtComposto = Md(rs, QStringLiteral("QtBaseCompostoProduto"));
        CompostoProduto = F(rs, QStringLiteral("CompostoProduto"));
        Peso = Md(rs, QStringLiteral("PesoUnidProduto"));
        ComPeso = short(MW(rs, QStringLiteral("ComPeso")));
        stopQT_ = F(rs, QStringLiteral("StopQT"));
        pesoAuto_ = F(rs, QStringLiteral("PesoAuto"));
        ControlaStock = short(W(rs, QStringLiteral("ControlaStock")));
        ExistenciaNegativa = short(W(rs, QStringLiteral("StockNegativo")));
        UsaIvaCmp = F(rs, QStringLiteral("UsaTxIvaCmpProduto"));
        obs1_ = Tt(rs, QStringLiteral("Obs1Produto"));
        obs2_ = Tt(rs, QStringLiteral("Obs2Produto"));
        // Three sources in order: the purchase rate when Recolha is 2 and the product uses it, the
        // dated standard rate when TipoColIva is below 1, else a numbered column. The number is
        // padded to two digits, so TipoColIva 3 reads TIva03.
        if (Recolha == 2 && UsaIvaCmp)
            TaxaIva = taxaNaData(rs, DataMov, QStringLiteral("DtTxIvaCmp"), QStringLiteral("TxIvaOldCmp"), QStringLiteral("TIVACmpProduto"));
        else if (TipoColIva < 1)
            TaxaIva = taxaNaData(rs, DataMov, QStringLiteral("DtTxIva"), QStringLiteral("TxIvaOld"), QStringLiteral("TIVAProduto"));
        else
            TaxaIva = M(rs, QStringLiteral("TIva%1").arg(TipoColIva, 2, 10, QLatin1Char('0')));
        IncIvaCmp = short(A(rs, QStringLiteral("IvaIncCmpProduto")));
        // Provisional value: it is replaced from ClasseProduto further down when family discounts
        // do not apply.
        ClasseDescontoProduto = short(W(rs, QStringLiteral("TipoDescProduto")));
        Familia = W(rs, QStringLiteral("FamProduto"));
        MarcaID = W(rs, QStringLiteral("IdMarca"));
        UsaDescontoFamilia = F(rs, QStringLiteral("TemDescFamilia"));
        Activo = short(A(rs, QStringLiteral("ActivoProduto")));
        Actualizado = short(A(rs, QStringLiteral("ActProduto")));
        QtAssociada = Md(rs, QStringLiteral("QtAssProduto"));
        IdAssociado = W(rs, QStringLiteral("IdAssProduto"));
        EditAssociado = short(MW(rs, QStringLiteral("EditQtAssProduto")));
        RefAssociada.clear();
        PVPAssociado = 0;
        codIIva_ = Tt(rs, QStringLiteral("CodIIvaProduto"));
        molduraTp_ = short(MW(rs, QStringLiteral("TpMolduraProduto")));
        molduraDp_ = Md(rs, QStringLiteral("DpMolduraProduto"));
        molduraLg_ = Md(rs, QStringLiteral("LgMolduraProduto"));
        molduraMinimo_ = M(rs, QStringLiteral("MinMolduraProduto"));
        // Needs an associated id and IgnoraTaxas off, plus either AssVendProduto equal to 0 or one
        // of the three sale or order flags. When it is false, the associated fields read above are
        // cleared again.
        const bool associadoAplica = IdAssociado > 0 && !IgnoraTaxas
                                     && (VendaTaxas || N(rs, QStringLiteral("AssVendProduto")) == 0 || EncomendaCliente
                                         || VendaCliente);
        if (associadoAplica) {
            rsAssociado_ = abre(cmdProdutoAssociado_, {qint64(IdAssociado)});
            if (!rsAssociado_.Eof()) {
                RefAssociada = Tt(rsAssociado_, QStringLiteral("RefProduto"));
                PVPAssociado = Md(rsAssociado_, QStringLiteral("PvpProduto"));
            } else {
                // The id points to no row, so id and quantity are zeroed together to leave no
                // half-filled association.
                IdAssociado = 0;
                QtAssociada = 0;
            }
        } else {
            IdAssociado = 0;
            RefAssociada.clear();
            QtAssociada = 0;
            EditAssociado = 0;
        }
        for (int i = 1; i <= 4; ++i) margem_[size_t(i)] = M(rs, QStringLiteral("Marg%1").arg(i));
        PvpInterno = M(rs, QStringLiteral("PvpInterno"));
        // Discounts come from the family or from the product, not both. A family id with no
        // matching row gives zero family discounts rather than falling back to the product's.
        if (Familia > 0 && UsaDescontoFamilia) {
            if (!rsFamilia_.Eof()) {
                Desconto1BaseFamilia = short(MW(rsFamilia_, QStringLiteral("DescBaseFam")));
                Desconto2BaseFamilia = short(MW(rsFamilia_, QStringLiteral("D2BaseFam")));
                ClasseDescontoFamilia = short(W(rsFamilia_, QStringLiteral("ClasseFamilia")));
            } else {
                Desconto1BaseFamilia = Desconto2BaseFamilia = ClasseDescontoFamilia = 0;
            }
        } else {
            Desconto1BaseFamilia = Desconto2BaseFamilia = ClasseDescontoFamilia = 0;
            Desconto1BaseProduto = Md(rs, QStringLiteral("DescBaseProduto"));
            Desconto2BaseProduto = Md(rs, QStringLiteral("D2BaseProduto"));
            ClasseDescontoProduto = short(W(rs, QStringLiteral("ClasseProduto")));
        }
        // A quantity already set is kept. Otherwise the default applies, which may be the
        // barcode's multiple, and then 1, so the quantity is nonzero when the calls below start.
        if (QtLinDocumento == 0) QtLinDocumento = QtDefault();
        if (QtLinDocumento == 0) QtLinDocumento = 1;
        if (PMCOnLine)
            if (platform::Resultado r = CalculaPMCData(); !r) return r;
        if (platform::Resultado r = precosFicha ? CarregaPrecosFicha() : CarregaPrecosArmazem(); !r) return r;
        if (platform::Resultado r = ObterDescontos(); !r) return r;
        if (N(rs, QStringLiteral("UnidLinProduto")) > 0) {
            UniLinearDesc = Tt(rs, QStringLiteral("DescUniLinProduto"));
            UniLinearMedida = Md(rs, QStringLiteral("DimXProduto"));
            TipoUnidLinear = short(W(rs, QStringLiteral("UnidLinProduto")));
        } else {
            UniLinearDesc.clear();
            UniLinearMedida = 0;
            TipoUnidLinear = 0;
        }
        // Document text is used only when the column is exactly 1; otherwise the lines of an
        // earlier load are cleared.
        if (N(rs, QStringLiteral("UsaDescProduto")) != 1) {
            DescDocUsa = false;
            DescDocNumLinhas = 0;
            linhasDescDoc_.clear();
        } else {
            DivideTextoDoc(Tt(rs, QStringLiteral("TextoDocProduto")));
            DescDocUsa = DescDocNumLinhas > 0;
        }
        Comissao = 0;
        // Commission data is loaded for Recolha 1 alone, and the result of CarregaComissoes then
        // becomes the result of the whole load.
        if (Recolha == 1) {
            if (rsFamilia_.Eof()) {
                ComissaoClasseFam = 0;
                ComissaoFamilia = 0;
            } else {
                ComissaoClasseFam = short(W(rsFamilia_, QStringLiteral("ClasseComissaoFamilia")));
                ComissaoFamilia = N(rsFamilia_, QStringLiteral("ComissaoFamilia"));
            }
            TipoComissaoProduto = short(W(rs, QStringLiteral("TipoComissaoProd")));
            ComissaoClasseProd = short(W(rs, QStringLiteral("ClasseComiProduto")));
            ComissaoProduto = N(rs, QStringLiteral("ComiBaseProduto"));
            return CarregaComissoes();
        }
        return {};
    } catch (const std::exception& e) {
        // Exceptions from column reads or queries are turned into a failed result here, so callers
        // check the return value for them.
        return db::falhaSob(e, QStringLiteral("Falha carregar dados iniciais do produto"));
    }
}

// Splits text at CRLF and wraps pieces longer than 50 characters at spaces. Each pass takes at
// least one character from resto, so the loop ends. Empty text gives zero lines.
void clsProduto::DivideTextoDoc(const QString& texto)
{
    static const QString crlf = QStringLiteral("\r\n");
    linhasDescDoc_.clear();
    QString resto = texto;
    bool quebra = false;
    while (!resto.isEmpty()) {
        // Breaks are consumed without adding a line, so consecutive ones collapse: "A", two
        // breaks, "B" gives two lines.
        if (resto.startsWith(crlf)) {
            resto.remove(0, 2);
            quebra = true;
            continue;
        }
        QString candidato;
        const qsizetype p = resto.indexOf(crlf);
        if (p >= 0) {
            candidato = resto.left(p);
            // The CRLF stays at the head of resto, so wrapped leftovers put back in front of it
            // remain in their own paragraph.
            resto = resto.mid(p);
            quebra = true;
        } else {
            candidato = resto;
            resto.clear();
        }
        QString linha;
        if (candidato.size() <= 50) {
            linha = candidato;
        } else {
            QString volta;
            // Indexes 49 and 50 are the 50th and 51st characters. A space at either means a cut
            // after 50 splits no word.
            const bool b50 = candidato.at(49) == u' ';
            const bool b51 = candidato.at(50) == u' ';
            if (!b50 && !b51) {
                qsizetype corte = -1;
                for (qsizetype i = 48; i >= 1; --i)  // positions 49 down to 2
                    if (candidato.at(i) == u' ') { corte = i; break; }
                if (corte < 0 && candidato.at(0) == u' ') corte = 0;
                // The space stays on the cut line: in 60 characters with the last usable space at
                // index 44, the line takes 45 and 15 go back. With no space in the first 50, the
                // whole candidate stays one overlong line.
                if (corte >= 0) {
                    linha = candidato.left(corte + 1);
                    volta = candidato.mid(corte + 1);
                } else {
                    linha = candidato;
                }
            } else {
                linha = candidato.left(50);
                volta = candidato.mid(50);
                if (volta.startsWith(u' ')) volta.remove(0, 1);
            }
            // Trimming applies only to pieces with no CRLF ahead that do not directly follow one,
            // so indentation at the start of a paragraph survives.
            if (!quebra) {
                linha = linha.trimmed();
                qsizetype k = 0;
                while (k < volta.size() && volta.at(k).isSpace()) ++k;
                volta.remove(0, k);
            }
            quebra = false;
            resto = volta + resto;
        }
        linhasDescDoc_ << linha;
    }
    // Counted before trailing blank lines are dropped: three lines with a blank last one give a
    // count of 3 and a list of 2, and DescDocLinha(3) returns an empty string. The first line is
    // kept even if blank.
    DescDocNumLinhas = short(linhasDescDoc_.size());
    while (linhasDescDoc_.size() > 1 && linhasDescDoc_.last().trimmed().isEmpty()) linhasDescDoc_.removeLast();
}
