/*
 * Turns a sales document into the byte stream of a text-mode printer, following a template of
 * tagged lines. ImprimePaginasDocumento picks an engine by the model code; the engine loads the
 * template into line lists, reads the document's rows and writes header, lines and footer for each
 * copy through Saida. Each template line is expanded by ExpandeLinhaModelo, which asks
 * FormataCampoModelo and ValorCampoModelo for its fields. Expansion also sets the AT flags that
 * the footer reads to decide whether a legal line must be added, so the order of writing matters.
 * LinhaID, ProdutoID, NumeroVia, Pagina and resumo_ carry the current position to the fields.
 */
#include "print/clsImpDos.h"
#include "print/LinhaImpressa.h"
#include "documents/CalculoValores.h"
#include "print/ConsultaModelo.h"
#include "print/ControloImpressao.h"

#include "base/Brel2004Rotinas.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "base/RotinasFiscais.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/TextoQRCode.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "print/SaidaImpressao.h"
#include "print/clsCtrImp.h"

#include <QRegularExpression>
#include <QThread>

using CamposModelo::Valor;
using DV2004RotinasBase::TextoParaMoeda;

namespace {

clsImpDos::Espera& impDosEspera()
{
    // One hook for the whole program, shared by every printing object and empty until setEspera is
    // called. PausaEntreVias tests it before use.
    static clsImpDos::Espera e;
    return e;
}

clsImpDos::PedeVia& impDosPedeVia()
{
    static clsImpDos::PedeVia p;
    return p;
}

// A column of the line row as text; no row, or no such column, fails the field.
QString impDosColuna(const db::Recordset* linha, const QString& nome)
{
    if (!linha) throw platform::VbError(3021, QStringLiteral("Campo de linha (%1) fora das linhas do documento.").arg(nome));
    if (!linha->HasField(nome)) throw platform::VbError(3265, QStringLiteral("Coluna %1 em falta nas linhas deste modelo.").arg(nome));
    return linha->Text(nome);
}

Currency impDosMoeda(const db::Recordset* linha, const char* nome) { return TextoParaMoeda(impDosColuna(linha, QString::fromLatin1(nome))); }
double impDosNumero(const db::Recordset* linha, const char* nome) { return platform::Val(impDosColuna(linha, QString::fromLatin1(nome))); }
// Unlike the two readers above, a missing column gives 0 here and does not throw, so a query may
// leave out the columns it has no use for.
long impDosInteiro(const db::Recordset& r, const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    return r.HasField(n) ? CamposModelo::Inteiro(r.Text(n)) : 0;
}

// What a line's discounts take off its value with VAT, so that its gross less this is what it
// prints: the quantity at its VAT-inclusive price, else its gross with its rate's VAT. Asked of
// the figures, not of the stored discount: a cent of the sale's discount shared to a line
// whose net part rounds to nothing still leaves the line a cent under its gross.
Currency descontoComIva(const db::Recordset* linha)
{
    // Example with VAT included: 2 at 10.00 on a line worth 18.00 gives 2.00. Without VAT: a gross
    // of 10.00 at 23 % is 12.30, and a line of 9.00 plus 2.07 leaves 1.23. Rounding uses the
    // decimals of the sales format, so that the result agrees with the printed amounts.
    const int casas = DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato);
    const Currency valor = impDosMoeda(linha, "LiquidoLinhaDoc") + impDosMoeda(linha, "TotIvaLinhaDoc");
    const bool incluido = linha->HasField(QStringLiteral("IvaIncLinhaDoc")) && impDosNumero(linha, "IvaIncLinhaDoc") != 0;
    Currency bruto;
    if (incluido) {
        bruto = CalculoValores::ValorQuantidade(impDosMoeda(linha, "PvpLinhaDoc"), impDosMoeda(linha, "QuantLinhaDoc"), casas);
    } else {
        const Currency iliquido = impDosMoeda(linha, "IliquidoLinhaDoc");
        bruto = iliquido + platform::arredonda(iliquido.mulDouble(impDosNumero(linha, "IvaLinhaDoc") / 100.0), casas, platform::Rounding::HalfUp);
    }
    return bruto - valor;
}

// A line's gross with VAT (before its discounts), as the ticket's amount column prints it, and
// the unit price with VAT that gives it: a price with VAT as entered, a price without VAT the
// gross over the quantity, so that quantity x price is the printed gross whichever way it was
// priced.
Currency brutoComIva(const db::Recordset* linha)
{
    // Adding the discount back to net plus VAT gives exactly the gross worked out in
    // descontoComIva, so the amount and the discount printed for a line always add up to its
    // value.
    return impDosMoeda(linha, "LiquidoLinhaDoc") + impDosMoeda(linha, "TotIvaLinhaDoc") + descontoComIva(linha);
}
Currency precoComIva(const db::Recordset* linha)
{
    const Currency pvp = impDosMoeda(linha, "PvpLinhaDoc");
    if (linha->HasField(QStringLiteral("IvaIncLinhaDoc")) && impDosNumero(linha, "IvaIncLinhaDoc") != 0) return pvp;
    const double qt = impDosNumero(linha, "QuantLinhaDoc");
    // No quantity to divide by, so the price itself gets its VAT: 10.00 at 23 % is 12.30.
    if (qt == 0) return pvp.mulDouble(1.0 + impDosNumero(linha, "IvaLinhaDoc") / 100.0);
    // A gross of 12.30 over a quantity of 3 gives 4.10. It can have more decimals than the
    // template shows, which is why mascaraDaLinha chooses the mask.
    return Currency::fromDouble(brutoComIva(linha).toDouble() / qt);
}

// A template's SQL must be one query: printing never changes data.
bool impDosSoConsulta(const QString& sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(u';')) s.chop(1);
    // A semicolon left after the closing ones were removed means a second statement. The test
    // looks at the text alone, so one inside a quoted value refuses the query too.
    if (s.contains(u';')) return false;
    return s.left(6).toUpper() == u"SELECT" || s.left(4).toUpper() == u"WITH";
}

} // namespace

clsImpDos::clsImpDos() : consultaModelo_(std::make_shared<ConsultaModelo>()) {}

void clsImpDos::setEspera(Espera e) { impDosEspera() = std::move(e); }
void clsImpDos::setPedeVia(PedeVia p) { impDosPedeVia() = std::move(p); }

// ---- record

bool clsImpDos::ConsumidorFinal() const
{
    // Blanks and dots are dropped first, so "999 999 990" and "999.999.990" are recognised as
    // well.
    QString t = contribEntidade_;
    t.remove(u' ');
    t.remove(u'.');
    return t == u"999999990";
}

QString clsImpDos::ContribEntidade() const { return ConsumidorFinal() ? QStringLiteral("Consumidor final") : contribEntidade_; }

QString clsImpDos::DataDisp(qint16 i) const
{
    // The two dates are numbered 0 and 1, and the 16-bit index is checked before it becomes an
    // array position.
    if (i < 0 || i > 1) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    return dataDisp_[size_t(i)];
}

void clsImpDos::setDataDisp(qint16 i, const QString& v)
{
    if (i < 0 || i > 1) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    dataDisp_[size_t(i)] = v;
}

void clsImpDos::setObservacoes(const QString& v)
{
    observacoes_ = v;
    // numObs_ tells how many entries of obs_ belong to the current text. An empty text sets it to
    // 0 and returns before obs_ is touched, so read obs_ only up to that count.
    numObs_ = qint16(Brel2004Rotinas::ContaLinhas(v));
    if (numObs_ <= 0) return;
    obs_.assign(size_t(numObs_), QString());
    int pos = 1;
    for (auto& l : obs_) l = Brel2004Rotinas::LerLinha(pos, v);
}

QString clsImpDos::FiltroMov()
{
    // The default is stored and not just returned, so reading the filter once changes the field
    // from empty to "0".
    if (filtroMov_.isEmpty()) filtroMov_ = QStringLiteral("0");
    return filtroMov_;
}

// ---- shared output

QString clsImpDos::pasta() const { return Pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : Pasta; }

QString clsImpDos::nomeVia(qint16 via)
{
    switch (via) {
    case 1: return QStringLiteral("Original");
    case 2: return QStringLiteral("Duplicado");
    case 3: return QStringLiteral("Triplicado");
    case 4: return QStringLiteral("Quadriplicado");
    // Copy 5 reads "Cópia 5"; the first four have names of their own.
    default: return QStringLiteral("Cópia %1").arg(via);
    }
}

void clsImpDos::linha(const QByteArray& bytes) { Saida->Linha(bytes); }
void clsImpDos::linha(const QString& texto) { Saida->Linha(texto); }

void clsImpDos::escreveLinha(const QByteArray& bytes)
{
    // With CRLFOFF the line ends with the printer definition's own bytes and bypasses the output's
    // usual line end. Template lines go through here so that both kinds of printer work.
    if (Impressora->CRLFOFF) Saida->Escreve(bytes + Impressora->CRLF);
    else Saida->Linha(bytes);
}

