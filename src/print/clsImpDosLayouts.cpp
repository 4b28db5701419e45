/*
 * Prints commercial documents for text-mode printers in fixed column layouts: full pages, customer
 * forms and a narrow ticket. An entry method writes the header from the record fields, reads the
 * document's rows from LinhaDocumento in NumLinhaDoc order, prints them one by one, then writes
 * the totals and feeds the page. Three of the layouts hand their header, row and footer steps to
 * ImprimePaginasLayout; the others run their own loop. AdoCn, Impressora and the document record
 * must be filled before an entry method is called, since the steps read them without checking.
 * Positions come from padding to exact widths, so changing one width moves everything to its
 * right.
 */
#include "print/clsImpDos.h"
#include "print/LinhaImpressa.h"
#include "print/ControloImpressao.h"

#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "base/RotinasExtenso.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "print/SaidaImpressao.h"
#include "print/clsCtrImp.h"

#include <cmath>

using DV2004RotinasBase::AlinhaCentro;
using DV2004RotinasBase::AlinhaDireita;
using DV2004RotinasBase::AlinhaEsquerda;
using DV2004RotinasBase::TextoParaMoeda;

namespace {

// One printed line of a fixed layout: texts (printable only) in the printers' code page and
// control bytes.
class LinhaLayout {
public:
    // Takes text through TextoCampo. In the chains below + binds tighter than <<, so the pieces
    // joined by + become one text first and are then appended as a whole.
    LinhaLayout& operator<<(const QString& t)
    {
        b_ += TextoCampo(t);
        return *this;
    }
    // Appends control codes byte for byte. Sending them through the text overload would filter or
    // recode them, and the printer would not get the command.
    LinhaLayout& operator<<(const QByteArray& b)
    {
        b_ += b;
        return *this;
    }
    // A reference into an object that is mostly a temporary: it holds until the end of the full
    // statement, which is enough for linha(...). To reuse a line, copy it into a QByteArray, as
    // traco and traco47 do.
    const QByteArray& bytes() const { return b_; }

private:
    // The line without its CR LF; linha adds that when the bytes are written.
    QByteArray b_;
};

// A count of zero or less gives an empty text, so a computed width may go negative without harm.
QString layB(int n) { return QString(std::max(0, n), u' '); }
QString layH(int n) { return QString(std::max(0, n), u'-'); }
QString layFmt(Currency v, const QString& mascara) { return platform::Format(v, mascara); }
// A line's quantity as sold, its unit price with the decimals that make quantity x price its
// gross to the cent (LinhaImpressa), whatever decimals the company's mask gives them.
QString layQuantidade(Currency qt, const QString& mascara) { return layFmt(qt, LinhaImpressa::mascaraQuantidade(mascara, qt.toDouble())); }
// Quantity and gross only choose the number of decimals. The value printed is preco itself, so the
// three must belong to the same line and be in the same currency.
QString layPreco(Currency preco, Currency qt, Currency bruto, const QString& mascara)
{
    return layFmt(preco, LinhaImpressa::mascaraPreco(mascara, qt.toDouble(), preco.toDouble(), bruto.toDouble()));
}
// The plain decimal text of a number (a rate of 23 gives 23).
QString layNum(Currency v) { return platform::CStr(v); }
// A blank date stays blank on paper and never reaches the date conversion.
QString layData(const QString& t, const QString& mascara)
{
    return t.trimmed().isEmpty() ? QString() : platform::Format(DV2004RotinasBase::TextoParaData(t), mascara);
}
// Escudos to euros (200.482 escudos the euro), two decimals, halves to even.
Currency layEuros(Currency escudos) { return platform::duploParaMoeda(platform::arredonda(escudos.toDouble() / 200.482, 2, platform::Rounding::HalfEven)); }
long layTopo(const QString& t) { return CamposModelo::LinhasEmBranco(t); }

Currency layMoeda(const db::Recordset& l, const char* nome) { return TextoParaMoeda(l.Text(QString::fromLatin1(nome))); }
QString layTexto(const db::Recordset& l, const char* nome) { return l.Text(QString::fromLatin1(nome)).trimmed(); }
// A product id that is null fails, as the layouts read it without a default.
long layId(const db::Recordset& l, const char* nome)
{
    const QString t = l.Text(QString::fromLatin1(nome)).trimmed();
    // Error 94 stops the whole layout here. An empty id must not fall through as 0, because the
    // row printers take 0 for a description-only line.
    if (t.isEmpty()) throw platform::VbError(94, QStringLiteral("Invalid use of Null (%1)").arg(QString::fromLatin1(nome)));
    // The row printers treat a result of 0 or less as a line that carries only a description, with
    // no quantity, price or amount.
    return long(std::nearbyint(platform::Val(t)));
}

} // namespace

// ---- full-page document layout (DOC)

namespace {
// Code 2 is the euro as base currency. When it is set, the layouts that ask print the base amounts
// as they are, without going through layEuros.
bool layEuroInstalacao() { return config::empresa().MoedaBase == 2; }
}

// Runs its own loop because a row can take two printed lines. It is also the one layout here that
// turns an exception into a returned failure; the others let it pass up to their caller.
impressao::Impressao clsImpDos::ImprimeDocumentoDOS(qint16 via)
{
    try {
        VPortes = Currency();
        ImprimeCabecalhoDOC(via);
        const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT L.*, ") + QStringLiteral(" P.DescProduto AS DescAssociado, P.RefProduto As RefAssociado ")
                                             + QStringLiteral(" FROM LinhaDocumento AS L  ")
                                             + QStringLiteral(" LEFT JOIN Produto AS P ON L.IdAssLinhaDoc = P.IdProduto ")
                                             + QStringLiteral(" WHERE idDocumento = ") + QString::number(IdDocumento)
                                             + QStringLiteral(" ORDER By NumLinhaDoc "));
        // conta is the number of lines printed on the current page, not of rows read, and restarts
        // at 0 after each continuation. pagina counts the pages already closed, so the first
        // continuation note says page 1.
        qint16 conta = 0, pagina = 0;
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
            // Tested before the row is printed, so the header of a new page is written only when
            // there is still a row to put under it.
            if (conta > LinhasPagina) {
                ++pagina;
                ImprimeContinuacaoDOC(pagina);
                ImprimeCabecalhoDOC(via);
                conta = 0;
            }
            ImprimeLinhaDOC(l);
            // A row with an associated product takes two lines, the article and the product tied
            // to it, and must count as 2. Counting rows instead would let the page run over its
            // length: 10 rows, 3 of them with an associate, fill 13 lines.
            conta += CamposModelo::Inteiro(l.Text(QStringLiteral("IdAssLinhaDoc"))) > 0 ? 2 : 1;
        }
        // Passes the first free line, not the last used one: after 13 lines the filling starts at
        // 14, and for a document without rows at 1. The footer relies on this to land at the same
        // height on each last page.
        CompletaLinhasPagina(qint16(conta + 1));
        ImprimeRodapeDOC();
        ImprimeSaltoPagina();
    } catch (const std::exception& e) {
        // Finished too: the next copy would fail the same way.
        Concluido = true;
        return impressao::falhaDe(QStringLiteral("FALHA NÃO ESPERADA NA LEITURA DE LINHAS"), e);
    }
    return impressao::Avisos{};
}

