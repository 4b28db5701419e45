/*
 * Builds the family of receipt layouts in one constructor, with the member choosing sizes,
 * captions and statement, and computes the amounts while the report runs. Each page goes through
 * three steps that share state: the head's BeforePrint sets the discount sum and saves the
 * footer's values from the row that opens the page, linha() computes each row and adds its
 * discount to the sum, and rodape() puts the saved values back and writes the totals. That order
 * matters, because by the time a footer is laid out the data already stands on the next page's
 * row. SQL() supplies either a plain selection or a union that also brings the empty slots of a
 * page.
 */
#include "print/fixed/arRecibo.h"

#include "print/ControloImpressao.h"
#include "base/Brel2004Rotinas.h"
#include "base/RotinasExtenso.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "print/fixed/ControlosFixos.h"

using namespace ControlosFixos;

namespace {
const QString kProgramaRecibo = QStringLiteral("Kravelo - programa de facturação");
}

// One run of placements serves all the members. The control names are what ties it to linha() and
// rodape(), which look controls up by text, so renaming one here means renaming it there.
arRecibo::arRecibo(Membro m, const Corrida& c) : m_(m), c_(c), rel_(std::make_unique<report::Relatorio>())
{
    report::Relatorio& r = *rel_;
    const config::Cls2004Empresa& emp = config::empresa();
    const config::ConfigBase& cfg = config::configBase();
    const bool narrow = m_ == Rec1002;
    const bool blocoLinhas = m_ == Rec1002 || m_ == Base || ultimaPagina(); // code and NIF in a frame, two lines

    // The receipt head heads every page group (one printed page each), so it reads the page's row.
    r.PageHeader().Height = 0;
    r.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("IdCC")).Height = 0;
    report::Seccao& g2 = r.AddGroup(QStringLiteral("GroupHeader2"), QStringLiteral("NumViaDoc"));
    g2.Height = 0;
    // Either column breaks the group at the same rows: the join in SQL() pairs lines with pages on
    // NumPagDoc = NumPagLinha, and the two-part statement keeps only rows that have a line.
    report::Seccao& ph = r.AddGroup(QStringLiteral("GroupHeader3"), duasPartes() && m_ != Rec1003 ? QStringLiteral("NumPagLinha") : QStringLiteral("NumPagDoc"));
    ph.Height = m_ == Rec1001 ? 5310 : m_ == Rec5002 ? 4920 : 5205;
    ph.CanGrow = false;
    double y = 0;
    // Rec5002 has a coloured box 960 high in place of the name, so no control called NomeEmpresa
    // exists in it, and the company lines start at 1000 instead of 330.
    if (m_ == Rec5002) {
        report::Controlo* img = poeCaixa(ph, "Image1", 0, 0, 4815, 960);
        img->setProperty(QStringLiteral("BackStyle"), 1);
        img->setProperty(QStringLiteral("BackColor"), QColor(0, 70, 140));
        y = 1000;
    } else {
        // RecCI01 only hides the name; the lines below do not move up.
        poeRotulo(ph, "NomeEmpresa", emp.EmpresaNome, 0, 0, 5400, 330, 12, true)->Visible = m_ != RecCI01;
        y = 330;
    }
    const QString obs[7] = {emp.EmpresaObs, emp.EmpresaMorada, emp.EmpresaCPostal, emp.EmpresaCapitalSocial, emp.EmpresaConservatoria,
                            emp.EmpresaTelefones, QStringLiteral("Contribuinte Nº ") + emp.EmpresaNCtr()};
    const char* nomes[7] = {"ObsEmp1", "ObsEmp2", "ObsEmp3", "ObsEmp4", "ObsEmp5", "ObsEmp6", "ObsEmp7"};
    // The last of the seven lines falls at y + 1200: 1530 under the name, 2200 under the box of
    // Rec5002.
    for (int i = 0; i < 7; ++i) poeRotulo(ph, nomes[i], obs[i], 0, y + 200.0 * i, 5400, 200, 7);
    // The hidden line leaves its gap, and the other six stay where they are.
    if (ultimaPagina()) ph.Control(QStringLiteral("ObsEmp1"))->Visible = false;
    poeCampo(ph, "txtTxtNumDocCC", "TxtNumDocCC", 5800, 0, 4500, 300, 0, 11)->setProperty(QStringLiteral("Font.Bold"), true);
    if (m_ == Rec1001 || m_ == Rec5002) poeLinha(ph, "Line5", 5800, 330, 10300, 330);
    poeCampo(ph, "txtDatEmiDocCC", "DatEmiDocCC", 5800, 380, 2000);
    poeCampo(ph, "txtDescViaDoc", "DescViaDoc", 8000, 380, 2300, 225, 1);
    poeRotulo(ph, "Label1", QStringLiteral("Exmos.Srs.:"), 5800, 1900, 1500, 200, 7);
    poeCampo(ph, "txtNomeEntidade", "NomeEntidade", 5800, 2120, 4500, 230, 0, 9);
    poeCampo(ph, "txtMoraEntidade", "MoraEntidade", 5800, 2360, 4500);
    poeCampo(ph, "txtLocaEntidade", "LocaEntidade", 5800, 2590, 4500);
    poeCampo(ph, "txtCPostalEntidade", "CPostalEntidade", 5800, 2820, 4500);
    // Measured from the bottom of the section, like the band below, so the two keep their distance
    // whatever the height. With 5310 the block is at 3810 and the band at 4910; with 4920 they are
    // at 3420 and 4520.
    const double yc = ph.Height - 1500;
    if (blocoLinhas) {
        poeCaixa(ph, "Shape1", 0, yc, 4200, 520);
        poeRotulo(ph, "Label12", QStringLiteral("Nº Cliente :"), 60, yc + 30, 1800, 220, 8);
        poeCampo(ph, "txtCodEntidade", "CodEntidade", 1900, yc + 30, 2200);
        poeRotulo(ph, "Label11", QStringLiteral("Nº Contribuinte :"), 60, yc + 270, 1800, 220, 8);
        poeCampo(ph, "txtNCtrEntidade", "NCtrEntidade", 1900, yc + 270, 2200);
    } else {
        report::Controlo* b = poeCaixa(ph, "Shape4", 0, yc, 4200, 230);
        b->setProperty(QStringLiteral("BackStyle"), 1);
        b->setProperty(QStringLiteral("BackColor"), QColor(224, 224, 224));
        poeRotulo(ph, "Label12", QStringLiteral("Nº Cliente :"), 60, yc, 2000, 220, 7, true);
        poeCampo(ph, "txtCodEntidade", "CodEntidade", 60, yc + 250, 2000);
        poeRotulo(ph, "Label11", QStringLiteral("Nº Contribuinte :"), 2100, yc, 2000, 220, 7, true);
        poeCampo(ph, "txtNCtrEntidade", "NCtrEntidade", 2100, yc + 250, 2000);
    }
    const double yh = ph.Height - 400;
    report::Controlo* banda = poeCaixa(ph, "Shape3", 0, yh, 10300, 360);
    banda->setProperty(QStringLiteral("BackStyle"), 1);
    banda->setProperty(QStringLiteral("BackColor"), QColor(224, 224, 224));
    // Each column starts where the one before it ends, from 0 to 9050 + 1250 = 10300. "Desconto
    // Efectuado" covers two detail cells, the percentage (5900, 600 wide) and the amount (6500,
    // 1300 wide), so moving a column means changing both this table and the detail.
    struct Col {
        const char *rot, *titulo;
        double x, w;
    } const titulos[] = {{"Label2", "Documentos a Regularizar", 0, 2100}, {"Label3", "Data", 2100, 1100}, {"Label4", "Valor Doc.", 3200, 1300},
                         {"Label5", "Por Regularizar", 4500, 1400},          {"Label6", "Desconto Efectuado", 5900, 1900},
                         {"Label7", "Regularizado", 7800, 1250},            {"Label8", "Valor Pago", 9050, 1250}};
    for (const Col& k : titulos) poeRotulo(ph, k.rot, QString::fromUtf8(k.titulo), k.x, yh + 60, k.w, 240, 7, true, k.x == 0 ? 0 : 1);

    report::Seccao& d = r.Detail();
    d.Height = 285;
    d.CanGrow = false;
    poeCampo(d, "txtTxtNumLinha", "TxtNumLinha", 0, 0, 2100);
    poeCampo(d, "txtDatEmiLinha", "DatEmiLinha", 2100, 0, 1100, 225, 1);
    poeCampo(d, "txtValorDocCC", "ValorDocCC", 3200, 0, 1300, 225, 1);
    // This label, txtDescontos and txtRegularizado have no column behind them; linha() writes
    // their captions for each row.
    poeRotulo(d, "txtPorRegularizar", {}, 4500, 0, 1400, 225, 8, false, 1);
    poeCampo(d, "txtDescontoLiqCC", "DescontoLiqCC", 5900, 0, 600, 225, 1);
    poeRotulo(d, "txtDescontos", {}, 6500, 0, 1300, 225, 8, false, 1);
    poeRotulo(d, "txtRegularizado", {}, 7800, 0, 1250, 225, 8, false, 1);
    poeCampo(d, "txtValorLiqCC", "ValorLiqCC", 9050, 0, 1250, 225, 1);
    // Invisible inputs to linha(), except txtNumLinhaDoc, which it does not read.
    for (auto [n, col] : {std::pair{"txtPagoCreLinha", "PagoCreLinha"}, {"txtDescDebLinha", "DescDebLinha"}, {"txtDescCreLinha", "DescCreLinha"},
                          {"txtCreDescLiqCC", "CreDescLiqCC"}, {"txtDebDescLiqCC", "DebDescLiqCC"}, {"txtNumLinhaDoc", "NumLinhaDoc"}})
        poeCampo(d, n, col, 0, 0, 100)->Visible = false;
    // Below the row's own height: it feeds the row's amounts and is never seen.
    poeCampo(d, "txtPagoDebLinha", "PagoDebLinha", 0, 378, 1000)->Visible = false;

    report::Seccao& pf = r.PageFooter();
    pf.Height = 2445;
    poeLinha(pf, "Line3", 0, 20, 10300, 20);
    poeCaixa(pf, "Shape2", 0, 80, 6400, 1500);
    // The label's name depends on the member. It is kept in a variable because the caption is
    // changed further down through the same name.
    const char* recebemos = m_ == Rec1001 ? "lblrecebemos" : m_ == Rec1002 || m_ == Rec1003 ? "lblRecebemos" : "Label13";
    poeRotulo(pf, recebemos, QStringLiteral("Recebemos:"), 60, 120, 1100, 220, 8, true);
    // The amount in words can be long, so it wraps inside a box 440 high.
    poeRotulo(pf, "txtExtenso", {}, 1200, 120, 5100, 440, 8)->setProperty(QStringLiteral("WordWrap"), true);
    // Only the captions differ. In all the layouts the field at 650 is ObsDocCC and the one at 900
    // is RefExternaCC.
    const bool legendasB = m_ == Rec1002 || m_ == Base || ultimaPagina();
    poeRotulo(pf, "Label14", legendasB ? QStringLiteral("Observações:") : QStringLiteral("Descrição :"), 60, 650, 1400, 220, 7);
    poeCampo(pf, "txtObsDocCC", "ObsDocCC", 1500, 650, 4800);
    poeRotulo(pf, "Label15", legendasB ? QStringLiteral("V/Referência :") : QStringLiteral("Observações :"), 60, 900, 1400, 220, 7);
    poeCampo(pf, "txtRefExternaCC", "RefExternaCC", 1500, 900, 1800);
    poeRotulo(pf, "Label16", QStringLiteral("N/Referência :"), 3400, 900, 1200, 220, 7);
    poeCampo(pf, "txtRefInternaCC", "RefInternaCC", 4650, 900, 1700);
    poeRotulo(pf, "Label9", QStringLiteral("Descontos :"), 6600, 120, 1500, 220, 8);
    poeRotulo(pf, "txtTotalDesc", {}, 8100, 120, 2200, 220, 8, false, 1);
    poeRotulo(pf, "Label10", QStringLiteral("Total :"), 6600, 400, 1500, 240, 9, true);
    poeRotulo(pf, "txtTotalDoc", {}, 8100, 400, 2200, 240, 9, true, 1);
    poeRotulo(pf, "lblEuro", QStringLiteral("Total Euros :"), 6600, 700, 1500, 220, 8);
    poeRotulo(pf, "txtValorEuro", {}, 8100, 700, 2200, 220, 8, false, 1);
    poeRotulo(pf, "Label18", QStringLiteral("Assinatura"), 7000, 1700, 3000, 200, 7, false, 2);
    poeLinha(pf, "Line4", 7000, 2150, 10000, 2150);
    poeRotulo(pf, "Label17", m_ == Rec5002 ? QStringLiteral(" Processado Por Computador") : QStringLiteral("Documento Processado Por Computador"), 0,
              m_ == Rec1002 || ultimaPagina() ? 40 : 2200, 4000, 200, 6);
    poeRotulo(pf, "Programa", kProgramaRecibo, 0, ultimaPagina() ? 2280 : 1900, 4000, 160, 6);
    // The two invisible page fields tell rodape() whether it is closing a copy's last page;
    // txtPagina shows only when the copy has more than one.
    if (ultimaPagina()) {
        poeRotulo(pf, "txtPagina", {}, 7300, 40, 3000, 200, 7, false, 1)->Visible = false;
        poeCampo(pf, "txtNumTotPag", "NumTotPag", 0, 0, 100)->Visible = false;
        poeCampo(pf, "txtNumPagDoc", "NumPagDoc", 0, 0, 100)->Visible = false;
    }
    // rodape() takes the total from txtValorDebCC and txtValorCreCC. Its loop also recognises
    // these fields by the start of their names, so a new invisible amount needs a name that fits
    // those prefixes or its own exception there.
    for (auto [n, col] : {std::pair{"txtValorDebCC", "ValorDebCC"}, {"txtValorCreCC", "ValorCreCC"}, {"txtPagoDebCC", "PagoDebCC"},
                          {"txtPagoCreCC", "PagoCreCC"}, {"txtDescDebCC", "DescDebCC"}, {"txtDescCreCC", "DescCreCC"}})
        poeCampo(pf, n, col, 0, 0, 100)->Visible = false;
    // Goes over the controls placed so far, so it has to come after them all. The document number,
    // date, copy text and program line keep their font.
    if (narrow)
        for (report::Seccao* s : {&ph, &d, &pf})
            for (int i = 0; i < s->ControlCount(); ++i) {
                const QString n = s->Control(i)->Name;
                if (n != u"txtTxtNumDocCC" && n != u"txtDatEmiDocCC" && n != u"txtDescViaDoc" && n != u"Programa")
                    s->Control(i)->setProperty(QStringLiteral("Font.Name"), QStringLiteral("Arial Narrow"));
            }
    if (ultimaPagina()) {
        // Last in drawing order: over the footer's body on every page but a copy's last.
        report::Controlo* tapa = poeCaixa(pf, "tapa", 151, 265, 10243, 2003);
        // The white box runs from 265 to 265 + 2003 = 2268. That leaves clear the line at 20, the
        // two labels at 40 and the program line at 2280, which show on each page.
        tapa->setProperty(QStringLiteral("BackStyle"), 1);
        tapa->setProperty(QStringLiteral("BackColor"), QColor(Qt::white));
        tapa->setProperty(QStringLiteral("LineColor"), QColor(Qt::white));
    }
    // No group footer is shown: the receipt's totals stand in the page footer.
    for (int g = 0; g < 3; ++g) {
        r.GroupFooter(g).Height = g == 0 ? 15 : 0;
        r.GroupFooter(g).Visible = false;
        if (g == 1) r.GroupFooter(g).NewPage = 0;
    }

    // The sections for negative and zero values hold only a blank. linha() uses the same pattern
    // for its captions, so an empty slot, whose amounts are all 0, prints as an empty row.
    poeFormato(d, "txtValorDocCC", cfg.VendasFormato + QStringLiteral("; ; "));
    poeFormato(d, "txtValorLiqCC", cfg.VendasFormato + QStringLiteral("; ; "));
    poeFormato(d, "txtDescontoLiqCC", cfg.PercentagemFormato + QStringLiteral("; ; "));
    // The leading blank is part of the suffix, because it is joined straight onto the formatted
    // amount in linha() and rodape().
    SufixoMoeda = emp.MoedaBase == 1 ? QStringLiteral(" PTE") : QStringLiteral(" EUR");
    // For Rec1001 and Rec1003 the caption follows the job: with EntidadeTipo 1 it is "Recebemos:"
    // for Natureza 2 and "Liquidado" otherwise, and with any other type "Liquidado:". The
    // remaining layouts keep the caption they were placed with.
    if (m_ == Rec1001 || m_ == Rec1003) {
        pf.Control(QString::fromLatin1(recebemos))
            ->setProperty(QStringLiteral("Caption"), c_.EntidadeTipo == 1 ? (c_.Natureza != 2 ? QStringLiteral("Liquidado") : QStringLiteral("Recebemos:"))
                                                                          : QStringLiteral("Liquidado:"));
    }

    r.DataControl.Connection = c_.cn;
    r.DataControl.Source = SQL();
    r.Orientation = QPageLayout::Portrait;
    r.LeftMargin = c_.LeftMargin;
    r.BottomMargin = c_.BottomMargin;
    r.TopMargin = c_.TopMargin;
    r.RightMargin = 0;

    // The first head must not ask for a new page, as the report already stands on one; each later
    // head opens its own.
    ph.Format = [this](report::Seccao& s) {
        s.NewPage = primeiraPagina_ ? 0 : 1;
        primeiraPagina_ = false;
    };
    ph.BeforePrint = [this](report::Seccao&) {
        // A copy starts with its first page; the old page's footer is laid out by then.
        const QVariant pagina = rel_->Fields(QStringLiteral("NumPagDoc"));
        // Without ultimaPagina() the sum starts again on each page; with it, the sum runs on
        // through a copy. Page discounts of 5 and 7 print as 5 and 7 in the first case and as 12
        // on the last page in the second. An empty page number reads as 0 and so counts as a first
        // page.
        if (!ultimaPagina() || pagina.toString().trimmed().toDouble() <= 1) DescontosPagina = 0;
        // The footer closes its page after the next page's row is read: it prints the values of
        // the row that opened its page.
        rodapeValores_.clear();
        report::Seccao& pf = rel_->PageFooter();
        // Only controls bound to a column are saved, under the control's name, which is how
        // rodape() finds them again.
        for (int i = 0; i < pf.ControlCount(); ++i) {
            const QString col = pf.Control(i)->property(QStringLiteral("DataField")).toString();
            if (!col.isEmpty()) rodapeValores_.insert(pf.Control(i)->Name, rel_->Fields(col));
        }
        // linha() rewrites this caption with each row, so it is emptied here to keep the last
        // page's sum from staying on. Where the sum runs on through a copy, the caption is left
        // alone.
        if (!ultimaPagina()) rel_->PageFooter().Control(QStringLiteral("txtTotalDesc"))->setProperty(QStringLiteral("Caption"), QString());
    };
    d.Format = [this](report::Seccao&) { linha(); };
    pf.Format = [this](report::Seccao& s) { rodape(s); };
}