void clsImpDos::ImprimeSaltoPagina() { Saida->Escreve(Impressora->SaltoPagina); }

void clsImpDos::CompletaLinhasPagina(qint16 linha)
{
    // linha is the first free line, counted from 1: with 60 lines per page, 58 writes three blanks
    // and 61 writes none.
    for (int i = linha; i <= LinhasPagina; ++i) Saida->Linha(QByteArray());
}

// ---- dispatch by model

void clsImpDos::semCodigo(const platform::Resultado& falha)
{
    // Keeps the first failure. Later fields usually fail for the same reason, and the first is
    // what the user is told.
    if (semCodigo_.ok()) semCodigo_ = falha;
}

impressao::Impressao clsImpDos::ImprimePaginasDocumento(qint16& NVia, qint16& MaxVias)
{
    // Cleared before the pages are composed, because the fields record a failed QR code in it
    // while they are being expanded.
    semCodigo_ = {};
    impressao::Impressao feita = compoePaginas(NVia, MaxVias);
    // An original is printed whole or not at all: without its code the driver sends none of it.
    if (!CtrPrint && !semCodigo_.ok()) {
        // CtrPrint false marks a first print. Concluido is set so that the caller does not go on
        // to further copies, and the notices gathered so far travel with the refusal.
        Concluido = true;
        // Names the document by its SAF-T number when the record has one, else by ImpDoc.
        const QString serie = RSDoc && RSDoc->HasField(QStringLiteral("SAFT_TxtNo")) ? RSDoc->Text(QStringLiteral("SAFT_TxtNo")).trimmed() : QString();
        return impressao::Impressao(DV2004RotinasBase::OriginalSemCodigo(serie.isEmpty() ? ImpDoc : serie, semCodigo_), impressao::avisosDe(feita));
    }
    return feita;
}

impressao::Impressao clsImpDos::compoePaginas(qint16& NVia, qint16& MaxVias)
{
    if (!Saida || !Impressora) throw platform::VbError(91, QStringLiteral("Impressão sem saída ou impressora."));
    // The fourth to sixth characters choose the engine: "ABCESP01" gives "ESP". A code not tested
    // below goes to the general template engine.
    const QString codigo = Modelo.toUpper().mid(3, 3);
    if (codigo == u"ESP") return ImprimeModeloESP(NVia, MaxVias);
    if (codigo == u"TAL" || codigo == u"WQJ" || codigo == u"VRQ" || codigo == u"COP") {
        const QString texto = QStringLiteral("Modelo de impressão ") + Modelo + QStringLiteral(" está desactivado nesta versão...");
        return impressao::Impressao(platform::Resultado::recusada(texto), {}, impressao::Aviso::informacao(texto, QStringLiteral("Dorvamelix"), 4));
    }
    if (codigo == u"DOC") return ImprimeDocumentoDOS(NVia);
    return ImprimeModeloPCF(NVia, MaxVias);
}

// ---- template engine of sales documents

void clsImpDos::LeModeloPCF()
{
    // Everything an earlier template left is emptied, since the lists and the SQL texts are
    // appended to below. copiasRecibo_ is not among them: ImprimeModeloPCF resets it before
    // calling.
    cabecalho_.clear();
    linhas_.clear();
    rodape_.clear();
    combustivel_.clear();
    sqlA_.fill(QString());
    sqlB_.fill(QString());
    tem3_ = tem4_ = tem5_ = tem6_ = tem9_ = false;
    especial_ = QStringLiteral("0");
    copiasSenha_ = 0;
    bool marcaCombustivel = false;
    for (const QString& l : CamposModelo::LeModelo(pasta(), Modelo.trimmed())) {
        const QString tag = l.left(4).toUpper();
        // A usable line starts with '#', a letter, a digit and ':', as in "#C1:text". Anything
        // else is passed over without a message, so a template can hold notes.
        if (tag.size() != 4 || tag[0] != u'#' || tag[3] != u':' || !tag[2].isDigit()) continue;
        const qint16 d = qint16(tag[2].unicode() - u'0');
        const QString texto = l.mid(4);
        switch (tag[1].unicode()) {
        case u'C':
            if (d <= 8) cabecalho_.push_back({texto, d});
            break;
        case u'D':
            // #D0 joins the header list under type 10, which prints only when AbreMapa is set.
            // Keeping one list preserves the order in which the template mixes the two tags.
            if (d == 0) cabecalho_.push_back({texto, 10});
            break;
        case u'L':
            if (d <= 9) {
                linhas_.push_back({texto, d});
                // These flags record which optional line types the template has. The page count
                // needs them to foresee how many lines a row will print, and tem6_ also decides
                // how discount rows appear.
                tem3_ = tem3_ || d == 3;
                tem4_ = tem4_ || d == 4;
                tem5_ = tem5_ || d == 5;
                tem6_ = tem6_ || d == 6;
                tem9_ = tem9_ || d == 9;
            }
            break;
        case u'R': rodape_.push_back({texto, d}); break;
        case u'G':
            // The footer list holds four tags in template order, kept apart by their number: R
            // keeps 0 to 9, G becomes 10 and 11, E becomes 20 and 21, and the fuel block takes 30
            // upwards.
            if (d <= 1) rodape_.push_back({texto, qint16(10 + d)});
            break;
        case u'E':
            if (d <= 1) rodape_.push_back({texto, qint16(20 + d)});
            break;
        case u'X':
            if (d <= 4) {
                combustivel_.push_back({texto, d});
                // Only the first X line leaves an entry here, to mark where the fuel summary goes.
                // The footer reacts to type 30 alone, so the summary prints when the first X line
                // of the template is #X0.
                if (!marcaCombustivel) rodape_.push_back({QString(), qint16(30 + d)});
                marcaCombustivel = true;
            }
            break;
        case u'A':
        case u'B':
            // A query may be spread over several lines with the same tag. They are joined with
            // nothing between them, so a line has to bring the blank it needs.
            if (d >= 1) (tag[1] == u'A' ? sqlA_ : sqlB_)[size_t(d)] += texto;
            break;
        case u'V': {
            // At least 1, so a blank or zero count still prints. #V0 sets the copies of the
            // document and #V6 those of the line tickets.
            const qint16 n = qint16(std::max(1L, CamposModelo::Inteiro(texto)));
            if (d == 0) copiasRecibo_ = n;
            else if (d == 6) copiasSenha_ = n;
            break;
        }
        case u'K':
            // An SQL expression evaluated for each line as LinhaEspecial; the default "0" makes no
            // line special.
            if (d == 1) especial_ = texto;
            break;
        default: break;
        }
    }
}