// Also called after each continuation, so a document of several pages repeats the whole header,
// with the same copy label.
void clsImpDos::ImprimeCabecalhoDOC(qint16 via)
{
    const clsCtrImp& i = *Impressora;
    const config::Cls2004Empresa& e = config::empresa();
    const QString& M = i.MargemEsq;
    long topo = CamposModelo::Inteiro(i.Topo);
    if (topo == 0) topo = 12;
    // Checked before anything is written: a value over 1000 raises error 6 instead of feeding
    // paper.
    if (topo > 1000) throw platform::VbError(6, QStringLiteral("Número de linhas em branco inválido na impressora: %1").arg(i.Topo));
    linha(i.Normal);
    for (long k = 1; k < topo; ++k) linha(QByteArray());
    // The reprint test must come first, or the first copy of a reprint would be labelled as the
    // original. Later copies of a reprint keep their ordinary label; a fifth one prints "(Cópia
    // N.:5)".
    const QString via_ = CtrPrint && via == 1 ? u'(' + ControloImpressao::SegundaVia() + u')'
                       : via == 1 ? QStringLiteral("(Original)") : via == 2 ? QStringLiteral("(Duplicado)")
                       : via == 3 ? QStringLiteral("(Triplicado)") : via == 4 ? QStringLiteral("(Quadriplicado)")
                                  : QStringLiteral("(Cópia N.:%1)").arg(via);
    const QString dd = QStringLiteral("dd-MM-yyyy");
    linha((LinhaLayout() << M << i.Large << e.EmpresaNome << i.LargeEnd).bytes());
    linha(M + AlinhaEsquerda(e.EmpresaObs, 46) + u' ' + AlinhaDireita(ImpDoc, 29));
    // Dashes as many as the characters of ImpDoc, right-aligned in the same 29 columns, so they
    // underline it exactly.
    linha(M + AlinhaEsquerda(e.EmpresaMorada, 46) + u' ' + AlinhaDireita(layH(int(ImpDoc.size())), 29));
    // The right-hand block is condensed and 29 characters wide: a label padded to 19 plus a date
    // of 10. The due date and the copy label below keep to the same 29. left(10) drops whatever
    // follows the date in DataEmissao.
    linha((LinhaLayout() << M + AlinhaEsquerda(e.EmpresaLocalidade, 46) + u' ' + layB(12) << i.Condensado
                         << AlinhaEsquerda(QStringLiteral("DATA EMISSAO ...:"), 19) + layData(DataEmissao.left(10), dd) << i.FimCondensado)
              .bytes());
    linha((LinhaLayout() << M + AlinhaEsquerda(e.EmpresaCPostal, 46) + u' ' + layB(12) << i.Condensado
                         << AlinhaEsquerda(QStringLiteral("DATA VENCIMENTO :"), 19) + layData(DataVenc, dd) << i.FimCondensado)
              .bytes());
    linha((LinhaLayout() << M + AlinhaEsquerda(e.EmpresaTelefones, 46) + u' ' + layB(12) << i.Condensado << AlinhaDireita(via_, 29)
                         << i.FimCondensado)
              .bytes());
    linha(M + QStringLiteral("N.CTR.:") + AlinhaEsquerda(e.EmpresaNCtr(), 39) + u' ');
    linha(QByteArray());
    linha((LinhaLayout() << M + QStringLiteral("Cliente :") + AlinhaEsquerda(NumEntidade, 26) << i.Condensado << QStringLiteral("Exmos.Srs.:")
                         << i.FimCondensado)
              .bytes());
    linha(M + QStringLiteral("Carga   :") + AlinhaEsquerda(LCarga, 26) + NomeEntidade.left(40));
    linha((LinhaLayout() << M + QStringLiteral("Data    :") << i.Condensado << layData(DataCarga, dd) << i.FimCondensado << QStringLiteral(" Hora :")
                         << i.Condensado << AlinhaEsquerda(HoraCarga, 12) << i.FimCondensado << layB(6) + MoradaEntidade.left(40))
              .bytes());
    linha(M + QStringLiteral("Descarga:") + AlinhaEsquerda(LDescarga, 26) + LocaEntidade.left(40));
    linha((LinhaLayout() << M + QStringLiteral("Data    :") << i.Condensado << layData(DataCarga, dd) << i.FimCondensado << QStringLiteral(" Util.:")
                         << i.Condensado << AlinhaEsquerda(User, 12) << i.FimCondensado << layB(6) + CodPostEntidade.left(40))
              .bytes());
    linha(M + QStringLiteral("Exped...:") + transporte);
    linha(M + QStringLiteral("N/Ref...:") + AlinhaEsquerda(RefInterna, 26) + QStringLiteral("TEL.:") + TeleEntidade.left(30));
    // The insurance amount shows only when SeguroTem is set, so an insured value of zero can still
    // be told from no insurance at all.
    linha(M + QStringLiteral("V/Ref...:") + AlinhaEsquerda(RefExterna, 26)
          + (SeguroTem ? QStringLiteral("Seguro =  ") + AlinhaDireita(layFmt(Seguro, config::configBase().VendasFormato), 12) + QStringLiteral(" EUR")
                       : QStringLiteral(" ")));
    linha(M + QStringLiteral("Classe  :") + AlinhaEsquerda(ClasseEnt, 10));
    linha(M + QStringLiteral("Vendedor:") + AlinhaEsquerda(Vendedor, 10) + QStringLiteral(" Pagamento : ") + AlinhaEsquerda(CondPagamento, 20)
          + AlinhaEsquerda(QStringLiteral("V/N.Contr.:"), 12) + ContribEntidade());
    linha(QByteArray());
    // Built once because the same rule goes above and below the column titles. Its 128 condensed
    // columns are also the full width of a product row in ImprimeLinhaDOC.
    const QByteArray traco = (LinhaLayout() << M << i.Condensado << layH(128) << i.FimCondensado).bytes();
    linha(traco);
    linha((LinhaLayout() << M << i.Condensado
                         << AlinhaEsquerda(QStringLiteral("Referencia"), 12) + AlinhaCentro(QStringLiteral("Qt.Pend."), 9)
                                + AlinhaCentro(QStringLiteral("D E S I G N A C A O "), 51) + AlinhaCentro(QStringLiteral("Quant."), 9)
                                + AlinhaDireita(QStringLiteral("P.Unit."), 15) + AlinhaCentro(QStringLiteral("Descontos"), 12)
                                + AlinhaCentro(QStringLiteral("IVA"), 7) + AlinhaDireita(QStringLiteral("Iliquido"), 12)
                         << i.FimCondensado)
              .bytes());
    linha(traco);
}

// Prints one line for a description or a plain article and two for an article with an associated
// product. ImprimeDocumentoDOS counts on this when it fills the page, so a change in the number of
// lines must be made in both.
void clsImpDos::ImprimeLinhaDOC(const db::Recordset& l)
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    const bool euro = layEuroInstalacao();
    const bool md = !euro && MoedaDocumento != 0 && MoedaDocumento != 2;
    // The mask gets two further sections, for negative amounts and for zero, each holding one
    // blank. A line with nothing pending therefore shows an empty column instead of a 0.
    const QString qt = c.QuantidadeFormato + QStringLiteral("; ; ");
    // The escudo masks apply only when the base currency is not the euro and the document's
    // currency is 0; in the other cases both price and amount take the euro masks.
    const QString pvp = euro || MoedaDocumento != 0 ? c.PVPEuros : c.PVPEscudos;
    const QString val = euro || MoedaDocumento != 0 ? c.VendasEuros : c.VendasEscudos;
    const long produto = layId(l, "IdProduto");
    const QString desc = layTexto(l, "DesProduto");
    if (produto <= 0) {
        // The 21 blanks are the reference (11), the pending quantity (8) and the blank after each,
        // so a text line starts right under the descriptions of the articles.
        linha((LinhaLayout() << i.MargemEsq << i.Condensado << layB(21) + AlinhaEsquerda(desc, 50) << i.FimCondensado).bytes());
        return;
    }
    const Currency quant = layMoeda(l, "QuantLinhaDoc");
    // From state 2 on nothing is pending, whatever was consumed. Below that it is the quantity
    // less what was used: 10 sold and 4 used leave 6.
    const Currency pendente = platform::Val(l.Text(QStringLiteral("ProcLinhaDoc"))) >= 2 ? Currency() : quant - layMoeda(l, "QuantGastaLinhaDoc");
    const Currency preco = layMoeda(l, md ? "PvpLinhaDocMd" : "PvpLinhaDoc");
    Currency liquido = layMoeda(l, md ? "IliquidoLinhaDocMd" : "IliquidoLinhaDoc");
    const long associado = CamposModelo::Inteiro(l.Text(QStringLiteral("IdAssLinhaDoc")));
    const Currency custos = layMoeda(l, "CustosAdicLinhaDoc");
    // The associated product's cost is inside the line's amount and gets a row of its own, so it
    // is taken out here to keep it from showing twice. With an amount of 100 and a cost of 15 the
    // two rows read 85 and 15.
    if (associado > 0) liquido -= custos;
    const QString iva = layNum(layMoeda(l, "IvaLinhaDoc"));
    // One row of cells for both the article and its associate. The widths and the blanks between
    // them add up to 128, the length of the rules above and below. The tax rate is captured, not
    // passed, so both rows show the same one.
    auto celulas = [&](const QString& ref, const QString& pend, const QString& d, const QString& q, const QString& p, const QString& d1,
                       const QString& d2, const QString& v) {
        linha((LinhaLayout() << i.MargemEsq << i.Condensado
                             << AlinhaEsquerda(ref, 11) + u' ' + AlinhaDireita(pend, 8) + u' ' + AlinhaEsquerda(d, 50) + u' ' + AlinhaDireita(q, 8)
                                    + u' ' + AlinhaDireita(p, 14) + u' ' + AlinhaDireita(d1, 5) + u' ' + AlinhaDireita(d2, 5) + u' '
                                    + AlinhaCentro(iva, 5) + u' ' + AlinhaDireita(v, 14)
                             << i.FimCondensado)
                  .bytes());
    };
    // The price is given the amount with the cost put back (85 + 15 = 100 in the case above),
    // because its decimals must make quantity times price reach the line's full gross.
    celulas(layTexto(l, "RefProduto"), layQuantidade(pendente, qt), desc, layQuantidade(quant, qt), layPreco(preco, quant, liquido + (associado > 0 ? custos : Currency()), pvp),
            layFmt(layMoeda(l, "Desc1LinhaDoc"), c.PercentagemFormato), layFmt(layMoeda(l, "Desc2LinhaDoc"), c.PercentagemFormato),
            layFmt(liquido, val));
    if (associado > 0) {
        const QString qa = layFmt(layMoeda(l, "QtAssLinhaDoc"), qt);
        // The discount cells stay empty: the line's discounts are shown once, on the article's
        // row.
        celulas(layTexto(l, "RefAssociado"), qa, layTexto(l, "DescAssociado"), qa, layFmt(layMoeda(l, "PvpAssLinhaDoc"), pvp), QString(),
                QString(), layFmt(custos, val));
    }
}

