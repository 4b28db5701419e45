/*
 * Prints one copy of a current-account document, either in a layout fixed in code or from a
 * template whose tagged lines hold fields to fill in. ImprimePaginaDocCC picks the layout from the
 * model name; the layout queries its rows through AdoCn and sends lines to Saida. Template lines
 * pass through ExpandeLinhaModelo, FormataCampoModelo and ValorCampoModelo, which read members the
 * print loop must set first: copy, page, current row and running totals. A refused QR code is kept
 * in semCodigo_ while the copy prints and becomes an error at the end, unless this is a reprint.
 */
#include "print/ClsImpDosCC.h"
#include "print/ConsultaModelo.h"
#include "print/ControloImpressao.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasExtenso.h"
#include "base/RotinasFiscais.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/RotinasIvaCC.h"
#include "documents/TextoQRCode.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "print/SaidaImpressao.h"
#include "print/clsCtrImp.h"

using CamposModelo::Valor;
using DV2004RotinasBase::AlinhaCentro;
using DV2004RotinasBase::AlinhaDireita;
using DV2004RotinasBase::AlinhaEsquerda;
using DV2004RotinasBase::TextoParaMoeda;

namespace {

// Reads a column of the current detail row, trimmed. Header and footer lines are expanded with a
// null row, so a row field placed there raises 3021. A column that the layout's query does not
// select raises 3265, for example TipoLiqCC in a template printed by ImprimeDocCC.
QString ccColuna(const db::Recordset* linha, const QString& nome)
{
    if (!linha) throw platform::VbError(3021, QStringLiteral("Campo de linha (%1) fora das linhas de detalhe.").arg(nome));
    if (!linha->HasField(nome)) throw platform::VbError(3265, QStringLiteral("Coluna %1 em falta nas linhas deste modelo.").arg(nome));
    return linha->Text(nome).trimmed();
}

Currency ccMoeda(const db::Recordset& r, const char* nome) { return TextoParaMoeda(r.Text(QString::fromLatin1(nome))); }

Currency ccAbs(Currency c) { return c < Currency() ? -c : c; }

// A template's SQL must be one query: printing never changes data.
bool ccSoConsulta(const QString& sql)
{
    // Trailing semicolons are dropped first, so "SELECT 1;" passes, while "SELECT 1; SELECT 2"
    // still has one inside and is refused. A semicolon inside a quoted text counts as well.
    QString s = sql.trimmed();
    while (s.endsWith(u';')) s.chop(1);
    if (s.contains(u';')) return false;
    const QString inicio = s.left(6).toUpper();
    return inicio == u"SELECT" || s.left(4).toUpper() == u"WITH";
}

} // namespace

ClsImpDosCC::ClsImpDosCC() : docIva_(std::make_unique<clsGrupoIvas>()), consultaModelo_(std::make_shared<ConsultaModelo>()) {}
ClsImpDosCC::~ClsImpDosCC() = default;

// Detail rows per page, taken from the document type; 0 without one, and CompletaPagina then adds
// nothing.
qint16 ClsImpDosCC::linhasPagina() const { return DocTipo ? DocTipo->NumLinhasCC() : qint16(0); }

QString ClsImpDosCC::Formata(Currency valor) const { return platform::Format(valor, config::configBase().VendasFormato); }

void ClsImpDosCC::Linha(const QString& texto) { Saida->Linha(texto); }
// For lines that already hold printer bytes, such as escape sequences joined to converted text.
void ClsImpDosCC::Linha(const QByteArray& bytes) { Saida->Linha(bytes); }

void ClsImpDosCC::SaltaPagina() { Saida->Escreve(Impressora->SaltoPagina); }

// Pads the page with blank lines so that what follows starts at the same height. The argument is
// the number, from 1, of the first unused line: with 20 per page and 12 printed the caller passes
// 13 and 8 blanks come out; after a full page it passes 21 and none do.
void ClsImpDosCC::CompletaPagina(long primeira)
{
    for (long i = primeira; i <= linhasPagina(); ++i) Linha(QString());
}

void ClsImpDosCC::ImprimePaginaDocCC(qint16 via)
{
    if (!Saida || !Impressora) throw platform::VbError(91, QStringLiteral("Impressão sem saída ou impressora."));
    // Characters 6 to 8 of the model name select the layout, in upper or lower case: ABCDErec02
    // gives REC. A code not listed below prints nothing and raises no error.
    const QString codigo = DocModelo.mid(5, 3).toUpper();
    // Cleared on entry, so a refusal met in an earlier copy does not make this one fail.
    semCodigo_ = {};
    if (codigo == u"VRQ") ImprimeDocumentoSelvirano(via);
    else if (codigo == u"LIN") ImprimeDocumentoCCLinhas(via);
    else if (codigo == u"REC") ImprimeReciboGenerico(via);
    else if (codigo == u"LCC") ImprimeDocCC(via);
    // An original is printed whole or not at all: without its code the driver discards the run.
    if (!SegundaVia && !semCodigo_.ok()) {
        // The number only serves the error message; it stays empty without a document or without
        // that column.
        const QString numero = RstDoc && RstDoc->HasField(QStringLiteral("SAFT_TxtNo")) ? RstDoc->Text(QStringLiteral("SAFT_TxtNo")) : QString();
        const platform::Resultado r = DV2004RotinasBase::OriginalSemCodigo(numero, semCodigo_);
        throw db::DbError(-1, r.texto(), {}, r);
    }
}

// ---- fixed layouts