QString clsImpDos::ConsultaLinhasModelo() const
{
    const QString id = QString::number(IdDocumento);
    const QString taxFree = QStringLiteral("COALESCE(DF.IdDocumento, 0) AS IdTaxFree");
    // The summed form merges lines equal in product, texts, price, VAT and discounts, adding their
    // quantities and values. Columns outside the grouping take their MAX, and the lot is given as
    // 0, so lot lines of the template do not print.
    if (Impressora->Resumo)
        return QStringLiteral(
            "SELECT 0 AS Tipo, MAX(L.IdLinhaDoc) AS IdLinhaDoc, L.IdProduto, L.RefProduto, L.DesProduto, L.UnidLinhaDoc, L.PvpLinhaDoc, "
            "L.IvaLinhaDoc, L.Desc1LinhaDoc, L.Desc2LinhaDoc, SUM(L.QuantLinhaDoc) AS QuantLinhaDoc, SUM(L.LiquidoLinhaDoc) AS LiquidoLinhaDoc, "
            "SUM(L.IliquidoLinhaDoc) AS IliquidoLinhaDoc, SUM(L.TotIvaLinhaDoc) AS TotIvaLinhaDoc, SUM(L.TotDescLinhaDoc) AS TotDescLinhaDoc, "
            "SUM(L.QuantGastaLinhaDoc) AS QuantGastaLinhaDoc, SUM(L.IliquidoLinhaDoc + L.TotIvaLinhaDoc) AS ValorIliquidoLinha, "
            "MAX(L.VolumeLinhaDoc) AS VolumeLinhaDoc, MAX(L.ObsLinhaDoc) AS ObsLinhaDoc, MAX(L.DescDocOrigem) AS DescDocOrigem, "
            "MAX(L.NumLinhaDoc) AS NumLinhaDoc, MAX(L.IdAssLinhaDoc) AS IdAssLinhaDoc, 0 AS IdLote, MAX(%1) AS LinhaEspecial, "
            "MAX(L.DescElemLinhaDoc) AS CtrSenha, MAX(L.IvaIncLinhaDoc) AS IvaIncLinhaDoc, %2 "
            "FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
            "LEFT JOIN DocTaxFree DF ON DF.IdDocumento = D.IdDocumento WHERE L.IdDocumento = %3 "
            "GROUP BY L.IdProduto, L.RefProduto, L.DesProduto, L.UnidLinhaDoc, L.PvpLinhaDoc, L.IvaLinhaDoc, L.Desc1LinhaDoc, "
            "L.Desc2LinhaDoc, DF.IdDocumento ORDER BY MAX(L.NumLinhaDoc)")
            .arg(especial_, taxFree, id);
    QString sql = QStringLiteral(
        "SELECT 0 AS Tipo, L.IdLinhaDoc, L.IdProduto, L.RefProduto, L.DesProduto, L.UnidLinhaDoc, L.PvpLinhaDoc, L.IvaLinhaDoc, "
        "L.Desc1LinhaDoc, L.Desc2LinhaDoc, L.QuantLinhaDoc, L.LiquidoLinhaDoc, L.IliquidoLinhaDoc, L.TotIvaLinhaDoc, L.TotDescLinhaDoc, "
        "L.QuantGastaLinhaDoc, L.IliquidoLinhaDoc + L.TotIvaLinhaDoc AS ValorIliquidoLinha, L.VolumeLinhaDoc, L.ObsLinhaDoc, "
        "L.DescDocOrigem, L.QtProcOrigem, L.IdDocOrigem, L.IdLinOrigem, L.NumLinhaDoc, L.IdAssLinhaDoc, L.IdLote, "
        "(%1) AS LinhaEspecial, L.DescElemLinhaDoc AS CtrSenha, L.IvaIncLinhaDoc, %2 "
        "FROM LinhaDocumento L INNER JOIN Documento D ON D.IdDocumento = L.IdDocumento "
        "LEFT JOIN Produto P ON P.IdProduto = L.IdProduto LEFT JOIN DocTaxFree DF ON DF.IdDocumento = D.IdDocumento "
        "WHERE L.IdDocumento = %3")
        .arg(especial_, taxFree, id);
    // Adds the document's discounts as rows of Tipo 1 with negative values. A union matches
    // columns by position, so a column added to the first SELECT needs its counterpart at the same
    // place here.
    if (Impressora->DescEspLinha)
        sql += QStringLiteral(
            " UNION ALL SELECT 1, X.IdDesconto, X.IdDesconto, NULL, X.DescDocDesc, NULL, 0, 0, 0, 0, 0, -X.TotalDocDesc, -X.TotalDocDesc, "
            "0, 0, 0, -X.TotalDocDesc, NULL, NULL, NULL, 0, 0, 0, X.IdDesconto, 0, 0, NULL, NULL, 0, %1 "
            "FROM DocumentoDesconto X INNER JOIN Documento D ON D.IdDocumento = X.IdDocumento "
            "LEFT JOIN DocTaxFree DF ON DF.IdDocumento = D.IdDocumento WHERE X.IdDocumento = %2")
            .arg(taxFree, id);
    // Sorting by Tipo first puts the discounts after the goods, whatever their numbers.
    return QStringLiteral("SELECT * FROM (%1) R ORDER BY Tipo, NumLinhaDoc").arg(sql);
}

// Prints copies primeira to ultima. Both are references, and a #V0 count in the template replaces
// ultima for the caller as well.
impressao::Impressao clsImpDos::ImprimeModeloPCF(qint16& primeira, qint16& ultima)
{
    // Done with the copies, printed or not.
    Concluido = true;
    try {
        // Reset here so that only a count read from this template can override the number of
        // copies asked for.
        copiasRecibo_ = 0;
        LeModeloPCF();
        if (copiasRecibo_ > 0) ultima = copiasRecibo_;
        db::Recordset r = AdoCn->Query(ConsultaLinhasModelo());
        // A document without lines prints nothing, not even a header, and comes back as a success
        // carrying a notice.
        if (r.Eof()) {
            return impressao::Avisos{impressao::Aviso::informacao(QStringLiteral("Documento sem linhas para imprimir"), QStringLiteral("Dorvamelix"), 1)};
        }
        bool temSenha = false;
        for (qint16 v = primeira; v <= ultima; ++v) {
            // The rows are read once and walked again for each copy.
            r.MoveFirst();
            NumeroVia = v;
            Pagina = 1;
            qint16 p = 1;
            long n = 0;
            bool ultimaVia = v == ultima;
            ImprimeCabecalhoModelo(v);
            // With SemLinhas the copy is just header and footer, and temSenha stays false because
            // no row is looked at.
            if (!Impressora->SemLinhas) {
                for (; !r.Eof(); r.MoveNext()) {
                    const bool senha = r.Text(QStringLiteral("CtrSenha")).trimmed() == u"<";
                    temSenha = temSenha || senha;
                    LinhaID = qint32(impDosInteiro(r, "IdLinhaDoc"));
                    ProdutoID = qint32(impDosInteiro(r, "IdProduto"));
                    const bool especial = platform::Val(r.Text(QStringLiteral("LinhaEspecial"))) != 0;
                    const long tipo = impDosInteiro(r, "Tipo");
                    const double quant = platform::Val(r.Text(QStringLiteral("QuantLinhaDoc")));
                    const long associado = impDosInteiro(r, "IdAssLinhaDoc");
                    const long lote = impDosInteiro(r, "IdLote");
                    LinhaSenha = senha;
                    // Limited to real product lines: a Tipo 1 row is itself a discount and must
                    // not announce another.
                    const bool descontada = tipo == 0 && ProdutoID >= 1 && descontoComIva(&r) > Currency();
                    if (Impressora->ContaLinhas) {
                        // Foresees how many lines this row will print, so that a row is not split
                        // between pages. A special row with a lot counts 3 when the template has
                        // types 5 and 4: at 60 lines per page it still fits after 57 lines, but
                        // after 58 it goes to the next page.
                        const long esperadas = 1 + (tem5_ && especial) + (tem4_ && lote >= 1) + (tem3_ && associado >= 1) + (tem9_ && descontada);
                        if (n + esperadas - 1 >= LinhasPagina || n >= LinhasPagina) {
                            // The page is padded before its footer, so the footer lands at the
                            // same height on each sheet.
                            CompletaPaginaModelo(qint16(n + 1));
                            ImprimeRodapeModelo(p, false, true, ultimaVia);
                            ++p;
                            // Pagina has to change before the next header, which may print the
                            // page number.
                            Pagina = p;
                            ImprimeCabecalhoModelo(v);
                            n = 0;
                        }
                    }
                    long conta = 0;
                    const bool desconto = tipo == 1;
                    // One row may print several template lines, each judged by itself. When the
                    // template has type 6 lines, a discount row leaves types 0 and 1 and prints
                    // through those. Types 7 and 8 split the rows by a quantity of exactly 1 or
                    // any other.
                    for (const LinhaModelo& m : linhas_) {
                        bool imprime = false;
                        switch (m.Tipo) {
                        case 0: imprime = !(desconto && tem6_); break;
                        case 1: imprime = ProdutoID >= 1 && !(desconto && tem6_); break;
                        case 2: imprime = ProdutoID <= 0; break;
                        case 3: imprime = associado >= 1; break;
                        case 4: imprime = lote >= 1; break;
                        case 5: imprime = especial; break;
                        case 6: imprime = desconto; break;
                        case 7: imprime = quant == 1; break;
                        case 8: imprime = quant != 1; break;
                        case 9: imprime = descontada; break;
                        default: break;
                        }
                        if (!imprime) continue;
                        escreveLinha(ExpandeLinhaModelo(m.Texto, &r));
                        ++conta;
                    }
                    // The lines really written are counted, not the number foreseen, so the next
                    // page break starts from the true position.
                    n += conta;
                }
            }
            if (Impressora->ContaLinhas) CompletaPaginaModelo(qint16(n + 1));
            // The last footer does not send its own page break; the call after it does, once per
            // copy.
            ImprimeRodapeModelo(p, true, false, ultimaVia);
            ImprimeSaltoPagina();
        }
        // The tickets come after the last copy, and only when some line carried the "<" mark.
        if (temSenha) ImprimeSenhasModelo(r, copiasSenha_);
    } catch (const std::exception& e) {
        // An exception in any step ends the job as a failure naming the printer. Concluido is
        // already true, so it is not tried again for the next copy.
        return impressao::falhaDe(QStringLiteral("FALHA AO IMPRIMIR PARA ") + Impressora->Printer, e);
    }
    return impressao::Avisos{};
}