// Reads totals already worked out in the record; nothing is added up from the printed rows. Of the
// four rates the record can hold, this footer has room for the first three.
void clsImpDos::ImprimeRodapeDOC()
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    const QString& M = i.MargemEsq;
    const bool euro = layEuroInstalacao();
    // Three cases follow from euro and md: base amounts in euros, the document's own amounts from
    // the Md fields, or base amounts in escudos when both are false.
    const bool md = !euro && MoedaDocumento != 0;
    const QString mascara = euro || md ? c.VendasEuros : c.VendasEscudos;
    const QString nota = !euro && !md ? QStringLiteral("Documento em Escudos") : QStringLiteral("Documento em EUROS");
    const Currency bruto = md ? ValorIliquidoMd : ValorIliquido, desc = md ? VDescontosMd : vDescontos, iva = md ? TotIvaMd : TotIva;
    // Its label says euros in every case, so an escudo document has this one figure converted:
    // 100000 escudos print as 498.80. The other totals of that document stay in escudos, under the
    // escudo mask.
    const Currency total = euro ? TotalDoc : md ? TotalDocMd : layEuros(TotalDoc);
    // A rate of -1 is not used by the document and must leave its cells empty in the rate, base
    // and tax rows alike. A rate of 0 is a real one and prints as 0%.
    auto taxa = [&](int n) { return IVA[size_t(n)] == -1 ? QString() : QString::number(IVA[size_t(n)]) + u'%'; };
    auto base = [&](int n) { return IVA[size_t(n)] == -1 ? QString() : layFmt(md ? IncIvaMd[size_t(n)] : IncIva[size_t(n)], mascara); };
    auto valor = [&](int n) { return IVA[size_t(n)] == -1 ? QString() : layFmt(md ? TotalIvaMd[size_t(n)] : TotalIVA[size_t(n)], mascara); };
    // The labels are 12 characters each, so a row is 12 + 11 + 1 + 11 + 1 + 11 = 47, the width of
    // traco47. A label of another length would push the totals on its right out of line.
    auto tres = [&](const QString& rotulo, const std::function<QString(int)>& f) {
        return rotulo + AlinhaDireita(f(0), 11) + u' ' + AlinhaDireita(f(1), 11) + u' ' + AlinhaDireita(f(2), 11);
    };
    // Carries no line end: each use continues on the same printed line with 14 blanks and a total.
    const QByteArray traco47 = (LinhaLayout() << M << i.Condensado << layH(47) << i.FimCondensado).bytes();
    linha((LinhaLayout() << M << i.Condensado << layH(128) << i.FimCondensado).bytes());
    linha((LinhaLayout() << M << i.Condensado << QStringLiteral("Obs:") << i.FimCondensado).bytes());
    linha(M + AlinhaDireita(nota, 75));
    linha(QByteArray());
    linha(QByteArray());
    linha((LinhaLayout() << traco47 << layB(14) + QStringLiteral("Total Mercadoria.:") + AlinhaDireita(layFmt(bruto, mascara), 15)).bytes());
    linha((LinhaLayout() << M << i.Condensado << tres(QStringLiteral("Tx. I.V.A. :"), taxa) << i.FimCondensado
                         << layB(14) + QStringLiteral("Total Descontos..:") + AlinhaDireita(layFmt(desc, mascara), 15))
              .bytes());
    linha((LinhaLayout() << M << i.Condensado << tres(QStringLiteral("Incidencia :"), base) << i.FimCondensado
                         << layB(14) + QStringLiteral("Total IVA........:") + AlinhaDireita(layFmt(iva, mascara), 15))
              .bytes());
    linha((LinhaLayout() << M << i.Condensado << tres(QStringLiteral("Valor IVA..:"), valor) << i.FimCondensado).bytes());
    linha((LinhaLayout() << traco47 << layB(14) + QStringLiteral("Total EUROS .....:") + AlinhaDireita(layFmt(total, c.VendasEuros), 15)).bytes());
    const QDate emissao = DV2004RotinasBase::TextoParaData(DataEmissao).date();
    const QDate inicio = c.DtCertificacao();
    // The certification phrase is used from the day certification starts, that day included. An
    // earlier document, or an installation without a valid start date, gets the plain wording.
    const QString frase = inicio.isValid() && emissao >= inicio ? SAFT_Certificado : QStringLiteral("Processado por Computador");
    linha((LinhaLayout() << M << i.Condensado << AlinhaEsquerda(frase, 47) << i.FimCondensado).bytes());
    linha(QByteArray());
}

// Condensed print is switched on in the first line and off only in the third, so the three lines
// belong together. The page feed comes last, and the caller then prints the new header.
void clsImpDos::ImprimeContinuacaoDOC(qint16 pagina)
{
    const clsCtrImp& i = *Impressora;
    linha((LinhaLayout() << i.MargemEsq << i.Condensado << layH(128)).bytes());
    linha(QByteArray());
    linha((LinhaLayout() << i.MargemEsq << AlinhaDireita(QStringLiteral("Pagina N.:%1, Continua ... ").arg(pagina), 128) << i.FimCondensado).bytes());
    ImprimeSaltoPagina();
}

// ---- customer full-page layout (Quarnel)

void clsImpDos::ImprimePaginasLayout(const QString& sql, const std::function<void()>& cabecalho,
                                     const std::function<void(const db::Recordset&)>& linhaDoc, const std::function<void()>& rodape)
{
    // The frame shared by the page layouts. The steps run in a fixed order: header, rows, filling,
    // footer, feed. A step may therefore collect values while rows print and use them in the
    // footer, as the cooperative layout does with its discounts.
    VPortes = Currency();
    cabecalho();
    const db::Recordset r = AdoCn->Query(sql);
    qint16 conta = 0, pagina = 0;
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
        // The break waits for a row that no longer fits: with 20 rows to a page, a document of 20
        // stays on one page and the 21st opens the second. LinhasPagina must be at least 1, as
        // with 0 each row would get its own page.
        if (conta >= LinhasPagina) {
            ++pagina;
            ImprimeContinuacaoPaginaLayout(pagina);
            cabecalho();
            conta = 0;
        }
        linhaDoc(l);
        // Counts one line per row, so a linhaDoc step passed to this method has to print exactly
        // one.
        ++conta;
    }
    // conta is the lines used on this last page; one more is the first free line, where the
    // filling starts.
    CompletaLinhasPagina(qint16(conta + 1));
    rodape();
    ImprimeSaltoPagina();
}

// The copy number is left unnamed because this layout does not print it: its copies carry no label
// and come out alike.
void clsImpDos::ImprimeDocumentoQuarnel(qint16)
{
    ImprimePaginasLayout(QStringLiteral("SELECT * FROM LinhaDocumento  WHERE idDocumento = ") + QString::number(IdDocumento)
                             + QStringLiteral(" ORDER By NumLinhaDoc "),
                         [&] { ImprimeCabecalhoQuarnel(); }, [&](const db::Recordset& l) { ImprimeLinhaQuarnel(l); },
                         [&] { ImprimeRodapeQuarnel(); });
}