void ClsImpDosCC::BlocoEndereco(qint16 via)
{
    // The address block fills the right half of an 80-column page: 40 spaces, then up to 40
    // columns of text.
    const QString b40(40, u' ');
    for (long i = CamposModelo::LinhasEmBranco(Impressora->Topo); i > 0; --i) Linha(QString());
    // Normal goes out as raw bytes ahead of the text, which TextoImpressora converts to bytes so
    // that the two can be joined.
    Linha(Impressora->Normal + TextoImpressora(b40 + AlinhaDireita(DocTexto, 40)));
    Linha(b40 + AlinhaDireita(platform::Format(DV2004RotinasBase::TextoParaData(DocEmissao), QStringLiteral("dd-MM-yyyy")), 40));
    // Copy 1 is the original unless this is a reprint, when ControloImpressao supplies the
    // wording. Copies 2 and 3 have their own names, and other numbers are marked as plain copies.
    const QString rotulo = SegundaVia && via == 1 ? u'(' + ControloImpressao::SegundaVia() + u')'
                         : via == 1 ? QStringLiteral("(Original)") : via == 2 ? QStringLiteral("(Duplicado)")
                         : via == 3 ? QStringLiteral("(Triplicado)") : QStringLiteral("(COPIA)");
    // The line after this one is printed as 80 spaces when it has nothing to say, so the block has
    // the same height for originals, reprints and further copies.
    Linha(b40 + AlinhaDireita(rotulo, 40));
    // Copy 1 of a reprint already says so above.
    Linha(SegundaVia && via != 1 ? b40 + AlinhaDireita(QStringLiteral("(2a. Via)"), 40) : QString(80, u' '));
    Linha(QString());
    Linha(b40 + QStringLiteral("Exmo(s) Sr(s).:"));
    for (const QString* t : {&EntNome, &EntMorada, &EntLocal, &EntCpostal}) Linha(b40 + t->left(40));
    Linha(QString());
}

void ClsImpDosCC::CabecalhoCCLinhas(qint16 via)
{
    BlocoEndereco(via);
    // Entity type 2 is a supplier, here and in the other fixed layout; other values are printed as
    // a customer.
    if (DocTipo->TipoEntidade() == 2) {
        Linha(QStringLiteral("Fornecedor :") + EntCodigo);
        Linha(QStringLiteral("V/No. Ctr. :") + EntContribuinte);
        Linha(QString());
    } else {
        Linha(QStringLiteral("Cliente  :") + EntCodigo);
        Linha(QStringLiteral("V/No.Ctr.:") + EntContribuinte);
    }
    Linha(QStringLiteral("V/Ref....:") + DocRefExterna);
    Linha(QStringLiteral("N/Ref....:") + AlinhaEsquerda(DocRefInterna, 29) + AlinhaEsquerda(DocObs, 40));
    Linha(QString(80, u'-'));
    // The widths 16 + 43 + 6 + 15 make 80 and have to match the rows of ImprimeDocumentoCCLinhas,
    // where the rate takes 5 columns and a space. Change both together.
    Linha(AlinhaEsquerda(QStringLiteral("CODIGO"), 16) + AlinhaEsquerda(QStringLiteral("DESIGNACAO"), 43)
          + AlinhaEsquerda(QStringLiteral("I.V.A."), 6) + AlinhaDireita(QStringLiteral("LIQUIDO"), 15));
    Linha(QString(80, u'-'));
}

// Prints the document's own lines and, at the foot of the last page, a VAT summary on the left
// with the totals on the right.
void ClsImpDosCC::ImprimeDocumentoCCLinhas(qint16 via)
{
    CabecalhoCCLinhas(via);
    const db::Recordset r = AdoCn->Query(QStringLiteral(
        "SELECT CodTipoLinhaCC, DescLinhaCC, TxIvaLinhaCC, LiquidoLinhaCC FROM LinhaCCorrente WHERE IdCC = ? ORDER BY IdLinhaCC"), {DocID});
    // This layout adds nothing to these totals; zeroing them keeps amounts of an earlier print
    // from staying in the object.
    DocRegularizado = DocNotasCredito = DocDescontos = Currency();
    long linhas = 0, paginas = 0;
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
        // Tested before a row is printed, not after, so a break happens only when another row
        // follows. With 20 rows per page, 40 rows take two pages and the 41st opens a third. The
        // number printed is that of the page being closed.
        if (linhas >= linhasPagina()) {
            ++paginas;
            Linha(QString(80, u'-'));
            Linha(AlinhaDireita(QStringLiteral("Pagina %1, Continua na página seguinte...").arg(paginas), 80));
            SaltaPagina();
            CabecalhoCCLinhas(via);
            linhas = 0;
        }
        const QString codigo = l.Text(QStringLiteral("CodTipoLinhaCC")).trimmed();
        const QString desig = l.Text(QStringLiteral("DescLinhaCC")).trimmed();
        // A row without a code is free text: its description starts under the designation heading
        // and may run on to column 80, with no rate or amount.
        if (codigo.isEmpty()) {
            Linha(QString(16, u' ') + AlinhaEsquerda(desig, 64));
        } else {
            const Currency taxa = ccMoeda(l, "TxIvaLinhaCC");
            // A zero rate is left blank instead of being printed as 0.0.
            const QString t = taxa.isZero() ? QStringLiteral(" ") : platform::Format(taxa, QStringLiteral("#0.0"));
            Linha(AlinhaEsquerda(codigo, 16) + AlinhaEsquerda(desig, 43) + AlinhaDireita(t, 5) + u' '
                  + AlinhaDireita(Formata(ccMoeda(l, "LiquidoLinhaCC")), 15));
        }
        ++linhas;
    }
    CompletaPagina(linhas + 1);

    clsGrupoIvas resumo;
    // Fills resumo with the rate groups and returns the VAT total. The net total printed below is
    // derived from it: a DocTotal of 123 with 23 of VAT shows 100.
    const Currency iva = Currency::fromDouble(Brel2004Rotinas::ResumoIvaDocumentoCC(DocID, *AdoCn, resumo, 0));
    auto grupo = [&](int n) {
        QString taxa, base, valor;
        // A negative rate marks a group that is not in use. Its columns are still printed as
        // blanks, so the totals on the same line keep their place; a rate of zero is a real group
        // and is shown.
        if (resumo.taxa(n) >= Currency()) {
            taxa = platform::Format(resumo.taxa(n), QStringLiteral("#0"));
            base = Formata(resumo.Incidencia(n));
            valor = Formata(resumo.valor(n));
        }
        // 2 + 1 + 15 + 1 + 15 + 12 gives 46 columns, leaving 34 for the totals: a 17-column
        // caption and a 17-column amount.
        return AlinhaDireita(taxa, 2) + u' ' + AlinhaDireita(base, 15) + u' ' + AlinhaDireita(valor, 15) + QString(12, u' ');
    };
    const QString eur = QStringLiteral(" EUR");
    Linha(QString(80, u'-'));
    Linha(AlinhaEsquerda(QStringLiteral("Tx"), 2) + u' ' + AlinhaDireita(QStringLiteral("INCIDENCIA"), 15) + u' '
          + AlinhaDireita(QStringLiteral("VALOR IVA"), 15) + QString(12, u' ') + AlinhaEsquerda(QStringLiteral("TOTAL LIQUIDO  :"), 17)
          + AlinhaDireita(Formata(DocTotal - iva) + eur, 17));
    Linha(grupo(1) + AlinhaEsquerda(QStringLiteral("TOTAL IVA      :"), 17) + AlinhaDireita(Formata(iva) + eur, 17));
    Linha(grupo(2) + QString(34, u'-'));
    Linha(grupo(3) + AlinhaEsquerda(QStringLiteral("TOTAL Documento:"), 17) + AlinhaDireita(Formata(DocTotal) + eur, 17));
    Linha(grupo(4));
    SaltaPagina();
}