arRecibo::~arRecibo() = default;

// Returns one of two statements made from shared pieces. Without duasPartes() it is a single
// selection with no test on the line's document. With it, a union joins the settled lines (IdDoc
// above 0) to the empty slots (IdDoc 0), so that the slots come out as rows and keep their place
// on the page.
QString arRecibo::SQL() const
{
    const auto& t = Brel2004Rotinas::Tabelas();
    const bool fornecedor = c_.EntidadeTipo != 1;
    const QString entidade = fornecedor ? nomeTabela(t.Fornecedor, "Fornecedor") : nomeTabela(t.Cliente, "Cliente");
    const QString cc = nomeTabela(t.CCorrente, "CCorrente");
    // The two-part statement also gives the document's id under its own name: a sort on
    // ControloVia.IdDocumento becomes plain IdDocumento there, and that has to be a column of the
    // union.
    const QString base = QStringLiteral(
        "ControloVia.TipoDoc, ControloVia.IdDocumento AS IdCC, %1ControloVia.NumViaDoc, ControloVia.NumPagDoc, ControloLinha.NumPagLinha, "
        "ControloLinha.NumLinhaDoc, ControloVia.NumTotPag, ")
                             .arg(duasPartes() ? QStringLiteral("ControloVia.IdDocumento AS IdDocumento, ") : QString())
                       + ControloImpressao::DescricaoVia(QStringLiteral("BaseCC.PrintDoc")) + QStringLiteral(" AS DescViaDoc, "
        "BaseCC.CodDocCC, BaseCC.DescDocCC, BaseCC.NumDocCC, BaseCC.DatEmiDocCC, BaseCC.DatVencDocCC, BaseCC.SituacaoCC, BaseCC.DataPagCC, "
        "BaseCC.TipoLancCC, BaseCC.ObsDocCC, BaseCC.TxtNumDocCC, BaseCC.RefInternaCC, BaseCC.RefExternaCC, BaseCC.NomeEntidade, "
        "BaseCC.MoraEntidade, BaseCC.LocaEntidade, BaseCC.CPostalEntidade, BaseCC.NCtrEntidade, BaseCC.ValorDebCC, BaseCC.ValorCreCC, "
        "BaseCC.PagoDebCC, BaseCC.PagoCreCC, BaseCC.DescDebCC, BaseCC.DescCreCC, ");
    // In the two-part statement a supplier's line shows RefExternaCC as its number; all other
    // cases show TxtNumDocCC.
    const QString numero = duasPartes() && fornecedor ? QStringLiteral("LinhaCC.RefExternaCC") : QStringLiteral("LinhaCC.TxtNumDocCC");
    // Used by the single selection only. The left join leaves NumPagLinha NULL on a page without
    // lines, while NumPagDoc still has its number.
    const QString paginaOrdem = m_ == RecCI01 ? QStringLiteral("ControloVia.NumPagDoc") : QStringLiteral("ControloLinha.NumPagLinha");
    const QString cheias = QStringLiteral(
        "L.ValorLiqCC, L.DataLiqCC, L.DescontoLiqCC, L.CreDescLiqCC, L.DebDescLiqCC, L.ObsLiqCC, L.TipoDescLiqCC, L.IdCCDesc, "
        "%1 AS TxtNumLinha, LinhaCC.ValorDebCC AS ValorDebLinha, LinhaCC.ValorCreCC AS valorCreLinha, "
        "ABS(LinhaCC.ValorDebCC - LinhaCC.ValorCreCC) AS ValorDocCC, LinhaCC.DatEmiDocCC AS DatEmiLinha, LinhaCC.DatVencDocCC AS DatVencLinha, "
        "LinhaCC.SituacaoCC AS SituacaoLinha, LinhaCC.DataPagCC AS DataPagLinha, LinhaCC.PagoDebCC AS PagoDebLinha, "
        "LinhaCC.PagoCreCC AS PagoCreLinha, LinhaCC.ObsDocCC AS ObsLinha, LinhaCC.RefInternaCC AS RefIntLinha, "
        "LinhaCC.RefExternaCC AS RefExtLinha, LinhaCC.DescDebCC AS DescDebLinha, LinhaCC.DescCreCC AS DescCreLinha, BaseEnt.CodEntidade ")
                               .arg(numero);
    // CCorrente is joined twice, as the receipt's own entry (BaseCC) and as the document a line
    // settles (LinhaCC). COALESCE lets rows with no ExecucaoImp on either side match, since in SQL
    // NULL = NULL is not true.
    const QString juncoes = QStringLiteral(
        "FROM ((((ControloVia LEFT JOIN (%1 AS BaseCC LEFT JOIN %2 AS BaseEnt ON BaseCC.IdEntidade = BaseEnt.IdEntidade) "
        "ON ControloVia.IdDocumento = BaseCC.IdCC) "
        "LEFT JOIN ControloLinha ON ControloVia.NumPagDoc = ControloLinha.NumPagLinha AND ControloVia.TipoDoc = ControloLinha.TipoDoc "
        "AND COALESCE(ControloVia.ExecucaoImp, '') = COALESCE(ControloLinha.ExecucaoImp, '') "
        "AND ControloVia.IdDocumento = ControloLinha.IdDocumento) "
        "LEFT JOIN %3 AS L ON ControloLinha.IdLinha = L.IDLiqCC) "
        "LEFT JOIN %1 AS LinhaCC ON ControloLinha.IdDoc = LinhaCC.IdCC) ")
                                .arg(cc, entidade, nomeTabela(t.LiquidaCC, "LiquidaCC"));
    // Starts with AND, so it can only follow a condition. Both halves of the union take it inside
    // their own WHERE, where the table aliases still hold; for that reason its prefixes stay while
    // those of the sort are removed.
    const QString filtro = c_.Filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + c_.Filtro;
    if (!duasPartes()) {
        QString sql = QStringLiteral("SELECT ") + base + cheias + juncoes + QStringLiteral("WHERE ControloVia.TipoDoc = 1") + filtro +
                      QStringLiteral(" ORDER BY ControloVia.TipoDoc, ");
        if (!c_.sSort.trimmed().isEmpty()) sql += c_.sSort + QStringLiteral(", ");
        return sql + QStringLiteral("ControloVia.NumViaDoc, ") + paginaOrdem + QStringLiteral(", ControloLinha.NumLinhaDoc");
    }
    // The empty slots: constants in place of the settlement and the settled document.
    const QString vazias = QStringLiteral(
        "0 AS ValorLiqCC, ' ' AS DataLiqCC, 0 AS DescontoLiqCC, 0 AS CreDescLiqCC, 0 AS DebDescLiqCC, '' AS ObsLiqCC, 0 AS TipoDescLiqCC, "
        "0 AS IdCCDesc, ' ' AS TxtNumLinha, 0 AS ValorDebLinha, 0 AS valorCreLinha, 0 AS ValorDocCC, ' ' AS DatEmiLinha, ' ' AS DatVencLinha, "
        "0 AS SituacaoLinha, ' ' AS DataPagLinha, 0 AS PagoDebLinha, 0 AS PagoCreLinha, ' ' AS ObsLinha, '' AS RefIntLinha, "
        "' ' AS RefExtLinha, 0 AS DescDebLinha, 0 AS DescCreLinha, BaseEnt.CodEntidade ");
    // A union is ordered by its output columns: the sort's table prefixes go.
    QString ordem = c_.sSort;
    // A sort of "BaseCC.DatEmiDocCC, ControloVia.IdDocumento" becomes "DatEmiDocCC, IdDocumento".
    // Only these two prefixes are removed, so the sort may use only columns of these tables that
    // the union gives out.
    ordem.replace(QStringLiteral("ControloVia."), QString(), Qt::CaseInsensitive).replace(QStringLiteral("BaseCC."), QString(), Qt::CaseInsensitive);
    // The union is wrapped as Recibo so that one ORDER BY covers both halves. Ordering by page and
    // then by line number puts the empty slots at their own places among the settled lines.
    QString sql = QStringLiteral("SELECT * FROM (SELECT ") + base + cheias + juncoes +
                  QStringLiteral("WHERE ControloVia.TipoDoc = 1 AND ControloLinha.IdDoc > 0") + filtro + QStringLiteral(" UNION ALL SELECT ") +
                  base + vazias + juncoes + QStringLiteral("WHERE ControloVia.TipoDoc = 1 AND ControloLinha.IdDoc = 0") + filtro +
                  QStringLiteral(") Recibo ORDER BY TipoDoc, ");
    if (!ordem.trimmed().isEmpty()) sql += ordem + QStringLiteral(", ");
    return sql + QStringLiteral("NumViaDoc, NumPagLinha, NumLinhaDoc");
}