void clsImpDos::ImprimeCabecalhoModelo(qint16)
{
    if (Impressora->LogoON) Saida->Escreve(Impressora->LogoPrinter);
    // The top margin is left out when the printer has its own line ending.
    if (!Impressora->CRLFOFF)
        for (long i = CamposModelo::LinhasEmBranco(Impressora->Topo); i > 0; --i) escreveLinha({});
    bool estado = false;
    for (const LinhaModelo& m : cabecalho_) {
        bool imprime = false;
        switch (m.Tipo) {
        case 0:
        case 6: imprime = true; break;
        case 1:
        case 2:
        case 3:
        // A negative rate marks an unused VAT slot, so the line of that slot is dropped and not
        // printed with zeros.
        case 4: imprime = IVA[size_t(m.Tipo - 1)] >= 0; break;
        case 5: imprime = !ConsumidorFinal(); break;
        case 7:
            imprime = Estado != 1;
            // Remembers that the template announces the document's state itself, which keeps the
            // built-in mention below from repeating it.
            estado = estado || imprime;
            break;
        case 10: imprime = AbreMapa; break;
        default: break;
        }
        if (imprime) escreveLinha(ExpandeLinhaModelo(m.Texto, nullptr));
    }
    // Estado 1 needs no mention. Without a #C7 line the header adds one: 0 reads "EM ABERTO" and
    // any other value "ANULADO".
    if (Estado != 1 && !estado)
        escreveLinha(TextoImpressora(QStringLiteral("« DOCUMENTO ") + (Estado == 0 ? QStringLiteral("EM ABERTO") : QStringLiteral("ANULADO"))
                                     + QStringLiteral(" »")));
}

bool clsImpDos::FaltaCertificacao() const
{
    // The flags tell what the expanded lines have shown so far, so ask only after the body and
    // footer are written. An external document needs the key, the "not an invoice" phrase and the
    // certificate number; an internal one needs its own phrase in place of the key; a DocGuia
    // document needs nothing.
    if (DocExterno) return !(ATChave && ATDocExt && ATNumCert);
    if (DocInterno) return !(ATDocInt && ATDocExt && ATNumCert);
    if (DocGuia) return false;
    return !(ATChave && ATNumCert);
}

void clsImpDos::ImprimeRodapeModelo(qint16, bool ultima, bool salto, bool& ultimaVia)
{
    bool legal = false;
    for (const LinhaModelo& m : rodape_) {
        bool imprime = false;
        switch (m.Tipo) {
        case 0: imprime = true; break;
        case 1:
        case 2:
        // VAT totals belong to the last page, and there only for the slots in use.
        case 3:
        case 4: imprime = ultima && IVA[size_t(m.Tipo - 1)] >= 0; break;
        case 5: imprime = !ConsumidorFinal(); break;
        case 7:
            imprime = true;
            legal = true;
            // A #R7 line counts as the template's own legal line, so none is added after the loop.
            break;
        case 8: imprime = !ultima; break;
        case 9: imprime = ultima; break;
        case 10: imprime = ultima && FechaMapa; break;
        case 11: imprime = ultima && !ValorFinal.isZero(); break;
        case 20: imprime = TaxFreeOn; break;
        case 21: imprime = !TaxFreeOn; break;
        case 30:
            if (UsaNCombustivel) ImprimeResumoCombustivel();
            break;
        default: break;
        }
        if (imprime) escreveLinha(ExpandeLinhaModelo(m.Texto, nullptr));
    }
    // Runs after the loop because expanding the footer lines can still set the flags. It adds the
    // certificate line only on the last page of a document that closes, and only if no line has
    // shown it yet.
    if (ultima && FechaMapa && !legal && !ATMsg && FaltaCertificacao()) escreveLinha(TextoCampo(SAFT_Certificado));
    for (long i = CamposModelo::LinhasEmBranco(Impressora->FINAL); i > 0; --i) escreveLinha({});
    if (salto) ImprimeSaltoPagina();
    // Applies after each footer, page breaks inside a copy included. On the last copy it waits
    // only when PausaLastPage asks for it.
    if (Impressora->PausaSegundos >= 1 && (!ultimaVia || Impressora->PausaLastPage)) PausaEntreVias();
}

void clsImpDos::PausaEntreVias()
{
    // What was printed so far goes to the printer now; the next copy follows on a new job.
    Saida->Fecha();
    // With PausaMensagem the hook decides when to go on, and without a hook there is no pause.
    // Otherwise the wait is PausaSegundos, through the hook when set, else by blocking the thread.
    if (Impressora->PausaMensagem) {
        if (impDosPedeVia()) impDosPedeVia()();
    } else if (impDosEspera())
        impDosEspera()(Impressora->PausaSegundos);
    else
        QThread::sleep(unsigned(Impressora->PausaSegundos));
    // PrinterDestino, when given, takes the place of the output used so far. A new job begins
    // here, so the reset sequence is sent again unless ResetOFF.
    Saida->Abre(Impressora->PrinterDestino.isEmpty() ? Saida->destino() : Impressora->PrinterDestino, pasta());
    if (!Impressora->ResetOFF) Saida->Escreve(Impressora->Reset);
}

void clsImpDos::CompletaPaginaModelo(qint16 linha)
{
    // The same count as CompletaLinhasPagina, but through escreveLinha, so the blanks end as the
    // template lines do. After 12 lines of 20 the call starts at 13 and writes 8.
    for (int i = linha; i <= LinhasPagina; ++i) escreveLinha({});
}

void clsImpDos::ImprimeSenhasModelo(db::Recordset& r, qint16 copias)
{
    // At least one ticket is printed, even when the template gives no #V6 count and copias is 0.
    for (qint16 s = 1; s <= std::max<qint16>(1, copias); ++s) {
        r.MoveFirst();
        // NumeroVia and Pagina restart, because the fields of the ticket print them as they did
        // for the document.
        NumeroVia = s;
        Pagina = 1;
        ImprimeCabecalhoSenha();
        for (; !r.Eof(); r.MoveNext()) {
            // Only the marked rows appear, and only through type 6 lines, so the header, body and
            // footer of a ticket are the template's #C6, #L6 and #R6.
            if (r.Text(QStringLiteral("CtrSenha")).trimmed() != u"<") continue;
            LinhaID = qint32(impDosInteiro(r, "IdLinhaDoc"));
            ProdutoID = qint32(impDosInteiro(r, "IdProduto"));
            LinhaSenha = true;
            for (const LinhaModelo& m : linhas_)
                if (m.Tipo == 6) escreveLinha(ExpandeLinhaModelo(m.Texto, &r));
        }
        ImprimeRodapeSenha();
    }
}

void clsImpDos::ImprimeCabecalhoSenha()
{
    for (const LinhaModelo& m : cabecalho_)
        if (m.Tipo == 6) escreveLinha(ExpandeLinhaModelo(m.Texto, nullptr));
}

void clsImpDos::ImprimeRodapeSenha()
{
    for (const LinhaModelo& m : rodape_)
        if (m.Tipo == 6) escreveLinha(ExpandeLinhaModelo(m.Texto, nullptr));
}

// ---- line expansion and legal mentions

QByteArray clsImpDos::ExpandeLinhaModelo(const QString& texto, const db::Recordset* linha)
{
    QByteArray r = CamposModelo::Expande(texto, [&](const QString& campo) { return FormataCampoModelo(campo, linha); });
    // A template line holding this phrase is replaced whole by the current certificate text, so an
    // old wording typed into a template does not reach the paper. Setting ATMsg also keeps the
    // footer from adding the text again.
    if (SAFT_Certificado.size() > 2 && QString::fromLatin1(r).toUpper().contains(QLatin1String("PROCESSADO POR COMPUTADOR"))) {
        r = TextoCampo(SAFT_Certificado);
        ATChave = ATMsg = true;
    }
    // The number as stored and the same without leading zeros: a number kept as "0123" gives
    // "0123" and "123".
    const QByteArray quatro = DV2004RotinasBase::CertificadoAT().toLatin1();
    const QByteArray curto = QByteArray::number(quatro.toInt());
    // The long form must go first. Were "123/DGCI" replaced first, "0123/DGCI" would end as
    // "00123/AT". The two blanks after AT keep the text as wide as before, so columns stay
    // aligned.
    r.replace(quatro + "/DGCI", quatro + "/AT  ");
    r.replace(curto + "/DGCI", quatro + "/AT  ");
    // Once true, a flag is not looked for again: one line showing the text is enough for the
    // document. The short number is contained in the long one, so this finds both forms.
    if (!ATNumCert) ATNumCert = r.contains(curto + "/AT");
    const QString maiusculas = QString::fromLatin1(r).toUpper();
    if (!ATDocInt && DocInterno) ATDocInt = maiusculas.contains(QLatin1String("DOCUMENTO PARA USO INTERNO"));
    // The phrase is accepted with and without its accent, since templates write it both ways.
    if (!ATDocExt && (DocExterno || DocInterno))
        ATDocExt = maiusculas.contains(QStringLiteral("DOCUMENTO NÃO SERVE DE FATURA")) || maiusculas.contains(QLatin1String("DOCUMENTO NAO SERVE DE FATURA"));
    return r;
}

// ---- fields

QByteArray clsImpDos::CampoControlo(const QString& campo) const
{
    // Drops the brackets. "[12]" gives 12 blanks, at most 32767, and a name gives the printer's
    // escape sequence of that name.
    const QString nome = campo.mid(1, campo.size() - 2);
    const long n = CamposModelo::Inteiro(nome);
    if (n > 0) return QByteArray(int(std::min<long>(n, 32767)), ' ');
    return Impressora->SequenciaEscape(nome);
}