void ClsImpDosCC::CabecalhoSelvirano(qint16 via)
{
    BlocoEndereco(via);
    Linha(QString());
    const bool fornecedor = DocTipo->TipoEntidade() == 2;
    Linha((fornecedor ? QStringLiteral("Fornecedor :") : QStringLiteral("Cliente  :")) + EntCodigo);
    Linha((fornecedor ? QStringLiteral("V/No. Ctr. :") : QStringLiteral("V/No.Ctr.:")) + EntContribuinte);
    Linha(QString());
    Linha(fornecedor ? QStringLiteral("Documentos a regularizar:") : QStringLiteral("Documentos Regularizados:"));
    // Condensed type is switched on here and off only after the closing rule, so the headings
    // between them are condensed too and 132 columns fit. Lines added in between inherit it.
    Linha(Impressora->Condensado + TextoImpressora(QString(132, u'-')));
    // Each heading is one column wider than the value printed under it; for all but the last
    // column the space between the values of a row makes up the difference, as in 46 over 45 + 1.
    Linha(AlinhaEsquerda(QStringLiteral("Documento"), 46) + AlinhaCentro(QStringLiteral("DATA"), 11)
          + AlinhaCentro(QStringLiteral("V.TOTAL"), 14) + AlinhaDireita(QStringLiteral("P/REGULARIZAR"), 14)
          + AlinhaDireita(QStringLiteral("DESCONTOS"), 14) + AlinhaDireita(QStringLiteral("REGULARIZADO"), 14)
          + AlinhaDireita(fornecedor ? QStringLiteral("VALOR PAGO") : QStringLiteral("VALOR LIQ."), 18));
    Linha(TextoImpressora(QString(132, u'-')) + Impressora->FimCondensado);
}