// Written only between pages. Unlike the DOC version it draws no rule and does not apply the left
// margin.
void clsImpDos::ImprimeContinuacaoPaginaLayout(qint16 pagina)
{
    const clsCtrImp& i = *Impressora;
    linha(QByteArray());
    linha((LinhaLayout() << i.Condensado << AlinhaDireita(QStringLiteral("Pagina %1, Continua...").arg(pagina), 128) << i.FimCondensado).bytes());
    ImprimeSaltoPagina();
}

void clsImpDos::ImprimeCabecalhoQuarnel()
{
    const clsCtrImp& i = *Impressora;
    const QString& M = i.MargemEsq;
    long topo = CamposModelo::Inteiro(i.Topo);
    if (topo == 0) topo = 12;
    if (topo > 1000) throw platform::VbError(6, QStringLiteral("Número de linhas em branco inválido na impressora: %1").arg(i.Topo));
    linha(i.Normal);
    for (long k = 2; k < topo; ++k) linha(QByteArray());
    linha((LinhaLayout() << M + layB(22) << i.Condensado << ObsDoc << i.FimCondensado).bytes());
    for (const QString* x : {&NomeEntidade, &MoradaEntidade, &LocaEntidade, &CodPostEntidade}) linha(M + layB(38) + x->left(40));
    linha(M + u' ' + TxtDoc);
    linha((LinhaLayout() << M + u' ' + AlinhaCentro(NumeroDoc, 11) + layB(1) << i.Condensado << AlinhaDireita(DataEmissao, 17) << i.FimCondensado
                         << AlinhaCentro(NumEntidade, 10) + layB(6) + TeleEntidade)
              .bytes());
    linha(QByteArray());
    // LinhaJunta stays in force over the next rows until LinhaNormal at the end of the header.
    // Both codes sit on lines that take paper themselves, so neither line can be dropped as empty.
    linha((LinhaLayout() << i.LinhaJunta << QStringLiteral(" ")).bytes());
    linha((LinhaLayout() << M + u' ' + AlinhaCentro(ContribEntidade(), 12) + u' ' + AlinhaCentro(Vendedor, 4) + u' ' + AlinhaCentro(CondPagamento, 13)
                                + u' ' + AlinhaEsquerda(LCarga, 13) + u' ' + AlinhaEsquerda(LDescarga, 13) + u' '
                         << i.Condensado << AlinhaEsquerda(DataCarga, 15) + u' ' + AlinhaEsquerda(HoraCarga, 5) << i.FimCondensado)
              .bytes());
    linha(QByteArray());
    linha(QByteArray());
    linha(i.LinhaNormal);
}

void clsImpDos::ImprimeLinhaQuarnel(const db::Recordset& l)
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    // Decides whether the stored amounts can be printed as they are. Only a document in currency 0
    // on an installation whose base is not the euro goes through the conversion below, as this
    // layout prints euros in its rows and totals.
    const bool euro = layEuroInstalacao() || MoedaDocumento != 0;
    const bool md = !layEuroInstalacao() && MoedaDocumento != 0 && MoedaDocumento != 2;
    const long produto = layId(l, "IdProduto");
    const QString desc = layTexto(l, "DesProduto");
    if (produto <= 0) {
        linha((LinhaLayout() << i.MargemEsq << i.Condensado << QStringLiteral("  ") + layB(11) + layB(10) + AlinhaEsquerda(desc, 50) << i.FimCondensado).bytes());
        return;
    }
    Currency preco = layMoeda(l, md ? "PvpLinhaDocMd" : "PvpLinhaDoc"), liquido = layMoeda(l, md ? "IliquidoLinhaDocMd" : "IliquidoLinhaDoc");
    // Price and amount are converted together because layPreco compares them; one of them left in
    // escudos would yield meaningless decimals. A price of 1000 escudos becomes 4.99.
    if (!euro) {
        preco = layEuros(preco);
        liquido = layEuros(liquido);
    }
    const Currency d2 = layMoeda(l, "Desc2LinhaDoc");
    QString descontos = layFmt(layMoeda(l, "Desc1LinhaDoc"), c.PercentagemFormato);
    // The second discount is added only when it is above zero, so a single discount is not
    // followed by an empty "+".
    if (d2 > Currency()) descontos += QStringLiteral(" + ") + layFmt(d2, c.PercentagemFormato);
    linha((LinhaLayout() << i.MargemEsq << i.Condensado
                         << QStringLiteral("  ") + AlinhaEsquerda(layTexto(l, "RefProduto"), 11)
                                + AlinhaDireita(layQuantidade(layMoeda(l, "QuantLinhaDoc"), c.QuantidadeFormato), 8) + layB(2) + AlinhaEsquerda(desc, 54)
                                + AlinhaCentro(layNum(layMoeda(l, "IvaLinhaDoc")), 6) + layB(1) + AlinhaEsquerda(descontos, 11) + layB(1)
                                + AlinhaDireita(layPreco(preco, layMoeda(l, "QuantLinhaDoc"), liquido, c.PVPEuros), 14) + layB(2) + AlinhaDireita(layFmt(liquido, c.VendasEuros), 18)
                         << i.FimCondensado)
              .bytes());
}

void clsImpDos::ImprimeRodapeQuarnel()
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    const QString& M = i.MargemEsq;
    const bool euro = layEuroInstalacao();
    const bool md = !euro && MoedaDocumento != 0;
    // Brings each total to euros: the base amount on a euro installation, the document's own
    // amount when it has a currency, and otherwise the base amount converted. Each figure is
    // rounded by itself, so converted parts may miss the converted total by a cent.
    auto conv = [&](Currency base, Currency doc) { return euro ? base : md ? doc : layEuros(base); };
    auto f = [&](Currency v) { return layFmt(v, c.VendasEuros); };
    const QString nota = euro ? QString() : QStringLiteral("Documento em EUROS");
    const Currency bruto = conv(ValorIliquido, ValorIliquidoMd), desc = conv(vDescontos, VDescontosMd), iva = conv(TotIva, TotIvaMd),
                   total = conv(TotalDoc, TotalDocMd);
    auto taxa = [&](int n) { return IVA[size_t(n)] == -1 ? QString() : QString::number(IVA[size_t(n)]) + u'%'; };
    auto base = [&](int n) { return IVA[size_t(n)] == -1 ? QString() : f(conv(IncIva[size_t(n)], IncIvaMd[size_t(n)])); };
    auto valor = [&](int n) { return IVA[size_t(n)] == -1 ? QString() : f(conv(TotalIVA[size_t(n)], TotalIvaMd[size_t(n)])); };
    // One rate's cells: base, rate and tax, 39 characters wide. An unused rate gives the same
    // width in blanks, which keeps the weight and volume texts beside it in place.
    auto grupo = [&](int n) { return AlinhaDireita(base(n), 12) + QStringLiteral("  ") + AlinhaCentro(taxa(n), 13) + AlinhaDireita(valor(n), 12); };
    const QString extenso = DV2004RotinasBase::ValorPorExtenso(total, QStringLiteral("euros"), QStringLiteral("centimos"));
    const Currency volumes = Brel2004Rotinas::NumeroVolumes(IdDocumento, *AdoCn);
    linha((LinhaLayout() << i.LinhaJunta << QStringLiteral(" ")).bytes());
    linha((LinhaLayout() << M + layB(55) << i.Condensado << AlinhaDireita(nota, 36) << i.FimCondensado).bytes());
    linha(QByteArray());
    linha(M + grupo(0) + QStringLiteral("      Peso Bruto: ") + AlinhaDireita(layFmt(Peso, c.PesoFormato), 10) + QStringLiteral("Kg"));
    linha(QByteArray());
    linha((LinhaLayout() << M << i.LinhaNormal << grupo(1) + QStringLiteral("      N. Volumes:") + AlinhaDireita(layFmt(volumes, c.QuantidadeFormato), 10)).bytes());
    linha((LinhaLayout() << M << i.LinhaJunta << grupo(2)).bytes());
    linha(QStringLiteral(" "));
    linha(QStringLiteral(" "));
    linha(M + layB(61) + AlinhaDireita(f(total), 11) + QStringLiteral(" EUR"));
    linha(M + u' ' + AlinhaEsquerda(RefExterna, 10) + u' ' + AlinhaCentro(User, 10) + u' ' + AlinhaDireita(f(bruto), 11) + u' '
          + AlinhaDireita(f(desc), 12) + AlinhaDireita(f(iva), 12) + u' ');
    linha(QByteArray());
    // Documents with one of these two codes get a second section after nine blank lines: the
    // address again, the totals and the total in words. All others close with two short lines
    // instead.
    if (CodDoc == u"60" || CodDoc == u"50") {
        for (int k = 0; k < 9; ++k) linha(QByteArray());
        linha((LinhaLayout() << M << i.LinhaNormal << layB(38) + NomeEntidade.left(40)).bytes());
        for (const QString* x : {&MoradaEntidade, &LocaEntidade, &CodPostEntidade}) linha(M + layB(38) + x->left(40));
        linha((LinhaLayout() << M + layB(22) << i.Condensado << ObsDoc << i.FimCondensado).bytes());
        linha((LinhaLayout() << i.LinhaJunta << M + layB(38) + TeleEntidade).bytes());
        linha((LinhaLayout() << M + u' ' << i.Condensado << AlinhaEsquerda(CondPagamento, 25) + QStringLiteral(" Vendedor : ") + Vendedor << i.FimCondensado).bytes());
        linha(QByteArray());
        linha(QByteArray());
        linha(M + layB(63) + AlinhaDireita(f(total), 11) + QStringLiteral(" EUR"));
        linha((LinhaLayout() << M + u' ' << i.Condensado << AlinhaEsquerda(NumeroDoc, 14) + u' ' + AlinhaCentro(DataEmissao, 12) << i.FimCondensado
                             << u' ' + AlinhaCentro(NumEntidade, 8) + AlinhaDireita(f(bruto), 12) + AlinhaDireita(f(desc), 12) + AlinhaDireita(f(iva), 12)
                                    + u' ')
                  .bytes());
        linha(QByteArray());
        linha(QByteArray());
        // The total in words is cut after 73 characters, not at a word. A text of 80 puts 73 on
        // this line and 7 on the next.
        linha((LinhaLayout() << M << i.LinhaJunta << layB(1) + extenso.left(73)).bytes());
        // A short text still gets a second line, a blank one. The section then has the same number
        // of lines for small and large totals, and LinhaNormal is restored either way.
        if (extenso.size() <= 73) linha((LinhaLayout() << M << i.LinhaNormal << QStringLiteral(" ")).bytes());
        else linha((LinhaLayout() << M << i.LinhaNormal << layB(1) + extenso.mid(73)).bytes());
    } else {
        linha((LinhaLayout() << M + u' ' << i.LinhaNormal).bytes());
        linha(QByteArray());
    }
}