// Computed captions and bound fields are read through this one method: a label answers with
// Caption, a field with Text.
QString arRecibo::texto(report::Seccao& s, const char* nome) const
{
    report::Controlo* k = s.Control(QString::fromLatin1(nome));
    return k->classe() == u"Label" ? k->property(QStringLiteral("Caption")).toString() : k->property(QStringLiteral("Text")).toString();
}

Currency arRecibo::moeda(report::Seccao& s, const char* nome) const
{
    // A field's amount as the engine hands it over (a number, or a decimal in the point
    // notation) is read as that number on every engine; its printed text is the same amount.
    report::Controlo* k = s.Control(QString::fromLatin1(nome));
    if (k->classe() == u"Field") {
        bool ok = false;
        const double d = k->property(QStringLiteral("DataValue")).toString().trimmed().toDouble(&ok);
        // Four decimals also cut off the binary tail of the double: 0.1 goes on as "0.1000".
        if (ok) return Currency::fromText(QString::number(d, 'f', 4));
    }
    // Labels come here, and so do fields with no readable number; their text is read in the local
    // notation.
    return DV2004RotinasBase::TextoParaMoedaLocal(texto(s, nome));
}

// The discount is the gap between the two discount columns, and what was settled is the payment
// plus that discount. The outstanding amount adds this back to the document's balance, whose paid
// and discount totals already include it. For a document of 500 with 200 paid and 10 of discounts,
// settled here by 190 plus 10 of discount: 500 - 200 - 10 + 200 = 490.
void arRecibo::linha()
{
    report::Seccao& d = rel_->Detail();
    const QString f = config::configBase().VendasFormato + QStringLiteral("; ; ");
    auto absm = [](Currency v) { return v < Currency() ? Currency() - v : v; };
    const Currency desconto = absm(moeda(d, "txtDebDescLiqCC") - moeda(d, "txtCreDescLiqCC"));
    const Currency regularizado = moeda(d, "txtValorLiqCC") + desconto;
    const Currency por = moeda(d, "txtValorDocCC") - absm(moeda(d, "txtPagoCreLinha") - moeda(d, "txtPagoDebLinha"))
                       - absm(moeda(d, "txtDescCreLinha") - moeda(d, "txtDescDebLinha")) + regularizado;
    d.Control(QStringLiteral("txtPorRegularizar"))->setProperty(QStringLiteral("Caption"), platform::Format(por, f));
    d.Control(QStringLiteral("txtDescontos"))->setProperty(QStringLiteral("Caption"), platform::Format(desconto, f));
    d.Control(QStringLiteral("txtRegularizado"))->setProperty(QStringLiteral("Caption"), platform::Format(regularizado, f));
    // The sum relies on each row passing here once and on the page's head having run first. The
    // footer's caption is rewritten every time, so the last row leaves the full sum in it.
    DescontosPagina += desconto.toDouble();
    rel_->PageFooter().Control(QStringLiteral("txtTotalDesc"))
        ->setProperty(QStringLiteral("Caption"), platform::Format(DescontosPagina, f) + SufixoMoeda);
}