// Prints the settlements linked to this document, one row per counterpart document, then the
// settled, credit and discount totals.
void ClsImpDosCC::ImprimeDocumentoSelvirano(qint16 via)
{
    CabecalhoSelvirano(via);
    // A movement of 2 means this document is the one that settles: its rows are found by
    // IdCCLiquidador and joined to the documents in IdCCLiquidado. For other movements the two
    // columns swap roles. The LEFT JOIN keeps a settlement row even when its counterpart is not
    // found.
    const bool liquidador = DocTipo->MovimentoCC() == 2;
    const QString sql = QStringLiteral(
        "SELECT L.ValorLiqCC, L.TipoLiqCC, L.IdCCdesc, L.DebDescLiqCC, L.CreDescLiqCC, C.TxtNumDocCC, C.RefExternaCC, C.DatEmiDocCC, "
        "C.ValorDebCC, C.ValorCreCC, C.PagoDebCC, C.PagoCreCC, C.DescDebCC, C.DescCreCC, C.PagPendDebCC, C.PagPendCreCC "
        "FROM LiquidaCC L LEFT JOIN CCorrente C ON C.IdCC = L.%1 WHERE L.%2 = ? ORDER BY L.TipoLiqCC, C.DatEmiDocCC, C.TxtNumDocCC")
        .arg(liquidador ? QStringLiteral("IdCCLiquidado") : QStringLiteral("IdCCLiquidador"),
             liquidador ? QStringLiteral("IdCCLiquidador") : QStringLiteral("IdCCLiquidado"));
    const db::Recordset r = AdoCn->Query(sql, {DocID});
    DocRegularizado = DocDescontos = DocNotasCredito = Currency();
    const QString eur = QStringLiteral(" EUR");
    long linhas = 0, paginas = 0;
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
        if (linhas >= linhasPagina()) {
            ++paginas;
            Linha(Impressora->Condensado + TextoImpressora(QString(132, u'-')));
            Linha(TextoImpressora(AlinhaDireita(QStringLiteral("Pagina %1, Continua na página seguinte...").arg(paginas), 128))
                  + Impressora->FimCondensado);
            SaltaPagina();
            CabecalhoSelvirano(via);
            linhas = 0;
        }
        QString numero = l.Text(QStringLiteral("TxtNumDocCC")).trimmed();
        // A supplier's document may have no number of its own here; its external reference is
        // shown in its place.
        if (numero.isEmpty() && DocTipo->TipoEntidade() == 2) numero = l.Text(QStringLiteral("RefExternaCC")).trimmed();
        const QString data = platform::Format(DV2004RotinasBase::TextoParaData(l.Text(QStringLiteral("DatEmiDocCC")).trimmed()),
                                              QStringLiteral("dd-MM-yyyy"));
        // The document's value is its debit or, when that is zero, its credit.
        Currency valor = ccMoeda(l, "ValorDebCC");
        if (valor.isZero()) valor = ccMoeda(l, "ValorCreCC");
        const Currency liq = ccMoeda(l, "ValorLiqCC");
        // What was open before this settlement: the balance less payments, discounts and pending
        // payments, with this row's amount added back because the paid columns already include it.
        // With a debit of 100, 60 paid in all, 40 of it here, and nothing else, it gives 100 - 60
        // + 40 = 80.
        const Currency antes = ccAbs(ccMoeda(l, "ValorDebCC") - ccMoeda(l, "ValorCreCC")) - ccAbs(ccMoeda(l, "PagoDebCC") - ccMoeda(l, "PagoCreCC"))
                             - ccAbs(ccMoeda(l, "DescDebCC") - ccMoeda(l, "DescCreCC"))
                             - ccAbs(ccMoeda(l, "PagPendDebCC") - ccMoeda(l, "PagPendCreCC")) + liq;
        // The discount counts only when IdCCdesc names this document; otherwise the row shows
        // none, even if its discount columns are filled.
        const Currency desconto = long(platform::Val(l.Text(QStringLiteral("IdCCdesc")))) == DocID
                                      ? ccAbs(ccMoeda(l, "CreDescLiqCC") - ccMoeda(l, "DebDescLiqCC")) : Currency();
        const Currency regularizado = liq + desconto;
        const long tipo = CamposModelo::Inteiro(l.Text(QStringLiteral("TipoLiqCC")));
        // The quoted minus is a literal in the mask: a credit of 50 is printed with a minus sign
        // although liq itself stays positive.
        const QString mascara = tipo == 1 ? QStringLiteral("\"-\"") + config::configBase().VendasFormato : config::configBase().VendasFormato;
        Linha(Impressora->Condensado
              + TextoImpressora(AlinhaEsquerda(numero, 45) + u' ' + AlinhaCentro(data, 10) + u' ' + AlinhaDireita(Formata(valor), 13)
                                + u' ' + AlinhaDireita(Formata(antes), 13) + u' '
                                + AlinhaDireita(desconto > Currency() ? Formata(desconto) : QString(), 13) + u' '
                                + AlinhaDireita(Formata(regularizado), 13) + u' '
                                + AlinhaDireita(platform::Format(liq, mascara) + eur, 17))
              + Impressora->FimCondensado);
        // Credits (type 1) are summed apart and stay positive here; the sign is put on when the
        // total is printed. Rows of 100 of type 0 and 30 of type 1 leave 100 and 30, shown as 100
        // and -30.
        if (tipo == 1) DocNotasCredito += regularizado;
        else DocRegularizado += regularizado;
        DocDescontos += desconto;
        ++linhas;
    }
    CompletaPagina(linhas + 1);
    const bool fornecedor = DocTipo->TipoEntidade() == 2;
    const QString b43(43, u' ');
    Linha(Impressora->Condensado + TextoImpressora(QString(132, u'-')) + Impressora->FimCondensado);
    // The summary uses normal type again: 42 columns of reference or note, a space, then 34 for
    // caption and amount.
    Linha(AlinhaEsquerda(QStringLiteral("N/REF.:") + DocRefInterna, 42) + u' ' + AlinhaEsquerda(QStringLiteral("V.REGULARIZADO :"), 17)
          + AlinhaDireita(Formata(DocRegularizado) + eur, 17));
    // Without credits the right side is filled with blanks, so the line is still printed and the
    // footer keeps its height.
    Linha(AlinhaEsquerda(QStringLiteral("V/REF.:") + DocRefExterna, 42) + u' '
          + (DocNotasCredito > Currency()
                 ? AlinhaEsquerda(QStringLiteral("T.CRÉDITOS     :"), 17) + AlinhaDireita(Formata(-DocNotasCredito) + eur, 17)
                 : QString(34, u' ')));
    // The settled amounts above include the discounts, hence the minus sign here: 95 paid with a
    // discount of 5 is shown as 100 settled and -5 of discounts.
    Linha(AlinhaEsquerda(DocObs, 42) + u' ' + AlinhaEsquerda(QStringLiteral("T.DESCONTOS    :"), 17)
          + AlinhaDireita(Formata(-DocDescontos) + eur, 17));
    Linha(b43 + QString(34, u'-'));
    // The total is the document's own DocTotal; it is not computed from the rows above.
    Linha(b43 + AlinhaEsquerda(fornecedor ? QStringLiteral("TOTAL PAGO ....:") : QStringLiteral("TOTAL RECEBIDO :"), 17)
          + AlinhaDireita(Formata(DocTotal) + eur, 17));
    SaltaPagina();
}

// ---- template layouts

void ClsImpDosCC::LeModeloCC()
{
    // The template is read again for each copy, so the lists must start empty or its lines would
    // be printed twice and its queries joined to themselves.
    cabecalho_.clear();
    detalhe_.clear();
    rodape_.clear();
    sqlA_.clear();
    sqlB_.clear();
    // -1 means the template sets no limit on copies.
    copias_ = -1;
    for (const QString& l : CamposModelo::LeModelo(Pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : Pasta, DocModelo.trimmed())) {
        // A template line counts only if it starts with a four-character tag: #, a letter, a digit
        // and a colon, as in "#C0:". The letter may be lower case. Other lines are skipped without
        // an error.
        const QString tag = l.left(4).toUpper();
        if (tag.size() != 4 || tag[0] != u'#' || tag[3] != u':' || !tag[2].isDigit()) continue;
        const int d = tag[2].unicode() - u'0';
        const QString texto = l.mid(4);
        switch (tag[1].unicode()) {
        case u'C':
            if (d <= 4) cabecalho_.push_back({texto, qint16(d)});
            break;
        case u'L':
            // Type 0 is printed for each row. What 1 and 2 select depends on the layout: in
            // ImprimeReciboGenerico 1 is for settlements of type 0 and 2 for credits; in
            // ImprimeDocCC 1 is for rows with a line type and 2 for rows without.
            if (d <= 2) detalhe_.push_back({texto, qint16(d)});
            break;
        case u'R':
            if (d <= 4 || d == 8 || d == 9) rodape_.push_back({texto, qint16(d)});
            break;
        case u'A':
        case u'B':
            if (d >= 1) {
                // Queries are stored under their digit, so slot 0 stays empty: a first "#A3:"
                // grows the list to four entries. Repeated tags continue the same query and are
                // joined with nothing between them, so "#A1:SELECT X" needs "#A1: FROM Y" with its
                // leading space.
                QStringList& s = tag[1] == u'A' ? sqlA_ : sqlB_;
                while (s.size() <= d) s.append(QString());
                s[d] += texto;
            }
            break;
        case u'V':
            if (d == 0) copias_ = CamposModelo::Inteiro(texto);
            break;
        default: break;
        }
    }
}

