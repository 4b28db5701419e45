/*
 * Lays out the current-account letter in the constructor and fills its computed texts while the
 * report runs. Three nested groups, the detail row and the closing text are placed first, then the
 * report gets its connection, the statement from SQL() and two handlers. Formatting a page's head
 * calls entrada(), which reloads the opening text and fills its marks from that page's row;
 * formatting a detail row calls linha(), which works out what was outstanding. Both read their
 * amounts from controls by name, so the invisible fields are inputs and must stay in place.
 */
#include "print/fixed/arNota.h"

#include "print/ControloImpressao.h"
#include "base/Brel2004Rotinas.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasExtenso.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "print/fixed/ControlosFixos.h"
#include "print/report/RichText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ControlosFixos;

namespace {

// The stored texts: italic Arial 11 pt.
const char* kIni =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22\\i Exmo(s) Senhor(es),\\par\\par "
    "Serve a presente para enviar, em anexo, o  {\\b [!DESCDOC]} de {\\b\\ul [!VALORDOC]Esc.} {\\fs20 ([!EXTENSO])}"
    ", para a regulariza\\'e7\\'e3o dos seguintes documentos:\\par}";
// Nothing replaces marks in the closing text: it is loaded once in the constructor and entrada()
// works on the opening text alone. A mark put here or in NL_Fim.rtf would stay unfilled.
const char* kFim =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22\\i Sem mais de momento, subscrevemo-nos com estima e "
    "considera\\'e7\\'e3o,\\par\\par\\par Atentamente\\par\\par A Ger\\'eancia\\par\\par\\par ____________________\\par}";

} // namespace

QByteArray arNota::TextoInicial() { return QByteArray(kIni); }
QByteArray arNota::TextoFinal() { return QByteArray(kFim); }