// ---- fixed ticket and customer layouts

void clsImpDos::ImprimeDocumentoSelvirano(qint16)
{
    // No copy number is passed on: a reprint is marked by the header from CtrPrint alone, on each
    // copy.
    ImprimePaginasLayout(QStringLiteral("SELECT * FROM LinhaDocumento WHERE idDocumento = ") + QString::number(IdDocumento)
                             + QStringLiteral(" ORDER By NumLinhaDoc "),
                         [&] { ImprimeCabecalhoSelvirano(); }, [&](const db::Recordset& l) { ImprimeLinhaSelvirano(l); },
                         [&] { ImprimeRodapeSelvirano(); });
}

void clsImpDos::ImprimeCabecalhoSelvirano()
{
    const clsCtrImp& i = *Impressora;
    for (long k = layTopo(i.Topo); k > 0; --k) linha(QByteArray());
    linha((LinhaLayout() << i.Normal << layB(50) + layData(DataEmissao, QStringLiteral("dd-MM-yy")) + layB(1) + AlinhaEsquerda(DescDoc, 10)
                                            + AlinhaDireita(Numero, 8))
              .bytes());
    linha(QByteArray());
    // Padded to 79 blanks when this is not a reprint, so the line is there in both cases and the
    // address below does not move.
    linha(AlinhaDireita(CtrPrint ? QStringLiteral(" (2a. Via) ") : QString(), 79));
    linha(QByteArray());
    linha(layB(40) + QStringLiteral("Exmo(s) Sr(s).:"));
    for (const QString* x : {&NomeEntidade, &MoradaEntidade, &LocaEntidade, &CodPostEntidade}) linha(layB(40) + x->left(40));
    for (int k = 0; k < 3; ++k) linha(QByteArray());
    linha((LinhaLayout() << AlinhaCentro(NumEntidade, 9) + layB(1) + AlinhaEsquerda(ContribEntidade(), 11) + layB(1) + AlinhaCentro(Vendedor, 5) + layB(6)
                         << i.Condensado
                         << AlinhaEsquerda(RefExterna, 20) + layB(2) + AlinhaEsquerda(RefInterna, 20) + layB(2) + AlinhaEsquerda(CondPagamento, 18)
                         << i.FimCondensado << layB(1) + layData(DataVenc, QStringLiteral("dd-MM-yy")))
              .bytes());
    linha(QByteArray());
    linha(QByteArray());
}

// Reads the base-currency columns and ignores MoedaDocumento; there is no escudo conversion here
// as in the Quarnel rows.
void clsImpDos::ImprimeLinhaSelvirano(const db::Recordset& l)
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    const long produto = layId(l, "IdProduto");
    const QString desc = layTexto(l, "DesProduto");
    if (produto <= 0) {
        // 17 blanks are the reference (15) and its gap (2), which puts the text in the description
        // column.
        linha((LinhaLayout() << i.Condensado << layB(17) + AlinhaEsquerda(desc, 46) << i.FimCondensado).bytes());
        return;
    }
    const Currency d2 = layMoeda(l, "Desc2LinhaDoc");
    QString descontos = layFmt(layMoeda(l, "Desc1LinhaDoc"), c.PercentagemFormato);
    if (d2 > Currency()) descontos += QStringLiteral(" + ") + layFmt(d2, c.PercentagemFormato);
    linha((LinhaLayout() << i.Condensado
                         << AlinhaEsquerda(layTexto(l, "RefProduto"), 15) + layB(2) + AlinhaEsquerda(desc, 46) + layB(1)
                                + AlinhaDireita(layQuantidade(layMoeda(l, "QuantLinhaDoc"), c.QuantidadeFormato), 13) + layB(2)
                                + AlinhaCentro(layNum(layMoeda(l, "IvaLinhaDoc")), 5) + layB(1)
                                + AlinhaDireita(layPreco(layMoeda(l, "PvpLinhaDoc"), layMoeda(l, "QuantLinhaDoc"), layMoeda(l, "IliquidoLinhaDoc"), c.PvpFormato), 16) + layB(3) + AlinhaCentro(descontos, 10)
                                + layB(1) + AlinhaDireita(layFmt(layMoeda(l, "IliquidoLinhaDoc"), c.VendasFormato), 18)
                         << i.FimCondensado)
              .bytes());
}

void clsImpDos::ImprimeRodapeSelvirano()
{
    const clsCtrImp& i = *Impressora;
    const QString& v = config::configBase().VendasFormato;
    // The blank group repeats the widths of a filled one, 2 + 1 + 14 + 1 + 14 = 32. Change both
    // together, or the discount total beside the second rate shifts when that rate is unused.
    auto grupo = [&](int n) {
        if (IVA[size_t(n)] == -1) return layB(2 + 1 + 14 + 1 + 14);
        return AlinhaDireita(QString::number(IVA[size_t(n)]), 2) + layB(1) + AlinhaDireita(layFmt(IncIva[size_t(n)], v), 14) + layB(1)
             + AlinhaDireita(layFmt(TotalIVA[size_t(n)], v), 14);
    };
    auto eur = [&](Currency x) { return AlinhaDireita(layFmt(x, v) + QStringLiteral(" EUR"), 15); };
    linha(QByteArray());
    linha((LinhaLayout() << i.Condensado << layB(23) << i.FimCondensado << layB(50) + eur(ValorIliquido)).bytes());
    linha((LinhaLayout() << i.Condensado << layB(1) + AlinhaEsquerda(transporte, 21) + layB(1) << i.FimCondensado << grupo(0)).bytes());
    // 32 columns of the group and 18 blanks make the 50 that the other totals have before them, so
    // all the totals end in one column.
    linha((LinhaLayout() << i.Condensado << layB(2) + AlinhaEsquerda(HoraCarga, 20) + layB(1) << i.FimCondensado << grupo(1) + layB(18) + eur(vDescontos)).bytes());
    linha((LinhaLayout() << i.Condensado << layB(11) + AlinhaEsquerda(LDescarga, 11) + layB(1) << i.FimCondensado << grupo(2)).bytes());
    linha((LinhaLayout() << i.Condensado << layB(23) << i.FimCondensado << layB(50) + eur(TotIva)).bytes());
    linha(QByteArray());
    linha((LinhaLayout() << i.Condensado << layB(23) << i.FimCondensado << layB(50) + eur(TotalDoc)).bytes());
    // For information the euro total is also given in whole escudos: 10 euros are 2004.82, printed
    // as 2005.
    const Currency escudos = platform::duploParaMoeda(platform::arredonda(TotalDoc.toDouble() * 200.482, 0, platform::Rounding::HalfEven));
    linha(layB(30) + AlinhaDireita(layFmt(escudos, QStringLiteral("#,##0")), 15) + QStringLiteral(" PTE"));
}