void ClsImpDosCC::ImprimeTopoPagina()
{
    for (long i = CamposModelo::LinhasEmBranco(Impressora->Topo); i > 0; --i) Linha(QString());
    // Only "#C0:" lines are printed. There is no current row yet, so fields that need one raise an
    // error from ccColuna.
    for (const LinhaModelo& l : cabecalho_)
        if (l.Tipo == 0) Linha(ExpandeLinhaModelo(l.Texto, nullptr));
}

void ClsImpDosCC::ImprimeRodapePagina(bool ultima)
{
    // Type 8 is for pages that continue, such as a carried-forward note, and type 9 for the last
    // page; type 0 appears on both.
    for (const LinhaModelo& l : rodape_)
        if (l.Tipo == 0 || (l.Tipo == 8 && !ultima) || (l.Tipo == 9 && ultima)) Linha(ExpandeLinhaModelo(l.Texto, nullptr));
    for (long i = CamposModelo::LinhasEmBranco(Impressora->FINAL); i > 0; --i) Linha(QString());
}

void ClsImpDosCC::QuebraPaginaModelo()
{
    // The order matters: the footer still shows the number of the page being closed, and the
    // header printed after the increment shows the new one.
    ImprimeRodapePagina(false);
    SaltaPagina();
    ++pagina_;
    ImprimeTopoPagina();
}

QByteArray ClsImpDosCC::ExpandeLinhaModelo(const QString& texto, const db::Recordset* linha)
{
    QByteArray r = CamposModelo::Expande(texto, [&](const QString& campo) { return FormataCampoModelo(campo, linha); });
    // From the certification date on, a line that says "processado por computador" is replaced as
    // a whole by the document's certificate text. The test runs on the expanded line, so wording
    // that came from a field is caught too. If either date is invalid the line stays as it is.
    const QDate emissao = DV2004RotinasBase::TextoParaData(DocEmissao).date();
    const QDate inicio = config::configBase().DtCertificacao();
    if (emissao.isValid() && inicio.isValid() && emissao >= inicio
        && QString::fromLatin1(r).toUpper().contains(QLatin1String("PROCESSADO POR COMPUTADOR")))
        r = TextoCampo(SAFT_Certificado);
    const QString cert = DV2004RotinasBase::CertificadoAT();
    const QByteArray quatro = cert.toLatin1();
    // The replacement has the same length as the old ending, five characters, so the columns to
    // its right do not move.
    r.replace(quatro + "/DGCI", quatro + "/AT  ");
    const QByteArray curto = QByteArray::number(cert.toInt());
    // Covers templates that wrote the number without its leading zeros: for a certificate 0123,
    // "123/DGCI" becomes "0123/AT  ". It must come after the full form, since "123/DGCI" is also
    // found inside "0123/DGCI" and would give "00123".
    if (curto != quatro) r.replace(curto + "/DGCI", quatro + "/AT  ");
    return r;
}

QByteArray ClsImpDosCC::FormataCampoModelo(const QString& campo, const db::Recordset* linha)
{
    // A field in square brackets is layout, not data: [10] gives ten spaces, up to 32767, and
    // anything that is not a positive number is looked up as the name of a printer sequence.
    if (campo.startsWith(u'[')) {
        const QString nome = campo.mid(1, campo.size() - 2);
        const long n = CamposModelo::Inteiro(nome);
        if (n > 0) return QByteArray(int(std::min<long>(n, 32767)), ' ');
        return Impressora->SequenciaEscape(nome);
    }
    CamposModelo::Campo c = CamposModelo::Partes(campo);
    // The document's own QR code, read once: refused, the ticket says why in place of a made-up code.
    const bool doDocumento = c.codigo == u"E13";
    const platform::ResultadoDe<QString> codigo =
        doDocumento ? DV2004RotinasBase::TextoQRCodeDocumentoCC(DocID, *AdoCn) : platform::ResultadoDe<QString>(QString());
    if (!codigo) {
        // The first refusal is kept; later ones in the same copy do not replace it. Printing goes
        // on, and ImprimePaginaDocCC decides at the end whether the copy fails.
        if (semCodigo_.ok()) semCodigo_ = codigo.resultado();
        return TextoCampo(DV2004RotinasBase::QRNaoImpresso(codigo.resultado())) + "\r\n";
    }
    const Valor v = doDocumento ? Valor::deTexto(*codigo) : ValorCampoModelo(c.codigo, linha);
    // A field without a width takes 40 columns; a width of zero or less is also turned into 40
    // further down. The address (C07) is never narrower than 16, whatever positive width the
    // template asks for.
    int w = c.temLargura ? c.larguraLida : 40;
    if (c.codigo == u"C07" && w < 16) w = 16;
    if (c.alinhamento.toUpper() == u"X") {
        if (w <= 0) w = 40;
        // Alignment X writes an amount in words. The value is converted back from its text, the
        // format part goes to ValorPorExtenso instead of being used as a mask, and the result is
        // cut to the width but not padded.
        const QString extenso = DV2004RotinasBase::ValorPorExtenso(TextoParaMoeda(v.Formata()), c.formato, QStringLiteral("2"));
        return TextoCampo(extenso.left(w));
    }
    bool qr = false;
    QString texto;
    // The format QR turns any field into a QR code, for example the result of an A01 query. The
    // value is then taken without a mask, which would change the encoded text.
    if (!c.formato.isEmpty() && c.formato.toUpper() == u"QR") {
        qr = true;
        texto = v.Formata();
    } else {
        texto = v.Formata(c.formato);
    }
    if (w <= 0) w = 40;
    if (c.codigo == u"E13" || qr) {
        QByteArray r;
        // "ATCUD:" and the code, right above the QR code.
        if (!ATCUD.trimmed().isEmpty()) r += TextoCampo(QStringLiteral("ATCUD:") + ATCUD.trimmed()) + "\r\n";
        // For a QR code w is passed on to the printer command; it is not a column width, and the
        // result is neither padded nor cut.
        r += DV2004RotinasBase::ComandoQRCodeESCPOS(texto, w, Impressora->ECLevel, Impressora->ModeloQR).toLatin1();
        // ESC a 1 centres and ESC a 0 goes back to the left, so the lines after the code are not
        // centred. The explicit length of 3 is needed because the second sequence ends in a zero
        // byte, where a plain C string would stop.
        if (c.alinhamento.toUpper() == u"C") r = QByteArray("\x1b\x61\x01", 3) + r + QByteArray("\x1b\x61\x00", 3);
        return r;
    }
    return TextoImpressora(CamposModelo::Alinha(TextoImprimivel(texto), c.alinhamento, w));
}