// Works by kind of field, in this order: control code, QR code, template query, legal phrase,
// plain text. The earlier kinds return their own bytes, so the aligning at the end applies only to
// the last.
QByteArray clsImpDos::FormataCampoModelo(const QString& campo, const db::Recordset* linha)
{
    if (campo.startsWith(u'[')) return CampoControlo(campo);
    const CamposModelo::Campo c = CamposModelo::Partes(campo);
    const bool qr = c.formato.compare(QLatin1String("QR"), Qt::CaseInsensitive) == 0;
    // The document's own QR code, read once: refused, the ticket says why in place of a made-up code.
    const bool doDocumento = c.codigo == u"E13";
    const platform::ResultadoDe<QString> codigo =
        doDocumento ? DV2004RotinasBase::TextoQRCodeDocumento(IdDocumento, *AdoCn) : platform::ResultadoDe<QString>(QString());
    if (!codigo) {
        // The failure is remembered for ImprimePaginasDocumento, which refuses an original because
        // of it; on a reprint the reason stays on the paper.
        semCodigo(codigo.resultado());
        return TextoCampo(DV2004RotinasBase::QRNaoImpresso(codigo.resultado())) + "\r\n";
    }
    const Valor v = doDocumento ? Valor::deTexto(*codigo) : ValorCampoModelo(c.codigo, linha);
    int w = c.largura;
    // "Consumidor final", which ContribEntidade may answer, has 16 characters, so a narrower field
    // would cut it.
    if (c.codigo == u"C07" && w < 16) w = 16;
    if (c.codigo == u"E13" || qr) {
        QByteArray r;
        // The tax authority's rule: "ATCUD:" and the code, right above the QR code (whose
        // field H keeps the bare code).
        if (!ATCUD.trimmed().isEmpty()) r += TextoCampo(QStringLiteral("ATCUD:") + ATCUD.trimmed()) + "\r\n";
        r += DV2004RotinasBase::ComandoQRCodeESCPOS(v.Formata(), w, Impressora->ECLevel, Impressora->ModeloQR).toLatin1();
        // ESC a 1 centres and ESC a 0 goes back to the left, so the lines that follow are not
        // centred. The length 3 is given because the second sequence ends in a zero byte, which
        // would otherwise end the string early.
        if (c.alinhamento.toUpper() == u"C") r = QByteArray("\x1b\x61\x01", 3) + r + QByteArray("\x1b\x61\x00", 3);
        return r;
    }
    // Several lines of one field, each aligned in the field, ended as the printer ends a line.
    auto emLinhas = [&](const QStringList& linhas) {
        // Breaks go between the lines and not after the last, which the caller ends itself.
        const QByteArray fim = Impressora->CRLFOFF ? Impressora->CRLF : QByteArray("\r\n");
        QByteArray r;
        for (int i = 0; i < linhas.size(); ++i)
            r += (i > 0 ? fim : QByteArray()) + TextoImpressora(CamposModelo::Alinha(TextoImprimivel(linhas[i]), c.alinhamento, w));
        return r;
    };
    const QString f = c.codigo.left(1).toUpper();
    // A template query's rows may each end a line (a list of payments, one a line): its line
    // breaks print as such; every other control character still goes out as a blank.
    if (f == u"A" || f == u"B") {
        static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
        QStringList linhas = v.Formata(c.formato).split(quebra);
        // A list that ends each entry with a break leaves an empty piece at the end: "A\nB\n"
        // prints two lines, not three.
        if (linhas.size() > 1 && linhas.last().isEmpty()) linhas.removeLast();
        return emLinhas(linhas);
    }
    const QString t = TextoImprimivel(v.Formata(mascaraDaLinha(c, linha)));
    // The legal phrase is never cut: wider than its field, it goes on over the next lines, at
    // the blanks.
    if ((c.codigo == u"E10" || c.codigo == u"E11") && w > 0 && t.trimmed().size() > w) {
        QStringList linhas;
        QString resto = t.trimmed();
        while (resto.size() > w) {
            // The search starts at position w, so a word that ends exactly at the width is kept
            // whole. At width 16 "Processado por programa" breaks at the blank in position 14.
            // With no blank to use, the text is cut at w.
            int corte = int(resto.lastIndexOf(u' ', w));
            if (corte <= 0) corte = w;
            linhas << resto.left(corte).trimmed();
            resto = resto.mid(corte).trimmed();
        }
        linhas << resto;
        return emLinhas(linhas);
    }
    return TextoImpressora(CamposModelo::Alinha(t, c.alinhamento, w));
}

QString clsImpDos::mascaraDaLinha(const CamposModelo::Campo& c, const db::Recordset* linha) const
{
    // The line's quantity as sold and its unit price with the decimals that make quantity x
    // price its gross to the cent (with VAT for a price with VAT), whatever the template's mask.
    const bool quantidade = c.codigo.compare(QLatin1String("V01"), Qt::CaseInsensitive) == 0;
    const bool preco = c.codigo.compare(QLatin1String("V02"), Qt::CaseInsensitive) == 0;
    const bool precoIva = c.codigo.compare(QLatin1String("V23"), Qt::CaseInsensitive) == 0;
    // Other fields, and lines printed outside the document's rows, keep the template's own mask.
    if ((!quantidade && !preco && !precoIva) || !linha || !linha->HasField(QStringLiteral("QuantLinhaDoc"))) return c.formato;
    const double qt = impDosNumero(linha, "QuantLinhaDoc");
    if (quantidade) return LinhaImpressa::mascaraQuantidade(c.formato, qt);
    if (precoIva) return LinhaImpressa::mascaraPreco(c.formato, qt, precoComIva(linha).toDouble(), brutoComIva(linha).toDouble());
    const bool incluido = linha->HasField(QStringLiteral("IvaIncLinhaDoc")) && impDosNumero(linha, "IvaIncLinhaDoc") != 0;
    // The gross has to be on the same basis as the price beside it: with VAT when the price
    // includes it, else the stored gross without VAT. Mixing them would make the mask look for
    // decimals that cannot match.
    const Currency bruto = incluido ? impDosMoeda(linha, "LiquidoLinhaDoc") + impDosMoeda(linha, "TotIvaLinhaDoc") + descontoComIva(linha)
                                    : impDosMoeda(linha, "IliquidoLinhaDoc");
    return LinhaImpressa::mascaraPreco(c.formato, qt, impDosMoeda(linha, "PvpLinhaDoc").toDouble(), bruto.toDouble());
}