// Closes a page in three steps: the saved values go back into the bound fields, layouts with a
// cover decide what shows, and then the totals are computed. The first step has to come before any
// amount is read, because the fields may already hold the next page's row.
void arRecibo::rodape(report::Seccao& s)
{
    for (int i = 0; i < s.ControlCount(); ++i)
        if (rodapeValores_.contains(s.Control(i)->Name)) s.Control(i)->setProperty(QStringLiteral("Value"), rodapeValores_.value(s.Control(i)->Name));
    const config::ConfigBase& cfg = config::configBase();
    if (ultimaPagina()) {
        const Currency pagina = moeda(s, "txtNumPagDoc"), paginas = moeda(s, "txtNumTotPag");
        report::Controlo* lbl = s.Control(QStringLiteral("txtPagina"));
        // A copy of one page carries no page label; page 2 of 3 prints "Pág. 2 de 3".
        lbl->Visible = paginas > Currency(1);
        if (lbl->Visible)
            lbl->setProperty(QStringLiteral("Caption"), QStringLiteral("Pág. %1 de %2").arg(qint64(pagina.toDouble())).arg(qint64(paginas.toDouble())));
        const bool ultima = pagina == paginas;
        s.Control(QStringLiteral("tapa"))->Visible = !ultima;
        // What the cover hides is not drawn under it either, so a PDF's text carries only what shows.
        for (int i = 0; i < s.ControlCount(); ++i) {
            // Visible is set both ways because it carries over from the page before: what was
            // hidden on page 1 has to come back on the last.
            report::Controlo* k = s.Control(i);
            const QString n = k->Name;
            // Two kinds of control are passed over: those that show on each page, and the
            // invisible inputs, which the loop would otherwise reveal on the last page. The
            // prefixes are narrow on purpose of the result: "txtValorDeb" and "txtValorCre" leave
            // txtValorEuro to the loop, and "txtDesc" does not catch txtTotalDesc.
            if (n == u"tapa" || n == u"Line3" || n == u"Label17" || n == u"txtPagina" || n == u"Programa" || k->property(QStringLiteral("DataField")).toString().startsWith(u"Num")
                || n.startsWith(u"txtValorDeb") || n.startsWith(u"txtValorCre") || n.startsWith(u"txtPago") || n.startsWith(u"txtDesc"))
                continue;
            k->Visible = ultima;
        }
        // The totals are invisible on a page that is not the last, so they are not computed for
        // it.
        if (!ultima) return;
    }
    // Comes after the loop, which has just made the control visible. With a sum of 0 the caption
    // would hold only the currency suffix, so it is hidden.
    s.Control(QStringLiteral("txtTotalDesc"))->Visible = DescontosPagina != 0;
    // A receipt may stand on either side of the account, so the sign is dropped: debit 150 and
    // credit 0 give 150.
    Currency total = moeda(s, "txtValorCreCC") - moeda(s, "txtValorDebCC");
    if (total < Currency()) total = Currency() - total;
    const bool escudos = config::empresa().MoedaBase == 1;
    s.Control(QStringLiteral("txtExtenso"))
        ->setProperty(QStringLiteral("Caption"),
                      QStringLiteral("***") + DV2004RotinasBase::ValorPorExtenso(total, escudos ? QStringLiteral("Escudos") : QStringLiteral("Euros"),
                                                                                  escudos ? QStringLiteral("Centavos") : QStringLiteral("Centimos")) +
                          QStringLiteral("***"));
    s.Control(QStringLiteral("txtTotalDoc"))->setProperty(QStringLiteral("Caption"), platform::Format(total, cfg.VendasFormato) + SufixoMoeda);
    // Both euro controls follow the base currency here, overriding what the loop above set for
    // them.
    s.Control(QStringLiteral("txtValorEuro"))->Visible = escudos;
    s.Control(QStringLiteral("lblEuro"))->Visible = escudos;
    if (escudos) {
        // The euro's fixed rate in escudos. 100000 escudos give 498.7979, which rounds to 498.80.
        const double euros = platform::arredonda(total.toDouble() / 200.482, 2, platform::Rounding::HalfEven);
        // Base prints the euro amount without a suffix; the other layouts add one.
        s.Control(QStringLiteral("txtValorEuro"))
            ->setProperty(QStringLiteral("Caption"), platform::Format(euros, cfg.VendasEuros) + (m_ == Base ? QString() : QStringLiteral(" EUR")));
    }
}

platform::Resultado arRecibo::Run()
{
    // Both are starting values for the head's handlers: the flag keeps the first head from asking
    // for a new page, and the sum begins at nothing.
    primeiraPagina_ = true;
    DescontosPagina = 0;
    return rel_->Run();
}
