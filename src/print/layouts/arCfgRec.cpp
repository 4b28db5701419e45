/*
 * Prints current-account documents through a print map, in two shapes chosen by linhas_: a receipt
 * showing the document's own lines, or one listing the documents it settled. Construction first
 * rewrites the map's reserved elements; sqlDados then supplies the rows, in which real slots and
 * blank filler slots share one column list. During layout, codigoProprio gives special elements
 * their amounts, condicaoCodigo answers the condition codes and aposFormatar finishes the page
 * header. Amounts come from totais, which keeps one document's figures in totais_. Other values
 * are read from the current row by the column names set in sqlDados, so a renamed column must be
 * changed on both sides.
 */
#include "print/layouts/arCfgRec.h"
#include "print/ControloImpressao.h"

#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/RotinasIvaCC.h"
#include "documents/TextoQRCode.h"
#include "documents/clsGrupoIvas.h"
#include "base/RotinasDocumento.h"
#include "platform/Currency.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "print/ChaveAssinatura.h"
#include "print/clsImpCC.h"
#include "print/report/Controlo.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// One output column of the UNION in sqlDados: its alias and the expression each half selects for
// it.
struct Campo {
    const char* nome;
    // Because an empty segundo falls back to primeiro, a second half that should give empty text
    // needs the SQL literal '' written out, not an empty QString.
    QString primeiro, segundo = {}; // segundo empty: the same as primeiro
};

// Both halves are built from the same list, so their columns agree in number and order, as UNION
// requires. The IdLinhaCC entry becomes "LinhasCC.IdLinhaCC AS IdLinhaCC" in the first half and "0
// AS IdLinhaCC" in the second.
QString junta(const std::vector<Campo>& campos, bool segundo)
{
    QStringList l;
    for (const Campo& c : campos) {
        const QString e = segundo && !c.segundo.isEmpty() ? c.segundo : c.primeiro;
        l << e + QStringLiteral(" AS ") + QString::fromLatin1(c.nome);
    }
    return l.join(QStringLiteral(", "));
}

} // namespace

// The base class receives the map before CamposReservados edits it. The edits are made in the
// caller's own map, which is taken by reference.
arCfgRec::arCfgRec(clsImpCC& job, cls2004ConfigMapa& mapa, bool linhas)
    : arDocCfg(job.AdoCn, job.Modelo(), mapa), job_(job), linhas_(linhas)
{
    CamposReservados(mapa, linhas);
}

// Turns elements bound to a reserved field name into special elements that carry a command in
// cmdSQL. These names stand for sums or computed totals, so a plain data field can't serve them.
void arCfgRec::CamposReservados(cls2004ConfigMapa& mapa, bool linhas)
{
    // The offsets the document took part in, as liquidator or as liquidated.
    const QString onde = QStringLiteral(" WHERE ( IdCCliquidador = ![D] OR IdCCliquidado = ![D] ) AND TipoLiqCC = 1  ");
    struct Reservado {
        const char* nome;
        bool linhas; // reserved on the document-lines map too
        QString codigo;
    };
    // A codigo is either a SELECT, with ![D] standing for the document, or a "$" code; TR and DD
    // are answered in codigoProprio. Names must be in capitals, since CampoNome is upper-cased
    // before the comparison.
    const Reservado reservados[] = {
        {"VALORNOTASCREDITO", true, QStringLiteral("SELECT SUM(ValorLiqCC) AS VALOR FROM LiquidaCC ") + onde},
        {"ILIQUIDONC", false, QStringLiteral("SELECT SUM(ValorLiqCC + ABS((DebDescLiqCC - CreDescLiqCC))) AS VALOR  FROM LiquidaCC ") + onde},
        {"VALORPARAREGULARIZAR", true, QStringLiteral("$TR")},
        {"TOTALDESCONTOSEFECTUADOS", true, QStringLiteral("$DD")},
    };
    // Column numbers are gathered first and the elements changed in a second loop, so nothing is
    // edited while Elementos() is being walked. Keys E1 to E3 are bands and are passed over; a key
    // whose tail isn't a number converts to 0 and is passed over too.
    QList<int> colunas;
    for (const Cls07EditObj& e : mapa.Elementos())
        if (e.chave.startsWith(u'E') && e.chave.mid(1).toInt() >= 4) colunas << e.chave.mid(1).toInt();
    for (int k : colunas) {
        Cls07EditObj& e = *mapa.SetColumn(k);
        // Untrimmed: a name with blanks around it stays a data field of that name.
        const QString nome = e.texto(QStringLiteral("CampoNome")).toUpper();
        // On the document-lines map ILIQUIDONC is skipped and stays an ordinary data field; the
        // other three names are converted on both maps.
        for (const Reservado& r : reservados) {
            if ((linhas && !r.linhas) || nome != QLatin1String(r.nome)) continue;
            // Emptying CampoNome cuts the link to the data column and also keeps a converted
            // element from matching again if the map passes through here twice.
            e.define(QStringLiteral("CampoNome"), QString());
            e.define(QStringLiteral("Especial"), true);
            e.define(QStringLiteral("cmdSQL"), r.codigo);
            break;
        }
    }
}

// Picks the wording by precedence: a key wins over everything, then a line receipt, then a general
// receipt, then the "não certificado" text. A key "AbCd" gives "AbCd-" followed by the company's
// certificate text. SaftTipoDoc is read from the current row of rel_, so a row must be loaded.
QString arCfgRec::FraseCertificacao(const QString& chave) const
{
    // A key made up of blanks counts as no key.
    const QString c = chave.trimmed();
    // A general receipt is a kind the rules leave unsigned: it names the certified program
    // alone, never "not certified".
    const bool reciboGeral = int(platform::Val(db::Recordset::textOf(rel_->Fields(QStringLiteral("SaftTipoDoc"))))) == 9;
    const QString inicio = !c.isEmpty() ? c + u'-'
                         : linhas_      ? QStringLiteral("Documento sem eficácia externa - ")
                         : reciboGeral  ? QString()
                                        : QStringLiteral("Documento não certificado - ");
    return inicio + config::empresa().CertificadoMapa();
}