Valor clsImpDos::ValorCampoModelo(const QString& codigo, const db::Recordset* linha)
{
    const QString f = codigo.left(1).toUpper();
    // A field code is a letter for the family and a number of up to two digits after it. A family
    // or number without a case gives an empty value, which prints as blanks and raises no error.
    const int n = int(platform::Val(codigo.mid(1, 2)));
    const config::Cls2004Empresa& e = config::empresa();
    const config::ConfigBase& cfg = config::configBase();
    auto texto = [](const QString& t) { return Valor::deTexto(t); };
    auto moeda = [](Currency c) { return Valor::deMoeda(c); };
    auto numero = [](Currency c) { return Valor::deNumero(c.toDouble()); };
    // For columns of the document record that not every query brings: a missing column is blank,
    // but having no record at all is an error.
    auto doc = [&](const char* col) {
        if (!RSDoc) throw platform::VbError(91, QStringLiteral("Sem documento para o campo %1.").arg(codigo));
        return RSDoc->HasField(QString::fromLatin1(col)) ? RSDoc->Text(QString::fromLatin1(col)) : QString();
    };
    if (f == u"E") {
        const QString t[] = {e.AppEmpresa, e.AppEmpObs, e.AppEmpMorada, e.AppEmpLocal, e.AppEmpCPostal,
                             e.AppEmpTelefone, e.AppEmpCapitalSocial, e.AppEmpConservatoria, e.AppEmpNCtr};
        if (n >= 1 && n <= 9) return texto(t[n - 1]);
        if (n == 10 || n == 11) {
            // The certificate text stands for all the legal mentions, so every flag is set and the
            // footer adds nothing.
            ATChave = ATMsg = ATNumCert = ATDocExt = ATDocInt = true;
            return texto(n == 10 ? SAFT_Certificado : QString(SAFT_Certificado).replace(QStringLiteral("Processado por"), QStringLiteral("Proc.")));
        }
        if (n == 12) {
            ATChave = true;
            return texto(SAFT_Chave);
        }
        if (n == 13) {
            // FormataCampoModelo answers a code written exactly "E13" before coming here. Other
            // ways in get the same text, and a refusal is recorded in the same way.
            const platform::ResultadoDe<QString> q = DV2004RotinasBase::TextoQRCodeDocumento(IdDocumento, *AdoCn);
            if (!q) semCodigo(q.resultado());
            return texto(q ? *q : DV2004RotinasBase::QRNaoImpresso(q.resultado()));
        }
        return {};
    }
    if (f == u"P") return n >= 1 && n <= 5 ? texto(cfg.ParametroBIG(n)) : Valor();
    if (f == u"C") {
        switch (n) {
        case 1: return texto(ImpDoc);
        case 2: return texto(IDEntidade);
        case 3: return texto(NomeEntidade);
        case 4: return texto(MoradaEntidade);
        case 5: return texto(LocaEntidade);
        case 6: return texto(CodPostEntidade);
        case 7: return texto(ContribEntidade());
        case 8: return texto(RefExterna);
        case 9: return texto(RefInterna);
        case 10: return texto(LCarga);
        case 11: return texto(LDescarga);
        case 12: return texto(transporte);
        case 13: return texto(observacoes_);
        case 14: return texto(CondPagamento);
        case 15: return texto(NumeroDoc);
        case 16: return texto(TxtDoc);
        case 17: return texto(Vendedor);
        case 18: return texto(doc("NomeVendedor").trimmed());
        case 19: return texto(User);
        case 20: return texto(Armazem);
        case 21: return texto(doc("DescArmazem").trimmed());
        case 22: return texto(ValorMovimentoPorDocumento(IdDocumento, QStringLiteral("DescMovInterno")).trimmed());
        case 23: return texto(ValorMovimentoPorDocumento(IdDocumento, QStringLiteral("NumDocInterno")).trimmed());
        case 24: return texto(ValorContaPorDocumento(IdDocumento, QStringLiteral("CodContaB")).trimmed());
        case 25: return texto(ValorContaPorDocumento(IdDocumento, QStringLiteral("DescContaB")).trimmed());
        case 26: return texto(ValorTipoPagamentoPorDocumento(IdDocumento, QStringLiteral("CodTipoPagamento")).trimmed());
        case 27: return texto(ValorTipoPagamentoPorDocumento(IdDocumento, QStringLiteral("DescTipoPagamento")).trimmed());
        case 28: return Valor::deInteiro(NumeroOrdem);
        case 30: return texto(ControloImpressao::LegendaVia(nomeVia(NumeroVia), NumeroVia, CtrPrint));
        // Blank on a first print; only a reprint carries the second-copy words.
        case 31: return texto(CtrPrint ? ControloImpressao::SegundaVia() : QString());
        case 32: return texto(GrupoMesa);
        case 41: return texto(doc("Usr1Doc").trimmed());
        case 42: return texto(doc("Usr2Doc").trimmed());
        case 43: return texto(doc("Usr3Doc").trimmed());
        default: return {};
        }
    }
    if (f == u"T") {
        switch (n) {
        case 1: return numero(TotalDoc);
        case 2: return numero(ValorIliquido);
        case 3: return numero(vDescontos);
        case 4: return numero(ValorLiquido);
        case 5: return numero(TotIva);
        case 6: return moeda(Peso);
        case 7: return moeda(TextoParaMoeda(doc("NVolumeDoc")));
        case 8: return moeda(Area);
        case 9: return moeda(Volume);
        case 10: return moeda(TextoParaMoeda(ValorMovimentoPorDocumento(IdDocumento, QStringLiteral("TotalMov"))));
        case 11: return moeda(TextoParaMoeda(ValorMovimentoPorDocumento(IdDocumento, QStringLiteral("TrocoMov"))));
        case 12: return moeda(VDescComercial);
        case 13: return moeda(VDescFinanceiro);
        case 14: return moeda(VIvaFinanceiro);
        case 15: return moeda(vTotalDescFin);
        case 16: return moeda(vTotalPagar);
        case 20: return moeda(TaxFreeValor);
        case 21: return moeda(TaxFreeTDoc);
        case 30: return moeda(TotalTaxasCombustivel(IdDocumento, QStringLiteral("ISPTOTAL")));
        case 31: return moeda(TotalTaxasCombustivel(IdDocumento, QStringLiteral("CO2TOTAL")));
        case 32: return moeda(TotalTaxasCombustivel(IdDocumento, QStringLiteral("SCERTOTAL")));
        default: return {};
        }
    }
    if (f == u"L") {
        // Numbered from 1 in the template, so L02 reads the second name. Adding a column means
        // adding it at the end and raising the limit below.
        const char* cols[] = {"RefProduto", "DesProduto", "UnidLinhaDoc", "DescDocOrigem", "ObsLinhaDoc", "VolumeLinhaDoc", "CtrSenha"};
        return n >= 1 && n <= 7 ? texto(impDosColuna(linha, QString::fromLatin1(cols[n - 1])).trimmed()) : Valor();
    }
    if (f == u"V") {
        switch (n) {
        case 1: return moeda(impDosMoeda(linha, "QuantLinhaDoc"));
        case 2: return moeda(impDosMoeda(linha, "PvpLinhaDoc"));
        case 3: return moeda(impDosMoeda(linha, "IvaLinhaDoc"));
        case 4: return moeda(impDosMoeda(linha, "Desc1LinhaDoc"));
        case 5: return moeda(impDosMoeda(linha, "Desc2LinhaDoc"));
        case 6: return moeda(impDosMoeda(linha, "LiquidoLinhaDoc"));
        case 7: return moeda(impDosMoeda(linha, "IliquidoLinhaDoc"));
        case 8: return moeda(impDosMoeda(linha, "TotIvaLinhaDoc"));
        case 9: return moeda(impDosMoeda(linha, "LiquidoLinhaDoc") + impDosMoeda(linha, "TotIvaLinhaDoc"));
        case 10: return moeda(impDosMoeda(linha, "QuantGastaLinhaDoc"));
        case 11: return moeda(impDosMoeda(linha, "QtProcOrigem"));
        // The row stores the id of the source document; the number people know is looked up and is
        // 0 when that document is gone.
        case 12: return Valor::deInteiro(LeNumeroDocumento(qint32(std::nearbyint(impDosNumero(linha, "IdDocOrigem")))));
        case 13: return Valor::deInteiro(LeNumeroLinhaDoc(qint32(std::nearbyint(impDosNumero(linha, "IdLinOrigem")))));
        case 14: return Valor::deNumero(impDosNumero(linha, "NumLinhaDoc"));
        case 15: return moeda(impDosMoeda(linha, "QuantLinhaDoc") - impDosMoeda(linha, "QuantGastaLinhaDoc"));
        case 16: return moeda(impDosMoeda(linha, "IliquidoLinhaDoc") - impDosMoeda(linha, "TotIvaLinhaDoc"));
        case 17: return moeda(impDosMoeda(linha, "TotDescLinhaDoc"));
        case 18: return Valor::deInteiro(LinhaSenha ? 1 : 0);
        case 20: {
            const Currency d1 = impDosMoeda(linha, "Desc1LinhaDoc"), d2 = impDosMoeda(linha, "Desc2LinhaDoc");
            // Two discounts print as "10+5" style text, each in the percentage format. A second
            // discount shows the first even when that is zero, and no discount gives a blank.
            if (d2 > Currency()) return texto(platform::Format(d1, cfg.PercentagemFormato) + u'+' + platform::Format(d2, cfg.PercentagemFormato));
            if (d1 > Currency()) return texto(platform::Format(d1, cfg.PercentagemFormato));
            return texto(QString());
        }
        case 21: return moeda(brutoComIva(linha));
        case 22: return moeda(descontoComIva(linha));
        case 23: return moeda(precoComIva(linha));
        case 30: return moeda(ValorFinal);
        default: return {};
        }
    }
    // The rest of the code is the column's name, so a template can print a column of the row that
    // has no number of its own.
    if (f == u"X") return texto(impDosColuna(linha, codigo.mid(1)));
    if (f == u"D") {
        switch (n) {
        case 1: return texto(DataEmissao);
        case 2: return texto(DataVenc);
        case 3: return texto(DataCarga);
        case 4: return texto(DataDescarga);
        case 5: return texto(dataDisp_[0]);
        case 6: return texto(dataDisp_[1]);
        default: return {};
        }
    }
    if (f == u"H") {
        if (n == 1) return texto(HoraCarga);
        if (n == 2) return texto(HoraDescarga);
        return {};
    }
    if (f == u"N") {
        switch (n) {
        case 1: return texto(Numero);
        case 2: return Valor::deInteiro(NumeroVia);
        case 3: return Valor::deInteiro(Pagina);
        case 4: return Valor::deNumero(platform::Val(doc("PrintDoc")));
        case 5: return Valor::deNumero(platform::Val(doc("Facturado")) - 1);
        default: return {};
        }
    }
    if (f == u"I") {
        // The tens choose the figure and the units the VAT slot: I23 is group 2, slot 3, and reads
        // IncIva[2]. Group 1 is the rate, 2 the base array and 3 the total. An unused slot prints
        // 0.
        const int grupo = n / 10, slot = n % 10;
        if (grupo < 1 || grupo > 3 || slot < 1 || slot > 4 || IVA[size_t(slot - 1)] < 0) return Valor::deInteiro(0);
        if (grupo == 1) return Valor::deInteiro(IVA[size_t(slot - 1)]);
        return numero(grupo == 2 ? IncIva[size_t(slot - 1)] : TotalIVA[size_t(slot - 1)]);
    }
    if (f == u"R") {
        // resumo_ is set only while ImprimeResumoCombustivel walks its rows, so these fields work
        // in #X1 and #X3 lines and nowhere else.
        if (!resumo_) throw platform::VbError(91, QStringLiteral("Campo %1 fora do resumo de combustíveis.").arg(codigo));
        auto rm = [&](const char* col) { return moeda(impDosMoeda(resumo_, col)); };
        switch (n) {
        case 1: return texto(impDosColuna(resumo_, QStringLiteral("CodNC")).trimmed());
        case 2: return texto(impDosColuna(resumo_, QStringLiteral("DescNC")).trimmed());
        case 3: return rm("ERnc");
        case 4: return rm("EFnc");
        case 5: return rm("MRnc");
        case 6: return rm("vISPKLnc");
        case 7: return rm("vCO2KLnc");
        // Must agree with kImpDosDivisorCO2: a zero uCO2KLnc leaves the quantity undivided, in
        // kilograms, and any other value divides it by 1000, in tonnes.
        case 8: return texto(impDosMoeda(resumo_, "uCO2KLnc").isZero() ? QStringLiteral("KgCO2e") : QStringLiteral("TeqCO2e"));
        case 9: return rm("vSCERKLnc");
        case 10: return rm("TotalISP");
        case 11: return rm("TotalCO2");
        case 12: return rm("TotalSCER");
        case 13: return rm("uCO2KLnc");
        case 14: return rm("TotalQt");
        case 15: return rm("TotalLiq");
        case 16: return rm("TotalIVA");
        case 17: return rm("IvaLinhaDoc");
        case 18: return moeda(impDosMoeda(resumo_, "TotalLiq") - impDosMoeda(resumo_, "TotalISP") - impDosMoeda(resumo_, "TotalSCER"));
        case 19: return moeda(impDosMoeda(resumo_, "TotalLiq") + impDosMoeda(resumo_, "TotalIVA"));
        // R20 and R21 read columns that only the second summary query selects, so they belong in
        // #X3 lines.
        case 20: return rm("TotalUn");
        case 21: return texto(impDosColuna(resumo_, QStringLiteral("UnidNC")).trimmed());
        default: return {};
        }
    }
    if (f == u"A") return texto(SubstituiParametrosSQL('A', qint16(n)));
    if (f == u"B") return texto(SubstituiParametrosSQL('B', qint16(n)));
    return {};
}