void clsImpDos::ImprimirModeloTalaoDos(qint16)
{
    // A ticket is one continuous strip: the header prints once, LinhasPagina is not consulted, and
    // there is neither continuation nor filling before the footer.
    VPortes = Currency();
    ImprimeCabecalhoTalao();
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT L.* ") + QStringLiteral(" FROM Documento AS D ")
                                         + QStringLiteral(" INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento ")
                                         + QStringLiteral(" WHERE D.IdDocumento = ") + QString::number(IdDocumento)
                                         + QStringLiteral(" ORDER By NumLinhaDoc "));
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) ImprimeLinhaTalao(l);
    ImprimeRodapeTalao();
    ImprimeSaltoPagina();
}

void clsImpDos::ImprimeCabecalhoTalao()
{
    const config::Cls2004Empresa& e = config::empresa();
    // The blank lines at the top come from layTopo, without the default of 12 that the full-page
    // headers apply.
    for (long k = layTopo(Impressora->Topo); k > 0; --k) linha(QByteArray());
    for (const QString* t : {&e.AppEmpresa, &e.AppEmpObs, &e.AppEmpMorada, &e.AppEmpLocal, &e.AppEmpCPostal, &e.AppEmpTelefone,
                             &e.AppEmpCapitalSocial, &e.AppEmpConservatoria})
        linha(*t);
    linha(QByteArray());
    linha(QStringLiteral("Cliente:"));
    linha(NomeEntidade.left(50));
    linha(CodPostEntidade.left(50));
    linha(QStringLiteral("NC: ") + ContribEntidade().left(15));
    linha(QStringLiteral("Caixa ") + AlinhaEsquerda(CodDoc, 3) + AlinhaDireita(ImpDoc, 30));
    linha(layH(40));
    linha(QStringLiteral("   Descrição        IVA Quant.   Liquido"));
    linha(layH(40));
}

// The row is 40 columns: description 19, rate 3, quantity 7 and amount 11, matching the rules of
// layH(40).
void clsImpDos::ImprimeLinhaTalao(const db::Recordset& l)
{
    const config::ConfigBase& c = config::configBase();
    const long produto = layId(l, "IdProduto");
    const QString desc = layTexto(l, "DesProduto");
    // The description is split into two pieces of 19 and anything past 38 characters is not
    // printed. A name of 25 gives 19 and 6; one of exactly 19 has an empty second piece.
    const QString p1 = desc.left(19), p2 = desc.size() >= 20 ? desc.mid(19, 19) : QString();
    if (produto <= 0) {
        // With no figures to print, both pieces fit on one line; an article's second piece goes on
        // a line of its own below the amounts.
        linha(AlinhaEsquerda(p1, 19) + AlinhaEsquerda(p2, 19));
        return;
    }
    // The amount shown is net plus tax, so a row without its tax amount raises error 94 instead of
    // passing for a tax-included value. Description rows have already returned and need none.
    if (l.Text(QStringLiteral("TotIvaLinhaDoc")).isEmpty()) throw platform::VbError(94, QStringLiteral("Invalid use of Null (TotIvaLinhaDoc)"));
    const Currency valor = layMoeda(l, "LiquidoLinhaDoc") + layMoeda(l, "TotIvaLinhaDoc");
    linha(AlinhaEsquerda(p1, 19) + AlinhaDireita(layNum(layMoeda(l, "IvaLinhaDoc")), 3)
          + AlinhaDireita(layQuantidade(layMoeda(l, "QuantLinhaDoc"), c.QuantidadeFormato), 7) + AlinhaDireita(layFmt(valor, c.VendasFormato), 11));
    if (!p2.isEmpty()) linha(AlinhaEsquerda(p2, 19));
}

void clsImpDos::ImprimeRodapeTalao()
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    linha(layH(40));
    linha((LinhaLayout() << i.Large << AlinhaEsquerda(QStringLiteral("TOTAL"), 5) + AlinhaDireita(layFmt(TotalDoc, c.VendasFormato) + QStringLiteral(" EUR"), 15)
                         << i.LargeEnd)
              .bytes());
    linha(QStringLiteral("   Iva Incluido a Taxa Indicada "));
    linha(layH(40));
    linha(AlinhaEsquerda(QStringLiteral("Taxa Iva"), 13) + AlinhaCentro(QStringLiteral("Incidencia"), 15) + AlinhaDireita(QStringLiteral("Valor Iva"), 12));
    // An unused rate gets no line at all, where the page layouts leave blanks: nothing on the
    // strip depends on a fixed height.
    for (size_t n = 0; n < 3; ++n)
        if (IVA[n] != -1)
            linha(AlinhaCentro(QString::number(IVA[n]) + u'%', 13) + AlinhaDireita(layFmt(IncIva[n], c.VendasFormato), 11)
                  + AlinhaDireita(layFmt(TotalIVA[n], c.VendasFormato), 16));
    linha(layH(40));
    linha(AlinhaEsquerda(QStringLiteral("Data :"), 6) + AlinhaEsquerda(DataEmissao, 10) + AlinhaDireita(QStringLiteral("Hora:"), 19) + AlinhaEsquerda(HoraCarga, 5));
    linha(QByteArray());
    linha(QByteArray());
    linha(QStringLiteral("V/Viatura: ") + MoradaEntidade.left(25));
    const QDate emissao = DV2004RotinasBase::TextoParaData(DataEmissao).date();
    const QDate inicio = c.DtCertificacao();
    // Same rule as in the DOC footer, the start day included, but with the phrase in capitals.
    linha(inicio.isValid() && emissao >= inicio ? SAFT_Certificado.toUpper() : QStringLiteral("PROCESSADO POR COMPUTADOR"));
    // Large print stays on across these two lines and ends after the second, so nothing may be put
    // between them. Each text is 20 characters, like the TOTAL line in the same print.
    linha((LinhaLayout() << i.Large << QStringLiteral("      OBRIGADO      ")).bytes());
    linha((LinhaLayout() << QStringLiteral("    PELA  VISITA    ") << i.LargeEnd).bytes());
    for (long k = layTopo(i.FINAL); k > 0; --k) linha(QByteArray());
}

void clsImpDos::ImprimeDocumentoCooperativa(qint16 via)
{
    const QString id = QString::number(IdDocumento);
    // Tipo 0 marks the document's lines and Tipo 1, in the second query, its discounts. Sorting by
    // Tipo first puts the discounts after the last line. As Tipo differs, UNION can never merge a
    // line with a discount.
    const QString a = QStringLiteral(" SELECT 0 AS Tipo, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhadoc, ")
                    + QStringLiteral(" Desc1LinhaDoc, Desc2LinhaDoc, IvaLinhaDoc, IliquidoLinhaDoc, PvpLinhaDoc ") + QStringLiteral(" FROM Documento AS D ")
                    + QStringLiteral(" INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento ") + QStringLiteral(" WHERE D.IdDocumento = ") + id;
    // Must list the same columns in the same order as the first query, since a UNION takes its
    // column names from there: the unnamed 0 in third place is read back as IdProduto. The
    // discount total is negated, so it prints as a deduction.
    const QString b = QStringLiteral("SELECT 1 AS Tipo, IdDesconto As NumLinhaDoc, 0, '' as RefProduto, ")
                    + QStringLiteral(" DescDocDesc AS DesProduto, 0 AS QuantLinhadoc, ") + QStringLiteral(" 0 AS Desc1LinhaDoc, 0 AS Desc2LinhaDoc, 0 AS IvaLinhaDoc, ")
                    + QStringLiteral(" TotalDocDesc * -1 AS IliquidoLinhaDoc, 0 AS PvpLinhaDoc ") + QStringLiteral(" FROM Documento AS D ")
                    + QStringLiteral(" INNER JOIN DocumentoDesconto AS L ON D.IdDocumento = L.IdDocumento ") + QStringLiteral(" WHERE D.IdDocumento = ") + id;
    // Gathers the discount rows while they print. Being local to the call, it starts at zero for
    // each copy.
    Currency descontos;
    ImprimePaginasLayout(
        QStringLiteral(" SELECT * FROM ( ") + a + u' ' + QStringLiteral(" UNION ") + u' ' + b + QStringLiteral(" ) AS B ")
            + QStringLiteral(" ORDER BY Tipo, NumLinhaDoc "),
        [&] { ImprimeCabecalhoCooperativa(via); },
        [&](const db::Recordset& l) {
            // The rows are already negative: discounts of 5 and 3 add up to -8. The footer step,
            // which runs after the last row, turns the sign and receives 8.
            if (CamposModelo::Inteiro(l.Text(QStringLiteral("Tipo"))) == 1) descontos += layMoeda(l, "IliquidoLinhaDoc");
            ImprimeLinhaCooperativa(l);
        },
        [&] { ImprimeRodapeCooperativa(-descontos); });
}