// The job's Corrida is copied, but cn inside it is a borrowed pointer, so the connection has to
// outlive the run. The handlers set at the end capture this.
arNota::arNota(Membro m, const Corrida& c) : m_(m), c_(c), rel_(std::make_unique<report::Relatorio>())
{
    report::Relatorio& r = *rel_;
    const config::Cls2004Empresa& emp = config::empresa();
    const config::ConfigBase& cfg = config::configBase();

    // The letter head heads every page group (one printed page each), so it reads the page's row.
    r.PageHeader().Height = 0;
    // The groups nest entry, copy and page, and later code addresses them by position:
    // GroupHeader(2) is the page's head, read by entrada(), and GroupFooter(0) belongs to IdCC.
    // Adding or reordering a group shifts those numbers.
    report::Seccao& g1 = r.AddGroup(QStringLiteral("GroupHeader1"), QStringLiteral("IdCC"));
    g1.Height = 0;
    report::Seccao& g2 = r.AddGroup(QStringLiteral("GroupHeader2"), QStringLiteral("NumViaDoc"));
    g2.Height = 0;
    report::Seccao& ph = r.AddGroup(QStringLiteral("GroupHeader3"), QStringLiteral("NumPagDoc"));
    ph.Height = 5200;
    poeCaixa(ph, "Shape4", 0, 0, 100, 100)->Visible = false;
    // The label is placed for both members and only hidden for Nota0002, so the lines below it
    // keep their positions.
    poeRotulo(ph, "NomeEmpresa", emp.EmpresaNome, 0, 0, 5400, 330, 12, true)->Visible = m_ == Nota0001;
    const QString obs[7] = {emp.EmpresaObs, emp.EmpresaMorada, emp.EmpresaCPostal, emp.EmpresaCapitalSocial, emp.EmpresaConservatoria,
                            emp.EmpresaTelefones, QStringLiteral("Contribuinte Nº ") + emp.EmpresaNCtr()};
    const char* nomes[7] = {"ObsEmp1", "ObsEmp2", "ObsEmp3", "ObsEmp4", "ObsEmp5", "ObsEmp6", "ObsEmp7"};
    // The seven lines stand 200 apart under the name: the first at 330, the last at 330 + 6 * 200
    // = 1530.
    for (int i = 0; i < 7; ++i) poeRotulo(ph, nomes[i], obs[i], 0, 330 + 200.0 * i, 5400, 200, 7);
    poeRotulo(ph, "Label1", QStringLiteral("Exmos.Srs.:"), 5800, 1300, 1500, 200, 7);
    poeCampo(ph, "txtNomeEntidade", "NomeEntidade", 5800, 1520, 4500, 230, 0, 9);
    poeCampo(ph, "txtMoraEntidade", "MoraEntidade", 5800, 1760, 4500);
    poeCampo(ph, "txtLocaEntidade", "LocaEntidade", 5800, 1990, 4500);
    poeCampo(ph, "txtCPostalEntidade", "CPostalEntidade", 5800, 2220, 4500);
    const std::pair<const char*, const char*> cabecas[] = {{"Label22", "Assunto:"}, {"Label23", "N/Refª:"}, {"Label24", "Data:"}};
    const std::pair<const char*, const char*> valores[] = {{"txtRefInternaCC", "RefInternaCC"}, {"txtTxtNumDocCC", "TxtNumDocCC"}, {"txtDatEmiDocCC", "DatEmiDocCC"}};
    for (int i = 0; i < 3; ++i) {
        poeRotulo(ph, cabecas[i].first, QString::fromUtf8(cabecas[i].second), 0, 2700 + 240.0 * i, 1000, 220, 8, true);
        poeCampo(ph, valores[i].first, valores[i].second, 1050, 2700 + 240.0 * i, 4000);
    }
    // The cast is unchecked and relies on the class name "RichText" giving a report::RichText. The
    // pointer does not own the control; it is kept so that entrada() can refill the text.
    ini_ = static_cast<report::RichText*>(poeControlo(ph, "RichText", "IniTxt", 0, 3500, 10300, 1100));
    report::Controlo* banda = poeCaixa(ph, "Shape5", 0, 4800, 10300, 300);
    banda->setProperty(QStringLiteral("BackStyle"), 1);
    banda->setProperty(QStringLiteral("BackColor"), QColor(224, 224, 224));
    poeRotulo(ph, "Label25", QStringLiteral("V/ Documento"), 0, 4840, 5000, 220, 8, true, 2);
    poeRotulo(ph, "Label26", QStringLiteral("Valor p/ Regularizar"), 5000, 4840, 3000, 220, 8, true, 2);
    poeRotulo(ph, "Label27", QStringLiteral("a Regularizar"), 8000, 4840, 2300, 220, 8, true, 2);
    // Of these invisible fields, entrada() reads txtValorDebCC, txtValorCreCC and TXToBSdocCC by
    // name. texto() and moeda() expect the control to exist, so a name they ask for must be placed
    // here.
    for (auto [n, col] : {std::pair{"txtNCtrEntidade", "NCtrEntidade"}, {"txtDescViaDoc", "DescViaDoc"}, {"txtCodEntidade", "CodEntidade"},
                          {"txtRefExternaCC", "RefExternaCC"}, {"txtValorDebCC", "ValorDebCC"}, {"txtValorCreCC", "ValorCreCC"},
                          {"TXToBSdocCC", "ObsDocCC"}})
        poeCampo(ph, n, col, 0, 0, 100)->Visible = false;
    poeRotulo(ph, "Label11", QStringLiteral("Nº Contribuinte :"), 0, 0, 100, 100)->Visible = false;
    poeRotulo(ph, "Label12", QStringLiteral("Nº Cliente :"), 0, 0, 100, 100)->Visible = false;
    // Used as a slot, never printed: entrada() writes the formatted total into its caption and
    // reads it back for the VALORDOC mark.
    poeRotulo(ph, "txtTotalDoc", QStringLiteral("Total Documento"), 0, 0, 100, 100)->Visible = false;

    report::Seccao& d = r.Detail();
    // A row has two lines. The second starts at 240 and is 225 high, so it ends at 465, inside the
    // fixed 480.
    d.Height = 480;
    d.CanGrow = false;
    poeCampo(d, "txtRefExtLinha", "RefExtLinha", 0, 0, 2000);
    poeCampo(d, "txtDatEmiLinha", "DatEmiLinha", 2000, 0, 1300);
    poeCampo(d, "txtValorDocCC", "ValorDocCC", 3300, 0, 1600, 225, 1);
    // Has no column behind it: linha() writes its caption for each row.
    poeRotulo(d, "txtPorRegularizar", {}, 5000, 0, 1900, 225, 8, false, 1);
    poeCampo(d, "txtDescontoLiqCC", "DescontoLiqCC", 7000, 0, 900, 225, 1);
    poeCampo(d, "txtValorLiqCC", "ValorLiqCC", 8000, 0, 2300, 225, 1);
    poeCampo(d, "txtPagoDebLinha", "PagoDebLinha", 0, 240, 2000, 225, 0, 6);
    // Invisible inputs to the sum in linha(), except txtNumLinhaDoc, which it does not read.
    for (auto [n, col] : {std::pair{"txtNumLinhaDoc", "NumLinhaDoc"}, {"txtPagoCreLinha", "PagoCreLinha"}, {"txtDescDebLinha", "DescDebLinha"},
                          {"txtDescCreLinha", "DescCreLinha"}, {"txtCreDescLiqCC", "CreDescLiqCC"}, {"txtDebDescLiqCC", "DebDescLiqCC"}})
        poeCampo(d, n, col, 0, 0, 100)->Visible = false;

    report::Seccao& f1 = r.GroupFooter(0);
    fim_ = static_cast<report::RichText*>(poeControlo(f1, "RichText", "FimTxt", 0, 120, 10300, 1800));
    // An installation's NL_Fim.rtf may be longer than the stored text, so the control is allowed
    // to grow past its 1800.
    fim_->CanGrow = true;
    f1.Height = 2000;
    f1.Visible = true;
    r.GroupFooter(1).Height = 0;
    r.GroupFooter(1).Visible = false;
    r.GroupFooter(2).Height = 0;
    r.GroupFooter(2).Visible = false;
    r.PageFooter().Height = 0;
    r.PageFooter().Visible = false;

    // The sections after the first semicolon are those for negative and for zero values, and each
    // holds only a blank, so a zero amount or percentage leaves its cell empty instead of printing
    // 0.
    poeFormato(d, "txtValorDocCC", cfg.VendasFormato + QStringLiteral("; ; "));
    poeFormato(d, "txtValorLiqCC", cfg.VendasFormato + QStringLiteral("; ; "));
    poeFormato(d, "txtDescontoLiqCC", cfg.PercentagemFormato + QStringLiteral("; ; "));

    r.DataControl.Connection = c_.cn;
    r.DataControl.Source = SQL();
    r.Orientation = QPageLayout::Portrait;
    r.LeftMargin = c_.LeftMargin;
    r.BottomMargin = c_.BottomMargin;
    r.TopMargin = c_.TopMargin;
    r.RightMargin = 0;

    // The installation's texts when it has them; the stored ones otherwise.
    const QString pasta = c_.pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : c_.pasta;
    // Only a file that cannot be opened falls back here. One that opens but does not read as RTF
    // is caught by the LoadRtf tests below.
    auto le = [&](const char* nome, const char* guardado) {
        QFile f(QDir(pasta).filePath(QString::fromLatin1(nome)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(guardado);
    };
    // The bytes are kept because entrada() loads them again for each page's head. That is why the
    // fallback replaces rtfIni_ as well as the control's text: otherwise the next load would go
    // back to the unreadable file.
    rtfIni_ = le("NL_Ini.rtf", kIni);
    if (!ini_->LoadRtf(rtfIni_)) {
        rtfIni_ = kIni;
        (void)ini_->LoadRtf(rtfIni_); // the default text reads
    }
    if (!fim_->LoadRtf(le("NL_Fim.rtf", kFim))) (void)fim_->LoadRtf(kFim); // the default text reads

    // The first head asks for no page break, since the report already starts on a fresh page;
    // every later head does. The marks are filled at format time, when the page's row is current.
    ph.Format = [this](report::Seccao& s) {
        s.NewPage = primeiraPagina_ ? 0 : 1;
        primeiraPagina_ = false;
        entrada();
    };
    d.Format = [this](report::Seccao&) { linha(); };
}

arNota::~arNota() = default;

// Gives one row per settled document of each page of each copy. The current-account table is
// joined twice: BaseCC is the entry the letter is about, LinhaCC the document a line settles, and
// L is the settlement between them. Filter and sort are pasted in as text, so they have to use
// these aliases.
QString arNota::SQL() const
{
    const auto& t = Brel2004Rotinas::Tabelas();
    // Nota0002 takes the supplier table whatever the job says; Nota0001 takes it for any
    // EntidadeTipo but 1.
    const bool fornecedor = m_ == Nota0002 || c_.EntidadeTipo != 1;
    const QString entidade = fornecedor ? nomeTabela(t.Fornecedor, "Fornecedor") : nomeTabela(t.Cliente, "Cliente");
    const QString cc = nomeTabela(t.CCorrente, "CCorrente");
    // The closing arg() applies only to the last literal, so all the % marks must stand after the
    // DescricaoVia text. ExecucaoImp is compared through COALESCE because in SQL NULL = NULL is
    // not true: without it, rows with no execution mark would lose their lines.
    QString sql = QStringLiteral(
        "SELECT ControloVia.TipoDoc, ControloVia.IdDocumento AS IdCC, ControloVia.NumViaDoc, ControloVia.NumPagDoc, "
        "ControloLinha.NumPagLinha, ControloLinha.NumLinhaDoc, ControloVia.NumTotPag, "
        ) + ControloImpressao::DescricaoVia(QStringLiteral("BaseCC.PrintDoc")) + QStringLiteral(" AS DescViaDoc, "
        "BaseCC.CodDocCC, BaseCC.DescDocCC, BaseCC.NumDocCC, BaseCC.DatEmiDocCC, BaseCC.DatVencDocCC, BaseCC.SituacaoCC, BaseCC.DataPagCC, "
        "BaseCC.TipoLancCC, BaseCC.ObsDocCC, BaseCC.TxtNumDocCC, BaseCC.RefInternaCC, BaseCC.RefExternaCC, BaseCC.NomeEntidade, "
        "BaseCC.MoraEntidade, BaseCC.LocaEntidade, BaseCC.CPostalEntidade, BaseCC.NCtrEntidade, BaseCC.ValorDebCC, BaseCC.ValorCreCC, "
        "BaseCC.PagoDebCC, BaseCC.PagoCreCC, BaseCC.DescDebCC, BaseCC.DescCreCC, "
        "L.ValorLiqCC, L.DataLiqCC, L.DescontoLiqCC, L.CreDescLiqCC, L.DebDescLiqCC, L.ObsLiqCC, L.TipoDescLiqCC, L.IdCCDesc, "
        "LinhaCC.TxtNumDocCC AS TxtNumLinha, LinhaCC.ValorDebCC AS ValorDebLinha, LinhaCC.ValorCreCC AS valorCreLinha, "
        "ABS(LinhaCC.ValorDebCC - LinhaCC.ValorCreCC) AS ValorDocCC, LinhaCC.DatEmiDocCC AS DatEmiLinha, LinhaCC.DatVencDocCC AS DatVencLinha, "
        "LinhaCC.SituacaoCC AS SituacaoLinha, LinhaCC.DataPagCC AS DataPagLinha, LinhaCC.PagoDebCC AS PagoDebLinha, "
        "LinhaCC.PagoCreCC AS PagoCreLinha, LinhaCC.ObsDocCC AS ObsLinha, LinhaCC.RefInternaCC AS RefIntLinha, "
        "LinhaCC.RefExternaCC AS RefExtLinha, LinhaCC.DescDebCC AS DescDebLinha, LinhaCC.DescCreCC AS DescCreLinha, BaseEnt.CodEntidade "
        "FROM ((((ControloVia LEFT JOIN (%1 AS BaseCC LEFT JOIN %2 AS BaseEnt ON BaseCC.IdEntidade = BaseEnt.IdEntidade) "
        "ON ControloVia.IdDocumento = BaseCC.IdCC) "
        "LEFT JOIN ControloLinha ON ControloVia.TipoDoc = ControloLinha.TipoDoc AND ControloVia.IdDocumento = ControloLinha.IdDocumento "
        "AND COALESCE(ControloVia.ExecucaoImp, '') = COALESCE(ControloLinha.ExecucaoImp, '') "
        "AND ControloVia.NumPagDoc = ControloLinha.NumPagLinha) "
        "LEFT JOIN %3 AS L ON ControloLinha.IdLinha = L.IDLiqCC) "
        "LEFT JOIN %1 AS LinhaCC ON ControloLinha.IdDoc = LinhaCC.IdCC) "
        "WHERE ControloVia.TipoDoc = 1 ")
                      .arg(cc, entidade, nomeTabela(t.LiquidaCC, "LiquidaCC"));
    if (!c_.Filtro.trimmed().isEmpty()) sql += QStringLiteral("AND ") + c_.Filtro + u' ';
    // The test also drops pages without lines, whose IdDoc is NULL after the left join. IdCC is
    // not in the ORDER BY itself, so sSort has to keep an entry's rows together, or the groups
    // would break in the middle of it.
    sql += QStringLiteral("AND ControloLinha.IdDoc > 0 ORDER BY ControloVia.TipoDoc, ");
    if (!c_.sSort.trimmed().isEmpty()) sql += c_.sSort + QStringLiteral(", ");
    sql += QStringLiteral("ControloVia.NumViaDoc, ControloLinha.NumPagLinha, ControloLinha.NumLinhaDoc");
    return sql;
}

// A label keeps its text in Caption and a field in Text, so the class decides which property is
// read.
QString arNota::texto(report::Seccao& s, const char* nome) const
{
    report::Controlo* k = s.Control(QString::fromLatin1(nome));
    return k->classe() == u"Label" ? k->property(QStringLiteral("Caption")).toString() : k->property(QStringLiteral("Text")).toString();
}

Currency arNota::moeda(report::Seccao& s, const char* nome) const
{
    // A field's amount as the engine hands it over (a number, or a decimal in the point
    // notation) is read as that number on every engine; its printed text is the same amount.
    report::Controlo* k = s.Control(QString::fromLatin1(nome));
    if (k->classe() == u"Field") {
        bool ok = false;
        const double d = k->property(QStringLiteral("DataValue")).toString().trimmed().toDouble(&ok);
        if (ok) return Currency::fromText(QString::number(d, 'f', 4));
    }
    // Reached by labels and by fields whose value is not a plain number, such as an empty one; the
    // text is then read in the local notation.
    return DV2004RotinasBase::TextoParaMoedaLocal(texto(s, nome));
}

// Runs once per page's head. The total's caption has to be written before VALORDOC is replaced,
// because the mark takes its text from there.
void arNota::entrada()
{
    report::Seccao& s = rel_->GroupHeader(2);
    const config::ConfigBase& cfg = config::configBase();
    // The entry's side does not matter, only the size: credit 0 and debit 150 give -150, which is
    // turned into 150.
    Currency total = moeda(s, "txtValorCreCC") - moeda(s, "txtValorDebCC");
    if (total < Currency()) total = Currency() - total;
    s.Control(QStringLiteral("txtTotalDoc"))->setProperty(QStringLiteral("Caption"), platform::Format(total, cfg.VendasFormato));
    // Each entry fills the fields of the text as loaded.
    (void)ini_->LoadRtf(rtfIni_); // a text that does not read fails the report when it runs
    ini_->ReplaceField(QStringLiteral("VALORDOC"), texto(s, "txtTotalDoc"));
    ini_->ReplaceField(QStringLiteral("DESCDOC"), texto(s, "TXToBSdocCC").trimmed());
    // MoedaBase 1 means escudos and anything else euros. The words are made from the amount
    // itself, not from its formatted text.
    const bool escudos = config::empresa().MoedaBase == 1;
    ini_->ReplaceField(QStringLiteral("EXTENSO"), DV2004RotinasBase::ValorPorExtenso(total, escudos ? QStringLiteral("Escudos") : QStringLiteral("Euros"),
                                                                                   escudos ? QStringLiteral("Centavos") : QStringLiteral("Centimos")));
}

// Works out what was outstanding before this settlement. The document's paid and discount totals
// are taken off its value, then this settlement and its discount are added back, since those
// totals already hold them. With a value of 1000, 600 paid, 50 of discounts, and a settlement of
// 300 with 20 of discount: 1000 - 600 - 50 + 300 + 20 = 670.
void arNota::linha()
{
    report::Seccao& d = rel_->Detail();
    // Shown without a format: printed as the number it is, whichever engine handed it over.
    report::Controlo* pago = d.Control(QStringLiteral("txtPagoDebLinha"));
    // A value that does not read as a number, such as an empty one, leaves the field as it came.
    bool ok = false;
    const double v = pago->property(QStringLiteral("DataValue")).toString().trimmed().toDouble(&ok);
    if (ok) pago->setProperty(QStringLiteral("Value"), v);
    auto absm = [](Currency v) { return v < Currency() ? Currency() - v : v; };
    const Currency por = moeda(d, "txtValorDocCC") - absm(moeda(d, "txtPagoCreLinha") - moeda(d, "txtPagoDebLinha"))
                       - absm(moeda(d, "txtDescCreLinha") - moeda(d, "txtDescDebLinha")) + moeda(d, "txtValorLiqCC")
                       + absm(moeda(d, "txtDebDescLiqCC") - moeda(d, "txtCreDescLiqCC"));
    // The same blank sections as the bound amounts, so a row with nothing outstanding shows an
    // empty cell.
    d.Control(QStringLiteral("txtPorRegularizar"))
        ->setProperty(QStringLiteral("Caption"), platform::Format(por, config::configBase().VendasFormato + QStringLiteral("; ; ")));
}

platform::Resultado arNota::Run()
{
    // Has to be set before the report starts, or the first head would ask for a new page.
    primeiraPagina_ = true;
    return rel_->Run();
}