// ---- value queries

namespace {

// The document's payment rows: its treasury movements, or, once an annulment took them back,
// the copy it kept of them (a copy says what the original said).
QString impDosTesouraria(db::Connection& cn, qint32 id, const QString& juncao, const QString& valor)
{
    try {
        const QString vivos = QStringLiteral("FROM CCorrente C INNER JOIN MovimentoContaB M ON C.IdCC = M.IdMovCC %1 WHERE C.IdDocumento = ?").arg(juncao);
        // The choice is made by counting through the same join as the reading, so the copy in
        // SacoTes is used only when the live movements give no row.
        const bool temVivos = cn.Scalar(QStringLiteral("SELECT COUNT(*) ") + vivos, {id}).toLongLong() > 0;
        const QString de = temVivos ? vivos : QStringLiteral("FROM SacoTes M %1 WHERE M.IdDocumento = ?").arg(juncao);
        const db::Recordset r = cn.Query(QStringLiteral("SELECT %1 AS Valor ").arg(valor) + de, {id});
        // Just the first row counts; a caller that wants a total passes a SUM. An exception gives
        // a blank field, and the ticket still prints.
        return r.Eof() ? QString() : r.Text(0);
    } catch (const std::exception&) {
        return {};
    }
}

// Column names come from the field catalogue, never from the template text.
QString impDosNomeColuna(const QString& c)
{
    // The name is built into the SQL text, where a parameter cannot stand for a column, so only
    // letters, digits and underscore are let through.
    for (const QChar ch : c)
        if (!ch.isLetterOrNumber() && ch != u'_') throw platform::VbError(5, QStringLiteral("Coluna inválida: %1").arg(c));
    return c;
}

} // namespace

QString clsImpDos::ValorMovimentoPorDocumento(qint32 id, const QString& coluna)
{
    const QString c = coluna.toUpper();
    const QString m = QStringLiteral("M.") + impDosNomeColuna(coluna);
    // A document paid in several ways has several movements: the two amounts are summed, while
    // other columns show those of the first row.
    return impDosTesouraria(*AdoCn, id, {}, c == u"TOTALMOV" || c == u"TROCOMOV" ? QStringLiteral("SUM(%1)").arg(m) : m);
}

QString clsImpDos::ValorContaPorDocumento(qint32 id, const QString& coluna)
{
    return impDosTesouraria(*AdoCn, id, QStringLiteral("INNER JOIN Contabanco B ON M.IdMovConta = B.IdContaB"),
                            QStringLiteral("B.") + impDosNomeColuna(coluna));
}

QString clsImpDos::ValorTipoPagamentoPorDocumento(qint32 id, const QString& coluna)
{
    return impDosTesouraria(*AdoCn, id, QStringLiteral("INNER JOIN TipoPagamento T ON M.IdTipoMovInterno = T.IdTipoPagamento"),
                            QStringLiteral("T.") + impDosNomeColuna(coluna));
}

qint32 clsImpDos::LeNumeroDocumento(qint32 id)
{
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = ?"), {id});
    return r.Eof() ? 0 : qint32(CamposModelo::Inteiro(r.Text(0)));
}

qint32 clsImpDos::LeNumeroLinhaDoc(qint32 id)
{
    const db::Recordset r = AdoCn->Query(QStringLiteral("SELECT NumLinhaDoc FROM LinhaDocumento WHERE IdLinhaDoc = ?"), {id});
    return r.Eof() ? 0 : qint32(CamposModelo::Inteiro(r.Text(0)));
}

QString clsImpDos::SubstituiParametrosSQL(char conjunto, qint16 n)
{
    // "#EN#" on the paper means a query number outside 1 to 9, and "#ERR#" a query refused or
    // failed. Neither stops the print.
    if (n < 1 || n > 9) return QStringLiteral("#EN#");
    try {
        QString sql = (conjunto == 'A' ? sqlA_ : sqlB_)[size_t(n)];
        // The marks take the position at the time of printing, so ![P] and ![L] on a line refer to
        // that line, and in a footer they still hold the last one read.
        const std::pair<const char*, QString> marcas[] = {
            {"![D]", QString::number(IdDocumento)}, {"![E]", QString::number(EntidadeID)}, {"![P]", QString::number(ProdutoID)},
            {"![L]", QString::number(LinhaID)},     {"![R]", QStringLiteral("0")},         {"![I]", QStringLiteral("0")},
            {"![V]", QString::number(NumeroVia)},   {"![X]", QString::number(Pagina)}};
        for (const auto& [marca, valor] : marcas) sql.replace(QString::fromLatin1(marca), valor, Qt::CaseInsensitive);
        // Checked after the marks are filled in, so the text tested is the text that runs.
        if (!impDosSoConsulta(sql)) return QStringLiteral("#ERR#");
        consultaModelo_->setPrograma(AdoCn);
        db::Recordset q;
        bool vazio = false;
        // An empty answer and a failed one are told apart: the first prints nothing, the second
        // the error mark.
        if (!consultaModelo_->consulta(sql, q, &vazio)) return vazio ? QString() : QStringLiteral("#ERR#");
        QString r;
        // The first column of the rows is joined with nothing between them. A query that wants one
        // row per line has to end its values with a line break, which FormataCampoModelo then
        // honours.
        for (; !q.Eof(); q.MoveNext()) r += q.FieldCount() > 0 ? q.Text(0) : QString();
        return r;
    } catch (const std::exception&) {
        return QStringLiteral("#ERR#");
    }
}

namespace {

// m: the line's fuel units per unit, 1 when 0 or empty.
const char* const kImpDosMultiplicador = "(CASE WHEN COALESCE(N.QtNC, 0) = 0 THEN 1 ELSE N.QtNC END)";
// 1000 turns kilograms into tonnes for products with a uCO2KLnc; field R08 prints the matching
// unit.
const char* const kImpDosDivisorCO2 = "(CASE WHEN COALESCE(N.uCO2KLnc, 0) = 0 THEN 1 ELSE 1000 END)";

} // namespace