// In the settled-documents receipt the second half of the UNION selects a literal 0 for
// IdInternoLiqCC, which marks the filler slots. A line receipt answers false even for its own
// fillers.
bool arCfgRec::linhaEmBranco() const { return !linhas_ && numeroCampo(QStringLiteral("IdInternoLiqCC")) == 0; }

// The same mapping is written in SQL as the MeuEstado column in sqlDados; the two must be kept in
// step. Any state other than -2 and -1 gives an empty text.
QString arCfgRec::estadoDocumento() const
{
    const int s = int(platform::Val(db::Recordset::textOf(rel_->Fields(QStringLiteral("Estado")))));
    return s == -2 ? QStringLiteral("Documento Anulado") : s == -1 ? QStringLiteral("Documento em Aberto") : QString();
}

// Joins two SELECTs: the first takes the slots holding a real line or settled document, the second
// the blank slots that fill a page, with constants in the line columns. Plain UNION drops
// identical rows, so blank slots of one page stay apart through NumLinhaDoc; two with the same
// number would merge.
QString arCfgRec::sqlDados() const
{
    const auto& m = cn_->motor();
    const QString frase = DV2004RotinasBase::SQLTexto(config::empresa().CertificadoMapa());
    const QString chave = impressao::sqlChaveAssinatura(cn_->engine(), QStringLiteral("BaseCC"));
    // The CASE is left open here. The Certificado column below appends the key, a dash, the phrase
    // and the closing END, so an unsigned document gets an empty text there.
    const QString curta = QStringLiteral("CASE WHEN NOT (") + db::sqlAssinado(cn_->engine(), QStringLiteral("BaseCC")) + QStringLiteral(") THEN '' ELSE ");
    // Blanks and dots are ignored in the comparison, so "999 999 990" and "999.999.990" both print
    // as "Consumidor Final". Any other number prints as stored, separators included.
    const QString nctr = QStringLiteral("CASE WHEN REPLACE(REPLACE(BaseCC.NCtrEntidade,' ',''),'.','') = '999999990' THEN 'Consumidor Final' ELSE BaseCC.NCtrEntidade END");
    // A null, empty or blank DataDocCC falls back to the issue date.
    const QString dataPapel = QStringLiteral("CASE WHEN ") + m.Len(QStringLiteral("TRIM(COALESCE(BaseCC.DataDocCC, ''))")) +
                              QStringLiteral(" = 0 THEN BaseCC.DatEmiDocCC ELSE BaseCC.DataDocCC END");
    // Columns common to both receipts. ChavePagina packs document, copy and page into one number:
    // document 57, copy 2, page 3 gives 57002003. It stays unique while copies and pages are below
    // 1000, and the cast to BIGINT is needed because from document 2148 on the product exceeds 32
    // bits.
    std::vector<Campo> c = {
        {"TipoDoc", QStringLiteral("ControloVia.TipoDoc")},
        {"IdCC", QStringLiteral("ControloVia.IdDocumento")},
        {"IdDocumento", QStringLiteral("ControloVia.IdDocumento")},
        {"idDocumentoActual", QStringLiteral("ControloVia.IdDocumento")},
        {"NumViaDoc", QStringLiteral("ControloVia.NumViaDoc")},
        {"NumPagDoc", QStringLiteral("ControloVia.NumPagDoc")},
        {"NumPagLinha", QStringLiteral("ControloLinha.NumPagLinha")},
        {"NumLinhaDoc", QStringLiteral("ControloLinha.NumLinhaDoc")},
        {"NumTotPag", QStringLiteral("ControloVia.NumTotPag")},
        {"ChavePagina", QStringLiteral("(CAST(ControloVia.IdDocumento AS BIGINT) * 1000000 + ControloVia.NumViaDoc * 1000 + ControloVia.NumPagDoc)")},
        {"DescViaDoc", ControloImpressao::DescricaoVia(ControloImpressao::MarcaDaCorrida(QStringLiteral("BaseCC.PrintDoc"), QStringLiteral("BaseCC.IdCC"), job_.Originais()))},
        {"CodDocCC", QStringLiteral("BaseCC.CodDocCC")},
        {"DescDocCC", QStringLiteral("BaseCC.DescDocCC")},
        {"NumeroDocumento", QStringLiteral("BaseCC.NumDocCC")},
        {"NumDocCC", QStringLiteral("BaseCC.NumDocCC")},
        {"DataEmissao", QStringLiteral("BaseCC.DatEmiDocCC")},
        {"DataVencimento", QStringLiteral("BaseCC.DatVencDocCC")},
        {"Estado", QStringLiteral("BaseCC.SituacaoCC")},
        {"DataFinalLiquidacao", QStringLiteral("BaseCC.DataPagCC")},
        {"DebitoOuCredito", QStringLiteral("BaseCC.TipoLancCC")},
        {"DescricaoDoc", QStringLiteral("BaseCC.ObsDocCC")},
        {"DocumentoImprimir", QStringLiteral("BaseCC.TxtNumDocCC")},
        {"TxtNumDocumento", QStringLiteral("BaseCC.TxtNumDocCC")},
        {"RefInterna", QStringLiteral("BaseCC.RefInternaCC")},
        {"RefExterna", QStringLiteral("BaseCC.RefExternaCC")},
        {"NomeEntidade", QStringLiteral("BaseCC.NomeEntidade")},
        {"MoraEntidade", QStringLiteral("BaseCC.MoraEntidade")},
        {"LocaEntidade", QStringLiteral("BaseCC.LocaEntidade")},
        {"CPostalEntidade", QStringLiteral("BaseCC.CPostalEntidade")},
        {"NCtrEntidade", nctr},
        {"ValorTotalDocumento", QStringLiteral("ABS(BaseCC.ValorDebCC - BaseCC.ValorCreCC)")},
        {"ValorLancadoDebito", QStringLiteral("BaseCC.ValorDebCC")},
        {"ValorLancadoCredito", QStringLiteral("BaseCC.ValorCreCC")},
        {"ValorRetencao", QStringLiteral("BaseCC.ValorRetidoCC")},
        {"TipoEntidadeCC", QStringLiteral("BaseCC.TipoEntidadeCC")},
        {"SaftTipoDoc", QStringLiteral("BaseTipo.SaftTipoDoc")},
        {"ValorLiquidoDebito", QStringLiteral("(BaseCC.ValorDebCC - BaseCC.ValorRetidoCC)")},
        {"ValorLiquidoCredito", QStringLiteral("(BaseCC.ValorCreCC - BaseCC.ValorRetidoCC)")},
        {"ValorJaPagoDebito", QStringLiteral("(BaseCC.PagoDebCC + BaseCC.PagPendDebCC + BaseCC.DescDebCC + BaseCC.DifCambDeb)")},
        {"ValorJaPagoCredito", QStringLiteral("(BaseCC.PagoCreCC + BaseCC.PagPendCreCC + BaseCC.DescCreCC + BaseCC.DifCambCre)")},
        {"DescontosTidosDebito", QStringLiteral("BaseCC.DescDebCC")},
        {"DescontosTidosCredito", QStringLiteral("BaseCC.DescCreCC")},
        {"MeuEstado", QStringLiteral("CASE BaseCC.SituacaoCC WHEN -2 THEN 'Documento Anulado' WHEN -1 THEN 'Documento em Aberto' ELSE '' END")},
        {"ChaveDoc", chave},
        {"Certificado", curta + chave + QStringLiteral(" || '-' || ") + frase + QStringLiteral(" END")},
        {"CodEntidade", QStringLiteral("baseEnt.CodEntidade")},
        {"IdEntidade", QStringLiteral("BaseCC.IdEntidade")},
        {"MoedaDocumento", QStringLiteral("BaseCC.MoedaDocumento")},
        {"InvoiceNo", QStringLiteral("BaseCC.SAFT_TxtNo")},
        {"CodigoPais", QStringLiteral("BaseCC.CodPaisCC")},
        {"DataDocPapel", dataPapel},
        {"ATCUD", m.IsNull(QStringLiteral("BaseCC.ATCUD"), QStringLiteral("''"))},
    };
    // ValorJaLiquidado is in both branches but differs: the line receipt also counts the pending
    // payments, the settled-documents receipt doesn't.
    if (linhas_) {
        // The second expression is the filler for blank slots: 0 for numbers and a text literal
        // for texts, so that the types of the two halves agree. IncIvaLinhaCC is a product, giving
        // 0 when IvaIncLinhaCC is 0.
        c.insert(c.end(), {
            {"ValorJaLiquidado", QStringLiteral("ABS(BaseCC.PagoDebCC + BaseCC.PagPendDebCC - BaseCC.PagoCreCC - BaseCC.PagPendCreCC)")},
            {"TotalDescontosEfectuados", QStringLiteral("ABS(BaseCC.DescDebCC - BaseCC.DescCreCC)")},
            {"ValorTotalMoeda", QStringLiteral("ABS(BaseCC.ValorDebCCMd - BaseCC.ValorCreCCMd)")},
            {"IdLinhaCC", QStringLiteral("LinhasCC.IdLinhaCC"), QStringLiteral("0")},
            {"IdTipoLinhaCC", QStringLiteral("LinhasCC.IdTipoLinhaCC"), QStringLiteral("0")},
            {"CodTipoLinhaCC", QStringLiteral("LinhasCC.CodTipoLinhaCC"), QStringLiteral("''")},
            {"DescLinhaCC", QStringLiteral("LinhasCC.DescLinhaCC"), QStringLiteral("''")},
            {"QuantLinhaCC", QStringLiteral("LinhasCC.QuantLinhaCC"), QStringLiteral("0")},
            {"UnidadeLinhaCC", QStringLiteral("LinhasCC.UnidadeLinhaCC"), QStringLiteral("' '")},
            {"ValUniLinhaCC", QStringLiteral("LinhasCC.ValUniLinhaCC"), QStringLiteral("0")},
            {"TxIvaLinhaCC", QStringLiteral("LinhasCC.TxIvaLinhaCC"), QStringLiteral("0")},
            {"IncIvaLinhaCC", QStringLiteral("(LinhasCC.IvaIncLinhaCC * LinhasCC.ValorIvaLinhaCC)"), QStringLiteral("0")},
            {"ValorIvaLinhaCC", QStringLiteral("LinhasCC.ValorIvaLinhaCC"), QStringLiteral("0")},
            {"LiquidoLinhaCC", QStringLiteral("LinhasCC.LiquidoLinhaCC"), QStringLiteral("0")},
            {"TotalLinhaCC", QStringLiteral("LinhasCC.TotalLinhaCC"), QStringLiteral("0")},
            {"ObsLinhaCC", QStringLiteral("LinhasCC.ObsLinhaCC"), QStringLiteral("' '")},
        });
    } else {
        // TipoLiqCC acts as a switch inside the arithmetic. With 95 settled and a discount of 5,
        // type 0 gives ValorRegularizadoLinha 100, ValorPagamentoLinha 100 and
        // ValorAbatimentoLinha 0; type 1 gives -100, 0 and 100. ValorDocPorRegAntesLinha adds this
        // settlement back to what is still open: a document of 100 with 60 paid, 40 of it here,
        // shows 80.
        c.insert(c.end(), {
            {"ValorJaLiquidado", QStringLiteral("ABS(BaseCC.PagoDebCC - BaseCC.PagoCreCC)")},
            {"TotalDescontosObtidos", QStringLiteral("ABS(BaseCC.DescDebCC - BaseCC.DescCreCC)")},
            // Settled and discount sums of the classic Access branch are 0 elsewhere.
            {"ValorNotasCredito", QStringLiteral("(0)")},
            {"ValorParaRegularizar", QStringLiteral("ABS(BaseCC.ValorDebCC - BaseCC.ValorCreCC)")},
            {"CodTipoCC", QStringLiteral("TipoCC.CodTipoCC")},
            {"DescTipoCC", QStringLiteral("TipoCC.DescTipoCC")},
            {"TxIVATipoCC", QStringLiteral("TipoCC.TxIVATipoCC")},
            {"PagamentoEfectivoLinha", QStringLiteral("LiquidaCC.ValorLiqCC"), QStringLiteral("0")},
            {"MercadoriaFinanceiro", QStringLiteral("LiquidaCC.TipoDescLiqCC"), QStringLiteral("0")},
            {"DocumentoNaLinha", QStringLiteral("LinhaCC.TxtNumDocCC"), QStringLiteral("' '")},
            {"DescDocumentoLinha", QStringLiteral("LinhaCC.ObsDocCC"), QStringLiteral("' '")},
            {"RefInternaDocLinha", QStringLiteral("LinhaCC.RefInternaCC"), QStringLiteral("' '")},
            {"RefExternaDocLinha", QStringLiteral("LinhaCC.RefExternaCC"), QStringLiteral("' '")},
            {"DataEmiDocumentoLinha", QStringLiteral("LinhaCC.DatEmiDocCC"), QStringLiteral("' '")},
            {"DataVencDocumentoLinha", QStringLiteral("LinhaCC.DatVencDocCC"), QStringLiteral("' '")},
            {"ValorDocumentoLinha", QStringLiteral("(ABS(LinhaCC.ValorDebCC - LinhaCC.ValorCreCC))"), QStringLiteral("0")},
            {"ValorDocPorRegAntesLinha",
             QStringLiteral("(ABS(LinhaCC.ValorDebCC - LinhaCC.ValorCreCC) - ABS(LinhaCC.PagoDebCC - LinhaCC.PagoCreCC) - ABS(LinhaCC.DescDebCC - LinhaCC.DescCreCC) "
                            "- ABS(LinhaCC.PagPendDebCC - LinhaCC.PagPendCreCC) + LiquidaCC.ValorLiqCC + ABS(LiquidaCC.CreDescLiqCC - LiquidaCC.DebDescLiqCC))"),
             QStringLiteral("0")},
            {"ValorDesccontoLinha", QStringLiteral("(ABS(LiquidaCC.CreDescLiqCC - LiquidaCC.DebDescLiqCC))"), QStringLiteral("0")},
            {"ValorRegularizadoLinha",
             QStringLiteral("((ABS(LiquidaCC.TipoLiqCC - 1) - LiquidaCC.TipoLiqCC) * (ABS(LiquidaCC.CreDescLiqCC - LiquidaCC.DebDescLiqCC) + LiquidaCC.ValorLiqCC))"),
             QStringLiteral("0")},
            {"ValorPagamentoLinha",
             QStringLiteral("(ABS(LiquidaCC.TipoLiqCC - 1) * (ABS(LiquidaCC.CreDescLiqCC - LiquidaCC.DebDescLiqCC) + LiquidaCC.ValorLiqCC))"), QStringLiteral("0")},
            {"ValorAbatimentoLinha", QStringLiteral("(ABS(LiquidaCC.TipoLiqCC) * (ABS(LiquidaCC.CreDescLiqCC - LiquidaCC.DebDescLiqCC) + LiquidaCC.ValorLiqCC))"),
             QStringLiteral("0")},
            {"EstadoDocumentoLinha", QStringLiteral("LinhaCC.SituacaoCC"), QStringLiteral("0")},
            {"ValorDebLinha", QStringLiteral("LinhaCC.ValorDebCC"), QStringLiteral("0")},
            {"ValorCreLinha", QStringLiteral("LinhaCC.ValorCreCC"), QStringLiteral("0")},
            {"DescricaoDesconto", QStringLiteral("LiquidaCC.ObsLiqCC"), QStringLiteral("' '")},
            {"DescontoPercLinha", QStringLiteral("LiquidaCC.DescontoLiqCC"), QStringLiteral("0")},
            {"DataPagLinha", QStringLiteral("LinhaCC.DataPagCC"), QStringLiteral("' '")},
            {"DataLiqCC", QStringLiteral("LiquidaCC.DataLiqCC"), QStringLiteral("' '")},
            {"IdInternoLiqCC", QStringLiteral("LinhaCC.IdCC"), QStringLiteral("0")},
            {"MoedaLinha", QStringLiteral("LinhaCC.MoedaDocumento"), QStringLiteral("0")},
            {"TipoLiqCC", QStringLiteral("LiquidaCC.TipoLiqCC"), QStringLiteral("0")},
        });
    }
    // Appended to both halves. It brings in the BaseTipo alias that the SaftTipoDoc column and the
    // Controlo condition below depend on.
    const QString imp = QStringLiteral(" LEFT JOIN TipoDocumento AS BaseTipo ON BaseCC.IdTipoDocCC = BaseTipo.IdTipoDoc ") +
                        ControloImpressao::JuncaoEntidade(QStringLiteral("BaseCC.IdEntidade"), job_.TipoDocumento);
    // Only this run's rows: another sale point may be printing the same documents.
    QString extra = QStringLiteral(" AND ControloVia.ExecucaoImp = ") + DV2004RotinasBase::SQLTexto(job_.Execucao);
    // The range is applied to NumViaDoc, the copy number: 2 to 3 selects copies 2 and 3. A -1 at
    // either end lifts the limit altogether.
    if (job_.PaginaInicial != -1 && job_.PaginaFinal != -1)
        extra += QStringLiteral(" AND ControloVia.NumViaDoc >= %1 AND ControloVia.NumViaDoc <= %2").arg(job_.PaginaInicial).arg(job_.PaginaFinal);
    if (job_.Controlo)
        extra += QStringLiteral(" AND ") + ControloImpressao::RegraEntidade(QStringLiteral("BaseTipo"));
    // Without a table name from the job, the entity is looked up in Cliente.
    const QString entidade = job_.TabelaEntidade.isEmpty() ? QStringLiteral("Cliente") : job_.TabelaEntidade;
    QString de1, de2, onde1, onde2;
    if (linhas_) {
        // ControloLinha is matched on page, document, type and run but not on the copy, so its
        // rows serve each copy: three slots on a page printed in two copies give six rows. Both
        // halves share this FROM; the WHERE clauses and the fillers tell them apart.
        de1 = de2 = QStringLiteral(" FROM ControloVia LEFT JOIN CCorrente AS BaseCC ON ControloVia.IdDocumento = BaseCC.IdCC LEFT JOIN ") + entidade +
                    QStringLiteral(" AS baseEnt ON BaseCC.IdEntidade = baseEnt.IdEntidade "
                                   " LEFT JOIN ControloLinha ON (ControloVia.NumPagDoc = ControloLinha.NumPagLinha AND ControloVia.IdDocumento = ControloLinha.IdDocumento "
                                   " AND ControloVia.TipoDoc = ControloLinha.TipoDoc AND ControloVia.ExecucaoImp = ControloLinha.ExecucaoImp) "
                                   " LEFT JOIN LinhaCCorrente AS LinhasCC ON ControloLinha.IdLinha = LinhasCC.IdLinhaCC ") +
                    imp;
        // IdLinha above 0 is a real line, 0 a blank slot. A page without any ControloLinha row has
        // NULL here and falls out of both halves. Filtro is inserted as it stands between two
        // ANDs, so it must be a non-empty condition, with any OR inside its own parentheses.
        onde1 = QStringLiteral(" WHERE ControloVia.TipoDoc = 1 AND ") + job_.Filtro + QStringLiteral(" AND ControloLinha.IdLinha > 0 ") + extra;
        onde2 = QStringLiteral(" WHERE ControloVia.TipoDoc = 1 AND ") + job_.Filtro + QStringLiteral(" AND ControloLinha.IdLinha = 0 ") + extra;
    } else {
        // The inner joins require the document, its entity and a slot to exist. LiquidaCC and
        // LinhaCC are joined loosely, so a slot still prints when its settlement row isn't found.
        de1 = QStringLiteral(" FROM ControloVia INNER JOIN CCorrente AS BaseCC ON ControloVia.IdDocumento = BaseCC.IdCC INNER JOIN ") + entidade +
              QStringLiteral(" AS baseEnt ON BaseCC.IdEntidade = baseEnt.IdEntidade "
                             " INNER JOIN ControloLinha ON (ControloVia.NumPagDoc = ControloLinha.NumPagLinha AND ControloVia.TipoDoc = ControloLinha.TipoDoc AND ControloVia.ExecucaoImp = ControloLinha.ExecucaoImp "
                             " AND ControloVia.IdDocumento = ControloLinha.IdDocumento) "
                             " LEFT JOIN LiquidaCC ON ControloLinha.IdLinha = LiquidaCC.IdLiqCC "
                             " LEFT JOIN CCorrente AS LinhaCC ON ControloLinha.IdDoc = LinhaCC.IdCC "
                             " LEFT JOIN TipoLinhaCC AS TipoCC ON BaseCC.IdClasseCC = TipoCC.IdTipoCC ") +
              imp;
        // A blank slot has no settlement or settled document to join, and the outer joins keep it.
        // The aliases must match those of the first half, since columns without a filler use the
        // same expression in both.
        de2 = QStringLiteral(" FROM ControloVia LEFT JOIN ControloLinha ON (ControloVia.NumPagDoc = ControloLinha.NumPagLinha AND ControloVia.TipoDoc = ControloLinha.TipoDoc AND ControloVia.ExecucaoImp = ControloLinha.ExecucaoImp "
                             " AND ControloVia.IdDocumento = ControloLinha.IdDocumento) "
                             " LEFT JOIN CCorrente AS BaseCC ON ControloVia.IdDocumento = BaseCC.IdCC LEFT JOIN ") +
              entidade +
              QStringLiteral(" AS baseEnt ON BaseCC.IdEntidade = baseEnt.IdEntidade "
                             " LEFT JOIN LiquidaCC ON ControloLinha.IdLinha = LiquidaCC.IdLiqCC "
                             " LEFT JOIN CCorrente AS LinhaCC ON ControloLinha.IdDoc = LinhaCC.IdCC "
                             " LEFT JOIN TipoLinhaCC AS TipoCC ON BaseCC.IdClasseCC = TipoCC.IdTipoCC ") +
              imp;
        // In this receipt IdDoc, the settled document, separates real slots from blank ones, where
        // the line receipt uses IdLinha.
        onde1 = QStringLiteral(" WHERE ControloVia.TipoDoc = 1 AND ControloLinha.IdDoc > 0 AND ") + job_.Filtro + extra;
        onde2 = QStringLiteral(" WHERE ControloVia.TipoDoc = 1 AND ControloLinha.IdDoc = 0 AND ") + job_.Filtro + extra;
    }
    // The union is ordered by its own columns: the job's order loses its table names.
    static const QRegularExpression qualificado(QStringLiteral("\\b(CONTROLOVIA|BASECC)\\."), QRegularExpression::CaseInsensitiveOption);
    // What remains after the prefixes are removed must be an output name of the column list:
    // "BaseCC.NumDocCC DESC" becomes "NumDocCC DESC", which the outer SELECT can resolve.
    QString ordem = job_.sSort;
    ordem.replace(qualificado, QString());
    // An empty order would leave two commas in a row in the ORDER BY, so the document number takes
    // its place.
    if (ordem.trimmed().isEmpty()) ordem = QStringLiteral("IdDocumento");
    // The outer SELECT is there so that the sort can use the aliases of the finished union. After
    // the job's order come copy, page and slot, which puts a document's first copy in full before
    // its second.
    return QStringLiteral("SELECT * FROM (SELECT ") + junta(c, false) + de1 + onde1 + QStringLiteral(" UNION SELECT ") + junta(c, true) + de2 + onde2 +
           QStringLiteral(") AS R ORDER BY TipoDoc, ") + ordem + QStringLiteral(", NumViaDoc, NumPagLinha, NumLinhaDoc");
}