Valor ClsImpDosCC::ValorCampoModelo(const QString& codigo, const db::Recordset* linha)
{
    // A code is a letter for the source and a number within it: C07 reads f = C and n = 7. Numbers
    // outside a group's range mostly give an empty value; an unknown letter gives empty text.
    const QString f = codigo.left(1).toUpper();
    const long n = CamposModelo::Inteiro(codigo.mid(1, 2));
    const config::Cls2004Empresa& e = config::empresa();
    auto texto = [](const QString& t) { return Valor::deTexto(t); };
    auto moeda = [](Currency c) { return Valor::deMoeda(c); };
    auto linhaMoeda = [&](const char* col) { return moeda(TextoParaMoeda(ccColuna(linha, QString::fromLatin1(col)))); };
    if (f == u"E") {
        const QString t[] = {e.AppEmpresa, e.AppEmpObs, e.AppEmpMorada, e.AppEmpLocal, e.AppEmpCPostal,
                             e.AppEmpTelefone, e.AppEmpCapitalSocial, e.AppEmpConservatoria, e.AppEmpNCtr};
        if (n >= 1 && n <= 9) return texto(t[n - 1]);
        if (n == 10) return texto(SAFT_Certificado);
        if (n == 11) return texto(QString(SAFT_Certificado).replace(QStringLiteral("Processado por"), QStringLiteral("Proc.")));
        if (n == 12) return texto(SAFT_Chave);
        if (n == 13) {
            const platform::ResultadoDe<QString> q = DV2004RotinasBase::TextoQRCodeDocumentoCC(DocID, *AdoCn);
            if (!q && semCodigo_.ok()) semCodigo_ = q.resultado();
            return texto(q ? *q : DV2004RotinasBase::QRNaoImpresso(q.resultado()));
        }
        return {};
    }
    if (f == u"P") return n >= 1 && n <= 5 ? texto(config::configBase().ParametroBIG(int(n))) : Valor();
    if (f == u"C") {
        const QString t[] = {DocTexto, DocRefInterna, DocRefExterna, DocObs, EntCodigo, EntNome, EntMorada,
                             EntLocal, EntCpostal, EntContribuinte, DocBancoCodigo, DocBancoDesc, DocBancoObs, DocBancoNum};
        if (n >= 1 && n <= 14) return texto(t[n - 1]);
        if (n == 30) {
            const QString nomes[] = {QStringLiteral("Original"), QStringLiteral("Duplicado"), QStringLiteral("Triplicado"), QStringLiteral("Quadriplicado")};
            // Copies 1 to 4 have names and later ones are numbered, so the fifth is "Cópia 5";
            // LegendaVia then builds the label, knowing whether this is a reprint.
            return texto(ControloImpressao::LegendaVia(ViaActual >= 1 && ViaActual <= 4 ? nomes[ViaActual - 1] : QStringLiteral("Cópia %1").arg(ViaActual),
                                                       ViaActual, SegundaVia));
        }
        if (n == 31) return texto(SegundaVia ? QStringLiteral("2. Via") : QString());
        return {};
    }
    if (f == u"T") {
        // T03, T04 and T07 grow as rows are printed, so on a page that continues they cover only
        // the rows so far; the final footer has the full sums.
        switch (n) {
        case 1: return moeda(DocTotal);
        case 2:
        case 6: return moeda(DocTotal - DocRetencao);
        case 3: return moeda(DocRegularizado);
        case 4: return moeda(DocDescontos);
        case 5: return moeda(DocRetencao);
        case 7: return moeda(DocNotasCredito);
        case 8: return moeda(DocMercadoria);
        case 9: return moeda(DocValorIva);
        default: return {};
        }
    }
    if (f == u"I") {
        // The tens digit picks the figure (1 rate, 2 base, 3 VAT) and the units digit the rate
        // group: I23 is the base of group 3. A group not in use, or a code out of range, gives -1.
        const long grupo = n % 10, qual = n / 10;
        if (grupo < 1 || grupo > 4 || qual < 1 || qual > 3 || docIva_->taxa(int(grupo)) < Currency()) return Valor::deInteiro(-1);
        return moeda(qual == 1 ? docIva_->taxa(int(grupo)) : qual == 2 ? docIva_->Incidencia(int(grupo)) : docIva_->valor(int(grupo)));
    }
    if (f == u"L") {
        const char* cols[] = {"CodTipoDoc", "DesTipoDoc", "TxtNumDocCC", "RefInternaCC", "RefExternaCC",
                              "CodLinha", "DesignLinha", "UnidLinha", "ObsLinha"};
        // L06 to L09 exist only in the query of ImprimeDocCC; in a receipt template they raise
        // 3265.
        return n >= 1 && n <= 9 ? texto(ccColuna(linha, QString::fromLatin1(cols[n - 1]))) : Valor();
    }
    if (f == u"V") {
        switch (n) {
        case 1: return Valor::deNumero(platform::Val(ccColuna(linha, QStringLiteral("TipoLiqCC"))));
        // V02 to V09 come from the Lin members that ImprimeReciboGenerico works out before
        // expanding the row's lines, while V11 to V17 read columns of ImprimeDocCC's query
        // directly.
        case 2: return moeda(LinValorDoc);
        case 3: return moeda(LinValorDesc);
        case 4: return moeda(LinValorPago);
        case 5: return moeda(LinValorReg);
        case 6: return moeda(LinValorPorReg);
        case 7: return moeda(LinPercDesc);
        // The settled amount with its sign: negative for a credit, so 30 of type 1 gives -30.
        case 8: return moeda(CamposModelo::Inteiro(ccColuna(linha, QStringLiteral("TipoLiqCC"))) == 1 ? -LinValorReg : LinValorReg);
        case 9: return moeda(LinValorAReg);
        case 10: return Valor::deNumero(platform::Val(ccColuna(linha, QStringLiteral("NumDocCC"))));
        case 11: return linhaMoeda("QtLinha");
        case 12: return linhaMoeda("VUnitLinha");
        case 13: return linhaMoeda("TIvaLinha");
        case 14: return linhaMoeda("IvaIncLinha");
        case 15: return linhaMoeda("ValorIvaLinha");
        case 16: return linhaMoeda("LiquidoLinha");
        case 17: return linhaMoeda("TotalLinha");
        default: return {};
        }
    }
    if (f == u"D") {
        if (n == 1) return Valor::deData(DV2004RotinasBase::TextoParaData(DocEmissao));
        if (n == 2) return Valor::deData(DV2004RotinasBase::TextoParaData(DocVencimento));
        if (n == 3) return Valor::deData(DV2004RotinasBase::TextoParaData(ccColuna(linha, QStringLiteral("DatEmiDocCC"))));
        if (n == 4) return Valor::deData(DV2004RotinasBase::TextoParaData(ccColuna(linha, QStringLiteral("DatVencDocCC"))));
        return {};
    }
    if (f == u"N") {
        auto doc = [&](const char* col) {
            if (!RstDoc) throw platform::VbError(91, QStringLiteral("Sem documento para o campo %1.").arg(codigo));
            return Valor::deNumero(platform::Val(RstDoc->Text(QString::fromLatin1(col))));
        };
        if (n == 1) return doc("NumDocCC");
        if (n == 2) return doc("PrintDoc");
        if (n == 3) return Valor::deInteiro(ViaActual - 2);
        if (n == 4) return Valor::deInteiro(pagina_);
        return {};
    }
    if (f == u"A") return texto(SubstituiParametrosSQL(sqlA_, n));
    if (f == u"B") return texto(SubstituiParametrosSQL(sqlB_, n));
    return texto(QString());
}