void clsImpDos::ImprimeCabecalhoCooperativa(qint16 via)
{
    for (long k = layTopo(Impressora->Topo); k > 0; --k) linha(QByteArray());
    const QString nomes[] = {QStringLiteral("Original"), QStringLiteral("Duplicado"), QStringLiteral("Triplicado"), QStringLiteral("Quadripl.o"),
                             QStringLiteral("Quintipl.o")};
    // The table is indexed by copy number less one, so the range test has to stay in front of it;
    // copy 6 prints as "6a. Copia". The reprint wording takes precedence for the first copy only.
    const QString nome = CtrPrint && via == 1 ? ControloImpressao::SegundaVia() : via >= 1 && via <= 5 ? nomes[via - 1] : QStringLiteral("%1a. Copia").arg(via);
    linha(layB(63) + AlinhaEsquerda(ImpDoc, 17));
    linha(layB(63) + AlinhaEsquerda(nome, 10) + AlinhaDireita(CtrPrint ? QStringLiteral(" 2.Via") : QString(), 7));
    linha(layB(43) + NomeEntidade.left(37));
    linha(layB(43) + MoradaEntidade.left(37));
    const QString dados = AlinhaEsquerda(Armazem, 2) + layB(3) + AlinhaCentro(RefInterna, 5) + layB(1) + AlinhaCentro(IDEntidade, 5)
                        + AlinhaCentro(ContribEntidade(), 12) + AlinhaDireita(layData(DataEmissao, QStringLiteral("dd-MM-yyyy")), 12);
    // These fields take 40 columns and are padded to 43, the indent of the other address lines, so
    // the locality lines up with the name above it.
    linha(AlinhaEsquerda(dados, 43) + LocaEntidade.left(37));
    linha(layB(43) + CodPostEntidade.left(37));
    linha(QByteArray());
}

void clsImpDos::ImprimeLinhaCooperativa(const db::Recordset& l)
{
    const config::ConfigBase& c = config::configBase();
    const QString ref = layTexto(l, "RefProduto"), desc = layTexto(l, "DesProduto");
    const Currency valor = layMoeda(l, "IliquidoLinhaDoc");
    // Tested before the product id: a discount row has id 0 and would otherwise print as a plain
    // description, without its amount. The 29 blanks stand for the quantity, price, discount and
    // rate columns, keeping the amount in the last 11 of 80.
    if (CamposModelo::Inteiro(l.Text(QStringLiteral("Tipo"))) == 1) {
        linha(AlinhaEsquerda(ref, 8) + layB(1) + AlinhaEsquerda(desc, 31) + layB(29) + AlinhaDireita(layFmt(valor, c.VendasFormato), 11));
        return;
    }
    if (layId(l, "IdProduto") <= 0) {
        linha(layB(10) + AlinhaEsquerda(desc, 31));
        return;
    }
    // Both discounts show when the second is above zero, the first alone when only it is, and the
    // cell stays blank when there is none.
    const Currency d1 = layMoeda(l, "Desc1LinhaDoc"), d2 = layMoeda(l, "Desc2LinhaDoc");
    QString descontos;
    if (d2 > Currency()) descontos = layFmt(d1, c.PercentagemFormato) + QStringLiteral(" + ") + layFmt(d2, c.PercentagemFormato);
    else if (d1 > Currency()) descontos = layFmt(d1, QStringLiteral("#0.0"));
    linha(AlinhaEsquerda(ref, 8) + layB(1) + AlinhaEsquerda(desc, 31) + layB(1) + AlinhaDireita(layFmt(layMoeda(l, "QuantLinhadoc"), c.QuantidadeFormato), 10)
          + layB(1) + AlinhaDireita(layFmt(layMoeda(l, "PvpLinhaDoc"), c.PvpFormato), 8) + layB(1) + AlinhaDireita(descontos, 4) + layB(1)
          + AlinhaDireita(layFmt(layMoeda(l, "IvaLinhaDoc"), QStringLiteral("#0")), 2) + layB(1) + AlinhaDireita(layFmt(valor, c.VendasFormato), 11));
}

// descontos arrives as a positive sum and is taken off the gross in the first line. Each total is
// 13 wide after 67 columns, ending at column 80 like the amounts of the rows.
void clsImpDos::ImprimeRodapeCooperativa(Currency descontos)
{
    const QString& v = config::configBase().VendasFormato;
    auto grupo = [&](int n) {
        // 38 blanks, the width of a filled group, so an unused rate leaves the totals column where
        // it is.
        if (IVA[size_t(n)] == -1) return layB(11 + 1 + 11 + 3 + 12);
        return AlinhaCentro(QString::number(IVA[size_t(n)]), 11) + layB(1) + AlinhaDireita(layFmt(IncIva[size_t(n)], v), 11) + layB(3)
             + AlinhaDireita(layFmt(TotalIVA[size_t(n)], v), 12);
    };
    auto r13 = [&](Currency x) { return AlinhaDireita(layFmt(x, v), 13); };
    linha(QByteArray());
    linha(layB(67) + r13(ValorIliquido - descontos));
    linha(QStringLiteral(" Hora Carga ") + layB(6) + grupo(0) + layB(11) + r13(vDescontos));
    linha(layB(18) + grupo(1) + layB(11) + r13(TotalDoc - TotIva));
    linha(layB(2) + HoraCarga.left(5) + layB(11) + grupo(2) + layB(11) + r13(TotIva));
    linha(layB(67) + r13(TotalDoc));
}

// ---- generic page printer

void clsImpDos::ImprimePagina(qint16& NVia)
{
    // Freight is added up from this copy's rows below; without the reset a second copy would print
    // twice the amount.
    VPortes = Currency();
    ImprimeCabecalhoPagina(NVia);
    // conta is the next line to fill, from 1 to 23, and goes back to 1 on a new page. registo is
    // the row's position in the whole document and is what tells that the last row has come.
    qint16 conta = 1, registo = 1;
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE idDocumento = ") + QString::number(IdDocumento)
                                         + QStringLiteral(" ORDER By NumLinhaDoc "));
    const qint16 registos = qint16(r.RecordCount());
    const config::ConfigBase& c = config::configBase();
    const bool euro = MoedaDocumento != 0;
    const QString mascara = euro ? c.VendasEuros : c.VendasEscudos;
    // Decimals of the amount mask, counted after its point: "#,##0.00" gives 2 and "#,##0" gives
    // 0. Freight is rounded to what the footer can show.
    const int casas = mascara.indexOf(u'.') < 0 ? 0 : int(mascara.size() - mascara.indexOf(u'.') - 1);
    for (db::Recordset l = r; !l.Eof(); l.MoveNext(), ++registo) {
        // Rows with this reference are freight: they go into VPortes for the footer and take no
        // line on the page. The loop's step still runs after continue, so registo counts them too.
        if (layTexto(l, "RefProduto").toUpper() == u"PORTES") {
            const double v = layMoeda(l, "QuantLinhaDoc").toDouble() * layMoeda(l, euro ? "IliquidoLinhaDocMd" : "IliquidoLinhaDoc").toDouble();
            VPortes += platform::duploParaMoeda(platform::arredonda(v, casas, platform::Rounding::HalfEven));
            continue;
        }
        // Two reasons to break before printing: the 23 lines are used up, or this is the last row
        // and the notes would no longer fit below it. In the second case the last row moves to the
        // new page with the notes.
        if (QuebraPaginaObservacoes(conta, registo, registos) || conta > 23) {
            ImprimeContinuacaoPagina();
            ImprimeSaltoPagina();
            ImprimeCabecalhoPagina(NVia);
            conta = 1;
        }
        ImprimeLinhaPagina(l);
        ++conta;
    }
    ImprimeObservacoesPagina(conta);
    ImprimeRodapePagina();
    ImprimeSaltoPagina();
}