platform::ResultadoDe<QString> arCfgRec::textoQR(qint32 id) const { return DV2004RotinasBase::TextoQRCodeDocumentoCC(id, *cn_); }

// The copy number comes from the row passed in and the state from the current row of rel_, so both
// must stand on the same document. QHash matches keys by exact case: the caller has to supply
// "numviadoc" in lower case, and a missing key reads as 0 and gives false.
bool arCfgRec::marcaDocumento(const QHash<QString, QVariant>& linha) const
{
    // Copy 1 of a document that is neither cancelled (-2) nor still open (-1).
    return linha.value(QStringLiteral("numviadoc")).toInt() == 1 && rel_->Fields(QStringLiteral("Estado")).toInt() >= 0;
}

namespace {
Currency absoluto(Currency v) { return v < Currency() ? -v : v; }
} // namespace

// Works out the amounts of one document and keeps them until another id is asked for. The
// reference returned points at that single store, so a call with a different id overwrites what an
// earlier caller holds. The id must be that of the current row, because the currency test reads
// MoedaDocumento from there.
const arCfgRec::Totais& arCfgRec::totais(qint32 id) const
{
    // Codes and conditions ask for totals over and over while a page is laid out; this spares
    // repeating all the queries below each time.
    if (totais_.id == id) return totais_;
    Totais t;
    t.id = id;
    // A total that cannot be read fails the run: a receipt with a wrong amount never prints.
    const auto soma = [&](const QString& sql, int vezes = 1) {
        // The id is bound once per "?" in the statement, so vezes must equal their number; the
        // offsets query has two.
        QVariantList ids;
        for (int i = 0; i < vezes; ++i) ids << id;
        db::Recordset rs = cn_->OpenRecordset(sql, ids);
        if (!rs.ok()) {
            // The zero returned after this just lets the calculation run to its end. The failure
            // itself is kept by guardaFalha and handed to rel_.
            rel_->falha(guardaFalha(platform::Resultado::falha(platform::Falha::Motor,
                                                               QStringLiteral("Os totais do documento %1 não puderam ser lidos").arg(id), rs.error()))
                            .paraRegisto());
            return Currency();
        }
        // A query that finds no row counts as zero.
        return rs.Eof() ? Currency() : DV2004RotinasBase::TextoParaMoeda(rs.Text(0));
    };
    // Taken as an absolute value, so debit and credit documents both give a positive amount. It is
    // converted to euros further down, and liquidado has to be worked out before that.
    t.valor = soma(QStringLiteral("SELECT ABS(ValorDebCC - ValorCreCC) FROM CCorrente WHERE IdCC = ?"));
    t.retencao = soma(QStringLiteral("SELECT ValorRetidoCC FROM CCorrente WHERE IdCC = ?"));
    t.iva = soma(QStringLiteral("SELECT SUM(ValorIvaLinhaCC) FROM LinhaCCorrente WHERE IdCC = ?"));
    // Discounts are found through IdCCDesc, whereas the offsets are found through either side of
    // the settlement.
    t.descDeb = soma(QStringLiteral("SELECT SUM(DebDescLiqCC) FROM LiquidaCC WHERE IdCCDesc = ?"));
    // The two sides are kept apart because codes DB and DC print them separately. With a value of
    // 100, discounts of 5 and 0, and offsets of 20 carrying a discount of 1, liquidado becomes 100
    // + 5 + 21 = 126.
    t.descCre = soma(QStringLiteral("SELECT SUM(CreDescLiqCC) FROM LiquidaCC WHERE IdCCDesc = ?"));
    // Settled in all: the document's value, its settlement discount and the offsets it took part in.
    t.liquidado = t.valor + absoluto(t.descDeb - t.descCre)
                + soma(QStringLiteral("SELECT SUM(ValorLiqCC) + SUM(ABS(DebDescLiqCC - CreDescLiqCC)) FROM LiquidaCC "
                                      "WHERE (IdCCLiquidado = ? OR IdCCLiquidador = ?) AND TipoLiqCC = 1"),
                       2);
    // A document in escudos under an escudo base shows its value in euros, to the cent with
    // halves to even as every escudo change-over; the total settled keeps the amount as entered.
    if (config::empresa().MoedaBase == 1 && numeroCampo(QStringLiteral("MoedaDocumento")) == 1)
        t.valor = DV2004RotinasBase::ConverteMoeda(t.valor, 2, QStringLiteral("0.00"));
    // A document entered as one amount without lines takes its VAT from its line class.
    if (!linhas_ && soma(QStringLiteral("SELECT COUNT(CodTipoLinhaCC) FROM LinhaCCorrente WHERE IdCC = ?")).isZero()) {
        // The amount is taken to include VAT: 123 at a rate of 23 is divided by 1.23, giving a
        // base of 100. A rate of 0 leaves the divisor at 1.
        const Currency taxa = soma(QStringLiteral("SELECT TipoLinhaCC.TxIVATipoCC FROM CCorrente LEFT JOIN TipoLinhaCC ON CCorrente.IdClasseCC = TipoLinhaCC.IdTipoCC "
                                                  "WHERE CCorrente.IdCC = ?"));
        // The credit amount is used when there is one, otherwise the debit; both come straight
        // from the table, with their sign.
        const Currency credito = soma(QStringLiteral("SELECT ValorCreCC FROM CCorrente WHERE IdCC = ?"));
        const Currency bruto = !credito.isZero() ? credito : soma(QStringLiteral("SELECT ValorDebCC FROM CCorrente WHERE IdCC = ?"));
        // The base taken out of the amount is a quotient in double (held as money, ties to
        // even), rounded as the sales amounts are, the way the VAT total is worked out elsewhere.
        const Currency base = DV2004RotinasBase::ConverteMoeda(
            platform::duploParaMoeda(platform::moedaParaDuplo(bruto) / (platform::moedaParaDuplo(taxa) / 100.0 + 1.0)), 0, config::configBase().VendasFormato);
        // Taking the VAT as a difference makes base and VAT add up exactly to the amount. For
        // 10.00 at 23 with two decimals the base is 8.13 and the VAT 1.87.
        t.iva = bruto - base;
    }
    if (linhas_) {
        // The summary counts its groups from 1, the arrays of Totais from 0.
        clsGrupoIvas resumo;
        Brel2004Rotinas::ResumoIvaDocumentoCC(id, *cn_, resumo, 0);
        for (int g = 0; g < 4; ++g) {
            // A negative group rate is shown as 0.
            t.taxa[g] = std::max(Currency(), resumo.taxa(g + 1));
            t.incidencia[g] = resumo.Incidencia(g + 1);
            t.ivaGrupo[g] = resumo.valor(g + 1);
        }
    }
    // Stored only when complete, so totais_ never holds a half-built set.
    totais_ = t;
    return totais_;
}