QString ClsImpDosCC::SubstituiParametrosSQL(const QStringList& textos, long n)
{
    // Failures are printed as a marker in the field and do not stop the document: #EN# for a
    // number outside 1 to 9, #ERR# for a query that is absent, refused or fails.
    if (n < 1 || n > 9) return QStringLiteral("#EN#");
    try {
        if (n >= textos.size()) return QStringLiteral("#ERR#");
        QString sql = textos[int(n)];
        // The values put in are plain numbers, so they need no quoting and cannot form another
        // mark. ![R] is the current row's id, and ![L] and ![I] are always 0 here.
        const std::pair<const char*, QString> marcas[] = {
            {"![D]", QString::number(DocID)}, {"![E]", QString::number(EntID)}, {"![L]", QStringLiteral("0")},
            {"![R]", QString::number(idRefLinha_)}, {"![I]", QStringLiteral("0")}, {"![V]", QString::number(ViaActual)},
            {"![X]", QString::number(pagina_)}};
        for (const auto& [marca, valor] : marcas) sql.replace(QString::fromLatin1(marca), valor, Qt::CaseInsensitive);
        // Checked after the marks are filled in, on the text that will run. An empty slot fails
        // here too and prints #ERR#.
        if (!ccSoConsulta(sql)) return QStringLiteral("#ERR#");
        consultaModelo_->setPrograma(AdoCn);
        db::Recordset r;
        bool vazio = false;
        if (!consultaModelo_->consulta(sql, r, &vazio)) return vazio ? QString() : QStringLiteral("#ERR#");
        if (r.Eof() || r.FieldCount() == 0) return QString();
        // Only the first column of the first row is used; no rows gives empty text.
        return r.Text(0);
    } catch (const std::exception&) {
        return QStringLiteral("#ERR#");
    }
}