void clsImpDos::ImprimeCabecalhoPagina(qint16 via)
{
    const clsCtrImp& i = *Impressora;
    // nomeVia is asked only for copies 1 to 4; others are just "Cópia". In a reprint the first
    // copy takes the second-copy wording, and the later ones keep their name with a suffix.
    QString nome = via >= 1 && via <= 4 ? nomeVia(via) : QStringLiteral("Cópia");
    if (CtrPrint) nome = via == 1 ? ControloImpressao::SegundaVia() : nome + QStringLiteral(" (2ªVia) ");
    auto corta = [](const QString& t, int n) { return AlinhaEsquerda(t, n); };
    linha(i.Normal);
    linha(QByteArray());
    linha(layB(40) + AlinhaEsquerda(nome, 21) + AlinhaCentro(TxtDoc, 19));
    linha(QByteArray());
    linha((LinhaLayout() << layB(39) + AlinhaCentro(corta(IDEntidade, 9), 9) + AlinhaCentro(corta(ContribEntidade(), 15), 15) << i.Condensado
                         << AlinhaEsquerda(corta(DataEmissao, 10), 17) + AlinhaCentro(NumeroDoc, 12) << i.FimCondensado)
              .bytes());
    for (int k = 0; k < 3; ++k) linha(QByteArray());
    linha(layB(40) + NomeEntidade);
    // The loading fields and their gaps come to 5 + 5 + 10 + 7 + 10 + 3 = 40, so the address
    // starts under the name, which is printed after 40 blanks.
    linha(corta(HoraCarga, 5) + layB(5) + corta(LCarga, 10) + layB(7) + corta(LDescarga, 10) + layB(3) + MoradaEntidade);
    linha(layB(40) + LocaEntidade);
    linha((LinhaLayout() << AlinhaCentro(corta(Vendedor, 10), 8) + layB(1) + AlinhaCentro(corta(transporte, 10), 16) + layB(1) << i.Condensado
                         << AlinhaEsquerda(corta(RefExterna, 13), 22) << i.FimCondensado << layB(1) + CodPostEntidade)
              .bytes());
    linha(QByteArray());
    linha(layB(19) + CondPagamento);
    linha(QByteArray());
    linha(QByteArray());
}

// Currency is decided by MoedaDocumento alone: any value but 0 selects the Md columns. The
// installation's base currency is not consulted in this layout.
void clsImpDos::ImprimeLinhaPagina(const db::Recordset& l)
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    const bool euro = MoedaDocumento != 0;
    const QString desc = layTexto(l, "DesProduto");
    if (layId(l, "IdProduto") < 1) {
        linha((LinhaLayout() << layB(16) + layB(6) + layB(1) << i.Condensado << AlinhaEsquerda(desc, 50) << i.FimCondensado).bytes());
        return;
    }
    const Currency d1 = layMoeda(l, "Desc1LinhaDoc"), d2 = layMoeda(l, "Desc2LinhaDoc");
    // Two discounts drop their decimals to fit the 7 columns, as in "10+5"; a single one keeps one
    // decimal.
    const QString descontos = d2 > Currency() ? layFmt(d1, QStringLiteral("#0")) + u'+' + layFmt(d2, QStringLiteral("#0")) : layFmt(d1, QStringLiteral("#0.0"));
    linha((LinhaLayout() << AlinhaEsquerda(layTexto(l, "RefProduto"), 16) << i.Condensado
                         << AlinhaDireita(layQuantidade(layMoeda(l, "QuantLinhaDoc"), c.QuantidadeFormato), 10) + layB(2) + AlinhaEsquerda(desc, 44)
                                + AlinhaDireita(layFmt(layMoeda(l, euro ? "PvpLinhaDocMd" : "PvpLinhaDoc"), euro ? c.PVPEuros : c.PVPEscudos), 19)
                                + layB(2) + AlinhaDireita(layFmt(layMoeda(l, euro ? "IliquidoLinhaDocMd" : "IliquidoLinhaDoc"), c.VendasEuros), 18)
                                + AlinhaDireita(descontos, 7) + AlinhaCentro(layNum(layMoeda(l, "IvaLinhaDoc")), 8)
                         << i.FimCondensado)
              .bytes());
}

void clsImpDos::ImprimeContinuacaoPagina()
{
    linha(QByteArray());
    linha(QByteArray());
    linha(AlinhaDireita(QStringLiteral("Continua..."), 80));
}

bool clsImpDos::QuebraPaginaObservacoes(qint16 linha_, qint16 registo, qint16 registos) const
{
    return registo >= registos && numObs_ > 0 && linha_ + numObs_ > 23;
}

void clsImpDos::ImprimeObservacoesPagina(qint16 linha_)
{
    const clsCtrImp& i = *Impressora;
    const int k = numObs_;
    for (int n = linha_; n <= 23 - k; ++n) linha(QByteArray());
    for (int n = 1; n <= k; ++n) linha((LinhaLayout() << i.Condensado << LinhaObservacao(n) << i.FimCondensado).bytes());
}

void clsImpDos::ImprimeRodapePagina()
{
    const clsCtrImp& i = *Impressora;
    const config::ConfigBase& c = config::configBase();
    // As in the rows, any document currency but 0 selects the Md totals and the euro mask.
    const bool euro = MoedaDocumento != 0;
    const QString M = euro ? c.VendasEuros : c.VendasEscudos;
    auto f = [&](Currency v) { return layFmt(v, M); };
    const Currency bruto = euro ? ValorIliquidoMd : ValorIliquido, desc = euro ? VDescontosMd : vDescontos;
    auto base = [&](int n) { return f(euro ? IncIvaMd[size_t(n)] : IncIva[size_t(n)]); };
    auto valor = [&](int n) { return f(euro ? TotalIvaMd[size_t(n)] : TotalIVA[size_t(n)]); };
    // t1 is the total in the document's currency and t2 its counterpart in the other one. TotalDoc
    // is taken as escudos in both branches: rounded to whole units as the counterpart of a euro
    // document, or converted to euros for an escudo one.
    QString t1, t2;
    if (euro) {
        t1 = layFmt(TotalDocMd, c.VendasEuros) + QStringLiteral(" EUR");
        t2 = layFmt(platform::duploParaMoeda(platform::arredonda(TotalDoc.toDouble(), 0, platform::Rounding::HalfEven)), c.VendasEscudos) + QStringLiteral(" PTE");
    } else {
        t1 = layFmt(TotalDoc, c.VendasEscudos) + QStringLiteral(" PTE");
        t2 = layFmt(layEuros(TotalDoc), c.VendasEuros) + QStringLiteral(" EUR");
    }
    linha(QByteArray());
    linha(QByteArray());
    // VPortes is complete only once the row loop has ended, so this footer cannot be printed ahead
    // of the rows.
    linha(AlinhaDireita(f(bruto), 10) + AlinhaDireita(base(0), 11) + AlinhaCentro(QString::number(IVA[0]), 4) + AlinhaDireita(valor(0), 12)
          + AlinhaDireita(f(VPortes), 12) + AlinhaDireita(f(desc), 12) + AlinhaDireita(t1, 18));
    const bool sem2 = IVA[1] == -1;
    // The blank alternative has the widths of base, rate and tax, 11 + 4 + 12, so the counterpart
    // total stays in place when there is no second rate.
    linha((LinhaLayout() << layB(10) + (sem2 ? layB(11 + 4 + 12) : AlinhaDireita(base(1), 11) + AlinhaCentro(QString::number(IVA[1]), 4) + AlinhaDireita(valor(1), 12))
                                + layB(12) + layB(12)
                         << i.Condensado << AlinhaDireita(t2, 32) << i.FimCondensado)
              .bytes());
    // The third rate's line is left out altogether when unused. It is the last thing printed
    // before the page feed, so nothing below it can move.
    if (IVA[2] != -1)
        linha(layB(10) + AlinhaDireita(base(2), 11) + AlinhaCentro(QString::number(IVA[2]), 4) + AlinhaDireita(valor(2), 12) + layB(11) + layB(11) + layB(14));
}