// Resolves a special code to its printed text. tratado tells the caller whether the code belongs
// here: it is false for an unknown code, but stays true when the answer is deliberately empty, as
// for a VAT group on a settled-documents receipt.
QString arCfgRec::codigoProprio(const QString& codigo, const QString& formato, bool& tratado) const
{
    tratado = true;
    // Totals are fetched before the code is examined, so even an unknown code loads them; the
    // store in totais makes later calls cheap.
    const qint32 id = qint32(linhaActual_.value(QStringLiteral("idDocumentoActual")).toLongLong());
    const Totais& t = totais(id);
    Currency v;
    // VL is the value less its VAT. DD is the absolute difference of the two discount sides, while
    // DB and DC give each side with its own sign. QRCODE returns at once and takes no notice of
    // formato.
    if (codigo == u"VD") v = t.valor;
    else if (codigo == u"VI") v = t.iva;
    else if (codigo == u"VL") v = t.valor - t.iva;
    else if (codigo == u"VR") v = t.retencao;
    else if (codigo == u"TR") v = t.liquidado;
    else if (codigo == u"DB") v = t.descDeb;
    else if (codigo == u"DC") v = t.descCre;
    else if (codigo == u"DD") v = absoluto(t.descDeb - t.descCre);
    else if (codigo == u"QRCODE") return qrCampo(id);
    else if (codigo.size() == 2 && (codigo[0] == u'T' || codigo[0] == u'I' || codigo[0] == u'V') && codigo[1] >= u'1' && codigo[1] <= u'4') {
        // The VAT groups print on line receipts only.
        if (!linhas_) return {};
        // The letter picks the array and the digit the group: "I2" reads incidencia[1], the
        // taxable base of the second group.
        const int g = codigo[1].unicode() - u'1';
        v = codigo[0] == u'T' ? t.taxa[g] : codigo[0] == u'I' ? t.incidencia[g] : t.ivaGrupo[g];
    } else {
        tratado = false;
        return {};
    }
    return formato.isEmpty() ? platform::CStr(v) : platform::Format(v, formato);
}