Currency clsImpDos::TotalTaxasCombustivel(qint32 id, const QString& total)
{
    const QString t = total.toUpper();
    // An unknown name gives zero without asking the database.
    if (t != u"ISPTOTAL" && t != u"SCERTOTAL" && t != u"CO2TOTAL") return {};
    try {
        const QString m = QString::fromLatin1(kImpDosMultiplicador);
        const db::Recordset r = AdoCn->Query(QStringLiteral(
            "SELECT SUM(COALESCE(N.vISPKLnc, 0) * COALESCE(L.QuantLinhaDoc, 0) * %1) AS TotalISP, "
            "SUM(COALESCE(N.vSCERKLnc, 0) * COALESCE(L.QuantLinhaDoc, 0) * %1) AS TotalSCER, "
            "SUM(COALESCE(N.vCO2KLnc, 0) * COALESCE(L.QuantLinhaDoc, 0) * %1 / %2) AS TotalCO2 "
            "FROM Documento D INNER JOIN LinhaDocumento L ON L.IdDocumento = D.IdDocumento "
            "INNER JOIN LinhaDocNCombustivel N ON N.IdLinhaDoc = L.IdLinhaDoc WHERE D.IdDocumento = ? GROUP BY D.IdDocumento")
            .arg(m, QString::fromLatin1(kImpDosDivisorCO2)), {id});
        if (r.Eof()) return {};
        const QString col = t == u"ISPTOTAL" ? QStringLiteral("TotalISP") : t == u"SCERTOTAL" ? QStringLiteral("TotalSCER") : QStringLiteral("TotalCO2");
        return TextoParaMoeda(r.Text(col));
    } catch (const std::exception&) {
        // Differs on purpose from the zero of a document without fuel lines, so a failed query
        // shows on the paper and does not pass for "no tax".
        return Currency::fromDouble(-9999.99);
    }
}

// ---- fuel summary

void clsImpDos::ImprimeResumoCombustivel()
{
    auto entradas = [&](qint16 tipo) {
        for (const LinhaModelo& m : combustivel_)
            if (m.Tipo == tipo) escreveLinha(ExpandeLinhaModelo(m.Texto, nullptr));
    };
    // Used both to select and to group, so the two lists cannot drift apart. Lines of one fuel
    // with different rates or VAT come out as separate rows.
    const QString grupo = QStringLiteral("N.CodNC, N.DescNC, N.ERnc, N.EFnc, N.MRnc, N.vSCERKLnc, N.vISPKLnc, N.vCO2KLnc, N.uCO2KLnc, L.IvaLinhaDoc");
    auto tabela = [&](bool multiplica) {
        // The first table sums quantities as sold. The second multiplies them by the units in each
        // sale unit: 3 packs of 5 count as 3 in TotalQt but 15 in TotalUn, and the taxes follow
        // the 15.
        const QString m = multiplica ? QStringLiteral(" * ") + QString::fromLatin1(kImpDosMultiplicador) : QString();
        QString extra;
        if (multiplica)
            extra = QStringLiteral(", SUM(L.QuantLinhaDoc%1) AS TotalUn, MAX(COALESCE(N.UnidNC, '')) AS UnidNC").arg(m);
        return AdoCn->Query(QStringLiteral(
            "SELECT %1, SUM(N.vISPKLnc * L.QuantLinhaDoc%2) AS TotalISP, SUM(N.vSCERKLnc * L.QuantLinhaDoc%2) AS TotalSCER, "
            "SUM(N.vCO2KLnc * L.QuantLinhaDoc%2 / %3) AS TotalCO2, SUM(L.LiquidoLinhaDoc) AS TotalLiq, "
            "SUM(L.TotIvaLinhaDoc) AS TotalIva, SUM(L.QuantLinhaDoc) AS TotalQt%4 "
            "FROM LinhaDocumento L INNER JOIN LinhaDocNCombustivel N ON N.IdLinhaDoc = L.IdLinhaDoc "
            "WHERE L.IdDocumento = ? GROUP BY %1")
            .arg(grupo, m, QString::fromLatin1(kImpDosDivisorCO2), extra), {IdDocumento});
    };
    entradas(0);
    for (db::Recordset r = tabela(false); !r.Eof(); r.MoveNext()) {
        // Lets the R fields read the current row. The pointer refers to a local recordset, so it
        // is set back to null once the rows are done.
        resumo_ = &r;
        entradas(1);
    }
    resumo_ = nullptr;
    entradas(2);
    db::Recordset r2 = tabela(true);
    // The order on paper is #X0, #X1 for each row of the first table, #X2, #X3 for each row of the
    // second, then #X4.
    for (; !r2.Eof(); r2.MoveNext()) {
        resumo_ = &r2;
        entradas(3);
    }
    resumo_ = nullptr;
    entradas(4);
}

// ---- per-unit variant

impressao::Impressao clsImpDos::ImprimeModeloESP(qint16& primeira, qint16& copias)
{
    try {
        cabecalho_.clear();
        linhas_.clear();
        rodape_.clear();
        combustivel_.clear();
        for (const QString& l : CamposModelo::LeModelo(pasta(), Modelo.trimmed())) {
            const QString tag = l.left(4).toUpper();
            if (tag.size() != 4 || tag[0] != u'#' || tag[3] != u':' || !tag[2].isDigit()) continue;
            const qint16 d = qint16(tag[2].unicode() - u'0');
            const QString texto = l.mid(4);
            // This engine knows fewer tags than LeModeloPCF and ignores the rest. A #V0 line
            // changes the caller's number of copies.
            if (tag[1] == u'V' && d == 0) copias = qint16(std::max(1L, CamposModelo::Inteiro(texto)));
            else if (tag[1] == u'C' && d <= 4) cabecalho_.push_back({texto, d});
            else if (tag[1] == u'L' && d <= 2) linhas_.push_back({texto, d});
            else if (tag[1] == u'R' && (d <= 4 || d == 8 || d == 9)) rodape_.push_back({texto, d});
        }
        const QString id = QString::number(IdDocumento);
        db::Recordset r = AdoCn->Query(
            Impressora->Resumo
                ? QStringLiteral("SELECT L.IdProduto, L.RefProduto, L.DesProduto, L.UnidLinhaDoc, L.PvpLinhaDoc, L.IvaLinhaDoc, L.Desc1LinhaDoc, "
                                 "L.Desc2LinhaDoc, SUM(L.QuantLinhaDoc) AS QuantLinhaDoc, SUM(L.LiquidoLinhaDoc) AS LiquidoLinhaDoc, "
                                 "SUM(L.IliquidoLinhaDoc) AS IliquidoLinhaDoc, SUM(L.TotIvaLinhaDoc) AS TotIvaLinhaDoc, "
                                 "SUM(L.QuantGastaLinhaDoc) AS QuantGastaLinhaDoc, MAX(L.NumLinhaDoc) AS NumLinhaDoc, "
                                 "MAX(L.VolumeLinhaDoc) AS VolumeLinhaDoc, MAX(L.ObsLinhaDoc) AS ObsLinhaDoc, MAX(L.DescDocOrigem) AS DescDocOrigem "
                                 "FROM LinhaDocumento L WHERE L.IdDocumento = %1 GROUP BY L.IdDocumento, L.IdProduto, L.RefProduto, L.DesProduto, "
                                 "L.UnidLinhaDoc, L.PvpLinhaDoc, L.IvaLinhaDoc, L.Desc1LinhaDoc, L.Desc2LinhaDoc ORDER BY MAX(L.NumLinhaDoc)")
                      .arg(id)
                : QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = %1 ORDER BY NumLinhaDoc").arg(id));
        // With no lines nothing is printed, and unlike ImprimeModeloPCF no notice is given.
        if (!r.Eof()) {
            // Counts with the caller's own variable, which ends one past the last copy.
            for (; primeira <= copias; ++primeira) {
                r.MoveFirst();
                NumeroVia = primeira;
                VPortes = Currency();
                Pagina = 1;
                ImprimeCabecalhoModelo(primeira);
                // The goods are printed on the first copy only; further copies are a header and a
                // footer.
                if (primeira == 1) {
                    for (; !r.Eof(); r.MoveNext()) {
                        const Currency q = TextoParaMoeda(r.Text(QStringLiteral("QuantLinhaDoc")));
                        auto escreve = [&](qint16 outro) {
                            for (const LinhaModelo& m : linhas_)
                                if (m.Tipo == 0 || m.Tipo == outro) escreveLinha(ExpandeLinhaModelo(m.Texto, &r));
                        };
                        // A whole quantity prints its lines once per unit: 3 gives #L0 and #L2
                        // three times. A fraction such as 2.5 gives #L0 and #L1 once. Zero and
                        // negative whole quantities print nothing, since the loop does not run.
                        if (q.raw() % Currency::Scale == 0) {
                            const long long vezes = q.raw() / Currency::Scale;
                            // Stops a mistyped quantity from printing without end; the catch below
                            // turns it into a failure.
                            if (vezes > 32767) throw platform::VbError::overflow();
                            for (long long i = 0; i < vezes; ++i) escreve(2);
                        } else {
                            escreve(1);
                        }
                    }
                }
                bool ultimaVia = primeira == copias;
                // The copy counts as a single page, so its footer is always the last one and the
                // page break follows separately.
                ImprimeRodapeModelo(1, true, false, ultimaVia);
                ImprimeSaltoPagina();
            }
        }
        Concluido = true;
    } catch (const std::exception& e) {
        // Finished too: the next copy would fail the same way.
        Concluido = true;
        return impressao::falhaDe(QStringLiteral("MODELO DE IMPRESSÃO NÃO EXISTENTE"), e);
    }
    return impressao::Avisos{};
}