void ClsImpDosCC::ImprimeReciboGenerico(qint16 via)
{
    LeModeloCC();
    // "#V0:2" prints copies 1 and 2 and leaves out the rest, and "#V0:0" prints none. A negative
    // limit lets them all through.
    if (copias_ >= 0 && via > copias_) return;
    const bool liquidador = DocTipo->MovimentoCC() == 2;
    const QString ref = liquidador ? QStringLiteral("IdCCLiquidado") : QStringLiteral("IdCCLiquidador");
    const QString proprio = liquidador ? QStringLiteral("IdCCLiquidador") : QStringLiteral("IdCCLiquidado");
    const db::Recordset r = AdoCn->Query(QStringLiteral(
        "SELECT LinhaCC.IdCCLiquidador, LinhaCC.IdCCLiquidado, LinhaCC.%1 AS IdRef, LinhaCC.ValorLiqCC, LinhaCC.DataLiqCC, "
        "LinhaCC.DescontoLiqCC, LinhaCC.TipoLiqCC, LinhaCC.IdCCdesc, LinhaCC.CreDescLiqCC, LinhaCC.DebDescLiqCC, LinhaCC.TipoDescLiqCC, "
        "LinhaCC.ObsLiqCC, BaseCC.TxtNumDocCC, BaseCC.ValorDebCC, BaseCC.ValorCreCC, BaseCC.DatEmiDocCC, BaseCC.DatVencDocCC, "
        "BaseCC.PagoDebCC, BaseCC.PagoCreCC, BaseCC.RefInternaCC, BaseCC.RefExternaCC, BaseCC.DescDebCC, BaseCC.DescCreCC, "
        "BaseCC.PagPendDebCC, BaseCC.PagPendCreCC, BaseCC.NumDocCC, BTipo.CodTipoDoc, BTipo.DesTipoDoc "
        "FROM LiquidaCC LinhaCC LEFT JOIN CCorrente BaseCC ON BaseCC.IdCC = LinhaCC.%1 "
        "LEFT JOIN TipoDocumento BTipo ON BTipo.IdTipoDoc = BaseCC.IdTipoDocCC "
        "WHERE LinhaCC.%2 = ? ORDER BY LinhaCC.TipoLiqCC, BaseCC.DatEmiDocCC, BaseCC.TxtNumDocCC").arg(ref, proprio), {DocID});
    // Copy and page must be set before the header is expanded, since its fields and queries may
    // use them.
    ViaActual = via;
    pagina_ = 1;
    ImprimeTopoPagina();
    DocRegularizado = DocDescontos = DocNotasCredito = Currency();
    // Without line counting the rows run on with no page breaks and no padding.
    const bool conta = Impressora->ContaLinhas;
    long n = 0;
    if (r.isEmpty() && conta) CompletaPagina(1);
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
        // Set before the page break, so a query with ![R] in the header of a new page already
        // refers to the row that opens it.
        idRefLinha_ = qint32(CamposModelo::Inteiro(l.Text(QStringLiteral("IdRef"))));
        // n counts settlement rows, however many detail lines the template prints for one.
        if (conta && n >= linhasPagina()) {
            QuebraPaginaModelo();
            n = 0;
        }
        LinValorDoc = ccMoeda(l, "ValorDebCC");
        if (LinValorDoc.isZero()) LinValorDoc = ccMoeda(l, "ValorCreCC");
        LinValorDesc = long(platform::Val(l.Text(QStringLiteral("IdCCdesc")))) == DocID
                           ? ccAbs(ccMoeda(l, "CreDescLiqCC") - ccMoeda(l, "DebDescLiqCC")) : Currency();
        LinValorPago = ccMoeda(l, "ValorLiqCC");
        LinPercDesc = ccMoeda(l, "DescontoLiqCC");
        const long tipo = CamposModelo::Inteiro(l.Text(QStringLiteral("TipoLiqCC")));
        LinValorReg = LinValorPago + LinValorDesc;
        // What stays open after this settlement. Adding back the amount settled here gives the
        // figure before it: debit 100, 60 paid in all, 40 of it here with no discount, makes 40
        // still open and 80 before.
        LinValorAReg = ccAbs(ccMoeda(l, "ValorDebCC") - ccMoeda(l, "ValorCreCC")) - ccAbs(ccMoeda(l, "PagoDebCC") - ccMoeda(l, "PagoCreCC"))
                     - ccAbs(ccMoeda(l, "DescDebCC") - ccMoeda(l, "DescCreCC")) - ccAbs(ccMoeda(l, "PagPendDebCC") - ccMoeda(l, "PagPendCreCC"));
        LinValorPorReg = LinValorAReg + LinValorReg;
        // Added before the detail lines are expanded, so a running total among them includes this
        // row.
        if (tipo == 1) DocNotasCredito += LinValorReg;
        else DocRegularizado += LinValorReg;
        for (const LinhaModelo& d : detalhe_)
            if (d.Tipo == 0 || (d.Tipo == 1 && tipo == 0) || (d.Tipo == 2 && tipo == 1)) Linha(ExpandeLinhaModelo(d.Texto, &l));
        DocDescontos += LinValorDesc;
        ++n;
    }
    if (!r.isEmpty() && conta) CompletaPagina(n + 1);
    ImprimeRodapePagina(true);
    SaltaPagina();
}

void ClsImpDosCC::ImprimeDocCC(qint16 via)
{
    // Prints the document's own lines through the template. A document without lines still gets
    // its header, a padded page and its footer.
    LeModeloCC();
    const db::Recordset r = AdoCn->Query(QStringLiteral(
        "SELECT L.IdLinhaCC AS IdRef, L.IdTipoLinhaCC, COALESCE(L.CodTipoLinhaCC, '') AS CodLinha, COALESCE(L.DescLinhaCC, '') AS DesignLinha, "
        "COALESCE(L.QuantLinhaCC, 0) AS QtLinha, L.UnidadeLinhaCC AS UnidLinha, COALESCE(L.valUniLinhaCC, 0) AS VUnitLinha, "
        "COALESCE(L.TxIvaLinhaCC, 0) AS TIvaLinha, COALESCE(L.IvaIncLinhaCC, 0) AS IvaIncLinha, COALESCE(L.ValorIvaLinhaCC, 0) AS ValorIvaLinha, "
        "COALESCE(L.LiquidoLinhaCC, 0) AS LiquidoLinha, COALESCE(L.TotalLinhaCC, 0) AS TotalLinha, COALESCE(L.ObsLinhaCC, '') AS ObsLinha, "
        "D.TxtNumDocCC, D.ValorDebCC, D.ValorCreCC, D.DatEmiDocCC, D.DatVencDocCC, D.PagoDebCC, D.PagoCreCC, D.RefInternaCC, D.RefExternaCC, "
        "D.DescDebCC, D.DescCreCC, D.PagPendDebCC, D.PagPendCreCC, D.NumDocCC, T.CodTipoDoc, T.DesTipoDoc "
        "FROM CCorrente D INNER JOIN LinhaCCorrente L ON D.IdCC = L.IdCC INNER JOIN TipoDocumento T ON D.IdTipoDocCC = T.IdTipoDoc "
        "WHERE D.IdCC = ? ORDER BY L.IdLinhaCC"), {DocID});
    DocRegularizado = DocDescontos = DocNotasCredito = Currency();
    ViaActual = via;
    pagina_ = 1;
    ImprimeTopoPagina();
    long n = 0;
    for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
        idRefLinha_ = qint32(CamposModelo::Inteiro(l.Text(QStringLiteral("IdRef"))));
        if (n >= linhasPagina()) {
            QuebraPaginaModelo();
            n = 0;
        }
        // A row with line type 0, or none, is a text row and takes the type 2 detail lines; other
        // rows take type 1.
        const bool valor = platform::Val(l.Text(QStringLiteral("IdTipoLinhaCC"))) != 0;
        for (const LinhaModelo& d : detalhe_)
            if (d.Tipo == 0 || (d.Tipo == 1 && valor) || (d.Tipo == 2 && !valor)) Linha(ExpandeLinhaModelo(d.Texto, &l));
        ++n;
    }
    CompletaPagina(n + 1);
    ImprimeRodapePagina(true);
    SaltaPagina();
}