// Answers a numbered condition for a band, 0 being the page header and 1 the detail. An empty
// optional means the code has no meaning in that band, which is different from false. The detail
// band tests the current slot, the other bands test the page and the document's totals.
std::optional<bool> arCfgRec::condicaoCodigo(int codigo, int banda) const
{
    const double moeda = numeroCampo(QStringLiteral("MoedaDocumento"));
    if (banda == 1) {
        // The type lives in a different column for each receipt, and it is compared with different
        // values below.
        const double tipoLinha = numeroCampo(linhas_ ? QStringLiteral("IdTipoLinhaCC") : QStringLiteral("TipoLiqCC"));
        if (linhas_) {
            // The document's own lines: with a line type, without one, or a blank slot.
            const bool linha = numeroCampo(QStringLiteral("IdLinhaCC")) > 0;
            // A line with a negative type is neither comTipo nor semTipo, yet still counts as a
            // line for codes 14 and 15.
            const bool comTipo = linha && tipoLinha > 0, semTipo = linha && tipoLinha == 0;
            switch (codigo) {
            case 1: return comTipo;
            // Codes 6, 7 and 8 stand for currency values 0, 1 and 2; code 7 holds when
            // MoedaDocumento is 1.
            case 6: case 7: case 8: return comTipo && moeda == codigo - 6;
            case 13: return semTipo;
            case 14: return !linha;
            case 15: return linha;
            default: return std::nullopt;
            }
        }
        // The settled documents: by payment (TipoLiqCC 0), by offset (1), or a blank slot.
        const bool linha = numeroCampo(QStringLiteral("IdInternoLiqCC")) != 0;
        // A slot with a document but a TipoLiqCC other than 0 or 1 makes all the codes below
        // false, 15 included.
        const bool liquida = linha && (tipoLinha == 0 || tipoLinha == 1);
        // Codes 14 and 15 are the other way round from the line receipt: here 14 is a filled slot
        // and 15 a blank one.
        switch (codigo) {
        case 1: return linha && tipoLinha == 0;
        case 6: case 7: case 8: return liquida && moeda == codigo - 6;
        case 13: return linha && tipoLinha == 1;
        case 14: return liquida;
        case 15: return !linha;
        default: return std::nullopt;
        }
    }
    const double pagina = numeroCampo(QStringLiteral("NumPagDoc")), total = numeroCampo(QStringLiteral("NumTotPag"));
    // Read for page-number codes as well, so any condition outside the detail band may trigger the
    // document's queries.
    const Totais& t = totais(qint32(numeroCampo(QStringLiteral("idDocumentoActual"))));
    const Currency desconto = absoluto(t.descDeb - t.descCre);
    const Currency retencao = platform::duploParaMoeda(numeroCampo(QStringLiteral("ValorRetencao")));
    // The settled-documents receipt's page header also counts a negative amount as present.
    const bool diferente = !linhas_ && banda == 0;
    // A VAT of -3 makes code 10 true in the page header of a settled-documents receipt but false
    // in its footer, and on a line receipt false in both. The discount is already absolute, so
    // code 5 isn't affected.
    const auto ha = [diferente](Currency v) { return diferente ? !v.isZero() : v > Currency(); };
    // Codes 3 and 4 are opposites, as are 10 and 11 for VAT and 9 and 12 for the retention; a
    // change to one of a pair has to be made in the other.
    switch (codigo) {
    case 2: return pagina == 1;
    case 3: return pagina == total;
    case 4: return pagina != total;
    case 5: return ha(desconto);
    case 6: case 7: case 8: return moeda == codigo - 6;
    case 9: return ha(retencao);
    case 10: return ha(t.iva);
    case 11: return !ha(t.iva);
    case 12: return !ha(retencao);
    default: return std::nullopt;
    }
}

// Sets the certification text and the internal-document notice once the page header has been
// formatted for the current row.
void arCfgRec::aposFormatar(int banda)
{
    if (banda != 0) return; // the page header
    // Hidden before any of the early returns, so a notice shown for one document doesn't carry
    // over to the next.
    if (docInterno_) docInterno_->Visible = false;
    // Outside Portugal the labels keep the map's own text and no notice shows.
    if (config::empresa().LicencaPais != u"PT") return;
    // Ten characters drop a time part: "2024-03-05 00:00:00" is read as 2024-03-05.
    const QString textoData = db::Recordset::textOf(rel_->Fields(QStringLiteral("DataEmissao"))).trimmed().left(10);
    QDate emissao = QDate::fromString(textoData, QStringLiteral("yyyy-MM-dd"));
    // Dates stored day first, such as "05-03-2024", are tried second. If neither form fits,
    // emissao stays invalid: the document is then treated as issued after certification began, and
    // the notice stays hidden.
    if (!emissao.isValid()) emissao = QDate::fromString(textoData, QStringLiteral("dd-MM-yyyy"));
    // Before certification began a receipt names none; a line receipt still shows the notice.
    const bool antes = emissao.isValid() && emissao < config::configBase().DtCertificacao();
    // The order matters here: a line receipt from before certification skips the phrase below but
    // still reaches the notice test.
    if (antes && !linhas_) return;
    if (!antes) {
        const QString frase = FraseCertificacao(rel_->Fields(QStringLiteral("ChaveDoc")).toString());
        for (const Ligado& l : ligados_) {
            if (l.c->classe() != u"Label") continue;
            // The comparison uses the map's own text, not the Caption, which the previous header
            // may already have replaced. That way the same label is recognised again on the next
            // page or document.
            if (l.e->texto(QStringLiteral("texto")).trimmed().compare(QStringLiteral("PROCESSADO POR COMPUTADOR"), Qt::CaseInsensitive) == 0)
                l.c->setProperty(QStringLiteral("Caption"), frase);
        }
    }
    const int entidade = int(platform::Val(db::Recordset::textOf(rel_->Fields(QStringLiteral("TipoEntidadeCC")))));
    const int saft = int(platform::Val(db::Recordset::textOf(rel_->Fields(QStringLiteral("SaftTipoDoc")))));
    // All conditions must hold: the map has the notice, the entity type is 1 and the document was
    // issued on or after 1 July 2017. Only then does the document's SAF-T type decide whether it
    // shows.
    if (docInterno_ && entidade == 1 && emissao.isValid() && emissao >= QDate(2017, 7, 1))
        docInterno_->Visible = Brel2004Rotinas::TipoSAFTInterno(saft);
}
